#pragma once
// What an extraction writes through: a borrowed stream that the target recording may own,
// close and drop without touching the lender's, and a file system that stages every file
// a target creates until the whole recording is finished.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedFile.h"

namespace zvk::file {
class IImagerFile;
}

namespace zvk::file::priv {

/// Whether `target`, just closed or released by an extraction into `where`, completed the
/// recording it wrote; false, with a line in the process log, when its format could not.
bool TargetCompleted(IImagerFile& target, const std::string& where);

/// A stream over another one that it does not own. It keeps its own position (so several
/// may share one stream), starts where the underlying stream stands, and its `Close` only
/// flushes, so whoever holds it cannot end the lender's stream.
class CLentFile : public IFile {
 public:
  explicit CLentFile(IFile* file);

  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override;
  int64_t GetSize() override { return m_file->GetSize(); }
  int64_t GetPosition() override { return m_position; }
  int64_t Seek(int64_t offset, uint32_t origin) override;
  bool SetSize(int64_t n) override { return m_file->SetSize(n); }
  void Flush() override { m_file->Flush(); }
  void Close() override { m_file->Flush(); }
  bool canRead() override { return m_file->canRead(); }
  bool canWrite() override { return m_file->canWrite(); }

 private:
  bool Place();

  IFile* m_file;
  int64_t m_position;
};

/// A file system over `fs` for one target recording. Every file opened to be created or
/// replaced goes to a staged copy (`CStagedFile`); later opens, `GetInfo` and `RemoveFile`
/// of that path reach the staged copy. `Commit` puts every staged file in place once the
/// target is finished and closed; `Discard` (or destruction) throws them away, leaving
/// the real files as they were. Everything else passes through to `fs`.
class CStagingFileSystem : public IFileSystem {
 public:
  explicit CStagingFileSystem(IFileSystem* fs) : m_fs(fs) {}
  ~CStagingFileSystem() override { Discard(); }

  /// Puts every staged file in place, in the order they were created; false (the rest
  /// thrown away) when one cannot be.
  bool Commit();
  void Discard();

  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override;
  CDirectoryListing GetDirectoryListing(const std::string& directory, const std::string& pattern) override {
    return m_fs->GetDirectoryListing(directory, pattern);
  }
  CDirectoryEntry GetInfo(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool MakeDir(const std::string& path, bool recursive) override { return m_fs->MakeDir(path, recursive); }
  bool RemoveDir(const std::string& path, bool recursive) override {
    return m_fs->RemoveDir(path, recursive);
  }
  bool SetCurrentWorkingDirectory(const std::string& path) override {
    return m_fs->SetCurrentWorkingDirectory(path);
  }
  std::string GetCurrentWorkingDirectory() override { return m_fs->GetCurrentWorkingDirectory(); }
  std::string GetFullPath(const std::string& path) override { return m_fs->GetFullPath(path); }

 private:
  struct SStaged {
    std::string path;
    std::unique_ptr<CStagedFile> staging;
    std::unique_ptr<IFile> file;
  };

  SStaged* Find(const std::string& path);

  IFileSystem* m_fs;
  std::vector<SStaged> m_staged;
};

}  // namespace zvk::file::priv
