/*
 * Presents a window of a shared stream as a file with its own positions from 0 to its length. Read
 * and Write go through Prepare, which moves the shared stream to the window's position and limits
 * the count, so nothing else may move that stream before the transfer ends. ReadAt bypasses both
 * positions.
 */
#include "zvk/BoundedFile.h"

#include <algorithm>
#include <utility>

namespace zvk {

CBoundedFile::CBoundedFile(std::shared_ptr<IFile> file, int64_t start, int64_t length) {
  Create(std::move(file), start, length);
}

// A negative length becomes an empty window; a negative start is kept and makes every transfer
// return 0.
void CBoundedFile::Create(std::shared_ptr<IFile> file, int64_t start, int64_t length) {
  m_file = std::move(file);
  m_start = start;
  m_length = std::max<int64_t>(length, 0);
  m_position = 0;
}

// Returns how many bytes may be transferred, 0 meaning none. With start 100, length 10 and
// position 8, a request for 5 seeks to 108 and returns 2.
uint32_t CBoundedFile::Prepare(uint32_t n) {
  if (!m_file || m_position >= m_length) return 0;
  // A stale position in the shared stream would read or overwrite bytes of another
  // window, so a failed seek ends the transfer.
  int64_t target = 0;
  if (m_start < 0 || __builtin_add_overflow(m_start, m_position, &target) ||
      m_file->Seek(target, 1) != target)
    return 0;
  return static_cast<uint32_t>(std::min<int64_t>(n, m_length - m_position));
}

uint32_t CBoundedFile::Read(void* data, uint32_t n) {
  const uint32_t count = Prepare(n);
  if (count == 0) return 0;
  // The cap keeps m_position inside the window whatever count the stream reports.
  const uint32_t done = std::min(m_file->Read(data, count), count);
  m_position += done;
  return done;
}

uint32_t CBoundedFile::ReadAt(void* data, uint32_t n, int64_t offset) {
  int64_t target = 0;
  if (!m_file || offset < 0 || offset >= m_length || m_start < 0 || __builtin_add_overflow(m_start, offset, &target))
    return 0;
  const auto count = static_cast<uint32_t>(std::min<int64_t>(n, m_length - offset));
  return std::min(m_file->ReadAt(data, count, target), count);
}

bool CBoundedFile::canReadAtConcurrently() { return m_file && m_file->canReadAtConcurrently(); }

uint32_t CBoundedFile::Write(const void* data, uint32_t n) {
  const uint32_t count = Prepare(n);
  if (count == 0) return 0;
  const uint32_t done = std::min(m_file->Write(data, count), count);
  m_position += done;
  return done;
}

int64_t CBoundedFile::Seek(int64_t offset, uint32_t origin) {
  int64_t base = 0;
  switch (origin) {
    case 1:
      base = 0;
      break;
    case 2:
      base = m_position;
      break;
    case 3:
      base = m_length;
      break;
    // An unknown origin leaves the position as it was.
    default:
      return m_position;
  }
  // base and the result lie in [0, length]; clamping the offset to [-length, length]
  // first keeps the sum from overflowing.
  const int64_t clampedOffset = std::clamp<int64_t>(offset, -m_length, m_length);
  // Out-of-range seeks stop at the edge: from position 4 of 10, moving by 20 is clamped to 10, and
  // the sum 14 to 10.
  m_position = std::clamp<int64_t>(base + clampedOffset, 0, m_length);
  return m_position;
}

bool CBoundedFile::SetSize(int64_t) { return false; }

void CBoundedFile::Flush() {
  if (m_file) m_file->Flush();
}

bool CBoundedFile::canRead() { return m_file && m_file->canRead(); }

bool CBoundedFile::canWrite() { return m_file && m_file->canWrite(); }

}  // namespace zvk
