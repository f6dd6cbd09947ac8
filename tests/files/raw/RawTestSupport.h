/*
 * MakeRecords describes a recording, MakeFrame builds frame bytes that fit it, and InfoStream
 * serialises the records, so a test can feed a reader both inputs from memory. CRawTestFilter
 * decodes those bytes once RegisterRawTestFilter has tied it to the test pixel type. On the output
 * side CRawSink writes the frames to its file and publishes their header bytes through static
 * vectors, which the next Create clears. The parse counter is process-wide too, so expectations on
 * it depend on what ran earlier in the same process.
 */
#pragma once
// Fixtures of the raw-format tests: a pixel type and frame-header filter of the tests'
// own (uint16 frames whose first row is a header: preset, counter; packets hold frames
// back to back), a frame stream that counts its reads, the ".info" writer, and a target
// format that takes raw frame bytes.

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/Filter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {

inline constexpr SGuid kRawTestPixel{0x7E57AA01, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};

// Counts ParsePreset calls and is not reset here, so a test compares against an earlier reading or
// stores zero first. The static local of an inline function is one object shared by the source
// files that include this header.
inline std::atomic<int>& presetParses() {
  static std::atomic<int> count{0};
  return count;
}

class CRawTestFilter : public reduce::IFilter {
 public:
  const char* GetName() override { return "RawTest"; }
  bool HasPixels(SGuid) override { return true; }
  bool GetPixels(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, TypedImageView&) override { return false; }
  bool ParseTime(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, CDateTime& time) override {
    time = CDateTime();
    return true;
  }
  // The count goes up before the size check, so refused frames are counted too. The preset is
  // written before the high byte is judged: a header starting 02 01 leaves preset at 2 and still
  // returns false.
  bool ParsePreset(std::span<const uint8_t> frame, SGuid, uint16_t, uint16_t, uint8_t& preset) override {
    ++presetParses();
    if (frame.size() < 4) return false;
    preset = frame[0];
    return frame[1] == 0;  // a header with a high preset byte is undecodable
  }
  bool ParseBasicInfo(std::span<const uint8_t> frame, SGuid type, uint16_t w, uint16_t h, uint8_t& preset,
                      uint64_t& counter, CDateTime& time) override {
    // Takes the byte MakeFrame stores at offset 2, so counters stay within 0 to 255. A frame under
    // 4 bytes gives 0 here and is then refused by ParsePreset.
    counter = frame.size() >= 4 ? frame[2] : 0;
    time = CDateTime();
    return ParsePreset(frame, type, w, h, preset);
  }
  bool ParseFrame(std::span<const uint8_t> frame, SGuid type, uint16_t w, uint16_t h, uint16_t,
                  TypedImageView pixels, reduce::CReduceObjectArray&, uint8_t& preset) override {
    if (!ParsePreset(frame, type, w, h, preset)) return false;
    // A view without data asks for the preset alone, so it succeeds before the view's shape or the
    // frame's length is looked at.
    if (pixels.data == nullptr) return true;
    if (pixels.type != UInt16 || pixels.width != w || pixels.height != h) return false;
    const size_t rowBytes = size_t{w} * 2;
    // The header row counts as one more row: for a 4 x 2 image rowBytes is 8 and the frame needs 3
    // * 8 = 24 bytes.
    if (frame.size() < rowBytes * (h + 1u)) return false;
    // Source row y + 1 skips the header. The destination advances by the view's own stride, which
    // may be wider than rowBytes.
    for (uint16_t y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(pixels.data) + y * pixels.rowStride, frame.data() + (y + 1) * rowBytes,
                  rowBytes);
    return true;
  }
  bool StoreFrame(std::span<const uint8_t> packet, SGuid, uint16_t, uint16_t, uint16_t count, uint16_t index,
                  std::span<uint8_t> destination) override {
    // The destination's size serves as the frame size, and the 64-bit product cannot wrap. With
    // 24-byte frames in a 48-byte packet, index 1 needs 48 bytes and passes, while index 2 needs
    // 72 and is refused.
    if (count == 0 || uint64_t{index + 1u} * destination.size() > packet.size()) return false;
    std::memcpy(destination.data(), packet.data() + size_t{index} * destination.size(), destination.size());
    return true;
  }
};

inline void RegisterRawTestFilter() {
  // The static's initialiser runs once per process, so fixtures may call this repeatedly without
  // registering twice.
  static const bool once = [] {
    RegisterPixelType(kRawTestPixel, "RawTest16", 2, UInt16, pixelUInt16);
    return reduce::CFilterFactory::Register<CRawTestFilter>("RawTest", {kRawTestPixel});
  }();
  (void)once;
}

/// A frame of `w` x (`h` + 1) uint16: header row (preset, counter), then pixels of `value`.
inline std::vector<uint8_t> MakeFrame(unsigned w, unsigned h, uint8_t preset, uint8_t counter, uint16_t value) {
  std::vector<uint8_t> bytes(size_t{w} * (h + 1) * 2, 0);
  bytes[0] = preset;
  bytes[2] = counter;
  // Pixels start behind the header row and are stored low byte first: for 4 x 2 the buffer has 24
  // bytes and filling starts at byte 8. A width of at least 2 is needed for the counter at byte 2
  // to lie in the header row.
  for (size_t i = size_t{w} * 2; i + 1 < bytes.size(); i += 2) {
    bytes[i] = static_cast<uint8_t>(value);
    bytes[i + 1] = static_cast<uint8_t>(value >> 8);
  }
  return bytes;
}

/// The records of a recording of such frames; `framesPerPacket` 0 stores frames one by one.
inline std::unique_ptr<reduce::CReduceObjectArray> MakeRecords(unsigned w, unsigned h, uint16_t framesPerPacket = 0) {
  auto records = std::make_unique<reduce::CReduceObjectArray>();
  auto info = records->GetSourceInfo(true);
  info->Default();
  info->pixelType = kRawTestPixel;
  info->dataType = UInt16;
  info->imageWidth = static_cast<uint16_t>(w);
  info->imageHeight = static_cast<uint16_t>(h);
  info->frameWidth = static_cast<uint16_t>(w);
  info->frameHeight = static_cast<uint16_t>(h + 1);
  info->packetWidth = static_cast<uint16_t>(w);
  // Packet height is counted in rows, headers included: h = 2 with 2 frames per packet gives 3 * 2
  // = 6, and with 0 it is the 3 rows of a single frame.
  info->packetHeight = static_cast<uint16_t>((h + 1) * (framesPerPacket == 0 ? 1 : framesPerPacket));
  info->numFramesPerPacket = framesPerPacket;
  info->presets[0].available = info->presets[2].available = true;
  return records;
}

inline std::unique_ptr<CMemFile> InfoStream(reduce::CReduceObjectArray& records) {
  auto info = std::make_unique<CMemFile>();
  reduce::SaveInfoFile(info.get(), records, 0);
  // Rewinds after writing, so the receiver starts reading at the first byte.
  info->Seek(0, 1);
  return info;
}

// Spares callers the dereference of what MakeRecords returns; the pointer must not be null.
inline std::unique_ptr<CMemFile> InfoStream(const std::unique_ptr<reduce::CReduceObjectArray>& records) {
  return InfoStream(*records);
}

/// The local file system with every write access refused, as a read-only folder would be
/// (permission bits do not bind a test run as root).
class CReadOnlyFileSystem : public IFileSystem {
 public:
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    // Write requests end here with a null file, the same result a caller has to handle when a real
    // open fails.
    if (flags & (kWrite | kAppend)) return {};
    return fileSystem()->OpenFile(path, flags);
  }
  CDirectoryListing GetDirectoryListing(const std::string& d, const std::string& p) override {
    return fileSystem()->GetDirectoryListing(d, p);
  }
  CDirectoryEntry GetInfo(const std::string& path) override { return fileSystem()->GetInfo(path); }
  bool RemoveFile(const std::string&) override { return false; }
  bool MakeDir(const std::string&, bool) override { return false; }
  bool RemoveDir(const std::string&, bool) override { return false; }
  bool SetCurrentWorkingDirectory(const std::string&) override { return false; }
  std::string GetCurrentWorkingDirectory() override { return fileSystem()->GetCurrentWorkingDirectory(); }
  std::string GetFullPath(const std::string& path) override { return fileSystem()->GetFullPath(path); }
};

