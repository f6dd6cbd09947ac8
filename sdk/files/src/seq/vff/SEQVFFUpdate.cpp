// In-place changes of a SEQ-VFF file: correction tables and field of view in the first
// record, the workspace in the last one. Each change leaves a complete file, with every
// byte behind the changed record moved, not cut.

#include <cstring>

#include "SEQVFFWriting.h"
#include "SEQVFFLayout.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/StagedUpdate.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace vff;
using reduce::CCorrectionReduceObject;
using reduce::CFOVReduceObject;
using reduce::CWorkspaceReduceObject;

namespace {

// Neither mode holds a create flag. BeginUpdate and EndUpdate switch between the two when a file
// kept open for reading has to be changed.
constexpr uint32_t kOpenRead = IFileSystem::kOpenExisting | IFileSystem::kRead;
constexpr uint32_t kOpenUpdate = IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite;
// Goes in the subtype place of the vff_find_index calls below, which look entries up by type.
constexpr uint16_t kAny = 0xFFFF;
// The order is part of the logic: index t is also the bit number in
// CCorrectionReduceObject::tables, so gain is 1, offset 2 and bad pixels 4.
constexpr uint16_t kTables[] = {kTagGain, kTagOffset, kTagBadPixels};

// Returns false so that a caller can log and leave in one statement.
bool Fail(const char* what) {
  logger().WriteLine(std::string("CSEQVFFImagerFile::") + what);
  return false;
}

// Comparing the position reached with the one asked for keeps data from landing elsewhere when the
// seek fails or stops short.
bool WriteAt(IFile* file, int64_t at, const void* data, uint32_t n) {
  return file->Seek(at, 1) == at && file->WriteBytes(data, n);
}

// Reads the header and table of the record at `base` for a change. Every entry of it must
// lie in the file: the table's offsets come from the file, and writing at one far past its
// end would grow the file by that much.
bool ReadRecord(SVFFInfo& info, IFile* file, int64_t base) {
  if (!vff_read(info, file, base)) return false;
  const int64_t length = file->GetSize();
  // The signs are checked before the casts, because a negative length turned unsigned would be
  // huge and let any record pass. The sum is made in 64 bits, so a base near 4 GB plus the record
  // size does not wrap.
  return length >= 0 && info.base >= 0 && uint64_t(info.base) + info.size <= uint64_t(length);
}

// Reads a field-of-view block as stored (at most 64 bytes), the rest zero.
bool ReadFov(IFile* file, const SVFFInfo& info, const SVFFTag& tag, uint8_t* block) {
  // The block is cleared first because a stored entry may be shorter. From one of 40 bytes, bytes
  // 40 to 63 stay zero, and the flag at byte 52 then reads as unset.
  std::memset(block, 0, kFovBlockSize);
  const uint32_t n = std::min(tag.size, kFovBlockSize);
  const int64_t at = info.base + tag.offset;
  return file->Seek(at, 1) == at && file->Read(block, n) == n;
}

// Brings an existing field-of-view entry to 64 bytes and writes `block` there.
bool StoreFov(IFile* file, SVFFInfo& info, int i, const uint8_t* block) {
  // An entry that already has 64 bytes keeps its place and the table is not rewritten. Otherwise
  // the table goes to the file as soon as the entry is resized.
  if (info.table[static_cast<size_t>(i)].size != kFovBlockSize &&
      (!vff_resize_index(info, file, i, kFovBlockSize) || !vff_write(info, file)))
    return false;
  // The offset is looked up after the resize, not kept from before it, since the resize works on
  // the same table.
  return WriteAt(file, info.base + info.table[static_cast<size_t>(i)].offset, block, kFovBlockSize);
}

}  // namespace

