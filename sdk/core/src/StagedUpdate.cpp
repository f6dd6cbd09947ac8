#include "zvk/StagedUpdate.h"

#include "zvk/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zvk {

namespace {

// Writes of the file's own bytes wait in memory up to this much; an update that rewrites
// more goes to a staged copy instead of holding it all.
constexpr uint64_t kMaxWaitingBytes = 16u << 20;

}  // namespace

CStagedUpdate::CStagedUpdate(IFileSystem* fs, std::string path, std::unique_ptr<IFile> file, uint32_t reopenFlags)
    : m_fs(fs), m_path(std::move(path)), m_file(std::move(file)), m_reopenFlags(reopenFlags) {
  if (m_file) {
    m_storedSize = std::max<int64_t>(m_file->GetSize(), 0);
    m_position = std::max<int64_t>(m_file->GetPosition(), 0);
  }
}

CStagedUpdate::~CStagedUpdate() { Discard(); }

int64_t CStagedUpdate::GetSize() {
  if (m_staged) return m_staged->GetSize();
  int64_t size = m_storedSize;
  for (const SWrite& w : m_waiting) size = std::max(size, w.pos + static_cast<int64_t>(w.bytes.size()));
  return size;
}

int64_t CStagedUpdate::Seek(int64_t offset, uint32_t origin) {
  int64_t target = 0;
  if (origin == 1) {
    target = offset;
  } else if (origin == 2) {
    target = m_position + offset;
  } else if (origin == 3) {
    target = GetSize() + offset;
  } else {
    return -1;
  }
  if (target < 0) return -1;
  m_position = target;
  return m_position;
}

uint32_t CStagedUpdate::Write(const void* data, uint32_t n) {
  if (!m_file || n == 0) return 0;
  if (!m_staged && m_waitingBytes + n > kMaxWaitingBytes && !Stage()) return 0;
  if (m_staged) {
    if (m_staged->Seek(m_position, 1) != m_position) return 0;
    const uint32_t done = m_staged->Write(data, n);
    m_position += done;
    return done;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Runs of small writes (a table written field by field) make one entry.
  if (!m_waiting.empty() && m_waiting.back().pos + static_cast<int64_t>(m_waiting.back().bytes.size()) == m_position)
    m_waiting.back().bytes.insert(m_waiting.back().bytes.end(), bytes, bytes + n);
  else
    m_waiting.push_back(SWrite{m_position, std::vector<uint8_t>(bytes, bytes + n)});
  m_waitingBytes += n;
  m_position += n;
  return n;
}

void CStagedUpdate::Overlay(int64_t pos, uint8_t* data, uint32_t n) const {
  const int64_t end = pos + n;
  for (const SWrite& w : m_waiting) {
    const int64_t from = std::max(pos, w.pos);
    const int64_t to = std::min(end, w.pos + static_cast<int64_t>(w.bytes.size()));
    if (from < to) std::memcpy(data + (from - pos), w.bytes.data() + (from - w.pos), static_cast<size_t>(to - from));
  }
}

uint32_t CStagedUpdate::Read(void* data, uint32_t n) {
  if (!m_file) return 0;
  if (m_staged) {
    if (m_staged->Seek(m_position, 1) != m_position) return 0;
    const uint32_t done = m_staged->Read(data, n);
    m_position += done;
    return done;
  }
  const int64_t size = GetSize();
  if (m_position >= size) return 0;
  auto want = static_cast<uint32_t>(std::min<int64_t>(n, size - m_position));
  auto* bytes = static_cast<uint8_t*>(data);
  const auto stored = static_cast<uint32_t>(std::clamp<int64_t>(m_storedSize - m_position, 0, want));
  if (stored > 0) {
    const uint32_t got = m_file->Seek(m_position, 1) == m_position ? m_file->Read(bytes, stored) : 0;
    if (got < stored) want = got;  // the stored file failed to give what it holds
  }
  // Bytes between the stored end and a waiting write past it read as the gap they become.
  if (want > stored) std::memset(bytes + stored, 0, want - stored);
  Overlay(m_position, bytes, want);
  m_position += want;
  return want;
}

bool CStagedUpdate::SetSize(int64_t n) {
  if (n < 0 || !m_file) return false;
  if (m_staged) return m_staged->SetSize(n);
  const int64_t size = GetSize();
  if (n == size) return true;
  if (n < size) return StageSplice(n, 0, size - n);
  return Stage() && m_staged->SetSize(n);
}

bool CStagedUpdate::InsertGap(int64_t pos, uint64_t n) {
  if (m_staged) return m_staged->Insert(pos, n);
  const int64_t size = GetSize();
  if (pos < 0 || !m_file) return false;
  // The stream's own rules: nothing to move means nothing changes.
  if (n == 0 || pos >= size) return true;
  if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - size)) return false;
  return StageSplice(pos, static_cast<int64_t>(n), 0);
}

