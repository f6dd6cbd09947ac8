#pragma once
/// \file
/// `zvk::ir::CFilePlayer`: the pipeline's link to one recording. It opens or attaches the
/// recording, sizes the frame buffers for it, finds frames for playback by preset or
/// superframe inside play bounds, reads frames and superframes into the buffers, pairs
/// each infrared frame with a visible one, and maps between frame numbers and times.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk {
class IFile;
class IFileSystem;
}  // namespace zvk

namespace zvk::file {
class IImagerFile;
class IImagerFileStream;
}  // namespace zvk::file

namespace zvk::ir {

/// True for the element types of visible-light frames: uint8 and the four RGB types.
bool IsVisibleDataType(EDataType type);

/// Plays one recording into a pipeline's frame buffers.
///
/// Frame selectors: -1 every frame; -2 superframes (as -3 while
/// `discardIncompleteSuperframes()`, otherwise stepping by whole superframes as the stream
/// numbers them); -3 complete superframes only (a frame of the first available preset
/// followed by the other available presets in order); 0..7 the frames of one preset.
///
/// Navigation calls take inclusive play bounds `start`..`end`, set `outOfRange` when the
/// search ran past a bound, look at no more than `maxSteps` frames beyond the first one
/// tested (`kNoStepLimit`: no cap), and set `*discarded` (when given) when they stepped
/// over frames that break the superframe order. They ask the stream only for presets and
/// superframe numbers, never for pixels.
///
/// Failures are reported by the result and leave the previous state in place; nothing
/// throws or logs. Not thread-safe: used on the thread of the pipeline's owner only.
class CFilePlayer {
 public:
  /// The `maxSteps` value that sets no cap.
  static constexpr uint32_t kNoStepLimit = 0xFFFFFFFF;
  /// `lastReadFrame` and `lastReadVisibleFrame` before any read.
  static constexpr uint32_t kNoFrame = 0xFFFFFFFF;

  /// `imageData`, the pipeline's frame buffers, must outlive the player.
  explicit CFilePlayer(SImageData* imageData);
  ~CFilePlayer();
  CFilePlayer(const CFilePlayer&) = delete;
  CFilePlayer& operator=(const CFilePlayer&) = delete;

  // ---- Opening and closing ------------------------------------------------------------

  /// Opens `path` through the format registry (flags passed through) and attaches it;
  /// `fileName()` becomes `path` whatever the outcome.
  bool Open(IFileSystem* fs, const std::string& path, uint32_t flags);
  /// Opens an already open byte stream through the registry and attaches it.
  bool Open(std::unique_ptr<IFile>&& file, uint32_t flags);
  /// Opens an infrared and a visible recording together. The infrared one is the first
  /// unless only the first has a visible element type; `fileName()` is the first path
  /// either way. The visible recording numbers its streams from 1, so its records stay
  /// apart in the shared record array.
  bool OpenDual(IFileSystem* fs, const std::string& firstPath, const std::string& secondPath, uint32_t flags);
  /// Takes `recording` as the infrared recording: loads its records into the frame
  /// buffers' record array (emptied first), switches correction on, sizes the buffers and
  /// reads the available presets. False, and closed, for an empty recording pointer, one
  /// whose records or presets cannot be read, one without source information or frames,
  /// a frame size the buffers cannot hold, or buffers that cannot be allocated.
  bool Attach(std::shared_ptr<file::IImagerFile> recording);
  /// Reads the frame's pending rows, then releases both recordings; buffers and cached
  /// values are kept.
  void Close();

  bool isOpen() const { return static_cast<bool>(m_file); }
  std::shared_ptr<file::IImagerFile> file() const { return m_file; }
  std::string fileName() const { return m_fileName; }

  // ---- Facts of the recording ---------------------------------------------------------

