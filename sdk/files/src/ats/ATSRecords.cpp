// Replacing and removing records of a stored ATS file without touching the bytes a reader
// takes: a new record is written into free space (a free block, or zeros the file is grown
// by) and made live by one header write, then the old record is freed by another. Killed at
// any moment, the file holds the old record or the new one whole, and every frame. Freed
// neighbours are joined, and space is set aside for the next save, so that saves take turns
// between two places instead of adding a record to the file each time. A file still being
// written takes the change at FinishFile.

#include <algorithm>
#include <cstring>

#include "ATSLayout.h"
#include "zvk/Crc32.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using reduce::SInfoFileBlock;

namespace {

constexpr uint32_t kReopenReadWrite = 0x330;
constexpr uint32_t kReopenRead = 0x310;
constexpr uint64_t kHeader = reduce::kInfoFileBlockHeaderSize;

bool Matches(const SInfoFileBlock& block, SGuid type, uint16_t stream, uint8_t preset) {
  return block.type == type && block.stream == stream && block.preset == preset;
}

bool IsFree(const SInfoFileBlock& block) { return block.type == SGuid{} && block.size != reduce::kInfoFileAllOnes; }

uint64_t EndOf(const SInfoFileBlock& block) { return block.dataPosition + block.size; }

// A block header goes out in one write, flushed before the next step, so that a kill finds
// it either as it was or as it is now.
bool PutHeader(IFile* file, uint64_t position, const SInfoFileBlock& block) {
  uint8_t bytes[kHeader];
  if (!reduce::WriteInfoFileBlock(bytes, block)) return false;
  if (file->SetPosition(static_cast<int64_t>(position)) != static_cast<int64_t>(position) ||
      !file->WriteBytes(bytes, static_cast<uint32_t>(kHeader)))
    return false;
  file->Flush();
  return !file->flushFailed();
}

bool PutFreeHeader(IFile* file, uint64_t position, uint64_t size) {
  SInfoFileBlock free;
  free.size = size;
  return PutHeader(file, position, free);
}

bool PutBytes(IFile* file, uint64_t position, const uint8_t* bytes, uint64_t size) {
  if (file->SetPosition(static_cast<int64_t>(position)) != static_cast<int64_t>(position)) return false;
  for (uint64_t done = 0; done < size;) {
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(size - done, 1u << 30));
    if (!file->WriteBytes(bytes + done, piece)) return false;
    done += piece;
  }
  file->Flush();
  return !file->flushFailed();
}

bool Rescan(IFile* file, std::vector<SInfoFileBlock>& blocks) {
  file->SeekToBegin();
  return reduce::ScanInfoFile(file, blocks, 0) && (blocks.empty() || blocks.back().size != reduce::kInfoFileAllOnes);
}

// A free block of `capacity` body bytes holds a record of `size` exactly, or with a free
// block of its own (a header at least) behind it.
bool Holds(uint64_t capacity, uint64_t size) { return capacity == size || capacity >= size + kHeader; }

// The free block that fits the record most tightly; blocks.size() when none does.
size_t BestFit(const std::vector<SInfoFileBlock>& blocks, uint64_t size) {
  size_t best = blocks.size();
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (IsFree(blocks[i]) && Holds(blocks[i].size, size) && (best == blocks.size() || blocks[i].size < blocks[best].size))
      best = i;
  }
  return best;
}

// Joins each run of neighbouring free blocks into its first: one header write per run.
bool JoinFreeBlocks(IFile* file) {
  std::vector<SInfoFileBlock> blocks;
  if (!Rescan(file, blocks)) return false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    size_t last = i;
    while (last + 1 < blocks.size() && IsFree(blocks[i]) && IsFree(blocks[last + 1])) ++last;
    if (last == i) continue;
    if (!PutFreeHeader(file, blocks[i].headerPosition, EndOf(blocks[last]) - blocks[i].dataPosition)) return false;
    i = last;
  }
  return true;
}

