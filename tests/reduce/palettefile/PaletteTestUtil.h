#pragma once
// Small builders of palette file bytes shared by the palette tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/MemFile.h"

namespace zvk::reduce::test {

/// A little-endian byte builder.
struct SBytes {
  std::vector<uint8_t> b;
  SBytes& u8(uint8_t v) { b.push_back(v); return *this; }
  SBytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  SBytes& text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  SBytes& rgb(uint8_t r, uint8_t g, uint8_t bl) { return u8(r).u8(g).u8(bl); }
  /// 256 colours (k, 255 - k, 0x80): every file built this way holds a byte >= 0x80.
  SBytes& colors() {
    for (int k = 0; k < 256; ++k) rgb(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), 0x80);
    return *this;
  }
  SBytes& magic(uint8_t major = 1) { return text("_ZQXPAL_").u8(major).u8(7); }
};

/// A memory stream holding a copy of `bytes`.
inline CMemFile Stream(const std::vector<uint8_t>& bytes) {
  CMemFile f;
  f.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  f.SeekToBegin();
  return f;
}

inline CMemFile Stream(const std::string& text) {
  return Stream(std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace zvk::reduce::test
