// Replacing and removing records of a stored ATS file in place: a record of the same size
// is overwritten, a smaller one leaves a free block behind it, a larger one frees its old
// block and moves to the end. A file still being written takes the change at FinishFile.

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

bool Matches(const SInfoFileBlock& block, SGuid type, uint16_t stream, uint8_t preset) {
  return block.type == type && block.stream == stream && block.preset == preset;
}

}  // namespace

bool CATSImagerFile::FixLastBlock(IFile* file, std::vector<SInfoFileBlock>& blocks) {
  if (blocks.empty() || blocks.back().size != reduce::kInfoFileAllOnes) return true;
  SInfoFileBlock& last = blocks.back();
  const int64_t size = file->GetSize();
  if (size < 0 || static_cast<uint64_t>(size) < last.dataPosition) return false;
  last.size = static_cast<uint64_t>(size) - last.dataPosition;
  file->SetPosition(static_cast<int64_t>(last.headerPosition));
  return reduce::WriteInfoFileBlock(file, last);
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
  if (!record->Save(&body, 0) || body.GetSize() < 0 || body.GetSize() > 0xFFFFFFFFll) return false;
  const uint32_t size = static_cast<uint32_t>(body.GetSize());
  const uint8_t* bytes = body.data();
  const uint32_t crc = CalcBlockCRC32(bytes, size);
  for (size_t i = 0; i < blocks.size(); ++i) {
    SInfoFileBlock block = blocks[i];
    if (!Matches(block, record->GetTypeID(), record->stream, record->preset)) continue;
    const uint64_t old = block.size;
    if (old < uint64_t{size} + reduce::kInfoFileBlockHeaderSize && old != size) {
      file->SetPosition(static_cast<int64_t>(block.headerPosition));
      if (!reduce::WriteFreeInfoFileBlock(file, static_cast<unsigned long>(old))) return false;
      file->SeekToEnd();
      return reduce::WriteInfoFileBlock(file, record);
    }
    block.flags |= 3;
    block.size = size;
    block.crc = crc;
    file->SetPosition(static_cast<int64_t>(block.headerPosition));
    if (!reduce::WriteInfoFileBlock(file, block) || !file->WriteBytes(bytes, size)) return false;
    if (old == size) return true;
    return reduce::WriteFreeInfoFileBlock(file,
                                          static_cast<unsigned long>(old - reduce::kInfoFileBlockHeaderSize - size));
  }
  file->SeekToEnd();
  return reduce::WriteInfoFileBlock(file, record);
}

bool CATSImagerFile::ApplyRecordRemoval(uint16_t stream, SGuid typeId, int preset) {
  IFile* file = m_file.get();
  std::vector<SInfoFileBlock> blocks;
  file->SeekToBegin();
  if (!reduce::ScanInfoFile(file, blocks, 0) || !FixLastBlock(file, blocks)) return false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!Matches(blocks[i], typeId, stream, static_cast<uint8_t>(preset))) continue;
    file->SetPosition(static_cast<int64_t>(blocks[i].headerPosition));
    if (!reduce::WriteFreeInfoFileBlock(file, static_cast<unsigned long>(blocks[i].size))) return false;
  }
  return true;
}

}  // namespace zvk::file
