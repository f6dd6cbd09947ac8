// The AFF container: parsing and saving header and table, creating indexes, and moving
// everything behind a data block when it grows or shrinks.

#include "zvk/files/AFFFile.h"

#include <algorithm>
#include <cstring>

#include "IndexedBlocks.h"
#include "zvk/File.h"

namespace zvk {

namespace {

// Keeps typed data blocks in one file, described by a big-endian header and a table of slots.
// Parse turns the used slots into CIndex objects, and reads, writes and resizes then work from the
// offsets and sizes in memory. A resize moves the bytes behind the block at once, but header and
// table are written only by Save, which Close calls first. A container opened by path for writing
// is edited through a staged stream, so its changes reach the stored file together at Save.
constexpr uint8_t kMagic[4] = {'A', 'F', 'F', 0};
constexpr uint32_t kOpenRead = IFileSystem::kOpenExisting | IFileSystem::kRead;
constexpr uint32_t kOpenReadWrite = IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite;
constexpr uint32_t kCreate = IFileSystem::kCreateAlways | IFileSystem::kRead | IFileSystem::kWrite;
constexpr uint32_t kGrowthSlots = 4;

// Sets the byte-swap flag of a file for the container's own fields and restores it.
class CBigEndian {
 public:
  // The destructor writes false, not the earlier value, so scopes must not nest on one file: the
  // inner one would end the swapping for the outer.
  explicit CBigEndian(IFile* file) : m_file(file) { m_file->swapBytes = true; }
  ~CBigEndian() { m_file->swapBytes = false; }
  CBigEndian(const CBigEndian&) = delete;
  CBigEndian& operator=(const CBigEndian&) = delete;

