/*
 * Lets a recording be written without exposing half-finished files. The staging file system owns
 * one staged copy per created path and hands out lent streams over it, so a target may close its
 * stream and reopen the path while the copy lives on. Lent streams hold a plain pointer to the
 * copy and must not be used after Commit, Discard or RemoveFile has taken that copy away.
 */
#include "StagedTarget.h"

#include <algorithm>

#include "zvk/Log.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::file::priv {

bool TargetCompleted(IImagerFile& target, const std::string& where) {
  if (!target.closeFailed()) return true;
  const char* format = target.GetName();
  logger().WriteLine("Extract: the " + std::string(format != nullptr ? format : "new") + " recording " + where +
                     " could not be completed; nothing of it is kept");
  return false;
}

CLentFile::CLentFile(IFile* file) : m_file(file), m_position(std::max<int64_t>(0, file->GetPosition())) {}

// Another holder may have moved the shared stream since the last call, so reads and writes first
// return it to this object's own position and transfer nothing if that fails.
bool CLentFile::Place() {
  return m_file->GetPosition() == m_position || m_file->Seek(m_position, 1) == m_position;
}

uint32_t CLentFile::Write(const void* data, uint32_t n) {
  if (!Place()) return 0;
  const uint32_t written = m_file->Write(data, n);
  m_position += written;
  return written;
}

uint32_t CLentFile::Read(void* data, uint32_t n) {
  if (!Place()) return 0;
  const uint32_t read = m_file->Read(data, n);
  m_position += read;
  return read;
}

// Origin 1 counts from the start, 2 from this object's position and 3 from the end; another value
// leaves the position as it is. The result is turned into an absolute offset because the
// underlying stream's current position may belong to another holder.
int64_t CLentFile::Seek(int64_t offset, uint32_t origin) {
  int64_t base = 0;
  if (origin == 2)
    base = m_position;
  else if (origin == 3)
    base = m_file->GetSize();
  else if (origin != 1)
    return m_position;
  // The underlying stream decides what it can reach (some clamp, some refuse).
  const int64_t reached = m_file->Seek(base + offset, 1);
  if (reached < 0) return -1;
  m_position = reached;
  return m_position;
}

CStagingFileSystem::SStaged* CStagingFileSystem::Find(const std::string& path) {
  for (SStaged& staged : m_staged) {
    if (staged.path == path) return &staged;
  }
  return nullptr;
}

std::unique_ptr<IFile> CStagingFileSystem::OpenFile(const std::string& path, uint32_t flags) {
  if (SStaged* staged = Find(path)) {
    // A staged path counts as existing even though the real file system may not have it yet.
    if ((flags & kCreateNew) != 0) return nullptr;
    if ((flags & kCreateAlways) != 0 && !staged->file->SetSize(0)) return nullptr;
    auto lent = std::make_unique<CLentFile>(staged->file.get());
    // A new lent stream starts where the shared one stands, which is wherever its last user left
    // it, so a reopened file must be rewound.
    lent->SeekToBegin();
    return lent;
  }
  const bool creates = (flags & (kCreateAlways | kCreateNew)) != 0 ||
                       ((flags & kOpenOrCreate) != 0 && !m_fs->FileExists(path));
  // Opening an existing file without asking to replace it goes straight to the real file, even for
  // writing.
  if (!creates || (flags & kWrite) == 0) return m_fs->OpenFile(path, flags);
  if ((flags & kCreateNew) != 0 && m_fs->FileExists(path)) return nullptr;
  SStaged staged;
  staged.path = path;
  staged.staging = std::make_unique<CStagedFile>();
  // The staged copy is read back by formats that rewrite headers, so it is always readable.
  staged.file = staged.staging->Open(m_fs, path, flags | kRead | kWrite);
  if (!staged.file) return nullptr;
  auto lent = std::make_unique<CLentFile>(staged.file.get());
  m_staged.push_back(std::move(staged));
  return lent;
}

IFileSystem::CDirectoryEntry CStagingFileSystem::GetInfo(const std::string& path) {
  SStaged* staged = Find(path);
  if (staged == nullptr) return m_fs->GetInfo(path);
  CDirectoryEntry entry;
  const size_t slash = path.find_last_of('/');
  entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
  entry.path = path;
  entry.attributes = kAttrFile | kAttrOwnerWritable;
  entry.size = staged->file->GetSize();
  return entry;
}

bool CStagingFileSystem::RemoveFile(const std::string& path) {
  for (auto it = m_staged.begin(); it != m_staged.end(); ++it) {
    if (it->path != path) continue;
    it->staging->Discard(std::move(it->file));
    m_staged.erase(it);
    return true;
  }
  return m_fs->RemoveFile(path);
}

// After the first failure the remaining files are discarded, but those already put in place stay:
// if the second of three fails, the first is kept and the third dropped. Clearing the list leaves
// the destructor nothing to discard.
bool CStagingFileSystem::Commit() {
  bool ok = true;
  for (SStaged& staged : m_staged) {
    if (ok) {
      ok = staged.staging->Commit(std::move(staged.file));
    } else {
      staged.staging->Discard(std::move(staged.file));
    }
  }
  m_staged.clear();
  return ok;
}

void CStagingFileSystem::Discard() {
  for (SStaged& staged : m_staged) staged.staging->Discard(std::move(staged.file));
  m_staged.clear();
}

}  // namespace zvk::file::priv
