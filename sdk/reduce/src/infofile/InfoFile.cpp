// The info-file container: block headers, record blocks, free blocks, saving, loading and
// scanning. Finishing is in InfoFileFinish.cpp.

#include "zvk/reduce/InfoFile.h"

#include <cstring>

#include "InfoFileWalk.h"
#include "zvk/BoundedFile.h"
#include "zvk/Crc32.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

// Writes and reads a chain of blocks, each a fixed-size header followed by `size` bytes of body,
// behind a bodiless file header block that serves as the signature. Saving measures a record
// before writing it, so the header with length and CRC goes out ahead of the body and no seek back
// is needed. Loading and scanning walk the same chain: ReadInfoFileBlock takes a header,
// priv::NextBlock jumps over the body, and a size of all ones marks an open block that reaches to
// the end of the file and ends the walk. Loading also builds records through the factory; scanning
// collects headers only.
const SGuid guidFileID{0x9C3C13F6, 0x1A10, 0x49C5, {0x86, 0xC9, 0xAC, 0xF8, 0xA9, 0x28, 0xDC, 0xC6}};
const SGuid guidPixels{0x48A16EF9, 0x457E, 0x47E8, {0x9F, 0x70, 0x54, 0x95, 0x78, 0x1A, 0x1B, 0x64}};
const SGuid guidVarPixels{0xB57B6FB2, 0x36DE, 0x45DC, {0xB2, 0xD9, 0x00, 0x9E, 0x59, 0xA1, 0x8F, 0xBA}};
const SGuid guidIndexBlock{0x2A42ECFA, 0xACAA, 0x4AEC, {0x81, 0xA2, 0xCF, 0x7C, 0x9D, 0x19, 0x19, 0x67}};

namespace {

constexpr uint32_t kOpenForWrite = IFileSystem::kCreateAlways | IFileSystem::kWrite;
constexpr uint32_t kOpenForRead = IFileSystem::kOpenExisting | IFileSystem::kRead;

// The signature block. ReadFileHeader compares these same values, so a change on one side alone
// makes newly written files unreadable.
SInfoFileBlock FileHeaderBlock() {
  SInfoFileBlock block;
  std::memcpy(block.name, kInfoFileName, sizeof(kInfoFileName));
  block.type = guidFileID;
  block.version = kInfoFileVersion;
  block.preset = 0xFF;
  block.frame = kInfoFileAllOnes;
  block.flags = 0;
  block.stream = 0;
  block.size = 0;
  block.crc = 0;
  return block;
}

// Cuts the name to kInfoFileNameSize characters. Clearing the whole array first supplies the
// terminator that strncpy leaves out when the name fills the field; a null name becomes an empty
// one.
void CopyName(char (&target)[kInfoFileNameSize + 1], const char* name) {
  std::memset(target, 0, sizeof(target));
  if (name != nullptr) std::strncpy(target, name, kInfoFileNameSize);
}

// Copies the value's own bytes, so the result is little-endian only on a little-endian machine.
// memcpy is needed because the one-byte preset puts the later fields at odd offsets.
template <class T>
uint8_t* PutLE(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
  return at + sizeof(T);
}

// Writes the measured record block; `block` holds its header.
bool WriteRecordBlock(IFile* file, const SInfoFileBlock& block, IReduceObject& record, uint32_t flags) {
  if (!WriteInfoFileBlock(file, block)) return false;
  return record.Save(file, flags);
}

// Fills the header from a dry run of the record: CalcCRC yields both length and checksum. `flags`
// must be the same value later given to Save, or the header would describe other bytes than the
// body has. On failure the block stays blank.
bool MeasureRecord(SInfoFileBlock& block, IReduceObject& record, uint32_t flags) {
  block = SInfoFileBlock{};
  uint32_t crc = 0;
  uint64_t size = 0;
  if (!record.CalcCRC(crc, size, flags)) return false;
  CopyName(block.name, record.GetName());
  block.type = record.GetTypeID();
  block.version = record.version;
  block.preset = record.preset;
  // A negative frame survives the round trip: -1 is stored as all ones, and LoadRecord casts it
  // back to -1.
  block.frame = static_cast<uint64_t>(record.frame);
  // Bit 0 carries validity and is the one bit LoadRecord looks at: 3 is a valid record, 2 an
  // invalid one.
  block.flags = static_cast<uint16_t>(record.valid ? 3 : 2);
  block.stream = record.stream;
  block.size = size;
  block.crc = crc;
  return true;
}

}  // namespace

bool CreateInfoFile(IFile* file) { return WriteInfoFileBlock(file, FileHeaderBlock()); }