 private:
  IFile* m_file;
};

}  // namespace

// ---- Index views ---------------------------------------------------------------------

uint32_t CAFFFile::CIndexDataFile::Write(const void* data, uint32_t n) {
  // The position moves by the bytes really written, so a refused growth, which writes none, leaves
  // it in place.
  const uint32_t done = m_index->owner()->WriteIndex(m_index, m_position, data, n);
  m_position += done;
  return done;
}

uint32_t CAFFFile::CIndexDataFile::Read(void* data, uint32_t n) {
  const uint32_t done = m_index->owner()->ReadIndex(m_index, m_position, data, n);
  m_position += done;
  return done;
}

int64_t CAFFFile::CIndexDataFile::GetSize() { return m_index->dataSize; }

// Origin 1 is the start, 2 the current position and 3 the end: Seek(-10, 3) in a 100-byte block
// gives 90. Targets below 0 become 0. A position past the end is allowed; Read returns 0 there,
// and Write grows the block to reach it.
int64_t CAFFFile::CIndexDataFile::Seek(int64_t offset, uint32_t origin) {
  int64_t target = m_position;
  if (origin == 1) {
    target = offset;
  } else if (origin == 2) {
    target = m_position + offset;
  } else if (origin == 3) {
    target = m_index->dataSize + offset;
  }
  m_position = std::max<int64_t>(target, 0);
  return m_position;
}

// SetIndexSize returns the size in force, so a refused resize compares unequal and gives false.
bool CAFFFile::CIndexDataFile::SetSize(int64_t n) { return m_index->owner()->SetIndexSize(m_index, n) == n; }

bool CAFFFile::CIndexDataFile::canRead() {
  IFile* f = m_index->owner()->file();
  return f != nullptr && f->canRead();
}

bool CAFFFile::CIndexDataFile::canWrite() {
  IFile* f = m_index->owner()->file();
  return f != nullptr && f->canWrite();
}

// ---- Opening, creating, closing ------------------------------------------------------

bool CAFFFile::Open(IFileSystem* fs, const std::string& path, bool readOnly) {
  Close();
  if (fs == nullptr) return false;
  m_readOnly = readOnly;
  m_file = fs->OpenFile(path, readOnly ? kOpenRead : kOpenReadWrite);
  if (!readOnly) m_file = seq::EditStream(fs, path, std::move(m_file), kOpenReadWrite);
  m_reopenable = true;
  if (!m_file) {
    Close();
    return false;
  }
  m_fs = fs;
  m_path = path;
  return DoOpen(m_file.get());
}

bool CAFFFile::Open(const std::string& path, bool readOnly) { return Open(fileSystem(), path, readOnly); }

bool CAFFFile::Open(std::unique_ptr<IFile>&& file) {
  Close();
  if (!file) return false;
  // There is no path to reopen this stream by, so ReOpenForWrite refuses it and the container
  // stays read-only.
  m_readOnly = true;
  m_reopenable = false;
  m_file = std::move(file);
  if (Parse(m_file.get())) return true;
  // Hands the stream back to the caller on failure. This has to precede Close, which would destroy
  // it.
  file = std::move(m_file);
  Close();
  return false;
}

bool CAFFFile::DoOpen(IFile* file) {
  if (file != nullptr && Parse(file)) return true;
  Close();
  return false;
}

bool CAFFFile::Parse(IFile* file) {
  m_indexes.clear();
  CBigEndian bigEndian(file);
  uint8_t magic[4] = {};
  if (file->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) return false;
  std::memset(creator, 0, sizeof creator);
  file->Read(creator, sizeof creator);
  formatVersion = file->GetUInt32();
  indexOffset = file->GetUInt32();
  indexCapacity = file->GetUInt32();
  nextId = file->GetUInt32();
  // Skips the 16 bytes that WriteHeaderAndTable fills with zeros.
  file->Seek(16, 2);
  spareValue = file->GetUInt32();
  // Checked before the loop, which would otherwise run for as many slots as the header claims.
  if (indexCapacity > kMaxSlots) return false;
  file->Seek(indexOffset, 1);
  for (uint32_t slot = 0; slot < indexCapacity; ++slot) {
    const uint16_t type = file->GetUInt16();
    // Type 0 marks a free slot. Its first two bytes are already read, so the seek covers the rest.
    if (type == 0) {
      file->Seek(kSlotSize - 2, 2);
      continue;
    }
    auto index = std::make_unique<CIndex>(this, type);
    index->subType = file->GetUInt16();
    index->version = file->GetUInt32();
    index->id = file->GetUInt32();
    index->offset = file->GetUInt32();
    index->elementSize = file->GetUInt32();
    index->extraValue = file->GetUInt32();
    index->elementCount = file->GetUInt32();
    // The fields read so far take 28 bytes; these 4 are written as zero.
    file->Seek(4, 2);
    // 32 x 32 bits fit 64 unsigned bits but not always a signed size, and no block ends
    // past the container's last offset: a larger declared size is cut there, so that no
    // sum of offset and size can overflow. The stored element fields are kept.
    const uint64_t declared = uint64_t{index->elementSize} * std::max(index->elementCount, 1u);
    // A stored count of 0 counts as 1, so an element size of 300 alone gives 300 bytes. A block at
    // 0xFFFFFF00 gets at most 255.
    index->dataSize = static_cast<int64_t>(std::min<uint64_t>(declared, seq::kLastOffset - index->offset));
    m_indexes.push_back(std::move(index));
  }
  m_open = true;
  return true;
}

bool CAFFFile::Create(IFileSystem* fs, const std::string& path) {
  Close();
  if (fs == nullptr) return false;
  m_file = fs->OpenFile(path, kCreate);
  if (!m_file) return false;
  m_fs = fs;
  m_path = path;
  m_reopenable = true;
  spareValue = 0;
  // Save writes nothing unless the container is open and writable, so both flags must be set
  // before it is called.
  m_open = true;
  m_readOnly = false;
  formatVersion = 100;
  indexOffset = kHeaderSize;
  nextId = 1;
  indexCapacity = kGrowthSlots;
  return Save();
}

bool CAFFFile::Create(const std::string& path) { return Create(fileSystem(), path); }

void CAFFFile::Close() {
  // Must come first, as it needs the stream, file system and path that are dropped below. After a
  // failed Parse m_open is still false, so nothing is written over the file.
  Save();
  if (m_file && m_reopenable) m_file->Close();
  m_file.reset();
  m_indexes.clear();
  m_open = false;
  m_readOnly = true;
  m_reopenable = false;
  m_fs = nullptr;
  m_path.clear();
}

bool CAFFFile::Save() {
  if (!m_open || m_readOnly || !m_file) return true;
  const bool written = WriteHeaderAndTable();
  // A failed write makes CommitEdits throw the staged edits away. It may also replace m_file, so a
  // pointer to the old stream must not be kept across a save.
  return seq::CommitEdits(m_file, m_fs, m_path, kOpenReadWrite, written);
}

bool CAFFFile::WriteHeaderAndTable() {
  IFile* f = m_file.get();
  CBigEndian bigEndian(f);
  static const uint8_t zeros[kSlotSize] = {};
  bool ok = f->Seek(0, 1) == 0;
  // The write stands left of ok so that it runs even after an earlier failure, while ok stays
  // false.
  ok = f->WriteBytes(kMagic, 4) && ok;
  ok = f->WriteBytes(creator, sizeof creator) && ok;
  ok = f->PutUInt32(formatVersion) && f->PutUInt32(indexOffset) && f->PutUInt32(indexCapacity) &&
       f->PutUInt32(nextId) && ok;
  ok = f->WriteBytes(zeros, 16) && f->PutUInt32(spareValue) && f->WriteBytes(zeros, 8) && ok;
  ok = f->Seek(indexOffset, 1) == int64_t{indexOffset} && ok;
  for (const auto& index : m_indexes) {
    // Parse derives the size from the element fields, so a block with both at 0 would come back
    // empty. A block of 300 bytes is stored as one element of 300.
    if (index->elementSize == 0 && index->elementCount == 0 && index->dataSize > 0) {
      index->elementSize = static_cast<uint32_t>(index->dataSize);
      index->elementCount = 1;
    }
    ok = f->PutUInt16(index->type) && f->PutUInt16(index->subType) && f->PutUInt32(index->version) &&
         f->PutUInt32(index->id) && f->PutUInt32(index->offset) && f->PutUInt32(index->elementSize) &&
         f->PutUInt32(index->extraValue) && f->PutUInt32(index->elementCount) && f->PutUInt32(0) && ok;
  }
  // Used slots are packed at the front and the rest zeroed, which gives them type 0. CreateIndex
  // keeps the number of indexes within the capacity.
  for (size_t slot = m_indexes.size(); slot < indexCapacity; ++slot) ok = f->WriteBytes(zeros, kSlotSize) && ok;
  return ok;
}

// Saves nothing itself, and with m_file gone a later Save or Close writes nothing either.
std::unique_ptr<IFile> CAFFFile::ReleaseFile() { return std::move(m_file); }

bool CAFFFile::ReOpenForWrite() {
  if (!m_readOnly) return true;
  if (!m_file || !m_reopenable) return false;
  // Only the stream is exchanged; the parsed indexes stay as they are and are not read again.
  m_file->Close();
  m_file.reset();
  m_file = seq::EditStream(m_fs, m_path, m_fs->OpenFile(m_path, kOpenReadWrite), kOpenReadWrite);
  if (m_file) {
    m_readOnly = false;
    return true;
  }
  // Goes back to reading, with m_readOnly still true, when the file cannot be opened for writing.
  m_file = m_fs->OpenFile(m_path, kOpenRead);
  return false;
}

bool CAFFFile::ReOpenForRead() {
  if (m_readOnly) return true;
  if (!m_file || !m_reopenable) return false;
  m_file->Close();
  m_file.reset();
  m_file = m_fs->OpenFile(m_path, kOpenRead);
  if (!m_file) return false;
  m_readOnly = true;
  return true;
}

// ---- Indexes -------------------------------------------------------------------------

uint32_t CAFFFile::FindIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                             uint32_t start) const {
  // Both version bounds are inclusive. To step through several matches, pass the last result plus
  // one as start.
  for (size_t n = start; n < m_indexes.size(); ++n) {
    const CIndex& index = *m_indexes[n];
    if (index.type == type && index.subType == subType && index.version >= minVersion &&
        index.version <= maxVersion)
      return static_cast<uint32_t>(n);
  }
  return kNoIndex;
}

