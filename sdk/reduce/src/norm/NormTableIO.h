#pragma once
// Element transfers of the norm-table layout, shared by the norm-table file and the NUC
// table sets: tables can exceed what one 32-bit read or write moves, so they go in pieces.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/MemFile.h"
#include "zvk/StagedFile.h"
#include "zvk/Zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace zvk::norm {

inline constexpr uint64_t kPieceBytes = 1u << 24;

// Reads `count` elements of `width` bytes (little-endian, as stored); false on a short read.
inline bool ReadElements(IFile* file, void* data, uint64_t count, uint32_t width) {
  auto* p = static_cast<uint8_t*>(data);
  for (uint64_t left = count * width; left > 0;) {
    const auto piece = static_cast<uint32_t>(std::min(left, kPieceBytes));
    if (!file->ReadBytes(p, piece)) return false;
    p += piece;
    left -= piece;
  }
  return true;
}

// Writes `count` elements of `width` bytes; false when a write falls short.
inline bool WriteElements(IFile* file, const void* data, uint64_t count, uint32_t width) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (uint64_t left = count * width; left > 0;) {
    const auto piece = static_cast<uint32_t>(std::min(left, kPieceBytes));
    if (!file->WriteBytes(p, piece)) return false;
    p += piece;
    left -= piece;
  }
  return true;
}

// Whether `bytes` more bytes can still be read, so that a size from a header is never
// allocated before the stream is known to hold it.
inline bool Holds(IFile* file, uint64_t bytes) {
  const int64_t remaining = file->GetSize() - file->GetPosition();
  return remaining >= 0 && static_cast<uint64_t>(remaining) >= bytes;
}

// Whether every map entry is below `count`.
inline bool MapIsValid(const uint32_t* map, uint64_t count) {
  return std::all_of(map, map + count, [count](uint32_t entry) { return entry < count; });
}

// Runs `save` on a staged stream for `path` and puts the file in place only when it
// succeeded, so a failed save never damages the file it would replace.
template <class F>
bool SaveStaged(IFileSystem* fs, const std::string& path, uint32_t flags, F&& save) {
  if (!fs) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, flags);
  if (!file) return false;
  if (!save(file.get())) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

enum class EMember { Missing, Read, Corrupt };

// Extracts `name` into `out` (left empty when the archive has no such member).
inline EMember ExtractMember(void* archive, const char* name, CMemFile& out) {
  out.Reset();
  if (!unzFileExists(archive, name)) return EMember::Missing;
  return unzExtract(archive, name, &out) ? EMember::Read : EMember::Corrupt;
}

// A zip archive for a borrowed stream. It is built in memory and handed to the stream
// whole by Close, so a stream that stops taking bytes is reported there, and minizip, which
// leaks an entry's buffers when a write fails inside it, never sees a failed write.
class CArchiveWriter {
 public:
  explicit CArchiveWriter(IFile* file)
      : m_file(file), m_archive(file ? zipOpen(&m_memory, false) : nullptr) {}
  CArchiveWriter(const CArchiveWriter&) = delete;
  CArchiveWriter& operator=(const CArchiveWriter&) = delete;
  ~CArchiveWriter() {
    if (m_archive) zipClose(m_archive, nullptr);
  }
  bool IsOpen() const { return m_archive != nullptr; }
  // Adds `content` as member `name` unless it is empty.
  bool AddUnlessEmpty(const char* name, CMemFile& content) {
    return content.size() == 0 || (m_archive && zipAddFile(m_archive, name, &content));
  }
  // Finishes the archive and writes it to the stream; false when either falls short.
  bool Close() {
    void* archive = std::exchange(m_archive, nullptr);
    if (!archive || zipClose(archive, nullptr) != ZIP_OK) return false;
    return WriteElements(m_file, m_memory.data(), m_memory.size(), 1);
  }

 private:
  IFile* m_file;
  CMemFile m_memory;
  void* m_archive;
};

// An archive opened for reading, closed when it goes.
class CArchiveReader {
 public:
  explicit CArchiveReader(void* archive) : m_archive(archive) {}
  CArchiveReader(const CArchiveReader&) = delete;
  CArchiveReader& operator=(const CArchiveReader&) = delete;
  ~CArchiveReader() {
    if (m_archive) unzClose(m_archive);
  }
  void* get() const { return m_archive; }

 private:
  void* m_archive;
};

}  // namespace zvk::norm
