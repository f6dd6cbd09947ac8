#include "zvk/Base64.h"

#include <cstdint>
#include <cstring>

namespace zvk {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned kGroupsPerLine = 19;  // 19 groups of four characters: 76 per line

// Value of a Base64 character, 0 for the padding '=' (which only the group walk treats
// specially), -1 for a character that is skipped.
int charValue(char c) noexcept {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 0;
  return -1;
}

// Calls `group(value24, byteCount)` for every complete group of four in `text`, up to its
// first zero character; stops early when `group` returns false.
template <typename F>
void forEachGroup(const std::string& text, F&& group) {
  const size_t end = std::strlen(text.c_str());
  char quad[4];
  int filled = 0;
  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (charValue(c) < 0) continue;
    quad[filled++] = c;
    if (filled < 4) continue;
    filled = 0;
    const uint32_t v = uint32_t(charValue(quad[0])) << 18 | uint32_t(charValue(quad[1])) << 12 |
                       uint32_t(charValue(quad[2])) << 6 | uint32_t(charValue(quad[3]));
    const unsigned bytes = quad[2] == '=' ? 1 : (quad[3] == '=' ? 2 : 3);
    if (!group(v, bytes)) return;
  }
}

}  // namespace

std::string Base64Encode(const unsigned char* data, unsigned int size, bool singleLine) {
  if (data == nullptr) size = 0;
  const uint64_t groups = (uint64_t(size) + 2) / 3;
  const uint64_t breaks = (!singleLine && groups > 0) ? (groups - 1) / kGroupsPerLine : 0;
  std::string out;
  out.reserve(static_cast<size_t>(groups * 4 + breaks * 2 + 2));
  for (uint64_t g = 0; g < groups; ++g) {
    if (!singleLine && g > 0 && g % kGroupsPerLine == 0) out.append("\r\n");
    const uint64_t at = g * 3;
    const unsigned remaining = static_cast<unsigned>(size - at < 3 ? size - at : 3);
    uint32_t v = uint32_t(data[at]) << 16;
    if (remaining > 1) v |= uint32_t(data[at + 1]) << 8;
    if (remaining > 2) v |= uint32_t(data[at + 2]);
    out.push_back(kAlphabet[(v >> 18) & 0x3F]);
    out.push_back(kAlphabet[(v >> 12) & 0x3F]);
    out.push_back(remaining > 1 ? kAlphabet[(v >> 6) & 0x3F] : '=');
    out.push_back(remaining > 2 ? kAlphabet[v & 0x3F] : '=');
  }
  out.append("\r\n");
  return out;
}

unsigned int Base64DecodedSize(const std::string& text) {
  // 64-bit count: a text of more than 4 GiB cannot make the count wrap to a small buffer.
  uint64_t total = 0;
  forEachGroup(text, [&total](uint32_t, unsigned bytes) {
    total += bytes;
    return true;
  });
  return total > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(total);
}

void Base64Decode(const std::string& text, unsigned char* out, unsigned int outSize) {
  if (out == nullptr) return;
  unsigned int written = 0;
  forEachGroup(text, [&](uint32_t v, unsigned bytes) {
    if (bytes > outSize - written) return false;
    out[written++] = static_cast<unsigned char>(v >> 16);
    if (bytes > 1) out[written++] = static_cast<unsigned char>(v >> 8);
    if (bytes > 2) out[written++] = static_cast<unsigned char>(v);
    return true;
  });
}

}  // namespace zvk
