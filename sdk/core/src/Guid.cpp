#include "zvk/Guid.h"

#include "zvk/Format.h"

namespace zvk {

namespace {

int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// Reads exactly `count` hexadecimal digits. The text's terminating zero is no hex digit,
// so a short text stops here without reading past its end.
template <typename T>
bool readHex(const char*& p, int count, T& out) noexcept {
  uint64_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsHexDigit(p[i])) return false;
    v = (v << 4) | static_cast<uint64_t>(hexValue(p[i]));
  }
  p += count;
  out = static_cast<T>(v);
  return true;
}

void skipHyphen(const char*& p) noexcept {
  if (*p == '-') ++p;
}

}  // namespace

SGuid CGUID::Parse(const char* text) noexcept {
  if (text == nullptr) return SGuid{};
  const char* p = text;
  if (*p == '{') ++p;
  SGuid g;
  if (!readHex(p, 8, g.Data1)) return SGuid{};
  skipHyphen(p);
  if (!readHex(p, 4, g.Data2)) return SGuid{};
  skipHyphen(p);
  if (!readHex(p, 4, g.Data3)) return SGuid{};
  skipHyphen(p);
  for (int i = 0; i < 2; ++i) {
    if (!readHex(p, 2, g.Data4[i])) return SGuid{};
  }
  skipHyphen(p);
  for (int i = 2; i < 8; ++i) {
    if (!readHex(p, 2, g.Data4[i])) return SGuid{};
  }
  return g;
}

SGuid CGUID::Create(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                    uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7) noexcept {
  SGuid g;
  g.Data1 = d1;
  g.Data2 = d2;
  g.Data3 = d3;
  const uint8_t tail[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
  for (int i = 0; i < 8; ++i) g.Data4[i] = tail[i];
  return g;
}

SGuid CGUID::FromBytes(const uint8_t* bytes) noexcept {
  // Assembled byte by byte so the result does not depend on the host's byte order.
  SGuid g;
  g.Data1 = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  g.Data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
  g.Data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}

std::string CGUID::ToString(const SGuid& g) {
  return Format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
}

}  // namespace zvk
