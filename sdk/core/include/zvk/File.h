#pragma once
/// \file
/// `CFile`, the stream over a local file, and `CFileSystem`, the local disk, reached
/// through `fileSystem()`.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zvk {

/// A buffered stream over a local file. One thread at a time, but for `ReadAt`.
///
/// Open flags (tested in this order):
/// - `kTemporary`: an anonymous temporary file for reading and writing, gone when closed;
///   the path is only remembered.
/// - write with `kCreateNew` and without `kCreateAlways`: the file is created atomically;
///   when anything already exists at the path (a link included) nothing is opened.
/// - read + write: append "a+", keep contents (`kOpenExisting`) "r+", else create or
///   truncate "w+".
/// - write only: append "a", keep contents (the file must exist), else create or truncate.
/// - read only: the file must exist.
/// - neither read nor write: refused.
/// Directories are never opened. Every refusal of `Open` is logged.
class CFile : public IFile {
 public:
  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  /// Closes the file when open.
  ~CFile() override;

  /// Opens `path` with `flags` (see the class); remembers the path and the access.
  /// False, with a line in the process log, when no file could be opened.
  bool Open(const std::string& path, uint32_t flags);
  /// A new `CFile` opened with `Open`; empty when that fails.
  static std::unique_ptr<CFile> Create(const std::string& path, uint32_t flags);

  /// The count written; 0 on a closed file.
  uint32_t Write(const void* data, uint32_t n) override;
  /// The count read; 0 at the end or on a closed file.
  uint32_t Read(void* data, uint32_t n) override;
  /// The size in bytes, including data still buffered; -1 on a closed file.
  int64_t GetSize() override;
  /// -1 on a closed file.
  int64_t GetPosition() override;
  /// Origins 1 start, 2 current, 3 end; -1 for another origin, a failing seek or a
  /// closed file, else the new position.
  int64_t Seek(int64_t offset, uint32_t origin) override;
  /// Flushes buffered data, then truncates or extends the file to `n` bytes.
  bool SetSize(int64_t n) override;
  void Flush() override;
  /// Closes the file; nothing happens when it is closed. Access answers stay.
  void Close() override;
  bool flushFailed() const override { return m_flushFailed; }
  bool canRead() override { return m_read; }
  bool canWrite() override { return m_write; }
  /// Reopens the same file with other access without ever truncating it: "r+" when
  /// `flags` ask for writing, "r" for reading only, otherwise false without touching
  /// the stream. When reopening fails the file is closed and the result is false.
  bool Reopen(uint32_t flags) override;
  /// `pread` on the file's descriptor after pushing pending output; 0 on a closed file.
  /// Several threads may call it at once.
  uint32_t ReadAt(void* data, uint32_t n, int64_t offset) override;
  bool canReadAtConcurrently() override { return m_stream != nullptr; }

 private:
  enum class ELastOp { None, Read, Write };
  void SwitchTo(ELastOp op);

  std::FILE* m_stream = nullptr;
  std::string m_path;
  bool m_read = false;
  bool m_write = false;
  bool m_temporary = false;
  ELastOp m_lastOp = ELastOp::None;
  bool m_flushFailed = false;
};

/// The local disk (POSIX). Holds no state: any thread may use it; the current directory
/// it reads and changes is the process's. Paths are byte strings handed to the platform
/// as they are; both separators are accepted and `/` is produced. Temporary names begin
/// with "tim" in `$TMPDIR` (or /tmp) and are created atomically, owner-only.
class CFileSystem : public IFileSystem {
 public:
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override;
  /// Lists `directory` (the current one when empty), unsorted. Entries are classified
  /// without following symbolic links: a link is never a directory and carries the size
  /// and time of its target; dangling links and items that cannot be examined are left
  /// out. An unreadable directory gives no entries.
  CDirectoryListing GetDirectoryListing(const std::string& directory,
                                        const std::string& pattern) override;
  /// The entry of `path`, following symbolic links.
  CDirectoryEntry GetInfo(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  /// Creates `path`; with `recursive` every missing parent too (true when it exists).
  bool MakeDir(const std::string& path, bool recursive) override;
  /// Removes the empty directory `path`; with `recursive` its contents first. Symbolic
  /// links inside are removed themselves and never followed, so nothing outside `path` is
  /// touched; a `path` that is itself a link is refused. Stops with false at the first
  /// item that cannot be removed.
  bool RemoveDir(const std::string& path, bool recursive) override;
  bool SetCurrentWorkingDirectory(const std::string& path) override;
  /// The current directory; empty when it cannot be read.
  std::string GetCurrentWorkingDirectory() override;
  /// `path` with `/` separators, made absolute against the current directory by text
  /// alone (".." and "." resolved); the path need not exist.
  std::string GetFullPath(const std::string& path) override;

  /// Creates a new empty file, readable and writable by the owner only, and returns its
  /// name; the caller removes it. Empty when none could be created.
  std::string GetTempFilename();
  /// An anonymous temporary file open for reading and writing, gone when destroyed.
  std::unique_ptr<IFile> CreateTempFile();
  /// Creates a new directory accessible to the owner only and returns its name; empty
  /// when none could be created.
  std::string CreateTempDirectory();
  /// Renames `from` to `to` (fails across devices).
  bool Move(const std::string& from, const std::string& to);
  /// Lists the directory part of `pathPattern` with its last item as the pattern.
  CDirectoryListing Find(const std::string& pathPattern);
};

/// The one local file system, built on first use.
CFileSystem* fileSystem();

}  // namespace zvk
