#pragma once
/// \file
/// Filters that subtract an earlier frame ("Sliding Subtraction") or a grabbed reference
/// ("Reference Frame Subtraction") from each frame, into a float difference image, either
/// plainly or shifted so that the smallest difference becomes 0 (the absolute method).

#include "zvk/imaging/HistoryFilters.h"

namespace zvk::ir {

/// "Sliding Subtraction": frame k minus frame k − delay (while filling, minus the first).
class CSlidingSubtractionImageFilter : public CImageFilterBase {
 public:
  std::string name() const override { return "Sliding Subtraction"; }
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  void Reset() override;
  /// x minus the last subtracted mean and shift; x itself when the last frame passed through.
  float ProcessSingle(float x) override { return float(double(x) - m_offset); }
  float ReverseSingle(float x) override { return float(double(x) + m_offset); }
  bool isReversable() override { return false; }
  int status() override { return m_ring.count == 0 || m_ring.count < m_ring.capacity ? kFilterBusy : kFilterReady; }

  int delay() const { return m_delay; }
  /// Ignores values outside 1 .. 16 and the current value.
  void setDelay(int delay);
  bool isAbsolute() const { return m_isAbsolute; }
  void setIsAbsolute(bool absolute) { StoreSetting(m_isAbsolute, absolute, [this] { Notify(); }); }

 protected:
  void OnActiveChanged() override { m_resetPending = true; }
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  TypedImage m_output;
  EDataType m_historyType = InvalidDataType;
  int m_delay = 1;
  SFrameRing m_ring;
  bool m_resetPending = false;
  bool m_isAbsolute = false;
  double m_offset = 0.0;
  TypedImage m_packed;
};

/// "Reference Frame Subtraction": each frame minus the reference taken by `GrabReference`.
class CReferenceFrameSubtractionImageFilter : public CImageFilterBase {
 public:
  std::string name() const override { return "Reference Frame Subtraction"; }
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  void Reset() override;
  /// x minus the reference mean and shift while frames are subtracted, else x.
  float ProcessSingle(float x) override { return float(double(x) - Offset()); }
  float ReverseSingle(float x) override { return float(double(x) + Offset()); }
  bool isReversable() override { return false; }
  int status() override { return m_hasReference ? kFilterReady : kFilterBusy; }

  bool isAbsolute() const { return m_isAbsolute; }
  void setIsAbsolute(bool absolute) { StoreSetting(m_isAbsolute, absolute, [this] { Notify(); }); }
  /// Takes the last frame given to `Process` as the reference; nothing before the first.
  void GrabReference();

 protected:
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  double Offset() const { return m_subtracting ? m_referenceMean + m_absoluteShift : 0.0; }

  TypedImage m_output;
  EDataType m_inputType = InvalidDataType;
  TypedImage m_lastInput;
  TypedImage m_reference;
  bool m_hasReference = false;
  bool m_resetPending = false;
  bool m_isAbsolute = false;
  bool m_subtracting = false;
  double m_referenceMean = 0.0;
  double m_absoluteShift = 0.0;
  TypedImage m_packed;
};

}  // namespace zvk::ir