// Tells whether an update could start, without starting one. A stream handed in must be writable
// itself. A managed file may be open for reading only, since BeginUpdate can reopen it, so here
// the attributes of its path decide.
bool CSEQVFFImagerFile::CanUpdateReduceObject(SGuid typeId) {
  if (!m_file) return false;
  if (!m_managed) {
    if (!m_file->canWrite()) return false;
  } else {
    // Having no file system is treated like a file that was not found, so both end in the same
    // refusal.
    const uint32_t attributes = m_fs != nullptr ? m_fs->GetInfo(m_path).attributes : IFileSystem::kAttrNotFound;
    if ((attributes & IFileSystem::kAttrNotFound) != 0 || (attributes & IFileSystem::kAttrOwnerWritable) == 0)
      return false;
  }
  return typeId == CCorrectionReduceObject::classTypeID() || typeId == CFOVReduceObject::classTypeID() ||
         typeId == CWorkspaceReduceObject::classTypeID();
}

// Gets m_file ready for a change and must be paired with EndUpdate when it returns true. The
// record open for reading is closed first, because m_file may be replaced here. `reopened` tells
// EndUpdate whether the file was open for reading only and has to go back to that mode.
bool CSEQVFFImagerFile::BeginUpdate(bool& reopened) {
  VFFClose();
  reopened = false;
  if (!m_file) return false;
  if (!m_file->canWrite()) {
    if (!m_managed || m_fs == nullptr) return false;
    m_file->Close();
    m_file = m_fs->OpenFile(m_path, kOpenUpdate);
    if (!m_file) {
      // The callers do not run EndUpdate after a failed start, so the reading handle closed above
      // has to be restored here.
      m_file = m_fs->OpenFile(m_path, kOpenRead);
      return Fail("UpdateReduceObject: The file cannot be opened for writing.");
    }
    reopened = true;
  }
  // A change that moves bytes goes to a copy that replaces the file only when whole; a
  // stream handed in has no name to replace and is changed where it lies.
  if (m_managed && m_fs != nullptr)
    m_file = std::make_unique<CStagedUpdate>(m_fs, m_path, std::move(m_file), kOpenUpdate);
  return true;
}

// Ends what BeginUpdate started: commits the staged copy if every step succeeded, takes the file
// back from it, and restores the mode the file was open in. Without a staged copy the result of
// the steps is passed on as it is.
bool CSEQVFFImagerFile::EndUpdate(bool reopened, bool ok) {
  // The cast finds out whether BeginUpdate wrapped the file; for a plain stream, or no file, it
  // gives null.
  if (auto* update = dynamic_cast<CStagedUpdate*>(m_file.get())) {
    // The order matters: after a failed step `ok` is already false and Commit is not called.
    ok = ok && update->Commit();
    m_file = update->Release();
    // If the staged update hands no file back, the path is opened again in the mode it had before
    // the change.
    if (!m_file) m_file = m_fs->OpenFile(m_path, reopened ? kOpenRead : kOpenUpdate);
  }
  if (reopened && m_file) {
    m_file->Close();
    m_file = m_fs->OpenFile(m_path, kOpenRead);
  }
  // The object cannot go on without an open file, so this counts as a failure whatever the update
  // itself gave.
  if (!m_file) return Fail("UpdateReduceObject: The file cannot be opened for reading again.");
  return ok;
}

// Picks the update by the record's type and runs it between BeginUpdate and EndUpdate. Requests
// that are refused for their content return before BeginUpdate, so the file is neither reopened
// nor staged for them.
bool CSEQVFFImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  if (!m_file || !record) return false;
  if (!m_managed && !m_file->canWrite()) return false;
  bool reopened = false;
  bool ok = false;
  // Copied before the change because the updates shift the image table themselves, while the
  // commit in EndUpdate can still fail after that.
  const std::vector<SMulti> images = m_images;
  if (auto c = std::dynamic_pointer_cast<CCorrectionReduceObject>(record)) {
    // Only preset 0 has correction tables in the file; FillExtraRecords also loads them for that
    // preset.
    if (c->preset != 0) return false;
    if (!BeginUpdate(reopened)) return false;
    ok = UpdateCorrection(record);
  } else if (std::dynamic_pointer_cast<CFOVReduceObject>(record)) {
    if (!BeginUpdate(reopened)) return false;
    ok = UpdateFOV(record);
  } else if (std::dynamic_pointer_cast<CWorkspaceReduceObject>(record)) {
    if (!record->valid || !BeginUpdate(reopened)) return false;
    ok = UpdateWorkspace(record);
  } else {
    return false;
  }
  // An update that did not take leaves the file as it was, and so the image table.
  ok = EndUpdate(reopened, ok);
  if (!ok) m_images = images;
  return ok;
}