bool CStagedUpdate::RemoveRange(int64_t pos, uint64_t n) {
  if (m_staged) return m_staged->Remove(pos, n);
  const int64_t size = GetSize();
  if (pos < 0 || !m_file) return false;
  if (n == 0 || pos >= size) return true;
  return StageSplice(pos, 0, static_cast<int64_t>(std::min<uint64_t>(n, static_cast<uint64_t>(size - pos))));
}

bool CStagedUpdate::Stage() { return m_staged || StageSplice(0, 0, 0); }

bool CStagedUpdate::CopyRange(int64_t from, int64_t count) {
  if (count <= 0) return true;
  return m_file->Seek(from, 1) == from && IFileSystem::Copy(m_file.get(), m_staged.get(), count);
}

bool CStagedUpdate::ApplyWaiting(IFile& to) {
  for (const SWrite& w : m_waiting) {
    if (to.Seek(w.pos, 1) != w.pos || !to.WriteBytes(w.bytes.data(), static_cast<uint32_t>(w.bytes.size())))
      return false;
  }
  return true;
}

bool CStagedUpdate::StageSplice(int64_t pos, int64_t insert, int64_t remove) {
  if (!m_file) return false;
  m_staged = m_staging.Open(m_fs, m_path, IFileSystem::kRead | IFileSystem::kWrite | IFileSystem::kCreateAlways);
  bool ok = m_staged != nullptr;
  if (ok && m_waiting.empty()) {
    // One pass over the stored file, the change made on the way: the bytes that the
    // in-place move would leave in the gap, then the rest at its new place.
    ok = CopyRange(0, pos);
    if (ok && insert > 0) {
      const int64_t kept = std::min(insert, m_storedSize - pos);
      ok = CopyRange(pos, kept) && m_staged->WriteZeros(static_cast<uint64_t>(insert - kept));
    }
    ok = ok && CopyRange(pos + remove, m_storedSize - pos - remove);
  } else if (ok) {
    // Writes waited before the move: the copy takes them first, then moves in place.
    ok = CopyRange(0, m_storedSize) && ApplyWaiting(*m_staged);
    if (ok && insert > 0) ok = m_staged->Insert(pos, static_cast<uint64_t>(insert));
    if (ok && remove > 0) ok = m_staged->Remove(pos, static_cast<uint64_t>(remove));
  }
  if (ok) {
    m_staged->Flush();
    ok = !m_staged->flushFailed();
  }
  if (!ok) {
    logger().WriteLine("CStagedUpdate: no complete copy of \"" + m_path +
                       "\" could be made for a change that moves its bytes; the file is left as it was");
    if (m_staged) m_staging.Discard(std::move(m_staged));
    return false;
  }
  m_waiting.clear();
  m_waitingBytes = 0;
  return true;
}

void CStagedUpdate::Flush() {
  if (m_staged) m_staged->Flush();
}

bool CStagedUpdate::flushFailed() const {
  if (m_staged) return m_staged->flushFailed();
  return m_file && m_file->flushFailed();
}

bool CStagedUpdate::canRead() { return m_file && m_file->canRead(); }

bool CStagedUpdate::canWrite() { return m_file && m_file->canWrite(); }

bool CStagedUpdate::Commit() {
  if (!m_file) return false;
  if (!m_staged) {
    const bool ok = ApplyWaiting(*m_file);
    m_file->Flush();
    m_waiting.clear();
    m_waitingBytes = 0;
    m_storedSize = std::max<int64_t>(m_file->GetSize(), 0);
    return ok && !m_file->flushFailed();
  }
  if (!m_staging.Commit(std::move(m_staged))) return false;
  // The old stream still reads the replaced file; from now on the new one is read.
  m_file->Close();
  m_file = m_fs->OpenFile(m_path, m_reopenFlags);
  if (!m_file) {
    logger().WriteLine("CStagedUpdate: \"" + m_path + "\" was saved but cannot be opened again");
    return false;
  }
  m_storedSize = std::max<int64_t>(m_file->GetSize(), 0);
  return true;
}

void CStagedUpdate::Discard() {
  if (m_staged) m_staging.Discard(std::move(m_staged));
  m_waiting.clear();
  m_waitingBytes = 0;
}

void CStagedUpdate::Close() {
  Discard();
  if (m_file) m_file->Close();
}

std::unique_ptr<IFile> CStagedUpdate::Release() {
  Discard();
  return std::move(m_file);
}

bool InsertBytes(IFile* file, int64_t pos, uint64_t n) {
  if (file == nullptr) return false;
  if (auto* update = dynamic_cast<CStagedUpdate*>(file)) return update->InsertGap(pos, n);
  return file->Insert(pos, n);
}

bool RemoveBytes(IFile* file, int64_t pos, uint64_t n) {
  if (file == nullptr) return false;
  if (auto* update = dynamic_cast<CStagedUpdate*>(file)) return update->RemoveRange(pos, n);
  return file->Remove(pos, n);
}

}  // namespace zvk
