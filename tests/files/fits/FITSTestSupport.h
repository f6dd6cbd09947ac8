#pragma once
// Fixtures of the FITS tests: a scratch folder, the pixel formula the astropy side shares
// (fits_astropy.py), hand-assembled headers for the corrupt-input table, and a run of
// the python side.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/TypedData.h"

namespace zvk::file::test {

class CScratchDir {
 public:
  CScratchDir() : m_path(fileSystem()->CreateTempDirectory()) {}
  ~CScratchDir() {
    if (!m_path.empty()) fileSystem()->RemoveDir(m_path, true);
  }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

/// The value fits_astropy.py's formula gives `kind` at (x, y, z).
inline double Formula(const std::string& kind, int64_t x, int64_t y, int64_t z) {
  const int64_t k = x * 37 + y * 101 + z * 7;
  if (kind == "uint8") return static_cast<double>(k % 256);
  if (kind == "int8") return static_cast<double>(k % 256 - 128);
  if (kind == "int16") return static_cast<double>(k * 97 % 65536 - 32768);
  if (kind == "uint16") return static_cast<double>(k * 97 % 65536);
  if (kind == "int32") return static_cast<double>(k * 40503001 % (int64_t{1} << 32) - (int64_t{1} << 31));
  if (kind == "uint32") return static_cast<double>(k * 40503001 % (int64_t{1} << 32));
  if (kind == "float32") return static_cast<float>(static_cast<double>(x) * 0.5 - static_cast<double>(y) * 1.25 + static_cast<double>(z) * 100.0);
  if (kind == "float64") return static_cast<double>(x) * 0.001 - static_cast<double>(y) * 1e5 + static_cast<double>(z);
  return NAN;
}

/// One frame of `kind` in `type` from the formula, rows back to back.
inline std::vector<uint8_t> FormulaFrame(const std::string& kind, EDataType type, uint32_t w, uint32_t h, uint32_t z) {
  std::vector<uint8_t> bytes(size_t{w} * h * DataTypeWidth(type));
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const double v = Formula(kind, x, y, z);
      const size_t i = size_t{y} * w + x;
      switch (type) {
        case UInt8: bytes[i] = static_cast<uint8_t>(v); break;
        case UInt16: reinterpret_cast<uint16_t*>(bytes.data())[i] = static_cast<uint16_t>(v); break;
        case Flt32: reinterpret_cast<float*>(bytes.data())[i] = static_cast<float>(v); break;
        default: break;
      }
    }
  }
  return bytes;
}

/// One 80-character card: keyword padded to 8, then `rest` as given.
inline std::string Card(const std::string& keyword, const std::string& rest = "") {
  std::string card = keyword;
  card.resize(8, ' ');
  card += rest;
  card.resize(80, ' ');
  return card;
}

/// `cards` followed by END, padded to whole 2880-byte blocks.
inline std::string Header(const std::vector<std::string>& cards) {
  std::string h;
  for (const std::string& c : cards) h += c;
  h += Card("END");
  h.resize((h.size() + 2879) / 2880 * 2880, ' ');
  return h;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs fits_astropy.py with `args`; its exit status (0 is success).
inline int RunAstropy(const std::string& args) {
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/fits/fits_astropy.py " + args;
  return std::system(command.c_str());
}

}  // namespace zvk::file::test
