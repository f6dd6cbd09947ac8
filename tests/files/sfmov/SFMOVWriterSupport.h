#pragma once
// Fixtures of the SFMOV writer tests: records that describe a movie, frames that carry
// their own number, a probe of the writer's state and a file system whose writes stop
// after a budget of bytes, as a full disk would.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SFMOVTestSupport.h"
#include "zvk/File.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {

/// The writer's state in reach of the tests.
class CWriterProbe : public CSFMOVImagerFile {
 public:
  using CSFMOVImagerFile::m_abatedPreset;
  using CSFMOVImagerFile::m_badPixelFile;
  using CSFMOVImagerFile::m_brackwellCal;
  using CSFMOVImagerFile::m_calFile;
  using CSFMOVImagerFile::m_calFilePath;
  using CSFMOVImagerFile::m_coeff;
  using CSFMOVImagerFile::m_cyanelCal;
  using CSFMOVImagerFile::m_frameCount;
  using CSFMOVImagerFile::m_gainFile;
  using CSFMOVImagerFile::m_incFilePath;
  using CSFMOVImagerFile::m_lorvaneCal;
  using CSFMOVImagerFile::m_maskPath;
  using CSFMOVImagerFile::m_offsetFile;
  using CSFMOVImagerFile::m_polyOrder;
  using CSFMOVImagerFile::m_path;
  using CSFMOVImagerFile::m_presetPath;
  using CSFMOVImagerFile::m_tags;
  using CSFMOVImagerFile::m_tempCoeff;
  using CSFMOVImagerFile::m_tempPolyOrder;
};

/// A source-info record of `w` x `h` elements of `type` with presets 0..presets-1 available.
inline std::shared_ptr<reduce::CSourceInfoReduceObject> AddSourceInfo(CReduceObjectArray& records, EDataType type,
                                                                      uint16_t w, uint16_t h, int presets = 1,
                                                                      bool sequencing = false) {
  auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
  info->dataType = type;
  info->imageWidth = w;
  info->imageHeight = h;
  info->presetSequencing = sequencing;
  info->numPresets = static_cast<uint8_t>(presets);
  for (int p = 0; p < 8; ++p) info->presets[p].available = p < presets;
  info->camera = "Velmora test camera";
  records.Add(info);
  return info;
}

/// The frame-information record of every preset, at IRIG day 100, 10:00:00 plus `micros`.
inline std::shared_ptr<reduce::CFrameInfoReduceObject> FrameInfo(CReduceObjectArray& records) {
  auto info = records.GetObjectByType<reduce::CFrameInfoReduceObject>(-1, false);
  if (!info) {
    info = std::make_shared<reduce::CFrameInfoReduceObject>();
    info->preset = 0xFF;
    records.Add(info);
  }
  return info;
}

inline void SetFrameTime(CReduceObjectArray& records, int64_t micros) {
  FrameInfo(records)->time =
      CDateTime::ParseIrig("100:10:00:00.000000") + std::chrono::microseconds(micros);
}

/// A packed frame of `w` x `h` elements of `type` whose bytes derive from `seed`.
inline std::vector<uint8_t> FrameBytes(EDataType type, unsigned w, unsigned h, unsigned seed) {
  std::vector<uint8_t> bytes(size_t{w} * h * DataTypeWidth(type));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed * 31 + 3) & 0xFF);
  if (type == Flt32) {
    for (size_t i = 0; i < bytes.size() / 4; ++i) {
      const float v = static_cast<float>(seed) + static_cast<float>(i) * 0.25f;
      std::memcpy(bytes.data() + i * 4, &v, 4);
    }
  }
  return bytes;
}

inline TypedImageView View(EDataType type, unsigned w, unsigned h, std::vector<uint8_t>& bytes) {
  return {type, bytes.data(), w, h, 1, uint64_t{w} * DataTypeWidth(type), 0};
}

/// A file on a disk that fills up: bytes written beyond the file's end draw on the shared
/// budget and stop when it runs out (a negative budget never does); bytes that overwrite
/// what the file holds need no room and always go through.
class CBudgetFile : public IFile {
 public:
  CBudgetFile(std::unique_ptr<IFile> inner, int64_t* budget) : m_inner(std::move(inner)), m_budget(budget) {}
  uint32_t Write(const void* data, uint32_t n) override {
    uint32_t allowed = n;
    if (*m_budget >= 0) {
      const int64_t inside = std::max<int64_t>(0, m_inner->GetSize() - m_inner->GetPosition());
      const int64_t growth = std::max<int64_t>(0, int64_t{n} - inside);
      const int64_t granted = std::min(growth, *m_budget);
      *m_budget -= granted;
      allowed = static_cast<uint32_t>(int64_t{n} - growth + granted);
    }
    return allowed == 0 ? 0 : m_inner->Write(data, allowed);
  }
  uint32_t Read(void* data, uint32_t n) override { return m_inner->Read(data, n); }
  int64_t GetSize() override { return m_inner->GetSize(); }
  int64_t GetPosition() override { return m_inner->GetPosition(); }
  int64_t Seek(int64_t offset, uint32_t origin) override { return m_inner->Seek(offset, origin); }
  bool SetSize(int64_t n) override { return m_inner->SetSize(n); }
  void Flush() override { m_inner->Flush(); }
  void Close() override { m_inner->Close(); }
  bool canRead() override { return m_inner->canRead(); }
  bool canWrite() override { return m_inner->canWrite(); }

 private:
  std::unique_ptr<IFile> m_inner;
  int64_t* m_budget;
};

/// The local disk, with every file's writes drawing on one budget of bytes: a disk that
/// fills up. Being the local file system, staged saves are still renamed into place.
class CBudgetFileSystem : public CFileSystem {
 public:
  int64_t budget = -1;
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    auto file = CFileSystem::OpenFile(path, flags);
    if (!file) return nullptr;
    return std::make_unique<CBudgetFile>(std::move(file), &budget);
  }
};

}  // namespace zvk::file::test
