#pragma once
// Formats of the imager tests only, never registered in the product:
// - CTestRecording ("TestRec"), a small readable and writable file format (signature
//   "TREC", width, height, element type, then per frame one preset byte and the pixels),
//   with switches that make a chosen frame fail to read or write;
// - CSyntheticSource ("Synthetic"), a source whose uint16 frames carry their own frame
//   number in every pixel and whose presets follow a given pattern.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {

inline constexpr unsigned kNever = 0xFFFFFFFF;

/// Failure switches shared by every CTestRecording: the n-th PutFrame call (0-based)
/// of a recording fails, or the read of frame n fails.
struct STestFaults {
  unsigned failPutAt = kNever;
  unsigned failGetAt = kNever;
};
inline STestFaults& testFaults() {
  static STestFaults faults;
  return faults;
}

class CTestRecording : public IImagerFile, public IImagerFileStream {
 public:
  static constexpr uint32_t kHeaderBytes = 16;

  static bool Register() {
    return imagerFileFactory()->Register<CTestRecording>(
        "TestRec", {&CanOpen, &CanOpenFile, nullptr, &CanCreate, &GetDefaultExtension});
  }
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
    std::unique_ptr<IFile> file = fs->OpenFile(path, 0x12);
    return file && CanOpenFile(file.get(), 0);
  }
  static bool CanOpenFile(IFile* file, unsigned) {
    char magic[4] = {};
    return file->ReadBytes(magic, 4) && std::string(magic, 4) == "TREC";
  }
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned) {
    auto info = records.GetSourceInfo(false);
    return info && info->dataType == UInt16 ? 100 : 0;
  }
  static std::string GetDefaultExtension(CReduceObjectArray&, unsigned createFlags) {
    return (createFlags & kCreateOneFrame) != 0 ? ".trecimg" : ".trec";
  }

  const char* GetName() override { return "TestRec"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned) override {
    std::unique_ptr<IFile> file = fs->OpenFile(path, 0x12);
    if (!file || !ReadHeader(file.get())) return false;
    m_file = std::move(file);
    m_path = path;
    return true;
  }
  bool Open(std::unique_ptr<IFile>&& file, unsigned) override {
    if (!file || !ReadHeader(file.get())) return false;
    m_file = std::move(file);
    return true;
  }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  IFile* file() override { return m_file.get(); }
  void Close() override {
    if (m_file) m_file->Close();
    m_file.reset();
    ++closes;
  }
  std::unique_ptr<IFile> ReleaseFile() override { return std::move(m_file); }
  IImagerFileStream* stream(uint16_t index) override { return index == 0 && m_file ? this : nullptr; }
  bool GetReduceObjects(CReduceObjectArray& records) override {
    auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
    info->dataType = m_type;
    info->imageWidth = static_cast<uint16_t>(m_width);
    info->imageHeight = static_cast<uint16_t>(m_height);
    return records.Add(info);
  }
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records,
              unsigned flags) override {
    std::unique_ptr<IFile> file = fs->OpenFile(path, 0x38);
    if (!file || !StartWriting(file.get(), records, flags)) return false;
    m_file = std::move(file);
    m_path = path;
    return true;
  }
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned flags) override {
    if (!file || !StartWriting(file.get(), records, flags)) return false;
    m_file = std::move(file);
    return true;
  }

  EDataType dataType() override { return m_type; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return static_cast<unsigned>(m_presets.size()); }
  int GetPreset(unsigned frame) override { return frame < m_presets.size() ? m_presets[frame] : -1; }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray&) override {
    if (frame >= m_presets.size() || frame == testFaults().failGetAt) return false;
    if (m_file->Seek(kHeaderBytes + frame * (1 + FrameBytes()), 1) < 0) return false;
    if (!m_file->ReadBytes(&preset, 1)) return false;
    return m_file->ReadBytes(dst.data, static_cast<uint32_t>(FrameBytes()));
  }
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray&) override {
    if (puts++ == testFaults().failPutAt) return false;
    if (src.type != m_type || src.width != m_width || src.height != m_height) return false;
    m_file->SeekToEnd();
    if (!m_file->WriteBytes(&preset, 1) ||
        !m_file->WriteBytes(src.data, static_cast<uint32_t>(FrameBytes()))) {
      return false;
    }
    m_presets.push_back(preset);
    return true;
  }

  /// The creation flags of the most recent Create of any instance.
  static unsigned& lastCreateFlags() {
    static unsigned flags = 0;
    return flags;
  }

  unsigned createFlags = 0;
  unsigned puts = 0;
  unsigned closes = 0;

 private:
  uint64_t FrameBytes() const { return uint64_t{m_width} * m_height * DataTypeWidth(m_type); }
  bool ReadHeader(IFile* file) {
    char magic[4] = {};
    if (!file->ReadBytes(magic, 4) || std::string(magic, 4) != "TREC") return false;
    m_width = file->GetDWORD();
    m_height = file->GetDWORD();
    m_type = static_cast<EDataType>(file->GetDWORD());
    const uint64_t frameBytes = FrameBytes();
    if (m_width == 0 || m_height == 0 || m_type > RGBA64 || frameBytes > (1u << 24)) return false;
    const int64_t size = file->GetSize();
    if (size < static_cast<int64_t>(kHeaderBytes)) return false;
    const uint64_t frames = (static_cast<uint64_t>(size) - kHeaderBytes) / (1 + frameBytes);
    m_presets.clear();
    for (uint64_t f = 0; f < frames; ++f) {
      uint8_t preset = 0;
      if (file->Seek(kHeaderBytes + f * (1 + frameBytes), 1) < 0 || !file->ReadBytes(&preset, 1))
        return false;
      m_presets.push_back(preset);
    }
    return true;
  }
  bool StartWriting(IFile* file, CReduceObjectArray& records, unsigned flags) {
    auto info = records.GetSourceInfo(false);
    if (!info) return false;
    m_width = info->imageWidth;
    m_height = info->imageHeight;
    m_type = info->dataType;
    createFlags = flags;
    lastCreateFlags() = flags;
    m_presets.clear();
    return file->WriteBytes("TREC", 4) && file->PutDWORD(m_width) && file->PutDWORD(m_height) &&
           file->PutDWORD(m_type);
  }

  std::unique_ptr<IFile> m_file;
  std::string m_path;
  unsigned m_width = 0;
  unsigned m_height = 0;
  EDataType m_type = InvalidDataType;
  std::vector<uint8_t> m_presets;
};