// Grows the file so that its last block is a free block of at least `capacity` body bytes
// (`capacity` holds `size`). The file first grows by whole headers of zeros, each of which
// reads as an empty free block; one header write then makes them one block, the old last
// free block included when there is one. The index of that block in the rescanned list.
size_t GrowTail(IFile* file, std::vector<SInfoFileBlock>& blocks, uint64_t capacity) {
  const int64_t end = file->GetSize();
  if (end < 0 || blocks.empty() || EndOf(blocks.back()) != static_cast<uint64_t>(end)) return blocks.size();
  const bool extend = IsFree(blocks.back());
  const uint64_t start = extend ? blocks.back().headerPosition : static_cast<uint64_t>(end);
  const uint64_t have = static_cast<uint64_t>(end) - start;
  const uint64_t want = kHeader + capacity;
  const uint64_t grow = (want - std::min(want, have) + kHeader - 1) / kHeader * kHeader;
  if (grow > static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(end) ||
      !file->SetSize(end + static_cast<int64_t>(grow)) ||
      !PutFreeHeader(file, start, have + grow - kHeader) || !Rescan(file, blocks))
    return blocks.size();
  return blocks.back().headerPosition == start ? blocks.size() - 1 : blocks.size();
}

// Writes the record into the free block `space`, at its end or at its start, so that the
// old record's side keeps the rest of the free space next to it; the last write, a single
// header, makes the record live.
bool PlaceRecord(IFile* file, const SInfoFileBlock& space, SInfoFileBlock header, const uint8_t* bytes,
                 bool atEnd) {
  const uint64_t size = header.size;
  if (space.size == size) {
    return PutBytes(file, space.dataPosition, bytes, size) && PutHeader(file, space.headerPosition, header);
  }
  const uint64_t rest = space.size - size - kHeader;
  if (atEnd) {
    const uint64_t at = space.dataPosition + rest;
    return PutHeader(file, at, header) && PutBytes(file, at + kHeader, bytes, size) &&
           PutFreeHeader(file, space.headerPosition, rest);
  }
  return PutFreeHeader(file, space.dataPosition + size, rest) && PutBytes(file, space.dataPosition, bytes, size) &&
         PutHeader(file, space.headerPosition, header);
}

// The space a record of `size` bytes grows the file by: room for it and the next save's
// copy beside it, with a margin for a copy a little longer. When the old record ends the
// file its place joins the new space once freed, and one copy's room is enough.
uint64_t SpaceToSetAside(uint64_t size, bool oldRecordEndsTheFile) {
  const uint64_t margin = std::max<uint64_t>(size / 8, 512);
  return oldRecordEndsTheFile ? size + kHeader + margin : 2 * (size + kHeader) + margin;
}

}  // namespace

bool CATSImagerFile::FixLastBlock(IFile* file, std::vector<SInfoFileBlock>& blocks) {
  if (blocks.empty() || blocks.back().size != reduce::kInfoFileAllOnes) return true;
  SInfoFileBlock& last = blocks.back();
  const int64_t size = file->GetSize();
  if (size < 0 || static_cast<uint64_t>(size) < last.dataPosition) return false;
  last.size = static_cast<uint64_t>(size) - last.dataPosition;
  return PutHeader(file, last.headerPosition, last);
}

bool CATSImagerFile::CanUpdateReduceObject(SGuid typeId) {
  const bool admitted = typeId == reduce::CWorkspaceReduceObject::classTypeID() ||
                        typeId == reduce::CFOVReduceObject::classTypeID() ||
                        typeId == reduce::CCorrectionReduceObject::classTypeID() ||
                        typeId == reduce::CKeloReduceObject::classTypeID();
  if (!admitted || !m_file) return false;
  if (m_file->canWrite()) return true;
  // A read-only open file can be reopened for writing when its path lets the owner write.
  return m_fs != nullptr && (m_fs->GetInfo(m_path).attributes & IFileSystem::kAttrOwnerWritable) != 0;
}

bool CATSImagerFile::MakeWritable() { return m_fs != nullptr && m_file && m_file->Reopen(kReopenReadWrite); }

bool CATSImagerFile::MakeReadOnly() { return m_fs != nullptr && m_file && m_file->Reopen(kReopenRead); }

