#pragma once
/// \file
/// Filters that combine the current frame with the frames handed to them before: frame
/// average, running and windowed extremes, and the high sensitivity mode. They count
/// `Process` calls, not frame numbers; `Reset`, a change of the active flag or of the
/// depth restart the history at the next uint16 or float frame.

#include <vector>

#include "zvk/imaging/ImageFilter.h"

namespace zvk::ir {

/// A ring of packed frame copies. `count` frames are held in slots 0 .. count - 1; once
/// full, `writeIndex` is the oldest.
struct SFrameRing {
  std::vector<TypedImage> frames;  // not "slots": the header is included next to Qt's keywords
  int count = 0;
  int capacity = 0;
  int writeIndex = 0;

  /// Frees every slot; counts back to 0.
  void Clear();
  /// `depth` slots of the given shape; false (and cleared) when memory runs out.
  bool Allocate(int depth, EDataType type, uint64_t width, uint64_t height);
  bool Full() const { return count >= capacity; }
  /// Copies the packed frame into the next slot (filling) or over the oldest (full) and
  /// advances; returns the slot written.
  int Push(const TypedImageView& frame);
  /// Advances as `Push` does without copying: the caller fills the returned slot.
  int Advance();
};

/// Shared restart rules of the filters with a depth and a ring.
class CHistoryImageFilter : public CImageFilterBase {
 public:
  int depth() const { return m_depth; }
  /// Ignores values outside 1 .. `MaxDepth` and the current value.
  void setDepth(int depth);
  void Reset() override;
  int status() override { return m_ring.count == 0 || m_ring.count != m_ring.capacity ? kFilterBusy : kFilterReady; }

 protected:
  explicit CHistoryImageFilter(int depth, int maxDepth) : m_depth(depth), m_maxDepth(maxDepth) {}
  void OnActiveChanged() override { m_resetPending = true; }
  bool HasSettings() const override { return true; }
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

  int m_depth;
  int m_maxDepth;
  bool m_resetPending = false;
  SFrameRing m_ring;
  TypedImage m_output;
  TypedImage m_packed;
};

/// "Frame Average": mean of the last `depth` frames, the current one included (1 .. 32).
class CFrameAverageImageFilter : public CHistoryImageFilter {
 public:
  CFrameAverageImageFilter() : CHistoryImageFilter(3, 32) {}
  std::string name() const override { return "Frame Average"; }
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;

 private:
  TypedImage m_accumulator;
};

/// Largest ("Max - Frame Interval") or smallest value of the last `depth` frames (1 .. 16).
class CFrameIntervalImageFilter : public CHistoryImageFilter {
 public:
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;

 protected:
  explicit CFrameIntervalImageFilter(bool max) : CHistoryImageFilter(3, 16), m_max(max) {}

 private:
  bool m_max;
};

class CMaxFrameIntervalImageFilter : public CFrameIntervalImageFilter {
 public:
  CMaxFrameIntervalImageFilter() : CFrameIntervalImageFilter(true) {}
  std::string name() const override { return "Max - Frame Interval"; }
};

class CMinFrameIntervalImageFilter : public CFrameIntervalImageFilter {
 public:
  CMinFrameIntervalImageFilter() : CFrameIntervalImageFilter(false) {}
  std::string name() const override { return "Min - Frame Interval"; }
};

/// Running extreme since the last restart; NaN samples never replace the held value.
class CContinuousImageFilter : public CImageFilterBase {
 public:
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  void Reset() override;

 protected:
  explicit CContinuousImageFilter(bool max) : m_max(max) {}
  void OnActiveChanged() override { m_resetPending = true; }

 private:
  bool m_max;
  bool m_resetPending = false;
  TypedImage m_output;
  TypedImage m_packed;
};

class CMaxContinuousImageFilter : public CContinuousImageFilter {
 public:
  CMaxContinuousImageFilter() : CContinuousImageFilter(true) {}
  std::string name() const override { return "Max - Continuous"; }
};

class CMinContinuousImageFilter : public CContinuousImageFilter {
 public:
  CMinContinuousImageFilter() : CContinuousImageFilter(false) {}
  std::string name() const override { return "Min - Continuous"; }
};

/// "High Sensitivity Mode (HSM)": x − scaleFactor × (mean of up to `depth` earlier frames),
/// always as float. Not reversible.
class CHighSensitivityModeImageFilter : public CHistoryImageFilter {
 public:
  CHighSensitivityModeImageFilter() : CHistoryImageFilter(5, 16) {}
  std::string name() const override { return "High Sensitivity Mode (HSM)"; }
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  bool isReversable() override { return false; }
  float scaleFactor() const { return m_scaleFactor; }
  void setScaleFactor(float factor) { StoreSetting(m_scaleFactor, factor, [this] { Notify(); }); }

 protected:
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  EDataType m_historyType = InvalidDataType;
  float m_scaleFactor = 1.0f;
  TypedImage m_accumulator;
};

}  // namespace zvk::ir