/// A read-only source of `presets.size()` uint16 frames; every pixel of frame f holds f.
class CSyntheticSource : public IImagerFile, public IImagerFileStream {
 public:
  CSyntheticSource(unsigned width, unsigned height, std::vector<uint8_t> presets,
                   const char* name = "TestRec")
      : m_width(width), m_height(height), m_presets(std::move(presets)), m_name(name) {}

  const char* GetName() override { return m_name; }
  std::string GetFilename(int) override { return {}; }
  unsigned GetFlags() override { return flags; }
  bool Open(IFileSystem*, const std::string&, unsigned) override { return false; }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  void Close() override {}
  IImagerFileStream* stream(uint16_t index) override { return index == 0 ? this : nullptr; }
  bool GetReduceObjects(CReduceObjectArray& records) override {
    if (!hasRecords) return false;
    auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
    info->dataType = recordType;
    info->imageWidth = static_cast<uint16_t>(m_width);
    info->imageHeight = static_cast<uint16_t>(m_height);
    return records.Add(info);
  }

  EDataType dataType() override { return UInt16; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return static_cast<unsigned>(m_presets.size()); }
  int GetPreset(unsigned frame) override { return frame < m_presets.size() ? m_presets[frame] : -1; }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray&) override {
    if (frame >= m_presets.size()) return false;
    reads.push_back(frame);
    auto* pixels = static_cast<uint16_t*>(dst.data);
    for (uint64_t i = 0; i < dst.width * dst.height; ++i) pixels[i] = static_cast<uint16_t>(frame);
    preset = m_presets[frame];
    return true;
  }

  unsigned flags = 0;
  bool hasRecords = true;
  /// The element type the records announce (a type no test format writes makes every
  /// creation fail).
  EDataType recordType = UInt16;
  std::vector<unsigned> reads;

 private:
  unsigned m_width;
  unsigned m_height;
  std::vector<uint8_t> m_presets;
  const char* m_name;
};

}  // namespace zvk::file::test
