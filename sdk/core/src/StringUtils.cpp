#include "zvk/StringUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "zvk/Ascii.h"

namespace {

// The converters count in 64 bits so that a long input cannot wrap the total; the
// int-returning API clamps only at the very end.
int ClampToInt(int64_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

// Encodes one value in the 31-bit form of UTF-8; returns the byte count (1 to 6).
int EncodeUtf8(int32_t value, unsigned char* out) {
  if (value < 0x80) {  // negative values included: their low eight bits stand for them
    out[0] = static_cast<unsigned char>(value & 0xFF);
    return 1;
  }
  const uint32_t v = static_cast<uint32_t>(value);
  int length = 0;
  unsigned char lead = 0;
  if (v < 0x800) {
    length = 2, lead = 0xC0;
  } else if (v < 0x10000) {
    length = 3, lead = 0xE0;
  } else if (v < (1u << 21)) {
    length = 4, lead = 0xF0;
  } else if (v < (1u << 26)) {
    length = 5, lead = 0xF8;
  } else {
    length = 6, lead = 0xFC;
  }
  const int shift = 6 * (length - 1);
  out[0] = static_cast<unsigned char>(lead + (v >> shift));
  for (int i = 1; i < length; ++i)
    out[i] = static_cast<unsigned char>(0x80 | ((v >> (6 * (length - 1 - i))) & 0x3F));
  return length;
}

// Collects UTF-8 output: every character is counted, but written only when all of its
// bytes fit the room that is left.
class CUtf8Sink {
 public:
  CUtf8Sink(char* buf, int bufLen) : m_buf(buf), m_bufLen(buf && bufLen > 0 ? bufLen : 0), m_room(m_bufLen) {}

  void Put(int32_t value) {
    unsigned char bytes[6];
    const int length = EncodeUtf8(value, bytes);
    m_total += length;
    if (m_buf && length <= m_room) {
      std::memcpy(m_buf + (m_bufLen - m_room), bytes, static_cast<size_t>(length));
      m_room -= length;
    }
  }

  int64_t Finish() {
    if (m_buf && m_total < m_bufLen) m_buf[m_total] = '\0';
    return m_total;
  }

 private:
  char* m_buf;
  int64_t m_bufLen;
  int64_t m_room;
  int64_t m_total = 0;
};

int64_t WideToUtf8(const wchar_t* src, size_t count, char* buf, int bufLen) {
  CUtf8Sink sink(buf, bufLen);
  for (size_t i = 0; i < count; ++i) {
    const int32_t value = static_cast<int32_t>(src[i]);
    sink.Put(value);
    if (value == 0) break;
  }
  return sink.Finish();
}

int64_t Utf16ToUtf8(const char16_t* src, size_t count, char* buf, int bufLen) {
  CUtf8Sink sink(buf, bufLen);
  for (size_t i = 0; i < count; ++i) {
    const char16_t unit = src[i];
    if (unit < 0xD800 || unit > 0xDBFF) {
      sink.Put(unit);
      continue;
    }
    if (i + 1 == count) break;  // a high surrogate with nothing behind it
    const char16_t low = src[++i];
    if (low >= 0xDC00 && low <= 0xDFFF)
      sink.Put(0x10000 + ((unit - 0xD800) * 1024 + (low & 0x3FF)));
    // otherwise both units are dropped
  }
  return sink.Finish();
}

// Length of the sequence a lead byte starts, with its payload mask; 0 for a byte that
// cannot start one.
int Utf8SequenceLength(unsigned char lead, unsigned char& payloadMask) {
  static constexpr struct {
    unsigned char limit;
    unsigned char mask;
  } kForms[] = {{0x80, 0x7F}, {0xC0, 0}, {0xE0, 0x1F}, {0xF0, 0x0F}, {0xF8, 0x07}, {0xFC, 0x03}, {0xFE, 0x01}};
  static constexpr int kLengths[] = {1, 0, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < std::size(kForms); ++i) {
    if (lead < kForms[i].limit) {
      payloadMask = kForms[i].mask;
      return kLengths[i];
    }
  }
  return 0;
}

int64_t Utf8ToWide(const char* src, size_t count, wchar_t* buf, int bufLen) {
  const int64_t room = buf && bufLen > 0 ? bufLen : 0;
  int64_t total = 0;
  auto put = [&](uint32_t value) {
    if (total < room) buf[total] = static_cast<wchar_t>(value);
    ++total;
  };
  size_t pos = 0;
  while (pos < count) {
    unsigned char mask = 0;
    const size_t length = static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(src[pos]), mask));
    const bool valid = length != 0 && length <= count - pos;
    uint32_t value = valid ? (static_cast<unsigned char>(src[pos]) & mask) : 0;
    // The following bytes are taken as they come; the length check above keeps every one
    // of them inside `count`.
    for (size_t k = 1; valid && k < length; ++k)
      value = (value << 6) | (static_cast<unsigned char>(src[pos + k]) & 0x3F);
    if (!valid) {
      put(0);
      break;
    }
    put(value);
    pos += length;
    if (value == 0) break;
  }
  if (total < room) buf[total] = L'\0';
  return total;
}

