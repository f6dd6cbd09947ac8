#include "zvk/IFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace zvk {

namespace {

constexpr uint32_t kMaxTransfer = std::numeric_limits<uint32_t>::max();
// Large writes are split so that a single Write never exceeds what its 32-bit count can
// report; 1 GiB keeps each piece well clear of that limit.
constexpr uint64_t kWritePiece = 0x40000000;

constexpr uint8_t kZeros[512] = {};

void ReverseBytes(uint8_t* p, uint32_t width) { std::reverse(p, p + width); }

// Larger streams move in larger blocks so that the number of seeks stays small.
int64_t EditBlockSize(int64_t streamSize) {
  if (streamSize > 0x3200000) return 5 * 1024 * 1024;
  if (streamSize > 0x1900000) return 2 * 1024 * 1024;
  if (streamSize > 0xA00000) return 1024 * 1024;
  return 512 * 1024;
}

std::unique_ptr<uint8_t[]> AllocateBlock(int64_t n) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
}

}  // namespace

bool IFile::Reopen(uint32_t /*flags*/) { return false; }

uint32_t IFile::ReadAt(void* data, uint32_t n, int64_t offset) {
  if (n == 0 || data == nullptr || offset < 0) return 0;
  const int64_t position = GetPosition();
  if (position < 0) return 0;
  // A stream that clamps its seeks lands elsewhere: nothing is read there.
  const uint32_t done = Seek(offset, 1) == offset ? Read(data, n) : 0;
  Seek(position, 1);
  return done;
}

// ---- Block transfer -------------------------------------------------------------------

bool IFile::ReadBytes(void* data, uint32_t n) {
  if (n == 0) return true;
  return Read(data, n) == n;
}

bool IFile::WriteBytes(const void* data, uint32_t n) {
  if (n == 0) return true;
  return Write(data, n) == n;
}

bool IFile::ReadArray(void* data, uint32_t count, uint32_t width) {
  const uint64_t total = uint64_t{count} * width;
  if (total == 0) return true;
  if (total > kMaxTransfer || data == nullptr) return false;
  const auto n = static_cast<uint32_t>(total);
  if (Read(data, n) != n) return false;
  if (swapBytes && width > 1) {
    auto* p = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < count; ++i) ReverseBytes(p + uint64_t{i} * width, width);
  }
  return true;
}

bool IFile::WriteArray(const void* data, uint32_t count, uint32_t width) {
  const uint64_t total = uint64_t{count} * width;
  if (total == 0) return true;
  if (total > kMaxTransfer || data == nullptr) return false;
  const auto n = static_cast<uint32_t>(total);
  if (!swapBytes || width == 1) return Write(data, n) == n;
  auto copy = AllocateBlock(n);
  if (!copy) return false;
  std::memcpy(copy.get(), data, n);
  for (uint32_t i = 0; i < count; ++i) ReverseBytes(copy.get() + uint64_t{i} * width, width);
  return Write(copy.get(), n) == n;
}

bool IFile::WriteAll(const void* data, uint64_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const auto piece = static_cast<uint32_t>(std::min(n, kWritePiece));
    if (Write(p, piece) != piece) return false;
    p += piece;
    n -= piece;
  }
  return true;
}

// ---- Typed values ---------------------------------------------------------------------

bool IFile::PutValue(const void* value, uint32_t width) {
  uint8_t bytes[8];
  std::memcpy(bytes, value, width);
  if (swapBytes) ReverseBytes(bytes, width);
  return Write(bytes, width) == width;
}

bool IFile::GetValue(void* value, uint32_t width) {
  // Read into scratch so that a short read leaves the caller's value as it was.
  uint8_t bytes[8];
  if (Read(bytes, width) != width) return false;
  if (swapBytes) ReverseBytes(bytes, width);
  std::memcpy(value, bytes, width);
  return true;
}

bool IFile::GetBool(bool& v) {
  unsigned char byte = 0;
  if (!GetScalar(byte)) return false;
  v = byte == 1;
  return true;
}

bool IFile::PutGUID(const SGuid& v) {
  return PutScalar(v.Data1) && PutScalar(v.Data2) && PutScalar(v.Data3) &&
         Write(v.Data4, sizeof v.Data4) == sizeof v.Data4;
}

bool IFile::GetGUID(SGuid& v) {
  SGuid g;
  if (!GetScalar(g.Data1) || !GetScalar(g.Data2) || !GetScalar(g.Data3) ||
      Read(g.Data4, sizeof g.Data4) != sizeof g.Data4)
    return false;
  v = g;
  return true;
}

SGuid IFile::GetGUID() {
  SGuid g;
  if (!GetGUID(g)) return SGuid{};
  return g;
}

// ---- UTF-8 ----------------------------------------------------------------------------