// Makes the stored tables match c.tables: a set bit means write, a clear bit means remove. With
// tables = 3 and only gain stored, gain is resized if its length changed, offset gets a new entry,
// and bad pixels would be removed if present. All tables are made in memory first, then the
// record's layout is settled, and the contents come last.
bool CSEQVFFImagerFile::UpdateCorrection(const std::shared_ptr<IReduceObject>& record) {
  const auto& c = static_cast<const CCorrectionReduceObject&>(*record);
  IFile* file = m_file.get();
  SVFFInfo info;
  if (m_images.empty() || !ReadRecord(info, file, 0)) return Fail("UpdateReduceObject: The first record cannot be changed.");
  const uint32_t oldSize = info.size;
  int found[3];
  bool any = false;
  // The |= does not cut short, so found[t] is filled for all three tables even once `any` is true.
  for (int t = 0; t < 3; ++t) any |= (found[t] = vff_find_index(info, kTables[t], kAny)) >= 0;
  // With nothing to store and nothing to remove, the false result also keeps EndUpdate from
  // committing an unchanged copy.
  if ((c.tables & 7) == 0 && !any) return false;
  CMemFile saved[3];
  uint32_t needed = 0, newBytes = 0;
  for (int t = 0; t < 3; ++t) {
    if ((c.tables & (1u << t)) == 0) continue;
    // Saving comes before the first change to the record: the sizes are needed to make room, and a
    // table that cannot be saved then leaves the record untouched.
    if (!priv::SaveCorrectionTable(c, kTables[t], &saved[t])) return Fail("UpdateReduceObject: A correction table cannot be saved.");
    if (found[t] < 0) {
      // Only tables without an entry are counted here; stored ones are brought to their new size
      // one at a time further down.
      ++needed;
      newBytes += static_cast<uint32_t>(saved[t].size());
    }
  }
  for (int t = 0; t < 3; ++t) {
    if ((c.tables & (1u << t)) == 0 && found[t] >= 0 && !vff_remove_index(info, file, found[t]))
      return Fail("UpdateReduceObject: A correction table cannot be removed.");
  }
  // Room for all new entries is made in one go, and before vff_insert_index, which is given no
  // file and so cannot move any bytes in it.
  if (!vff_make_room(info, file, needed, newBytes))
    return Fail("UpdateReduceObject: The first record cannot grow.");
  for (int t = 0; t < 3; ++t) {
    if ((c.tables & (1u << t)) == 0) continue;
    const auto size = static_cast<uint32_t>(saved[t].size());
    if (found[t] < 0) {
      found[t] = vff_insert_index(info, kTables[t], 0, 100, size);
    } else if (info.table[static_cast<size_t>(found[t])].size != size &&
               !vff_resize_index(info, file, found[t], size)) {
      return Fail("UpdateReduceObject: A correction table cannot be resized.");
    }
  }
  if (!vff_write(info, file)) return Fail("UpdateReduceObject: The table cannot be written.");
  for (int t = 0; t < 3; ++t) {
    if ((c.tables & (1u << t)) == 0) continue;
    // Offsets are taken from the table only now, after the last insert or resize.
    const SVFFTag& tag = info.table[static_cast<size_t>(found[t])];
    if (!WriteAt(file, info.base + tag.offset, saved[t].data(), static_cast<uint32_t>(saved[t].size())))
      return Fail("UpdateReduceObject: A correction table cannot be written.");
  }
  // The new length of image 0 is its old one plus the record's growth: 5000 bytes with a record
  // going from 4800 to 5300 gives 5500. The difference is signed, since removing tables can shrink
  // the record and an unsigned one would wrap.
  MoveLaterImages(0, m_images[0].size + int64_t{info.size} - oldSize);
  return true;
}