bool WriteInfoFileBlock(IFile* file, const SInfoFileBlock& block) {
  if (file == nullptr) return false;
  return file->PutFixedLengthString(block.name, kInfoFileNameSize) && file->PutGUID(block.type) &&
         file->PutUInt32(block.version) && file->PutInt8(static_cast<signed char>(block.preset)) &&
         file->PutUInt64(block.frame) && file->PutUInt16(block.flags) && file->PutUInt16(block.stream) &&
         file->PutUInt64(block.size) && file->PutUInt32(block.crc);
}

// Produces the same field order as the IFile overload, but in memory and without regard to any
// file's swapBytes. The buffer must hold kInfoFileNameSize + 45 bytes: GUID 16, version 4, preset
// 1, frame 8, flags 2, stream 2, size 8, CRC 4.
bool WriteInfoFileBlock(void* buffer, const SInfoFileBlock& block) {
  if (buffer == nullptr) return false;
  uint8_t* at = static_cast<uint8_t*>(buffer);
  std::memset(at, 0, kInfoFileNameSize);
  std::memcpy(at, block.name, strnlen(block.name, kInfoFileNameSize));
  at += kInfoFileNameSize;
  at = PutLE(at, block.type.Data1);
  at = PutLE(at, block.type.Data2);
  at = PutLE(at, block.type.Data3);
  std::memcpy(at, block.type.Data4, sizeof(block.type.Data4));
  at += sizeof(block.type.Data4);
  at = PutLE(at, block.version);
  at = PutLE(at, block.preset);
  at = PutLE(at, block.frame);
  at = PutLE(at, block.flags);
  at = PutLE(at, block.stream);
  at = PutLE(at, block.size);
  PutLE(at, block.crc);
  return true;
}

// Reads the stored fields only; headerPosition and dataPosition are not in the file, and the
// walking loops set them afterwards. A failure part way leaves the earlier fields already
// overwritten.
bool ReadInfoFileBlock(IFile* file, SInfoFileBlock& block) {
  if (file == nullptr) return false;
  signed char preset = 0;
  if (!file->GetFixedLengthString(block.name, kInfoFileNameSize) || !file->GetGUID(block.type) ||
      !file->GetUInt32(block.version) || !file->GetInt8(preset) || !file->GetUInt64(block.frame) ||
      !file->GetUInt16(block.flags) || !file->GetUInt16(block.stream) || !file->GetUInt64(block.size) ||
      !file->GetUInt32(block.crc))
    return false;
  block.preset = static_cast<uint8_t>(preset);
  return true;
}

// The block is reset even when this fails, so a caller never keeps values from an earlier record.
bool InitInfoFileBlock(SInfoFileBlock& block, std::shared_ptr<IReduceObject> record) {
  block = SInfoFileBlock{};
  if (!record) return false;
  SInfoFileBlock measured;
  if (!MeasureRecord(measured, *record, 0)) return false;
  block = measured;
  return true;
}

// Measuring comes before the first write, so a record that cannot be measured leaves the file as
// it was.
bool WriteInfoFileBlock(IFile* file, std::shared_ptr<IReduceObject> record) {
  if (file == nullptr || !record) return false;
  SInfoFileBlock block;
  if (!MeasureRecord(block, *record, 0)) return false;
  return WriteRecordBlock(file, block, *record, 0);
}

// The header keeps its defaults apart from the size, and the zeros behind it make the body really
// that long, so a walk can step over it.
bool WriteFreeInfoFileBlock(IFile* file, unsigned long size) {
  if (file == nullptr) return false;
  SInfoFileBlock block;
  block.size = size;
  return WriteInfoFileBlock(file, block) && file->WriteZeros(size);
}

// Null records, calibration kinds excluded by the flags and records that decline to persist are
// passed over without a trace in the file. A record that cannot be measured ends the save instead,
// with the blocks before it already written.
bool SaveInfoFile(IFile* file, CReduceObjectArray& array, unsigned int flags) {
  if (!CreateInfoFile(file)) return false;
  for (uint32_t i = 0; i < array.GetSize(); ++i) {
    std::shared_ptr<IReduceObject> record = array.GetAt(i);
    if (!record) continue;
    if (priv::LeftOutByFlags(record->GetTypeID(), flags)) continue;
    if (!record->ShouldPersist(flags)) continue;
    SInfoFileBlock block;
    if (!MeasureRecord(block, *record, flags)) {
      logger().WriteLine(Format("SaveInfoFile: record \"{}\" has no body to save", record->GetName()));
      return false;
    }
    if (!WriteRecordBlock(file, block, *record, flags)) return false;
  }
  return true;
}

