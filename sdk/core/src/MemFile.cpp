/*
 * Keeps a byte stream in one block of memory, so that code written for files can work without a
 * disk. Read, Write and Seek share the position, while ReadAt leaves it alone. Growth runs from
 * Write through SetSize, which zeroes the new bytes, to Reserve, which may move the data and so
 * makes earlier pointers into it stale. The block may also be a caller's buffer, and m_owns
 * decides whether it is freed here.
 */
#include "zvk/MemFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zvk {

CMemFile::CMemFile(const CMemFile& other)
    : IFile(), m_position(other.m_position), m_grow(other.m_grow) {
  if (other.m_capacity == 0) return;
  m_data = new (std::nothrow) unsigned char[static_cast<size_t>(other.m_capacity)];
  if (!m_data) return;  // an empty stream rather than a throw out of a copy
  if (other.m_size > 0) std::memcpy(m_data, other.m_data, static_cast<size_t>(other.m_size));
  m_size = other.m_size;
  m_capacity = other.m_capacity;
}

CMemFile::~CMemFile() { Destroy(); }

std::unique_ptr<CMemFile> CMemFile::Create() { return std::make_unique<CMemFile>(); }

uint32_t CMemFile::Read(void* data, uint32_t n) {
  // The position may lie past the end after a Seek or a shrink; returning here keeps the
  // subtraction below positive.
  if (m_position >= m_size || n == 0) return 0;
  const auto count = static_cast<uint32_t>(std::min<int64_t>(n, m_size - m_position));
  std::memcpy(data, m_data + m_position, count);
  m_position += count;
  return count;
}

uint32_t CMemFile::ReadAt(void* data, uint32_t n, int64_t offset) {
  if (offset < 0 || offset >= m_size || n == 0 || data == nullptr) return 0;
  const auto count = static_cast<uint32_t>(std::min<int64_t>(n, m_size - offset));
  std::memcpy(data, m_data + offset, count);
  return count;
}

uint32_t CMemFile::Write(const void* data, uint32_t n) {
  // A stream that may not grow clips the write at its size: at position 8 of 10, five bytes become
  // two.
  if (!m_grow) {
    if (m_position >= m_size || n == 0) return 0;
    const auto count = static_cast<uint32_t>(std::min<int64_t>(n, m_size - m_position));
    std::memcpy(m_data + m_position, data, count);
    m_position += count;
    return count;
  }
  int64_t end = m_position + n;
  if (end > kMaxSize) {
    if (m_position > kMaxSize - 1) return 0;
    n = static_cast<uint32_t>(kMaxSize - m_position);
    end = kMaxSize;
  }
  if (n == 0) return 0;
  const int64_t oldSize = m_size;
  if (end > oldSize) {
    // Growing comes before copying, so a failed allocation leaves data, size and position as they
    // were.
    if (!SetSize(end)) return 0;
    if (m_position > oldSize)
      std::memset(m_data + oldSize, 0, static_cast<size_t>(m_position - oldSize));
  }
  std::memcpy(m_data + m_position, data, n);
  m_position += n;
  return n;
}

int64_t CMemFile::Seek(int64_t offset, uint32_t origin) {
  int64_t base = 0;
  switch (origin) {
    case 1:
      base = 0;
      break;
    case 2:
      base = m_position;
      break;
    case 3:
      base = m_size;
      break;
    default:
      return m_position;
  }
  // Both terms lie within [-2^63, 2^63) and base is in [0, 1 GiB], so clamping the
  // offset first keeps the sum from overflowing.
  const int64_t clampedOffset = std::clamp<int64_t>(offset, -2 * kMaxSize, 2 * kMaxSize);
  // With size 100 and origin 3, offset -10 gives 90 and -200 gives 0.
  m_position = std::clamp<int64_t>(base + clampedOffset, 0, kMaxSize);
  return m_position;
}

bool CMemFile::Reserve(int64_t n) {
  if (n <= m_capacity) return true;
  // Doubling needs a non-zero start; from capacity 3, a request for 10 goes 3, 6, 12.
  int64_t capacity = m_capacity == 0 ? 1 : m_capacity;
  while (capacity < n) capacity *= 2;  // at most 2 GiB, since n <= 1 GiB
  auto* grown = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)];
  if (!grown) return false;
  if (m_size > 0) std::memcpy(grown, m_data, static_cast<size_t>(m_size));
  // A borrowed buffer stays with its owner; from here on the stream works on its own copy.
  if (m_owns) delete[] m_data;
  m_data = grown;
  m_capacity = capacity;
  m_owns = true;
  return true;
}

bool CMemFile::SetSize(int64_t n) {
  // Cast to unsigned, a negative n becomes huge, so one comparison rejects both ends.
  if (static_cast<uint64_t>(n) > static_cast<uint64_t>(kMaxSize)) return false;
  if (!Reserve(n)) return false;
  if (n > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(n - m_size));
  m_size = n;
  return true;
}

// The old block goes first, so `buffer` must not be one this stream already owns. With `owns` set
// it must come from new[].
void CMemFile::Attach(unsigned char* buffer, size_t length, bool owns) {
  Destroy();
  m_data = buffer;
  m_size = static_cast<int64_t>(length);
  m_capacity = static_cast<int64_t>(length);
  m_owns = owns;
}

unsigned char* CMemFile::Detach() {
  unsigned char* buffer = m_data;
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
  return buffer;
}

void CMemFile::Destroy() {
  if (m_owns) delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
}

// Capacity is kept, so later writes reuse the block.
void CMemFile::Reset() {
  SetSize(0);
  SetPosition(0);
}

}  // namespace zvk