// Stores the angles and flags in the first record, in the existing entry if there is one. That
// block is read before it is filled in, so bytes 0 to 7 and 56 to 63, which FovBlock does not set,
// keep their stored values.
bool CSEQVFFImagerFile::UpdateFOV(const std::shared_ptr<IReduceObject>& record) {
  const auto& fov = static_cast<const CFOVReduceObject&>(*record);
  IFile* file = m_file.get();
  SVFFInfo info;
  if (m_images.empty() || !ReadRecord(info, file, 0)) return Fail("UpdateReduceObject: The first record cannot be changed.");
  const uint32_t oldSize = info.size;
  uint8_t block[kFovBlockSize] = {};
  int i = vff_find_index(info, kTagFOV, kAny);
  if (i >= 0) {
    if (!ReadFov(file, info, info.table[static_cast<size_t>(i)], block)) return Fail("UpdateReduceObject: The field of view cannot be read.");
    priv::FovBlock(fov, block);
    if (!StoreFov(file, info, i, block)) return Fail("UpdateReduceObject: The field of view cannot be written.");
  } else {
    priv::FovBlock(fov, block);
    // The steps depend on each other: room, then the entry, whose index is set inside the
    // condition, then the content at that entry's offset, then the table. The first failure skips
    // the rest.
    if (!vff_make_room(info, file, 1, kFovBlockSize) ||
        (i = vff_insert_index(info, kTagFOV, 0, 100, kFovBlockSize)) < 0 ||
        !WriteAt(file, info.base + info.table[static_cast<size_t>(i)].offset, block, kFovBlockSize) ||
        !vff_write(info, file))
      return Fail("UpdateReduceObject: The field of view cannot be stored.");
  }
  MoveLaterImages(0, m_images[0].size + int64_t{info.size} - oldSize);
  return true;
}

// Works on the last record because FillWorkspace looks for the stored workspace there. The
// workspace is saved to memory first, which gives the size the entry must have.
bool CSEQVFFImagerFile::UpdateWorkspace(const std::shared_ptr<IReduceObject>& record) {
  IFile* file = m_file.get();
  CMemFile saved;
  SVFFInfo info;
  if (!record->Save(&saved, 0)) return Fail("UpdateReduceObject: The workspace cannot be saved.");
  if (m_images.empty() || !ReadRecord(info, file, m_images.back().offset))
    return Fail("UpdateReduceObject: The last record cannot be changed.");
  const uint32_t oldSize = info.size;
  // Has to be settled before the change, while info still holds the old size.
  const bool endsFile = info.base + oldSize == file->GetSize();
  const auto size = static_cast<uint32_t>(saved.size());
  int i = vff_find_index(info, kTagWorkspace, kAny);
  bool ok = true;
  // A workspace of unchanged size needs no new layout; only its content is overwritten.
  if (i >= 0 && info.table[static_cast<size_t>(i)].size != size)
    ok = vff_resize_index(info, file, i, size) && vff_write(info, file);
  if (i < 0)
    ok = vff_make_room(info, file, 1, size) &&
         (i = vff_insert_index(info, kTagWorkspace, 0, 100, size)) >= 0 && vff_write(info, file);
  // Testing `ok` first also protects the index: if no entry could be inserted, i is negative and
  // the table must not be read with it.
  ok = ok && WriteAt(file, info.base + info.table[static_cast<size_t>(i)].offset, saved.data(), size);
  if (!ok) return Fail("UpdateReduceObject: The workspace cannot be stored.");
  MoveLaterImages(m_images.size() - 1, m_images.back().size + int64_t{info.size} - oldSize);
  // Bytes behind the last record that the scan skipped belong to the file: only a record
  // that ended the file may cut it.
  if (endsFile && file->GetSize() != info.base + info.size) file->SetSize(info.base + info.size);
  return true;
}