bool SaveInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, unsigned int flags) {
  if (fs == nullptr) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenForWrite);
  if (!file) return false;
  // The target goes through the staged file: a failed save is discarded, and a complete one counts
  // as saved only if Commit succeeds too. Either call takes over the open file.
  if (!SaveInfoFile(file.get(), array, flags)) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

bool SaveInfoFile(std::string path, CReduceObjectArray& array, unsigned int flags) {
  return SaveInfoFile(fileSystem(), std::move(path), array, flags);
}

namespace priv {

// Leaves the file at the first block after the signature. The stream number is not compared, so
// any value there is accepted.
bool ReadFileHeader(IFile* file) {
  SInfoFileBlock header;
  if (!ReadInfoFileBlock(file, header)) return false;
  // Only the 16 characters and a terminator are examined, not the bytes behind them.
  return std::memcmp(header.name, kInfoFileName, sizeof(kInfoFileName)) == 0 && header.type == guidFileID &&
         header.version == kInfoFileVersion && header.preset == 0xFF && header.frame == kInfoFileAllOnes &&
         header.flags == 0 && header.size == 0 && header.crc == 0;
}

// Tests the flag first, so the factory is not asked for type ids unless calibration is to be
// skipped.
bool LeftOutByFlags(SGuid type, uint32_t flags) {
  if ((flags & kInfoFileSkipCalibration) == 0) return false;
  return IsCalibrationType(type);
}

// Moves to the header after `block`. Callers must deal with an open block first, because all ones
// would be rejected here as corrupt. The limit also keeps the sum below from overflowing: with
// data at 100, the largest size let through is INT64_MAX - 100.
bool NextBlock(IFile* file, const SInfoFileBlock& block) {
  // A size read as a relative move must lead forward: one with the top bit set (other
  // than all ones, handled by the callers) would walk backwards, and a corrupt file
  // could loop for ever.
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) - block.dataPosition;
  if (block.size > limit) {
    logger().WriteLine(Format("InfoFile: block \"{}\" at {} has a corrupt size {:#x}", block.name,
                              block.headerPosition, block.size));
    return false;
  }
  const int64_t next = static_cast<int64_t>(block.dataPosition + block.size);
  // A block ending exactly at the end of the file passes; the caller's loop then stops because
  // nothing remains.
  if (next > file->GetSize()) {
    logger().WriteLine(Format("InfoFile: block \"{}\" at {} runs past the end of the file", block.name,
                              block.headerPosition));
    return false;
  }
  // The target is an absolute position, not a move from the current one, since LoadRecord may
  // leave the file anywhere in or before the body.
  return file->Seek(next, 1) == next;
}

}  // namespace priv

namespace {

// CBoundedFile is given a shared_ptr, but the caller still owns the file, so the deleter does
// nothing. The pointer must not outlive the caller's file.
std::shared_ptr<IFile> Unowned(IFile* file) { return std::shared_ptr<IFile>(file, [](IFile*) {}); }

// Loads one record from its own body: the record sees exactly the block's bytes.
void LoadRecord(IFile* file, const SInfoFileBlock& block, CReduceObjectArray& array, uint32_t flags) {
  std::shared_ptr<IReduceObject> record = reduceObjectFactory()->CreateByTypeID(block.type);
  // A kind the factory does not know is no error: the record is dropped, but the caller still
  // lists its block.
  if (!record) return;
  const int64_t available = file->GetSize() - static_cast<int64_t>(block.dataPosition);
  int64_t length = available < 0 ? 0 : available;
  const bool open = block.size == kInfoFileAllOnes;
  // The body is clamped to what the file holds. With 100 bytes left, a size of 50 gives 50, while
  // a size of 200 or an open block gives 100.
  if (!open && block.size < static_cast<uint64_t>(length)) length = static_cast<int64_t>(block.size);
  CBoundedFile body(Unowned(file), static_cast<int64_t>(block.dataPosition), length);
  body.swapBytes = file->swapBytes;
  // Only a complete, closed body can be checked, as the CRC covers all its bytes. A mismatch is
  // logged and the record is still loaded. The check reads the body to its end, hence the rewind
  // before Load.
  if (!open && static_cast<uint64_t>(length) == block.size) {
    uint32_t crc = 0;
    CalcCRC32(crc, &body);
    if (crc != block.crc)
      logger().WriteLine(Format("LoadInfoFile: block \"{}\" at {}: CRC {:08X} does not match the stored {:08X}",
                                block.name, block.headerPosition, crc, block.crc));
    body.SeekToBegin();
  }
  // Applied twice: before Load, so that the record can use the values while reading, and after it,
  // so that the block header wins over anything Load has stored in these fields.
  auto applyHeader = [&] {
    record->stream = block.stream;
    record->preset = block.preset;
    record->frame = static_cast<int64_t>(block.frame);
    record->valid = (block.flags & 1) != 0;
  };
  applyHeader();
  if (record->Load(&body, block.version, flags)) array.Add(record);
  applyHeader();
}

}  // namespace