template <typename CharT>
CharT* BoundedCopy(CharT* dst, const CharT* src, int size) {
  if (size < 1) return dst;
  size_t length = 0;  // bounded: only min(size, L + 1) matters
  while (length + 1 < static_cast<size_t>(size) && src[length] != 0) ++length;
  std::memcpy(dst, src, length * sizeof(CharT));
  dst[length] = 0;
  return dst;
}

template <typename CharT>
CharT* BoundedAppend(CharT* dst, const CharT* src, int size) {
  if (size < 1) return dst;
  size_t used = 0;
  while (used < static_cast<size_t>(size) && dst[used] != 0) ++used;
  if (used >= static_cast<size_t>(size)) return dst;  // not a terminated text of the field
  BoundedCopy(dst + used, src, static_cast<int>(static_cast<size_t>(size) - used));
  return dst;
}

// strcasecmp in the C and UTF-8 locales: bytes compare unsigned and only A-Z fold, since a
// byte from 0x80 up is no character of its own there. Written out so that a single-byte
// locale cannot make the result depend on the process's settings.
int CaseCompare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = zvk::ascii_tolower(static_cast<unsigned char>(*a));
    const int cb = zvk::ascii_tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

template <typename String, typename View>
String JoinItems(const std::vector<String>& items, View sep) {
  String result;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i != 0) result.append(sep);
    result.append(items[i]);
  }
  return result;
}

template <typename View>
std::vector<View> SplitFields(View s, View seps) {
  std::vector<View> fields;
  size_t start = 0;
  for (;;) {
    const size_t next = seps.empty() ? View::npos : s.find_first_of(seps, start);
    if (next == View::npos) {
      fields.push_back(s.substr(start));
      return fields;
    }
    fields.push_back(s.substr(start, next - start));
    start = next + 1;
  }
}

template <typename String, typename View>
std::vector<String> SplitOwned(View s, View seps) {
  std::vector<String> result;
  for (View field : SplitFields(s, seps)) result.emplace_back(field);
  return result;
}

}  // namespace

int ConvertToUTF8(const wchar_t* src, int count, char* buf, int bufLen) {
  if (!src) count = 0;
  const size_t length = count < 0 ? std::wcslen(src) + 1 : static_cast<size_t>(count);
  return ClampToInt(WideToUtf8(src, length, buf, bufLen));
}

int ConvertToUTF8(const char16_t* src, int count, char* buf, int bufLen) {
  if (!src || count < -1) count = 0;
  const size_t length = count == -1 ? zvk::u16len(src) : static_cast<size_t>(count);
  return ClampToInt(Utf16ToUtf8(src, length, buf, bufLen));
}

int ConvertToWide(const char* src, int count, wchar_t* buf, int bufLen) {
  if (!src) count = 0;
  const size_t length = count < 0 ? std::strlen(src) + 1 : static_cast<size_t>(count);
  return ClampToInt(Utf8ToWide(src, length, buf, bufLen));
}

namespace zvk {

std::string Trim(const std::string& s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && ascii_isspace(static_cast<unsigned char>(s[first]))) ++first;
  while (last > first && ascii_isspace(static_cast<unsigned char>(s[last - 1]))) --last;
  return s.substr(first, last - first);
}

