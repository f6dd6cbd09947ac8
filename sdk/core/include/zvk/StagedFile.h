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
/// On the local file system the content goes to a new file beside the file `path` names
/// and is renamed over it: a symbolic link is followed, so the file it names is replaced
/// and the link stays; something at `path` that is not a regular file (a folder, device or
/// FIFO) is refused with a line in the process log and never replaced; the new file takes
/// the old one's permission bits; its data reach the disk before the rename and the rename
/// before Commit reports success, so a crash or power cut leaves the old file or the new
/// one. Staged files that a killed process left beside the same file are removed by the
/// next successful Commit. On any other file system the content goes to an anonymous
/// local temporary file and is copied into `path` (opened with the caller's flags) on
/// Commit. Discard, or destroying the object without committing, removes the staged
/// content. One thread at a time.
class CStagedFile {
 public:
  CStagedFile() = default;
  CStagedFile(const CStagedFile&) = delete;
  CStagedFile& operator=(const CStagedFile&) = delete;
  ~CStagedFile();

  /// The stream to write instead of `path`; `flags` are the open flags the final file
  /// would get (their read and write bits carry over to the stream). Empty when nothing
  /// could be opened or `path` may not be replaced; `path` is then untouched.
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
  std::string m_target;       // the file replaced: `m_path` with its links followed
  std::string m_stagingPath;  // empty when staged in an anonymous temporary file
  uint32_t m_flags = 0;
  bool m_pending = false;
};

/// The moments of a staged save a test can stop at (`SetStagedSaveHook`).
enum class EStagedStep {
  kWrite,    ///< before a write to a staged file
  kSynced,   ///< the staged file is whole on the disk and not yet in place
  kRenamed,  ///< the staged file has replaced the old one; its folder is not yet synced
  kDone,     ///< the save is complete
};

/// Called with each step of every staged save and the number of staged writes the
/// process made before it (a write is counted in pieces of at most 256 KiB, each a step);
/// false at `kWrite` makes that piece fail, as on a full disk.
using TStagedSaveHook = bool (*)(EStagedStep step, uint64_t writes);

/// For tests: installs `hook` (null removes it) for the staged files opened from then on.
/// Not thread-safe; set it while no save runs.
void SetStagedSaveHook(TStagedSaveHook hook);

}  // namespace zvk