// The outputs are cleared only once the signature is accepted, so a foreign file leaves them
// untouched. A later failure returns false but keeps what was loaded up to there. `blocks` can be
// longer than `array`, because it also lists blocks whose kind is unknown or whose Load failed;
// the two must not be matched by index.
bool LoadInfoFile(IFile* file, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks, unsigned int flags) {
  if (file == nullptr || !priv::ReadFileHeader(file)) return false;
  array.Reset();
  blocks.clear();
  while (file->GetRemaining() != 0) {
    SInfoFileBlock block;
    const int64_t headerPosition = file->GetPosition();
    if (!ReadInfoFileBlock(file, block)) {
      logger().WriteLine(Format("LoadInfoFile: block header at {} is truncated", headerPosition));
      return false;
    }
    block.dataPosition = static_cast<uint64_t>(file->GetPosition());
    block.headerPosition = block.dataPosition - kInfoFileBlockHeaderSize;
    const bool open = block.size == kInfoFileAllOnes;
    if (priv::LeftOutByFlags(block.type, flags)) {
      // An open block is the last one, whatever its kind.
      if (open) return true;
      if (!priv::NextBlock(file, block)) return false;
      continue;
    }
    LoadRecord(file, block, array, flags);
    blocks.push_back(block);
    // An open block has no length to jump by, and its body takes up the rest of the file.
    if (open) return true;
    if (!priv::NextBlock(file, block)) return false;
  }
  return true;
}

bool LoadInfoFile(IFile* file, CReduceObjectArray& array, unsigned int flags) {
  std::vector<SInfoFileBlock> blocks;
  return LoadInfoFile(file, array, blocks, flags);
}

bool LoadInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks,
                  unsigned int flags) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenForRead);
  if (!file) return false;
  const bool loaded = LoadInfoFile(file.get(), array, blocks, flags);
  file->Close();
  return loaded;
}

bool LoadInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, unsigned int flags) {
  std::vector<SInfoFileBlock> blocks;
  return LoadInfoFile(fs, std::move(path), array, blocks, flags);
}

bool LoadInfoFile(std::string path, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks,
                  unsigned int flags) {
  return LoadInfoFile(fileSystem(), std::move(path), array, blocks, flags);
}

bool LoadInfoFile(std::string path, CReduceObjectArray& array, unsigned int flags) {
  return LoadInfoFile(fileSystem(), std::move(path), array, flags);
}

// Takes no account of the flags, so calibration blocks are listed too, and neither reads bodies
// nor checks CRCs. A block whose size proves corrupt is already in the list when this returns
// false.
bool ScanInfoFile(IFile* file, std::vector<SInfoFileBlock>& blocks, unsigned int /*flags*/) {
  if (file == nullptr || !priv::ReadFileHeader(file)) return false;
  blocks.clear();
  while (file->GetRemaining() != 0) {
    SInfoFileBlock block;
    const int64_t headerPosition = file->GetPosition();
    if (!ReadInfoFileBlock(file, block)) {
      logger().WriteLine(Format("ScanInfoFile: block header at {} is truncated", headerPosition));
      return false;
    }
    block.dataPosition = static_cast<uint64_t>(file->GetPosition());
    block.headerPosition = block.dataPosition - kInfoFileBlockHeaderSize;
    blocks.push_back(block);
    if (block.size == kInfoFileAllOnes) return true;
    if (!priv::NextBlock(file, block)) return false;
  }
  return true;
}

bool ScanInfoFile(IFileSystem* fs, std::string path, std::vector<SInfoFileBlock>& blocks, unsigned int flags) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenForRead);
  if (!file) return false;
  const bool scanned = ScanInfoFile(file.get(), blocks, flags);
  file->Close();
  return scanned;
}

bool ScanInfoFile(std::string path, std::vector<SInfoFileBlock>& blocks, unsigned int flags) {
  return ScanInfoFile(fileSystem(), std::move(path), blocks, flags);
}

}  // namespace zvk::reduce