CAFFFile::CIndex* CAFFFile::GetIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                                     uint32_t start) const {
  const uint32_t n = FindIndex(type, subType, minVersion, maxVersion, start);
  // The object keeps its address when m_indexes grows, and lives until Parse or Close clears the
  // list.
  return n == kNoIndex ? nullptr : m_indexes[n].get();
}

uint32_t CAFFFile::CreateIndex(uint16_t type, uint16_t subType, uint32_t version, uint32_t id) {
  if (m_indexes.size() >= kMaxSlots) return kNoIndex;
  const int64_t fileSize = m_file ? m_file->GetSize() : 0;
  if (fileSize < 0 || fileSize > seq::kLastOffset) return kNoIndex;
  // Grow the table first, so that a refused growth leaves everything as it was.
  uint32_t growth = 0;
  int64_t tableEnd = 0;
  if (m_indexes.size() + 1 > indexCapacity) {
    // With all 4 slots used, a fifth index asks for 4 more, or fewer if kMaxSlots is nearer.
    growth = std::min(indexCapacity + kGrowthSlots, kMaxSlots) - indexCapacity;
    tableEnd = int64_t{indexOffset} + int64_t{kSlotSize} * indexCapacity;
    if (growth == 0 || !seq::GrowTable(m_file.get(), tableEnd, int64_t{kSlotSize} * growth)) return kNoIndex;
  }
  auto index = std::make_unique<CIndex>(this, type);
  index->subType = subType;
  index->version = version;
  // 0xFFFFFFFF asks for an automatic id. An explicit one pushes nextId past itself: after id 9 the
  // next automatic id is at least 10.
  if (id == 0xFFFFFFFFu) {
    index->id = nextId++;
  } else {
    index->id = id;
    nextId = std::max(nextId, id + 1);
  }
  // The block starts at the end of the file; the table growth below moves it behind the new slots.
  index->offset = static_cast<uint32_t>(growth != 0 && tableEnd >= fileSize ? tableEnd : fileSize);
  // Added before the loop below so that its own offset is shifted too. With the table ending at
  // 200, a file of 1000 bytes and 128 bytes of growth, the new block starts at 1128.
  m_indexes.push_back(std::move(index));
  if (growth != 0) {
    const uint32_t bytes = kSlotSize * growth;
    for (const auto& other : m_indexes)
      if (int64_t{other->offset} >= tableEnd) other->offset += bytes;
    indexCapacity += growth;
  }
  return static_cast<uint32_t>(m_indexes.size() - 1);
}

