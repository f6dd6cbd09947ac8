/*
 * Defines point filters that the reducer's filter chain can run on whole frames or on single
 * values. The shared base declares the frame entry, Process, and leaves the arithmetic to two
 * Apply overloads that each filter supplies, one per input type. ProcessSingle and ReverseSingle
 * handle one value outside a frame, so they must follow the same formula as Apply, or converted
 * limits and readings would disagree with the pixels shown. Filters with a parameter also store it
 * through the settings overrides.
 */
#pragma once
/// \file
/// Filters that change each pixel by a formula of its own value; uint16 and float frames
/// in, always a float frame out.

#include "zvk/imaging/ImageFilter.h"

namespace zvk::ir {

/// Shared frame handling of the point filters: a float output of the input's size.
class CPointImageFilter : public CImageFilterBase {
 public:
  // The chain's views may still show a filter's output after the filter is removed, which is why
  // CReducer keeps removed filters alive until its next chain run.
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;

 protected:
  /// out[i] = f(in[i]) over n packed uint16 or float values.
  virtual void Apply(const uint16_t* in, float* out, size_t n) const = 0;
  // Both overloads are pure virtual, so a filter that lacks either one stays abstract. Packed
  // input has no row padding, which lets one flat loop cover all n values.
  virtual void Apply(const float* in, float* out, size_t n) const = 0;

 private:
  TypedImage m_output;
  TypedImage m_packed;
};

/// "Gain": x · gain. Not reversible with a gain of 0.
class CGainImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Gain"; }
  float gain() const { return m_gain; }
  // Zero is accepted here; isReversable then turns false, and while filters are enabled that makes
  // CReducer::isReversable false for the whole chain, even if this filter is inactive.
  void setGain(float gain) { StoreSetting(m_gain, gain, [this] { Notify(); }); }
  float ProcessSingle(float x) override { return x * m_gain; }
  // Divides without a check, so isReversable must be asked first. With a gain of 2, 10 becomes 20
  // and comes back as 10.
  float ReverseSingle(float x) override { return x / m_gain; }
  bool isReversable() override { return m_gain != 0.0f; }

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  // The default of 1 leaves values unchanged.
  float m_gain = 1.0f;
};

/// "Offset": x + offset.
class COffsetImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Offset"; }
  float offset() const { return m_offset; }
  void setOffset(float offset) { StoreSetting(m_offset, offset, [this] { Notify(); }); }
  float ProcessSingle(float x) override { return x + m_offset; }
  // Exact only within float rounding: with an offset of 1e8, an input of 1 is lost in the sum and
  // comes back as 0.
  float ReverseSingle(float x) override { return x - m_offset; }

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  float m_offset = 0.0f;
};

/// "Absolute Value": |x|; not reversible.
class CAbsoluteValueImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Absolute Value"; }
  float ProcessSingle(float x) override;
  // The sign is lost: 3 and -3 both give 3, so no inverse can tell them apart.
  bool isReversable() override { return false; }

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
};

/// "Natural Log": ln x.
class CNaturalLogImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Natural Log"; }
  float ProcessSingle(float x) override;
  // The inverse of ln x is eˣ, so 0 goes back to 1.
  float ReverseSingle(float x) override;

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
};

/// "Power": x raised to an integer exponent. Not reversible with an exponent of 0.
class CPowerImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Power"; }
  int exponent() const { return m_exponent; }
  void setExponent(int exponent) { StoreSetting(m_exponent, exponent, [this] { Notify(); }); }
  float ProcessSingle(float x) override;
  float ReverseSingle(float x) override;
  // With an exponent of 0 every input gives 1, leaving nothing to recover.
  bool isReversable() override { return m_exponent != 0; }

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  int m_exponent = 2;
};

/// "Square Root": √x.
class CSquareRootImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Square Root"; }
  float ProcessSingle(float x) override;
  // Squaring undoes the root: 9 becomes 3 and returns as 9.
  float ReverseSingle(float x) override { return x * x; }

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
};

/// "Exponential": eˣ.
class CExponentialImageFilter : public CPointImageFilter {
 public:
  std::string name() const override { return "Exponential"; }
  float ProcessSingle(float x) override;
  // The inverse is ln x, mirroring the natural log filter.
  float ReverseSingle(float x) override;

 protected:
  void Apply(const uint16_t* in, float* out, size_t n) const override;
  void Apply(const float* in, float* out, size_t n) const override;
};

}  // namespace zvk::ir
