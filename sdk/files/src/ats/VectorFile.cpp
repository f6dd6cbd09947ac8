// A byte stream over a caller's vector, bounded so that a runaway writer cannot take all
// memory.

#include "zvk/files/VectorFile.h"

#include <algorithm>
#include <cstring>

namespace zvk::file {

// Read, Write and Seek share one position, which may lie past the end of the vector; SetSize
// changes the length without moving it.
uint32_t CVectorFile::Write(const void* data, uint32_t n) {
  if (m_position >= kLimit || n == 0) return 0;
  // A write crossing kLimit is cut short: 10 bytes at kLimit - 4 store 4 and return 4.
  const uint64_t count = std::min<uint64_t>(n, kLimit - m_position);
  // After a seek past the end, this fills the gap with zeros.
  if (m_bytes.size() < m_position + count) m_bytes.resize(m_position + count, 0);
  std::memcpy(m_bytes.data() + m_position, data, count);
  m_position += count;
  return static_cast<uint32_t>(count);
}

uint32_t CVectorFile::Read(void* data, uint32_t n) {
  if (m_position >= m_bytes.size()) return 0;
  const uint64_t count = std::min<uint64_t>(n, m_bytes.size() - m_position);
  std::memcpy(data, m_bytes.data() + m_position, count);
  m_position += count;
  return static_cast<uint32_t>(count);
}

int64_t CVectorFile::Seek(int64_t offset, uint32_t origin) {
  int64_t base = 0;
  switch (origin) {
    case 1: base = 0; break;
    case 2: base = static_cast<int64_t>(m_position); break;
    case 3: base = static_cast<int64_t>(m_bytes.size()); break;
    // An unknown origin moves nothing and returns the current position, not an error.
    default: return static_cast<int64_t>(m_position);
  }
  // Offsets near the int64 limits must clamp, not wrap.
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : static_cast<int64_t>(kLimit);
  m_position = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(kLimit)));
  return static_cast<int64_t>(m_position);
}

bool CVectorFile::SetSize(int64_t n) {
  if (n < 0 || static_cast<uint64_t>(n) > kLimit) return false;
  // Shrinking can leave m_position beyond the end; Read then returns 0 until a Seek or Write
  // changes that.
  m_bytes.resize(static_cast<size_t>(n), 0);
  return true;
}

}  // namespace zvk::file
