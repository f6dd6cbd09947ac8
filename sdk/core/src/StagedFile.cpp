#include "zvk/StagedFile.h"

#include "zvk/File.h"
#include "zvk/Log.h"

#include <unistd.h>

#include <atomic>
#include <string>

namespace zvk {

namespace {

// Names of staged files differ per process and per call, and are created exclusively,
// so two saves never share one.
std::string StagingName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt);
}

}  // namespace

CStagedFile::~CStagedFile() { Discard(nullptr); }

std::unique_ptr<IFile> CStagedFile::Open(IFileSystem* fs, const std::string& path,
                                         uint32_t flags) {
  Discard(nullptr);
  if (fs == nullptr) return nullptr;
  std::unique_ptr<IFile> file;
  std::string stagingPath;
  if (dynamic_cast<CFileSystem*>(fs) != nullptr) {
    const uint32_t access = (flags & (IFileSystem::kRead | IFileSystem::kWrite)) | IFileSystem::kWrite;
    for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
      stagingPath = StagingName(path, attempt);
      file = fs->OpenFile(stagingPath, access | IFileSystem::kCreateNew);
    }
  } else {
    file = fileSystem()->CreateTempFile();
    stagingPath.clear();
  }
  if (!file) return nullptr;
  m_fs = fs;
  m_path = path;
  m_stagingPath = stagingPath;
  m_flags = flags;
  m_pending = true;
  return file;
}

bool CStagedFile::Commit(std::unique_ptr<IFile> file) {
  if (!m_pending || !file) {
    Discard(std::move(file));
    return false;
  }
  bool ok = false;
  if (!m_stagingPath.empty()) {
    // Bytes still in the stream's buffer reach the disk only now; when they do not, the
    // staged file is short and must not replace anything.
    file->Close();
    const bool written = !file->flushFailed();
    file.reset();
    ok = written && fileSystem()->Move(m_stagingPath, m_path);
    if (!ok) {
      logger().WriteLine(written ? "CStagedFile: cannot put \"" + m_stagingPath + "\" in place of \"" + m_path + "\""
                                 : "CStagedFile: \"" + m_stagingPath + "\" could not be written whole; \"" + m_path +
                                       "\" is left as it was");
      fileSystem()->RemoveFile(m_stagingPath);
    }
  } else {
    file->Flush();
    std::unique_ptr<IFile> target = m_fs->OpenFile(m_path, m_flags);
    ok = target && IFileSystem::Copy(file.get(), target.get());
    if (target) {
      target->Flush();
      target->Close();
      ok = ok && !target->flushFailed();
    }
    file->Close();
  }
  m_pending = false;
  return ok;
}

void CStagedFile::Discard(std::unique_ptr<IFile> file) {
  if (file) file->Close();
  file.reset();
  if (m_pending && !m_stagingPath.empty()) fileSystem()->RemoveFile(m_stagingPath);
  m_pending = false;
}

}  // namespace zvk