bool IFile::PutUTF8Character(char32_t c) {
  // The six-byte form carries 31 bits; a wider value cannot be written faithfully.
  if (c > 0x7FFFFFFF) return false;
  constexpr char32_t kLastValue[5] = {0x7F, 0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF};
  constexpr uint8_t kLead[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  uint32_t continuation = 0;
  while (continuation < 5 && c > kLastValue[continuation]) ++continuation;
  uint8_t bytes[6];
  bytes[0] = static_cast<uint8_t>(kLead[continuation] | (c >> (6 * continuation)));
  for (uint32_t i = 1; i <= continuation; ++i)
    bytes[i] = static_cast<uint8_t>(0x80 | ((c >> (6 * (continuation - i))) & 0x3F));
  for (uint32_t i = 0; i <= continuation; ++i)
    if (Write(&bytes[i], 1) != 1) return false;
  return true;
}

bool IFile::GetUTF8Character(char32_t& c) {
  struct SLead {
    uint8_t mask, pattern, kept;
  };
  // Index + 1 is the number of continuation bytes that follow the lead byte.
  constexpr SLead kLeads[5] = {
      {0xE0, 0xC0, 0x1F}, {0xF0, 0xE0, 0x0F}, {0xF8, 0xF0, 0x07}, {0xFC, 0xF8, 0x03},
      {0xFE, 0xFC, 0x01}};
  uint8_t b0 = 0;
  if (Read(&b0, 1) != 1) return false;
  if (b0 < 0x80) {
    c = b0;
    return true;
  }
  uint32_t continuation = 0;
  while (continuation < 5 && (b0 & kLeads[continuation].mask) != kLeads[continuation].pattern)
    ++continuation;
  if (continuation == 5) return false;
  char32_t value = b0 & kLeads[continuation].kept;
  for (uint32_t i = 0; i <= continuation; ++i) {
    uint8_t b = 0;
    if (Read(&b, 1) != 1) return false;
    value = (value << 6) | (b & 0x3F);
  }
  c = value;
  return true;
}

char32_t IFile::GetUTF8Character() {
  char32_t c = 0;
  return GetUTF8Character(c) ? c : 0;
}

// ---- Length-prefixed strings ----------------------------------------------------------

bool IFile::CountFits(uint32_t n) {
  // The count comes from the data: it must not promise more than the stream still holds.
  const int64_t remaining = GetRemaining();
  return remaining >= 0 && uint64_t{n} <= static_cast<uint64_t>(remaining);
}

bool IFile::PutString(const char* s) {
  const size_t len = s ? std::strlen(s) : 0;
  if (len > kMaxTransfer) return false;
  const int64_t start = GetPosition();
  const auto n = static_cast<uint32_t>(len);
  if (PutScalar(n) && WriteAll(s, n)) return true;
  Seek(start, 1);
  return false;
}

bool IFile::PutString(const std::string& s) { return PutString(s.c_str()); }

bool IFile::GetString(std::string& s) {
  s.clear();
  const int64_t start = GetPosition();
  uint32_t n = 0;
  if (GetScalar(n) && CountFits(n)) {
    s.resize(n);
    if (ReadBytes(s.data(), n)) return true;
    s.clear();
  }
  Seek(start, 1);
  return false;
}

bool IFile::GetString(char* buf, int size) {
  const int64_t start = GetPosition();
  uint32_t n = 0;
  // Unsigned comparison: a count with the top bit set must not pass as negative.
  if (GetScalar(n) && buf != nullptr && size > 0 && n < static_cast<uint32_t>(size) &&
      ReadBytes(buf, n)) {
    buf[n] = '\0';
    return true;
  }
  Seek(start, 1);
  return false;
}

std::string IFile::GetString() {
  std::string s;
  GetString(s);
  return s;
}

bool IFile::SkipString() {
  const int64_t start = GetPosition();
  uint32_t n = 0;
  if (GetScalar(n) && CountFits(n) && Seek(n, 2) > 0) return true;
  Seek(start, 1);
  return false;
}

// ---- Archive strings ------------------------------------------------------------------

bool IFile::PutArchiveString(const char* s) {
  const size_t len = s ? std::strlen(s) : 0;
  if (len > kMaxTransfer) return false;
  const auto n = static_cast<uint32_t>(len);
  bool ok = true;
  if (n <= 254) {
    ok = PutScalar(static_cast<uint8_t>(n));
  } else {
    ok = PutScalar(uint8_t{0xFF});
    if (ok && n <= 65534) {
      ok = PutScalar(static_cast<uint16_t>(n));
    } else if (ok) {
      ok = PutScalar(uint16_t{0xFFFF}) && PutScalar(n);
    }
  }
  return ok && WriteAll(s, n);
}

bool IFile::GetArchivePrefix(uint32_t& n) {
  uint8_t small = 0;
  if (!GetScalar(small)) return false;
  if (small != 0xFF) {
    n = small;
    return true;
  }
  uint16_t medium = 0;
  if (!GetScalar(medium)) return false;
  if (medium != 0xFFFF) {
    n = medium;
    return true;
  }
  return GetScalar(n);
}

bool IFile::GetArchiveString(std::string& s) {
  s.clear();
  uint32_t n = 0;
  if (!GetArchivePrefix(n) || !CountFits(n)) return false;
  s.resize(n);
  if (!ReadBytes(s.data(), n)) {
    s.clear();
    return false;
  }
  s.resize(std::strlen(s.c_str()));
  return true;
}

std::string IFile::GetArchiveString() {
  std::string s;
  GetArchiveString(s);
  return s;
}

bool IFile::SkipArchiveString() {
  uint32_t n = 0;
  return GetArchivePrefix(n) && CountFits(n) && Seek(n, 2) > 0;
}

// ---- Fixed fields and raw text --------------------------------------------------------

bool IFile::PutFixedLengthString(const char* s, uint32_t width) {
  const size_t len = s ? std::strlen(s) : 0;
  const auto textBytes = static_cast<uint32_t>(std::min<size_t>(len, width));
  return WriteBytes(s, textBytes) && WriteZeros(width - textBytes);
}

bool IFile::GetFixedLengthString(char* buf, uint32_t n) {
  if (buf == nullptr) return false;
  const bool ok = ReadBytes(buf, n);
  buf[n] = '\0';
  return ok;
}

bool IFile::GetFixedLengthString(std::string& s, uint32_t n) {
  s.clear();
  if (!CountFits(n)) return false;
  s.resize(n);
  if (ReadBytes(s.data(), n)) return true;
  s[0] = '\0';
  return false;
}

bool IFile::WriteString(const char* s) {
  if (s == nullptr) return true;
  return WriteAll(s, std::strlen(s));
}

bool IFile::WriteString(const std::string& s) { return WriteAll(s.data(), s.size()); }

bool IFile::GetLine(char* buf, int size) {
  if (buf == nullptr || size <= 0) return false;
  const uint32_t got = Read(buf, static_cast<uint32_t>(size));
  if (got == 0) return false;
  for (uint32_t i = 0; i < got; ++i) {
    if (buf[i] == '\r') buf[i] = '\0';
    if (buf[i] != '\n') continue;
    buf[i] = '\0';
    const int64_t after = int64_t{got} - i - 1;
    return after == 0 || Seek(-after, 2) >= 0;
  }
  if (got < static_cast<uint32_t>(size)) {
    buf[got] = '\0';
    return true;
  }
  // The line does not fit: leave the stream where the line starts.
  Seek(-int64_t{got}, 2);
  buf[0] = '\0';
  return false;
}

// ---- Zero fill and editing in place ---------------------------------------------------

bool IFile::WriteZeros(uint64_t n) {
  while (n > 0) {
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(n, sizeof kZeros));
    if (Write(kZeros, piece) != piece) return false;
    n -= piece;
  }
  return true;
}