bool CATSImagerFile::WithWritableFile(
    bool (CATSImagerFile::*operation)(std::shared_ptr<IReduceObject>, uint16_t, SGuid, int),
    std::shared_ptr<IReduceObject> record, uint16_t stream, SGuid typeId, int preset) {
  if (!CanUpdateReduceObject(typeId)) return false;
  if (m_created) {
    // Frames are still being appended where a moved record would go.
    m_pending.push_back({record, stream, typeId, preset});
    return true;
  }
  bool reopened = false;
  if (!m_file->canWrite()) {
    if (m_fs == nullptr || !MakeWritable()) return false;
    reopened = true;
  }
  bool ok = false;
  {
    std::lock_guard lock(m_mutex);
    ok = (this->*operation)(record, stream, typeId, preset);
  }
  if (reopened) MakeReadOnly();
  return ok;
}

bool CATSImagerFile::UpdateOperation(std::shared_ptr<IReduceObject> record, uint16_t, SGuid, int) {
  return ApplyRecordUpdate(record);
}

bool CATSImagerFile::RemoveOperation(std::shared_ptr<IReduceObject>, uint16_t stream, SGuid typeId, int preset) {
  return ApplyRecordRemoval(stream, typeId, preset);
}

bool CATSImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  if (!record) return false;
  return WithWritableFile(&CATSImagerFile::UpdateOperation, record, record->stream, record->GetTypeID(),
                          record->preset);
}

bool CATSImagerFile::RemoveReduceObject(uint16_t stream, SGuid typeId, int preset) {
  return WithWritableFile(&CATSImagerFile::RemoveOperation, nullptr, stream, typeId, preset);
}

bool CATSImagerFile::ApplyRecordUpdate(std::shared_ptr<IReduceObject> record) {
  IFile* file = m_file.get();
  std::vector<SInfoFileBlock> blocks;
  file->SeekToBegin();
  if (!reduce::ScanInfoFile(file, blocks, 0) || !FixLastBlock(file, blocks)) return false;
  CMemFile body;
  SInfoFileBlock header;
  if (!record->Save(&body, 0) || body.GetSize() < 0 || body.GetSize() > 0xFFFFFFFFll ||
      !reduce::InitInfoFileBlock(header, record))
    return false;
  header.size = static_cast<uint64_t>(body.GetSize());
  header.crc = CalcBlockCRC32(body.data(), static_cast<uint32_t>(header.size));
  const auto matches = [&](const SInfoFileBlock& b) {
    return Matches(b, record->GetTypeID(), record->stream, record->preset);
  };
  // A save killed after its copy went live leaves two: the first found counts as the old one.
  const auto old = std::find_if(blocks.begin(), blocks.end(), matches);
  const bool hasOld = old != blocks.end();
  const uint64_t oldPosition = hasOld ? old->headerPosition : 0;
  const bool oldEndsFile = hasOld && std::all_of(old + 1, blocks.end(), IsFree);
  // A replaced record is marked valid, as its block was when rewritten in place.
  if (hasOld) header.flags |= 3;

  size_t space = BestFit(blocks, header.size);
  if (space == blocks.size()) space = GrowTail(file, blocks, SpaceToSetAside(header.size, oldEndsFile));
  if (space == blocks.size()) return false;
  const bool atEnd = hasOld && blocks[space].headerPosition > oldPosition;
  if (!PlaceRecord(file, blocks[space], header, body.data(), atEnd)) return false;
  const uint64_t placedAt = atEnd ? EndOf(blocks[space]) - header.size - kHeader : blocks[space].headerPosition;

  if (!Rescan(file, blocks)) return false;
  for (const SInfoFileBlock& b : blocks) {
    if (matches(b) && b.headerPosition != placedAt && !PutFreeHeader(file, b.headerPosition, b.size)) return false;
  }
  return JoinFreeBlocks(file);
}

bool CATSImagerFile::ApplyRecordRemoval(uint16_t stream, SGuid typeId, int preset) {
  IFile* file = m_file.get();
  std::vector<SInfoFileBlock> blocks;
  file->SeekToBegin();
  if (!reduce::ScanInfoFile(file, blocks, 0) || !FixLastBlock(file, blocks)) return false;
  for (const SInfoFileBlock& b : blocks) {
    if (!Matches(b, typeId, stream, static_cast<uint8_t>(preset))) continue;
    // Freed by its header first; the zeros behind it are no longer read by anyone.
    if (!PutFreeHeader(file, b.headerPosition, b.size) || !file->WriteZeros(b.size)) return false;
  }
  file->Flush();
  return JoinFreeBlocks(file);
}

}  // namespace zvk::file
