#pragma once
/// \file
/// Zip archives in any byte stream or on any file system, through minizip.
///
/// Handles are minizip's own `zipFile` and `unzFile` passed as `void*`; close them with
/// minizip's `zipClose` and `unzClose` (from <minizip/zip.h> and <minizip/unzip.h>). A
/// stream the archive owns is destroyed then; a borrowed one must outlive the handle.
/// Failures are a null handle or false; nothing throws. A handle is used by one thread at
/// a time.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <string>

namespace zvk {

/// A new archive written into `file` from its position on (no global comment). With
/// `owns` the archive destroys `file` when it is closed, or at once when it cannot be
/// created. Null on failure.
void* zipOpen(IFile* file, bool owns);
/// A new archive in `path` of `fs`, created or replacing an existing file; the archive
/// owns the stream. Null when the file cannot be opened or the archive not created.
void* zipOpen(IFileSystem* fs, const std::string& path);
/// An archive in `file` opened for reading. With `owns` the archive destroys `file` when
/// it is closed, or at once when the archive cannot be opened. Null on failure.
void* unzOpen(IFile* file, bool owns);
/// The existing archive `path` of `fs` opened for reading; the archive owns the stream.
void* unzOpen(IFileSystem* fs, const std::string& path);

/// Whether the archive holds an entry called exactly `name` (case-sensitive); the entry
/// found becomes the current one.
bool unzFileExists(void* archive, const char* name);
/// Extracts the entry `name` into `out`: a `CMemFile` (or derived) gets exactly the
/// entry's bytes as its whole content, position unchanged; any other stream receives them
/// at its position. False when the entry is missing or cannot be opened (`out` is then
/// untouched), or when its data is corrupt (CRC mismatch, bad deflate data), shorter than
/// the archive says, or cannot be written; `out` is then emptied (size 0). The memory a
/// `CMemFile` takes grows with the data that actually arrives, never with the size the
/// archive claims alone.
bool unzExtract(void* archive, const char* name, IFile* out);
/// Adds the content of `in` as a new deflated entry `name`: the whole buffer of a
/// `CMemFile` (whatever its position), or everything from the position of any other
/// stream. False when the entry cannot be opened, a read or write fails, or the entry
/// cannot be completed.
bool zipAddFile(void* archive, const char* name, IFile* in);

}  // namespace zvk