// Follows the same course as UpdateReduceObject: copy the image table, begin, change, end, and put
// the copy back on failure.
bool CSEQVFFImagerFile::RemoveReduceObject(uint16_t, SGuid typeId, int preset) {
  if (!CanUpdateReduceObject(typeId) || (typeId == CCorrectionReduceObject::classTypeID() && preset != 0)) return false;
  bool reopened = false;
  const std::vector<SMulti> images = m_images;
  if (!BeginUpdate(reopened)) return false;
  bool removed = false;
  // CanUpdateReduceObject has let only three types through, so the last branch can only be the
  // workspace.
  if (typeId == CCorrectionReduceObject::classTypeID()) removed = RemoveCorrection();
  else if (typeId == CFOVReduceObject::classTypeID()) removed = RemoveFOV();
  else removed = RemoveWorkspace();
  removed = EndUpdate(reopened, removed);
  if (!removed) m_images = images;
  return removed;
}

// Each table is looked up afresh, so no index from before a removal is used again. If none is
// stored the result is false and nothing is committed.
bool CSEQVFFImagerFile::RemoveCorrection() {
  IFile* file = m_file.get();
  SVFFInfo info;
  if (m_images.empty() || !ReadRecord(info, file, 0)) return false;
  const uint32_t oldSize = info.size;
  bool removed = false;
  for (uint16_t type : kTables) {
    const int i = vff_find_index(info, type, kAny);
    if (i < 0) continue;
    if (!vff_remove_index(info, file, i)) return Fail("RemoveReduceObject: A correction table cannot be removed.");
    removed = true;
  }
  if (removed) MoveLaterImages(0, m_images[0].size + int64_t{info.size} - oldSize);
  return removed;
}

bool CSEQVFFImagerFile::RemoveFOV() {
  IFile* file = m_file.get();
  SVFFInfo info;
  if (m_images.empty() || !ReadRecord(info, file, 0)) return false;
  const uint32_t oldSize = info.size;
  const int i = vff_find_index(info, kTagFOV, kAny);
  uint8_t block[kFovBlockSize];
  if (i < 0 || !ReadFov(file, info, info.table[static_cast<size_t>(i)], block)) return false;
  // Only the flag of the first pair of angles is cleared. The entry and the automatic angles with
  // their own flag at byte 52 stay, so FillExtraRecords still makes a record when that flag is
  // set.
  Set(block, 32, uint32_t{0});
  if (!StoreFov(file, info, i, block)) return Fail("RemoveReduceObject: The field of view cannot be written.");
  // The record can grow even here, because StoreFov brings a shorter block to 64 bytes.
  MoveLaterImages(0, m_images[0].size + int64_t{info.size} - oldSize);
  return true;
}

// Takes the stored workspace out of the last record. FillWorkspace then no longer finds an entry
// and builds a workspace from the measurement and fusion blocks instead.
bool CSEQVFFImagerFile::RemoveWorkspace() {
  IFile* file = m_file.get();
  SVFFInfo info;
  if (m_images.empty() || !ReadRecord(info, file, m_images.back().offset)) return false;
  const uint32_t oldSize = info.size;
  const bool endsFile = info.base + oldSize == file->GetSize();
  const int i = vff_find_index(info, kTagWorkspace, kAny);
  if (i < 0) return false;
  if (!vff_remove_index(info, file, i)) return Fail("RemoveReduceObject: The workspace cannot be removed.");
  MoveLaterImages(m_images.size() - 1, m_images.back().size + int64_t{info.size} - oldSize);
  // The same rule as in UpdateWorkspace: the file is cut only if this record ended it before the
  // change.
  if (endsFile && file->GetSize() != info.base + info.size) file->SetSize(info.base + info.size);
  return true;
}

}  // namespace zvk::file
