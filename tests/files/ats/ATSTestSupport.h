#pragma once
// What the ATS tests share: the scene of tests/files/ats/ats_walk.py, records describing
// plain 16-bit streams, a movie writer over them and a scratch folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {

/// Pixel (x, y) of frame f of stream s, as the python walker computes it.
inline uint16_t SceneValue(uint32_t x, uint32_t y, uint32_t f, uint32_t s) {
  return static_cast<uint16_t>((x * 3 + y * 7 + f * 11 + s * 13) % 65536);
}

inline std::vector<uint16_t> SceneFrame(uint32_t w, uint32_t h, uint32_t f, uint32_t s) {
  std::vector<uint16_t> pixels(uint64_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) pixels[uint64_t{y} * w + x] = SceneValue(x, y, f, s);
  return pixels;
}

inline TypedImageView ViewOf(std::vector<uint16_t>& pixels, uint32_t w, uint32_t h) {
  return {UInt16, pixels.data(), w, h, 1, uint64_t{w} * 2, uint64_t{w} * h * 2};
}

/// FILETIME of frame f: 2024-03-01 00:00 UTC plus f x 40 ms plus s x 10 ms.
inline int64_t FrameStamp(uint32_t f, uint32_t s = 0) {
  static const int64_t start =
      CDateTime(CDate(2024, 3, 1), CTime(0, 0, 0, 0, 0), CDateTime::Utc, std::nullopt).asFiletime();
  return start + int64_t{f} * 400000 + int64_t{s} * 100000;
}

/// Source information of `streams` plain 16-bit streams of w x h with presets `presets`
/// available, and a frame information per stream and preset.
inline void DescribeStreams(reduce::CReduceObjectArray& records, uint16_t streams, uint32_t w, uint32_t h,
                            std::vector<int> presets = {0}) {
  for (uint16_t s = 0; s < streams; ++s) {
    auto info = records.GetSourceInfoForStream(s, true);
    info->valid = true;
    info->dataType = UInt16;
    info->pixelType = pixelUInt16;
    info->imageWidth = info->frameWidth = info->packetWidth = static_cast<uint16_t>(w);
    info->imageHeight = info->frameHeight = info->packetHeight = static_cast<uint16_t>(h);
    info->numFramesPerPacket = 0;
    for (int p : presets) {
      info->presets[p].available = true;
      records.GetFrameInfoForStream(s, static_cast<uint8_t>(p), true)->valid = true;
    }
  }
}

/// Appends `frames` scene frames to every stream of a file created in raw-frames mode, the
/// preset of frame f being presets[f % size].
inline bool PutScene(CATSImagerFile& ats, reduce::CReduceObjectArray& records, uint32_t frames, uint32_t w, uint32_t h,
                     const std::vector<int>& presets = {0}) {
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t s = 0; s < ats.numStreams(); ++s) {
      const auto preset = static_cast<uint8_t>(presets[f % presets.size()]);
      auto info = records.GetFrameInfoForStream(s, preset, false);
      if (!info) return false;
      info->time = CDateTime::FromTimestampFiletime(FrameStamp(f, s), CDateTime::Utc, std::nullopt);
      auto pixels = SceneFrame(w, h, f, s);
      if (!ats.stream(s)->PutFrame(ViewOf(pixels, w, h), preset, records)) return false;
    }
  }
  return true;
}

/// Writes a finished movie of `frames` scene frames per stream at `path` (raw-frames mode),
/// the presets cycling through `presets`; `extra` records join the described ones.
inline std::string WriteMovie(const std::string& path, uint16_t streams, uint32_t frames, uint32_t w, uint32_t h,
                              const std::vector<int>& presets, reduce::CReduceObjectArray* extra = nullptr) {
  reduce::CReduceObjectArray records;
  std::vector<int> available = presets;
  std::sort(available.begin(), available.end());
  available.erase(std::unique(available.begin(), available.end()), available.end());
  DescribeStreams(records, streams, w, h, available);
  if (extra)
    for (uint32_t i = 0; i < extra->GetSize(); ++i) records.Add(extra->GetAt(i));
  CATSImagerFile ats;
  EXPECT_TRUE(ats.Create(fileSystem(), path, records, kCreateByCopy));
  EXPECT_TRUE(PutScene(ats, records, frames, w, h, presets));
  ats.Close();
  return path;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A scratch folder per test.
class ATSFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fileSystem()->CreateTempDirectory(); }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::string m_dir;
};

}  // namespace zvk::file::test