bool IFile::Insert(int64_t pos, uint64_t n) {
  const int64_t size = GetSize();
  if (pos < 0 || size < 0) return false;
  if (n == 0 || pos >= size) return true;
  if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - size)) return false;
  const auto gap = static_cast<int64_t>(n);
  const int64_t block = std::min(EditBlockSize(size), size - pos);
  auto buffer = AllocateBlock(block);
  if (!buffer) return false;
  // From the end backwards, so that each block is read before the move overwrites it.
  for (int64_t end = size; end > pos;) {
    const int64_t begin = std::max(end - block, pos);
    const auto len = static_cast<uint32_t>(end - begin);
    if (Seek(begin, 1) != begin || Read(buffer.get(), len) != len) return false;
    if (Seek(begin + gap, 1) != begin + gap || Write(buffer.get(), len) != len) return false;
    end = begin;
  }
  return true;
}

bool IFile::Remove(int64_t pos, uint64_t n) {
  const int64_t size = GetSize();
  if (pos < 0 || size < 0) return false;
  if (n == 0 || pos >= size) return true;
  if (n >= static_cast<uint64_t>(size - pos)) return SetSize(pos);
  int64_t source = pos + static_cast<int64_t>(n);
  int64_t destination = pos;
  const int64_t block = std::min(EditBlockSize(size), size - source);
  auto buffer = AllocateBlock(block);
  if (!buffer) return false;
  // Read exactly up to the size taken at the start: a read that ends early is a failure,
  // not the end of the data, and must not lead to truncating bytes that were never moved.
  while (source < size) {
    const auto len = static_cast<uint32_t>(std::min(block, size - source));
    if (Seek(source, 1) != source || Read(buffer.get(), len) != len) return false;
    if (Seek(destination, 1) != destination || Write(buffer.get(), len) != len) return false;
    source += len;
    destination += len;
  }
  return SetSize(destination);
}

}  // namespace zvk