char* StrCpy(char* dst, const char* src, int size) { return BoundedCopy(dst, src, size); }
wchar_t* StrCpy(wchar_t* dst, const wchar_t* src, int size) { return BoundedCopy(dst, src, size); }
char* StrCat(char* dst, const char* src, int size) { return BoundedAppend(dst, src, size); }
wchar_t* StrCat(wchar_t* dst, const wchar_t* src, int size) { return BoundedAppend(dst, src, size); }

int StrCmp(const char* a, const char* b) { return std::strcmp(a, b); }
int StrCmp(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
int StrICmp(const char* a, const char* b) { return CaseCompare(a, b); }
int StrICmp(const wchar_t* a, const wchar_t* b) { return ::wcscasecmp(a, b); }
int StrNCmp(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }
int StrNCmp(const wchar_t* a, const wchar_t* b, size_t n) { return std::wcsncmp(a, b, n); }

size_t u16len(const char16_t* s) {
  size_t length = 0;
  while (s && s[length] != 0) ++length;
  return length;
}

std::string toutf8(std::u16string_view s) {
  std::string result;
  const int64_t needed = Utf16ToUtf8(s.data(), s.size(), nullptr, 0);
  if (needed >= 1) {
    result.resize(static_cast<size_t>(needed));
    // The sink writes whole characters into at most INT_MAX bytes; longer results keep
    // their measured size and the zeros behind what fitted.
    Utf16ToUtf8(s.data(), s.size(), result.data(), ClampToInt(needed));
  }
  return result;
}

std::string toutf8(std::wstring_view s) {
  std::string result;
  const int64_t needed = WideToUtf8(s.data(), s.size(), nullptr, 0);
  if (needed >= 1) {
    result.resize(static_cast<size_t>(needed));
    WideToUtf8(s.data(), s.size(), result.data(), ClampToInt(needed));
  }
  return result;
}

std::wstring towide(std::string_view s) {
  std::wstring result;
  const int64_t needed = Utf8ToWide(s.data(), s.size(), nullptr, 0);
  if (needed >= 1) {
    result.resize(static_cast<size_t>(needed));
    Utf8ToWide(s.data(), s.size(), result.data(), ClampToInt(needed));
  }
  return result;
}

std::string Join(const std::vector<std::string>& items, std::string_view sep) { return JoinItems(items, sep); }
std::wstring Join(const std::vector<std::wstring>& items, std::wstring_view sep) { return JoinItems(items, sep); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool StartsWith(std::wstring_view s, std::wstring_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
bool EndsWith(std::wstring_view s, std::wstring_view suffix) { return s.ends_with(suffix); }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool Contains(std::wstring_view s, std::wstring_view part) { return s.find(part) != std::wstring_view::npos; }

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string result;
  result.reserve(s.size());
  size_t pos = 0;
  for (size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, pos)) {
    result.append(s.substr(pos, hit - pos));
    result.append(to);
    pos = hit + from.size();
  }
  result.append(s.substr(pos));
  return result;
}

std::string vstrprintf(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string result(static_cast<size_t>(length) + 1, '\0');
  va_list write;
  va_copy(write, args);
  const int written = std::vsnprintf(result.data(), result.size(), format, write);
  va_end(write);
  if (written <= 0) return {};
  result.resize(std::min(static_cast<size_t>(written), static_cast<size_t>(length)));
  return result;
}

std::string strprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = vstrprintf(format, args);
  va_end(args);
  return result;
}

std::vector<std::string> Split(const std::string& s, std::string_view seps) {
  return SplitOwned<std::string>(std::string_view(s), seps);
}
std::vector<std::wstring> Split(std::wstring_view s, std::wstring_view seps) {
  return SplitOwned<std::wstring>(s, seps);
}
std::vector<std::string_view> SplitView(std::string_view s, std::string_view seps) { return SplitFields(s, seps); }
std::vector<std::wstring_view> SplitView(std::wstring_view s, std::wstring_view seps) { return SplitFields(s, seps); }

}  // namespace zvk