uint32_t CAFFFile::ReadIndex(CIndex* index, int64_t pos, void* buf, uint32_t len) {
  return index == nullptr ? 0 : seq::ReadBlock(m_file.get(), *index, pos, buf, len);
}

uint32_t CAFFFile::WriteIndex(CIndex* index, int64_t pos, const void* buf, uint32_t len) {
  if (index == nullptr || !m_file || pos < 0) return 0;
  const int64_t end = pos + len;
  // Writing 20 bytes at 90 of a 100-byte block first grows it to 110. If that is refused, nothing
  // is written, not even the part that would fit.
  if (end > index->dataSize && SetIndexSize(index, end) != end) return 0;
  const int64_t at = int64_t{index->offset} + pos;
  if (m_file->Seek(at, 1) != at) return 0;
  return m_file->Write(buf, len);
}

int64_t CAFFFile::SetIndexSize(CIndex* index, int64_t size) {
  // indexOffset goes in by reference because a table lying behind the block moves with the bytes
  // there.
  return index == nullptr ? 0 : seq::ResizeBlock(m_file.get(), m_indexes, *index, size, indexOffset);
}

void CAFFFile::AdjustOffsets(int64_t pos, int64_t delta) {
  // A negative delta works through unsigned wraparound: -16 becomes 0xFFFFFFF0, and adding that
  // subtracts 16. Only the offsets in memory change here, no bytes in the file.
  const auto d = static_cast<uint32_t>(delta);
  if (int64_t{indexOffset} > pos) indexOffset += d;
  for (const auto& index : m_indexes)
    if (int64_t{index->offset} >= pos) index->offset += d;
}

// count is in 32-bit words, not bytes, and 0 returns the seed. Passing a result as the next seed
// continues the sum over several buffers.
uint32_t XORChecksum(uint32_t seed, const void* words, int count) {
  const auto* bytes = static_cast<const uint8_t*>(words);
  for (int n = 0; n < count; ++n) {
    uint32_t w = 0;
    // Copying allows data at any alignment; the words are taken in the machine's own byte order.
    std::memcpy(&w, bytes + size_t(n) * 4, 4);
    seed ^= w;
  }
  return seed;
}

}  // namespace zvk
