#pragma once
// The rules of an indexed container whose data blocks lie back to back in one file with
// 32-bit offsets: reading a block, growing or shrinking one in place while every block and
// the table behind it move, and growing the table. The AFF container keeps its indexes by
// these rules; any container of the same kind can, with an index type that has a 32-bit
// `offset` and a signed 64-bit `dataSize`.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedUpdate.h"

namespace zvk::seq {

/// No block may end, and no new block start, past this offset.
inline constexpr int64_t kLastOffset = 0xFFFFFFFFll;

/// Bytes read at `pos` of the block (clipped to its end); 0 at or past the end.
template <class Index>
uint32_t ReadBlock(IFile* file, const Index& index, int64_t pos, void* buf, uint32_t len) {
  // Nothing is stored past the last offset, whatever size a block claims.
  if (file == nullptr || pos < 0 || pos >= index.dataSize || pos >= kLastOffset - int64_t{index.offset}) return 0;
  const auto n = static_cast<uint32_t>(
      std::min<int64_t>({int64_t{len}, index.dataSize - pos, kLastOffset - int64_t{index.offset} - pos}));
  const int64_t at = int64_t{index.offset} + pos;
  if (file->Seek(at, 1) != at) return 0;
  return file->Read(buf, n);
}

/// Resizes `index`'s block to `size`, moving the bytes behind it, and moves `tableOffset`
/// and every other block that starts at or after the change by its size. Returns the
/// size in force: unchanged for a negative size, growth above 0xFFFFFFFF bytes at once, a
/// file end past 32-bit offsets, or a move in the file that fails (nothing moves then).
template <class Index>
int64_t ResizeBlock(IFile* file, const std::vector<std::unique_ptr<Index>>& indexes, Index& index, int64_t size,
                    uint32_t& tableOffset) {
  const int64_t old = index.dataSize;
  if (size < 0 || size - old > kLastOffset || size == old || file == nullptr) return old;
  const int64_t fileSize = file->GetSize();
  int64_t p = 0;
  if (size > old) {
    p = int64_t{index.offset} + old;
    const int64_t d = size - old;
    if (fileSize < 0 || std::max(fileSize, p) + d > kLastOffset) return old;
    if (!InsertBytes(file, p, static_cast<uint64_t>(d))) return old;
  } else {
    p = int64_t{index.offset} + size;
    if (!RemoveBytes(file, p, static_cast<uint64_t>(old - size))) return old;
  }
  index.dataSize = size;
  const auto delta = static_cast<uint32_t>(size - old);
  if (int64_t{tableOffset} >= p) tableOffset += delta;
  // Empty blocks that shared the resized block's offset end up behind it.
  for (const auto& other : indexes)
    if (other.get() != &index && int64_t{other->offset} >= p) other->offset += delta;
  return size;
}

/// Makes room for `bytes` more table bytes at `tableEnd`: a table at the end of the file
/// is extended (moving nothing would leave the new slots outside the file, where the next
/// new block would start), any other has the bytes behind it moved. False when that fails
/// or the file would pass 32-bit offsets.
inline bool GrowTable(IFile* file, int64_t tableEnd, int64_t bytes) {
  const int64_t fileSize = file != nullptr ? file->GetSize() : -1;
  if (fileSize < 0 || std::max(fileSize, tableEnd) + bytes > kLastOffset) return false;
  return tableEnd >= fileSize ? file->SetSize(tableEnd + bytes) : InsertBytes(file, tableEnd, static_cast<uint64_t>(bytes));
}

/// The stream through which a stored container is edited: a staged update, so that a
/// resize, which moves every byte behind the block, replaces the file only once whole.
/// `flags` reopen the file after a commit. Null stays null.
inline std::unique_ptr<IFile> EditStream(IFileSystem* fs, const std::string& path, std::unique_ptr<IFile> file,
                                         uint32_t flags) {
  if (!file || fs == nullptr) return file;
  return std::make_unique<CStagedUpdate>(fs, path, std::move(file), flags);
}

/// At a container's save: makes the edits since the last save the file's content (the
/// stream then reads the new file), or throws them away when `ok` is false, and goes on
/// with a new edit stream. False when the edits did not take; the file is then as it was
/// before them. A stream that is no edit stream is left alone.
inline bool CommitEdits(std::unique_ptr<IFile>& file, IFileSystem* fs, const std::string& path, uint32_t flags,
                        bool ok) {
  auto* update = dynamic_cast<CStagedUpdate*>(file.get());
  if (update == nullptr) return ok;
  ok = ok && update->Commit();
  file = update->Release();
  if (!file) file = fs->OpenFile(path, flags);
  file = EditStream(fs, path, std::move(file), flags);
  return ok && file != nullptr;
}

}  // namespace zvk::seq