  /// The frame buffers' size and type, set at attach.
  uint16_t width() const;
  uint16_t height() const;
  EDataType dataType() const;
  /// Answered by the infrared stream; with nothing attached: 0 frames, `UNIT_ERROR`,
  /// `Celsius`, not abated, not superframing.
  uint32_t numFrames() const;
  EUnit baseUnit() const;
  ETempType baseTempType() const;
  bool isAbated() const;
  bool isSuperframing() const;
  /// The stream's preset of `frame`; -1 when nothing is attached.
  int GetPreset(uint32_t frame) const;
  int initialPreset() const;
  int firstAvailablePreset() const;
  /// The stream's abated presets; false when nothing is attached.
  bool GetAbatedPresets(std::span<bool> flags) const;
  /// Adds the records of `frame` to the frame buffers' record array and gives its preset.
  bool GetReduceObjectsForFrame(uint32_t frame, uint8_t& preset);
  /// The presence flags of the source information's presets (false past 8); false
  /// without a source-information record.
  bool GetAvailablePresets(std::span<bool> out);

  bool discardIncompleteSuperframes() const { return m_discardIncompleteSuperframes; }
  void setDiscardIncompleteSuperframes(bool discard) { m_discardIncompleteSuperframes = discard; }
  bool okToDiscardFirstAndLastSuperframe() const { return m_okToDiscardFirstAndLastSuperframe; }
  void setOkToDiscardFirstAndLastSuperframe(bool ok) { m_okToDiscardFirstAndLastSuperframe = ok; }

  // ---- Navigation (see the class comment) ---------------------------------------------

  bool FirstFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                  uint32_t maxSteps, bool* discarded);
  bool NextFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                 uint32_t maxSteps, bool* discarded);
  bool PreviousFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start,
                     uint32_t end, uint32_t maxSteps, bool* discarded);
  bool LastFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end, uint32_t maxSteps,
                 bool* discarded);
  /// The qualifying frame nearest to `target` (clamped into the bounds); the lower one
  /// wins at equal distance.
  bool NearestFrame(uint32_t target, int selector, uint32_t& frame, uint32_t start, uint32_t end, uint32_t maxSteps,
                    bool* discarded);

  // ---- Reading --------------------------------------------------------------------------

  /// Reads frame `n` (an abated frame with its preset map) into the buffers, and with a
  /// visible stream the visible frame paired with it. A plain frame's rows may be left in
  /// `SImageData::pendingRead` (see `IImagerFileStream::GetFrameDeferred`); the rows still
  /// pending from the frame before are read first. False when nothing is attached or a
  /// read fails; the buffers then hold what the stream wrote, and the last-read frame
  /// numbers stay.
  bool GetFrame(uint32_t n);
  /// Reads the superframe starting at `n` into the subframe buffers; no visible frame.
  bool GetSuperframe(uint32_t n);

  /// The time of the last infrared frame read by `GetFrame`.
  CDateTime irFrameTime() const { return m_irFrameTime; }
  /// Frame `n`'s time from its frame-information record: FILETIME 0 (zone unknown) when
  /// nothing is attached, the empty time for a frame without that record.
  CDateTime getTimeForFrame(uint32_t n);
  /// The frame whose time is nearest to `t` (the later one at equal distance), by
  /// bisection over ascending times; 0 when nothing is attached.
  uint32_t getFrameForTime(CDateTime t);

 private:
  file::IImagerFileStream* stream() const;
  file::IImagerFileStream* visibleStream() const;
  bool AllocVisible(file::IImagerFileStream* source);
  void MarkFusionSupported();
  bool ReadVisible(uint32_t n);
  uint32_t ChooseVisibleFrame(uint32_t n, uint32_t visibleFrames);
  int64_t VisibleTicks(uint32_t frame) const;
  int64_t FrameInfoTicks(uint32_t frame);

  SImageData* m_imageData;
  std::shared_ptr<file::IImagerFile> m_file;
  std::shared_ptr<file::IImagerFile> m_visibleFile;
  uint16_t m_streamIndex = 0;
  uint16_t m_visibleStreamIndex = 0;
  std::string m_fileName;
  uint32_t m_availablePresets[8] = {};
  uint32_t m_numAvailablePresets = 0;
  bool m_discardIncompleteSuperframes = true;
  bool m_okToDiscardFirstAndLastSuperframe = true;
  uint32_t m_numFramesAtAttach = 0;
  uint32_t m_lastReadFrame = kNoFrame;
  uint32_t m_lastReadVisibleFrame = kNoFrame;
  CDateTime m_irFrameTime;
  CDateTime m_visibleFirstTime;
  CDateTime m_visibleLastTime;
  bool m_visibleTimesKnown = false;
};

}  // namespace zvk::ir
