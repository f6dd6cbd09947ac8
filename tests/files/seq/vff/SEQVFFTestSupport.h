#pragma once
// Fixtures of the SEQ-VFF tests: a scratch folder filled by the python side
// (seq_vff.py), its walker, the pixel formula both sides share, and file helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::file::test {

/// Runs seq_vff.py with `args`; its standard output, and its exit status in `status`.
inline std::string RunPython(const std::string& args, int& status) {
  const std::string command =
      std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/seq/seq_vff.py " + args + " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

/// A scratch folder for one test suite; removed with the object.
class CSeqScratch {
 public:
  CSeqScratch() : m_path(fileSystem()->CreateTempDirectory()) {}
  ~CSeqScratch() { fileSystem()->RemoveDir(m_path, true); }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

/// The value seq_vff.py's formula gives pixel (x, y) of frame `frame`.
inline uint16_t Formula(uint32_t x, uint32_t y, uint32_t frame) {
  return static_cast<uint16_t>((uint64_t{x} * 37 + uint64_t{y} * 101 + uint64_t{frame} * 7) * 97 % 65536);
}

inline std::vector<uint16_t> FormulaFrame(uint32_t w, uint32_t h, uint32_t frame) {
  std::vector<uint16_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) px[size_t{y} * w + x] = Formula(x, y, frame);
  return px;
}

/// A view of `px` as one frame of `w` x `h` unsigned 16-bit pixels, rows back to back.
inline TypedImageView ViewOf(std::vector<uint16_t>& px, uint32_t w, uint32_t h) {
  return TypedImageView{UInt16, px.data(), w, h, 1, uint64_t{w} * 2, uint64_t{w} * 2 * h};
}

/// Frame `frame` of `stream` (its own size); empty when it cannot be read.
inline std::vector<uint16_t> ReadFrame(IImagerFileStream& stream, unsigned frame, reduce::CReduceObjectArray& records) {
  std::vector<uint16_t> px(size_t{stream.width()} * stream.height());
  uint8_t preset = 7;
  if (!stream.GetFrame(ViewOf(px, stream.width(), stream.height()), frame, preset, records) || preset != 0) px.clear();
  return px;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void CopyFile(const std::string& from, const std::string& to) { WriteBytes(to, ReadBytes(from)); }

/// The lines of `text` that begin with `prefix`.
inline std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace zvk::file::test
