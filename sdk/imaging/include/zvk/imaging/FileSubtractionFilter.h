#pragma once
/// \file
/// "File Subtraction": subtracts one frame of another recording, converted to the unit the
/// filter chain runs in, from every frame of the document.

#include <string>

#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/ImagerFile.h"

namespace zvk::ir {

/// Subtracts frame `frameNumber()` of the recording `file()` from each uint16 or float
/// frame of the same size, into a float difference image, plainly or shifted so that the
/// smallest difference becomes 0 (`isAbsolute`). The recording is opened, switched to the
/// chain's unit and read inside `Process`, once per change of path, frame number or unit,
/// on the thread that runs the chain.
///
/// Only a regular file is opened: a FIFO or a device named by stored settings fails like
/// a missing file instead of stalling the calling thread.
///
/// Status: 1 while a load is pending, 2 after a failed open, unit change or read (frames
/// then pass unchanged until a new path, or while the recording is open a new frame
/// number or unit, retries), 0 otherwise. Frames of another size than the recording's
/// pass unchanged with status 1, until a frame of its size arrives.
class CFileSubtractionImageFilter : public CImageFilterBase {
 public:
  CFileSubtractionImageFilter() = default;
  ~CFileSubtractionImageFilter() override = default;
  CFileSubtractionImageFilter(const CFileSubtractionImageFilter&) = delete;
  CFileSubtractionImageFilter& operator=(const CFileSubtractionImageFilter&) = delete;

  std::string name() const override { return "File Subtraction"; }
  /// A new unit or scale is taken over at the next `Process` (the listeners are not called).
  void SetUnit(EUnit unit, ETempType tempType) override;
  TypedImageView Process(TypedImageView input, FrameInfoPtr frameInfo) override;
  /// x minus the mean of the subtraction frame and the last absolute shift while frames are
  /// subtracted; x itself when the last frame passed through.
  float ProcessSingle(float x) override { return float(double(x) - Offset()); }
  float ReverseSingle(float x) override { return float(double(x) + Offset()); }
  bool isReversable() override { return false; }
  int status() override;

  /// Path of the subtraction recording on the local file system; empty: none.
  std::string file() const { return m_file; }
  /// A different path is opened at the next `Process`; the same path does nothing.
  void setFile(std::string path);
  /// Zero-based frame of the subtraction recording.
  uint32_t frameNumber() const { return m_frameNumber; }
  void setFrameNumber(uint32_t frame);
  bool isAbsolute() const { return m_isAbsolute; }
  void setIsAbsolute(bool absolute) { StoreSetting(m_isAbsolute, absolute, [this] { Notify(); }); }

  /// Mean of the subtraction frame as last read, kept while frames pass through.
  double fileMean() const { return m_fileMean; }
  /// The shift of the last absolute subtraction; 0 when none was applied.
  double absoluteShift() const { return m_absoluteShift; }

 protected:
  bool HasSettings() const override { return true; }
  /// `fileRelative` (the path relative to `base`), `file`, `frameNumber`, `isAbsolute`.
  void SaveSettings(std::vector<SNameValuePair>& attributes, const std::string& base) const override;
  /// The relative path joined onto `base` wins when it names a regular file; else `file`.
  void LoadSettings(const CXMLFile::CNode& settings, const std::string& base) override;

 private:
  double Offset() const { return m_subtracting ? m_fileMean + m_absoluteShift : 0.0; }
  /// Opens, switches the unit and reads as far as pending; false (and `failed`) on failure.
  bool Load();
  /// Reads the subtraction frame and its mean.
  bool ReadFrame();

  TypedImage m_output;
  bool m_isAbsolute = false;
  std::string m_file;
  bool m_openPending = false;
  bool m_unitPending = false;
  bool m_failed = false;
  file::CImagerFile m_imagerFile;
  EUnit m_unit = UNIT_ERROR;
  ETempType m_tempType = TempTypeNone;
  double m_fileMean = 0.0;
  double m_absoluteShift = 0.0;
  uint32_t m_frameNumber = 0;
  bool m_framePending = false;
  /// The last frame's size differs from the recording's.
  bool m_sizeMismatch = false;
  /// The last `Process` subtracted the recording's frame.
  bool m_subtracting = false;
  TypedImage m_packed;
};

}  // namespace zvk::ir
