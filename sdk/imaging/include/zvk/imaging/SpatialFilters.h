#pragma once
/// \file
/// Square-window smoothing filters: "Gaussian", "Window Average" and "Median". The output
/// keeps the input's element type (uint16 or float).

#include "zvk/imaging/ImageFilter.h"

namespace zvk::ir {

/// Shared frame handling and the kernel-size setting of the three window filters.
class CSpatialImageFilter : public CImageFilterBase {
 public:
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  /// Forwards to the two-argument form.
  TypedImageView Process(TypedImageView input) { return Process(input, nullptr); }
  int kernelSize() const { return m_kernelSize; }
  /// Keeps sizes 1 to 5 (odd only where `OddSizesOnly`); other values leave it unchanged,
  /// since the kernels hold at most 25 taps.
  void setKernelSize(int size);

 protected:
  virtual bool OddSizesOnly() const { return false; }
  /// Runs the window kernel from `in` into the output of the same type and size.
  virtual void Run(const TypedImageView& in, TypedImage& out) const = 0;
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  TypedImage m_output;
  TypedImage m_packed;
  int m_kernelSize = 3;
};

/// "Gaussian": normalised Gaussian weights of `sigma`; odd kernel sizes only.
class CGaussianImageFilter : public CSpatialImageFilter {
 public:
  using CSpatialImageFilter::Process;
  std::string name() const override { return "Gaussian"; }
  float sigma() const { return m_sigma; }
  void setSigma(float sigma) { StoreSetting(m_sigma, sigma, [this] { Notify(); }); }

 protected:
  bool OddSizesOnly() const override { return true; }
  void Run(const TypedImageView& in, TypedImage& out) const override;
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  float m_sigma = 0.85f;
};

/// "Window Average": the mean of the window, integer results rounded to nearest.
class CWindowAverageImageFilter : public CSpatialImageFilter {
 public:
  using CSpatialImageFilter::Process;
  std::string name() const override { return "Window Average"; }

 protected:
  void Run(const TypedImageView& in, TypedImage& out) const override;
};

/// "Median": the median of the window.
class CMedianImageFilter : public CSpatialImageFilter {
 public:
  std::string name() const override { return "Median"; }

 protected:
  void Run(const TypedImageView& in, TypedImage& out) const override;
};

}  // namespace zvk::ir
