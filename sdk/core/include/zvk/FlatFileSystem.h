#pragma once
/// \file
/// `CFlatFileSystem`: the base of file systems whose whole namespace is one flat list of
/// entries held in memory, such as a package file that carries a recording.

#include "zvk/IFileSystem.h"

#include <string>
#include <vector>

namespace zvk {

/// A file system answered from a flat list of directory entries, each with its full path
/// ("/" first, "/" separators, no trailing separator). Directories need no entries of
/// their own: any path above an entry is an (implied) directory. Paths compare ASCII
/// case-insensitively.
///
/// A derived class fills `m_entries` (normally once, in the order its medium stores them,
/// which is the order of listings), opens the streams and decides whether removal and
/// creation are allowed; the three `...Impl` helpers edit the list only. Nothing throws or
/// logs: a missing path gives an entry with `kAttrNotFound`, an empty listing or false.
/// Not locked: one thread at a time, or several that only read once the list is filled.
class CFlatFileSystem : public IFileSystem {
 public:
  /// An empty list; the current directory is "/".
  CFlatFileSystem() = default;
  ~CFlatFileSystem() override = default;

  /// The items directly inside `directory` whose names match `pattern` ("*" when empty):
  /// stored entries as they are, deeper paths as implied directories, each name once, in
  /// list order. `directory` is not resolved against the current directory (empty text
  /// means the current directory).
  CDirectoryListing GetDirectoryListing(const std::string& directory,
                                        const std::string& pattern) override;
  /// The stored entry of `path` (after `UpdateDirectoryEntry`), else an implied directory
  /// when some entry lies below `path`, else an entry with `kAttrNotFound`.
  CDirectoryEntry GetInfo(const std::string& path) override;
  /// Changes the current directory when `IsDirectory(path)`; returns that answer.
  bool SetCurrentWorkingDirectory(const std::string& path) override;
  /// The current directory, always ending with "/".
  std::string GetCurrentWorkingDirectory() override;
  /// An absolute `path` (first character "/") with its separators made "/"; anything
  /// else ("\" first included) resolved against the current directory by text alone.
  std::string GetFullPath(const std::string& path) override;

  /// Lets a derived class bring a stored entry (its size or time) up to date in place
  /// before `GetInfo` returns a copy of it. This base changes nothing and returns true.
  virtual bool UpdateDirectoryEntry(CDirectoryEntry& entry);

 protected:
  /// For a derived `MakeDir`: adds a directory entry for `path` when its parent is a
  /// directory (with `recursive`, for every missing level from the root down). True when
  /// the directory exists afterwards; false when a file is in the way.
  bool CreateDirectoryImpl(const std::string& path, bool recursive);
  /// For a derived `RemoveDir`: removes the stored entry of the directory `path`; false
  /// when it still has children unless `recursive`, which removes everything below it
  /// first. True for an implied or missing directory; false for a file.
  bool RemoveDirectoryImpl(const std::string& path, bool recursive);
  /// For a derived `RemoveFile`: removes the stored file entry whose path is `path` as
  /// given (callers pass full paths). True when there is none; false for a directory.
  bool DeleteFileImpl(const std::string& path);

  /// The namespace, filled by the derived class.
  std::vector<CDirectoryEntry> m_entries;

 private:
  std::string FullPathWithoutTrailingSlash(const std::string& path);
  std::vector<CDirectoryEntry>::iterator FindStored(const std::string& fullPath);
  bool CreateOneDirectory(const std::string& fullPath);

  std::string m_currentDirectory = "/";
};

}  // namespace zvk