/// A memory stream that counts its reads.
class CCountingFile : public CMemFile {
 public:
  // Counts calls, not bytes, and includes those that deliver nothing.
  uint32_t Read(void* data, uint32_t n) override {
    ++reads;
    return CMemFile::Read(data, n);
  }
  int reads = 0;
};

/// "RawSink": a target that stores raw frame bytes and remembers each frame's preset.
class CRawSink : public IImagerFile, public IImagerFileStream {
 public:
  // Static, so a test can inspect them without holding the sink, even after it is destroyed. Two
  // sinks in use at once would mix their entries.
  static inline std::vector<uint8_t> lastPresets;
  static inline std::vector<uint8_t> lastCounters;

  static bool Register() {
    static const bool ok = imagerFileFactory()->Register<CRawSink>(
        "RawSink", {nullptr, nullptr, nullptr, &CanCreate, &GetDefaultExtension});
    return ok;
  }
  static ECanCreateResult CanCreate(CReduceObjectArray&, unsigned) { return 100; }
  static std::string GetDefaultExtension(CReduceObjectArray&, unsigned) { return ".sink"; }

  const char* GetName() override { return "RawSink"; }
  std::string GetFilename(int) override { return {}; }
  unsigned GetFlags() override { return kFileAcceptsRawFrames; }
  bool Open(IFileSystem*, const std::string&, unsigned) override { return false; }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  void Close() override {
    if (m_file) m_file->Close();
    m_file.reset();
  }
  // The sink is its own stream, so the returned pointer is borrowed and ends with the sink.
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray&, unsigned) override {
    m_file = fs->OpenFile(path, IFileSystem::kCreateAlways | IFileSystem::kWrite);
    // Cleared even when the file did not open, so numFrames starts again from 0 after a failed
    // Create.
    lastPresets.clear();
    lastCounters.clear();
    return m_file != nullptr;
  }
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return 0; }
  unsigned height() override { return 0; }
  unsigned numFrames() override { return static_cast<unsigned>(lastPresets.size()); }
  bool PutFrame(Span<const uint8_t> bytes, uint8_t preset, CDateTime) override {
    // Recorded before the write, so a frame whose write fails, or one put after Close, still
    // appears in both lists and in numFrames.
    lastPresets.push_back(preset);
    lastCounters.push_back(bytes.size() > 2 ? bytes[2] : 0);
    return m_file && m_file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }

 private:
  std::unique_ptr<IFile> m_file;
};

}  // namespace zvk::file::test
