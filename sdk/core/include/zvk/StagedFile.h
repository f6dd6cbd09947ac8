#pragma once
/// \file
/// Writing a file so that the one it replaces is never left damaged.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zvk {

/// An output file written under a temporary name and put in place of `path` only by
/// Commit, so a save that fails or stops half way never damages the file it replaces.
///
/// On the local file system the content goes to a new file beside `path` and is renamed
/// over it; on any other file system it goes to an anonymous local temporary file and is
/// copied into `path` (opened with the caller's flags) on Commit. Discard, or destroying
/// the object without committing, removes the staged content. One thread at a time.
class CStagedFile {
 public:
  CStagedFile() = default;
  CStagedFile(const CStagedFile&) = delete;
  CStagedFile& operator=(const CStagedFile&) = delete;
  ~CStagedFile();

  /// The stream to write instead of `path`; `flags` are the open flags the final file
  /// would get (their read and write bits carry over to the stream). Empty when nothing
  /// could be opened; `path` is then untouched.
  std::unique_ptr<IFile> Open(IFileSystem* fs, const std::string& path, uint32_t flags);
  /// Closes `file` (the stream Open gave) and puts its content in place of the path.
  /// False when that fails; the old file then stays as it was where the file system
  /// allows (a copy into another file system can fail half way).
  bool Commit(std::unique_ptr<IFile> file);
  /// Closes `file` and throws the staged content away.
  void Discard(std::unique_ptr<IFile> file);

 private:
  IFileSystem* m_fs = nullptr;
  std::string m_path;
  std::string m_stagingPath;  // empty when staged in an anonymous temporary file
  uint32_t m_flags = 0;
  bool m_pending = false;
};

}  // namespace zvk
