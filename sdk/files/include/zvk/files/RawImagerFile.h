#pragma once
/// \file
/// Raw camera frames as a recording: frames (or packets of frames) back to back in one
/// file, with an ".info" side file of records and an optional ".psmap" of one preset byte
/// per frame. Every decoding step is a call into the frame-header filter that the pixel
/// type of the source-info record selects. Opened only through the registry's raw-open
/// operations; never created or written.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"
#include "zvk/files/PersistedArray.h"
#include "zvk/reduce/Filter.h"

namespace zvk::file {

/// The "Raw" format. One object is the recording and its only stream. Frame reads, preset
/// decoding and extraction serialise on a mutex of the reader; `Open`, `Close`,
/// `setStreamOffset` and `GetReduceObjects` must not run while another thread reads frames.
/// Failures are false results.
class CRawImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CRawImagerFile();
  ~CRawImagerFile() override;
  CRawImagerFile(const CRawImagerFile&) = delete;
  CRawImagerFile& operator=(const CRawImagerFile&) = delete;

  /// Largest frame or packet the reader buffers.
  static constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 30;

  const char* GetName() override;
  /// The frames path; empty after opening from files.
  std::string GetFilename(int index) override;
  /// `kFileOwnExtraction`.
  unsigned GetFlags() override;
  /// Opens `path` with "<path>.info", or else the path with its extension replaced by
  /// ".info"; false, the reader unchanged, when neither exists.
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  using IImagerFile::Open;
  uint16_t streamOffset() override;
  /// Moves the stream number of every info-file record by the change.
  void setStreamOffset(uint16_t offset) override;
  /// Writes decoded presets back into the ".psmap" (cut to one byte per frame) and
  /// releases everything; always succeeds.
  void Close() override;
  IImagerFileStream* stream(uint16_t index) override;
  /// Merges the info file's records (shared, not copied) into `records`; always true.
  bool GetReduceObjects(CReduceObjectArray& records) override;
  /// Writes a frame range into a new recording at `path` (no extension): raw bytes to a
  /// format that takes them, else the generic extraction. A failed extraction leaves no
  /// file of the target behind.
  bool Extract(IFileSystem* fs, std::string path, SExtractOptions& options) override;

  /// Opens the frames at `framesPath` with the records of `infoPath`. Flag
  /// `kOpenRawWithoutPackets` reads whole frames of frame size, ignoring packets. A frame
  /// or packet size of 0 or above `kMaxFrameBytes` is refused.
  virtual bool Open(IFileSystem* fs, const std::string& framesPath, const std::string& infoPath, unsigned openFlags);
  /// The same over two open files; the reader takes the frame file, the info file is only
  /// read. The preset map lives in a temporary file.
  virtual bool Open(std::unique_ptr<IFile>&& frames, std::unique_ptr<IFile>&& info, unsigned openFlags);
  /// Makes sure the preset map holds the frame's preset; false for a frame out of range.
  virtual bool UpdatePresetMap(unsigned frame);
  /// Loads the raw bytes of the frame; false when out of range or unreadable.
  virtual bool GetFrame(unsigned frame);

  EDataType dataType() override;
  EUnit baseUnit() override;
  ETempType baseTempType() override;
  unsigned width() override;
  unsigned height() override;
  unsigned numFrames() override;
  bool IsSuperframing() override;
  bool IsPresetSequencing() override;
  bool IsAbated() override;
  int GetInitialPreset() override;
  /// The frame's preset from the map, decoded on first use; 0 beyond the end, -1 for a
  /// frame that cannot be read or whose preset the filter cannot decode.
  int GetPreset(unsigned frame) override;
  /// The eight flags of the source-info record, then false for any further element.
  bool GetAvailablePresets(Span<bool> flags) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  using IImagerFileStream::GetFrame;

 private:
  bool OpenCommon(std::unique_ptr<IFile>&& frames, unsigned openFlags);
  void PreparePresetMap();
  bool LoadFrameLocked(unsigned frame);
  bool DecodePresetLocked(unsigned frame);
  bool ExtractRawFrames(IImagerFileStream* target, SExtractOptions& options);
  std::span<const uint8_t> FrameBytes() const { return {m_frame.data(), m_frame.size()}; }

  static constexpr uint32_t kNone = 0xFFFFFFFF;

  std::shared_ptr<reduce::IFilter> m_filter;
  CReduceObjectArray m_records;
  bool m_availablePresets[8] = {};
  EDataType m_dataType = InvalidDataType;
  EUnit m_baseUnit = UNIT_ERROR;
  ETempType m_baseTempType = TempTypeNone;
  SGuid m_pixelType{};
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_initialPreset = 0;
  uint64_t m_frameCount = 0;
  bool m_superframing = false;
  bool m_presetSequencing = false;
  std::string m_framesPath;
  std::string m_infoPath;
  IFileSystem* m_fs = nullptr;
  TPersistedArray<unsigned char> m_presetMap;
  std::vector<uint8_t> m_frame;
  uint32_t m_currentFrame = kNone;
  std::mutex m_lock;
  std::unique_ptr<IFile> m_file;
  uint32_t m_frameSize = 0;
  uint32_t m_packetSize = 0;
  std::vector<uint8_t> m_packet;
  uint32_t m_currentPacket = kNone;
  uint16_t m_framesPerPacket = 0;
  uint16_t m_streamOffset = 0;
};

}  // namespace zvk::file
