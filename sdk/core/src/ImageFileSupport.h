#pragma once
// Shared by the still-image codecs: the size limits every reader applies before it
// allocates, the view checks every saver applies before it reads, and the staged output
// file through which the savers that take a path replace a file only once the new one
// is complete.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/TypedData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zvk::image {

/// The most pixels a decoder allocates for: 16384 x 16384, so an RGBA scratch copy of
/// the largest image stays at 1 GiB.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;

/// True when both extents are non-zero and the image has at most kMaxImagePixels.
constexpr bool ImageSizeAllowed(uint64_t width, uint64_t height) noexcept {
  return width != 0 && height != 0 && width <= kMaxImagePixels &&
         height <= kMaxImagePixels / width;
}

/// True when `view` can be read as `rows` of `width` elements of `elementBytes` each:
/// data present, extents non-zero and within 32-bit signed range (every format here
/// stores them so), and a row stride that holds a whole row.
bool ViewReadable(const TypedImageView& view, uint64_t elementBytes) noexcept;

/// One line "<where>: <what>" in the process log.
void LogFailure(std::string_view where, std::string_view what);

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

}  // namespace zvk::image
