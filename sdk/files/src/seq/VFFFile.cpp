// The VFF container: parsing either byte order, saving big-endian, and resizing blocks in
// place with the file's own insert and remove.

#include "zvk/files/VFFFile.h"

#include <algorithm>
#include <cstring>

#include "IndexedBlocks.h"
#include "zvk/File.h"

namespace zvk {

namespace {

// Keeps a VFF file as a header, a table of 32-byte slots and the data blocks those slots point to.
// Opening parses the header and table into m_indexes, and block reads, writes and resizes then
// work on the stream through those entries. Changed offsets and sizes live in memory until Save
// writes the header and table again, which Close does as well. An index view forwards its calls to
// the container, so it needs both the container and its entry to stay alive.
constexpr uint8_t kMagic[4] = {'V', 'F', 'F', 0};
constexpr uint32_t kOpenRead = IFileSystem::kOpenExisting | IFileSystem::kRead;                         // 0x12
constexpr uint32_t kOpenUpdate = IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite;  // 0x32
constexpr uint32_t kOpenCreate = IFileSystem::kCreateAlways | IFileSystem::kRead | IFileSystem::kWrite;  // 0x38
constexpr uint32_t kGrowSlots = 4;

// Sets the file's swap flag for the duration of a header transfer.
class CSwapScope {
 public:
  // The destructor clears the flag instead of restoring an earlier value, so every way out of a
  // header transfer, early returns included, leaves the stream unswapped for block data.
  CSwapScope(IFile* file, bool swap) : m_file(file) { m_file->swapBytes = swap; }
  ~CSwapScope() { m_file->swapBytes = false; }
  CSwapScope(const CSwapScope&) = delete;
  CSwapScope& operator=(const CSwapScope&) = delete;

 private:
  IFile* m_file;
};

}  // namespace

// ---- Index views ------------------------------------------------------------------------

uint32_t CVFFFile::CIndexDataFile::Write(const void* data, uint32_t n) {
  // The position advances only by what was written, so after a short write the view stands right
  // behind the last stored byte.
  const uint32_t done = m_index->container->WriteIndex(m_index, m_position, data, n);
  m_position += done;
  return done;
}

uint32_t CVFFFile::CIndexDataFile::Read(void* data, uint32_t n) {
  const uint32_t done = m_index->container->ReadIndex(m_index, m_position, data, n);
  m_position += done;
  return done;
}

int64_t CVFFFile::CIndexDataFile::GetSize() { return m_index->dataSize; }

// Origin 1 counts from the start, 2 from the current position and 3 from the block's end; another
// origin leaves the position alone. A negative target becomes 0, while one past the end is kept,
// and a later write there grows the block.
int64_t CVFFFile::CIndexDataFile::Seek(int64_t offset, uint32_t origin) {
  int64_t target = m_position;
  if (origin == 1) target = offset;
  else if (origin == 2) target = m_position + offset;
  else if (origin == 3) target = m_index->dataSize + offset;
  m_position = std::max<int64_t>(target, 0);
  return m_position;
}

// SetIndexSize returns the size reached, so anything other than the requested size counts as
// failure.
bool CVFFFile::CIndexDataFile::SetSize(int64_t n) { return m_index->container->SetIndexSize(m_index, n) == n; }

bool CVFFFile::CIndexDataFile::canRead() {
  IFile* file = m_index->container->m_file.get();
  return file != nullptr && file->canRead();
}

bool CVFFFile::CIndexDataFile::canWrite() {
  IFile* file = m_index->container->m_file.get();
  return file != nullptr && file->canWrite();
}

// ---- Opening and closing ------------------------------------------------------------------

CVFFFile::~CVFFFile() { Close(); }

// Fills the members straight from the stream, so a failure can leave them half set; ReadHeader
// then calls Close to drop the entries.
bool CVFFFile::ParseHeader(IFile* file) {
  uint8_t magic[4] = {};
  if (!file->ReadBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return false;
  uint8_t word[2] = {};
  file->Seek(36, 1);
  if (file->Read(word, 2) != 2) std::memset(word, 0, 2);
  // Bytes 1, 0 at offset 36 mark a file already in host order. Save writes zeros there, so its
  // big-endian headers take the swapping branch, as does a file too short to hold the two bytes.
  const bool swap = !(word[0] == 1 && word[1] == 0);
  file->Seek(4, 1);
  CSwapScope scope(file, swap);
  if (file->Read(creator, 16) != 16) std::memset(creator, 0, 16);
  m_formatVersion = file->GetDWORD();
  m_indexOffset = file->GetDWORD();
  m_indexCapacity = file->GetDWORD();
  m_nextId = file->GetDWORD();
  // The four values end at offset 36, so skipping 16 bytes reaches offset 52, where versions above
  // 100 may store the end offset.
  file->Seek(16, 2);
  const uint32_t storedEnd = m_formatVersion > 100 ? file->GetDWORD() : 0;
  // The capacity comes from the file and drives the slot loop, so it is bounded before the loop
  // starts.
  if (m_indexCapacity > kMaxSlots) return false;
  file->Seek(m_indexOffset, 1);
  m_indexes.clear();
  int64_t end = int64_t{static_cast<uint32_t>(std::max<uint32_t>(m_indexOffset, kHeaderSize) + kSlotSize * m_indexCapacity)};
  for (uint32_t slot = 0; slot < m_indexCapacity; ++slot) {
    const uint16_t type = file->GetWORD();
    if (type == 0) {
      // Type 0 marks an empty slot. Its type took 2 bytes, and the other 30 are skipped to stay
      // aligned with the next slot. Empty slots get no entry, so positions in m_indexes can differ
      // from slot numbers.
      file->Seek(30, 2);
      continue;
    }
    auto index = std::make_unique<CIndex>(this);
    index->type = type;
    index->subType = file->GetWORD();
    index->version = file->GetDWORD();
    index->id = file->GetDWORD();
    index->offset = file->GetDWORD();
    index->size = file->GetDWORD();
    index->extraValue = file->GetDWORD();
    index->extraValue2 = file->GetDWORD();
    file->Seek(4, 2);
    index->dataSize = index->size;
    end = std::max<int64_t>(end, int64_t{index->offset} + index->dataSize);
    m_indexes.push_back(std::move(index));
  }
  // Without a stored end, the end is the furthest block end, or the end of the table if no block
  // reaches beyond it.
  m_endOffset = storedEnd != 0 ? int64_t{storedEnd} : end;
  return true;
}

bool CVFFFile::ReadHeader(IFile* file) {
  if (file == nullptr) return false;
  const bool ok = ParseHeader(file);
  file->swapBytes = false;
  if (!ok) Close();
  return ok;
}

bool CVFFFile::Adopt(std::unique_ptr<IFile>&& file, bool readOnly) {
  Close();
  if (!file) return false;
  m_readOnly = readOnly;
  file->swapBytes = false;
  m_reopenable = false;
  // The stream becomes a member only after it has parsed. Until then m_open is false, so the Close
  // on failure finds nothing to save.
  if (!ReadHeader(file.get())) return false;
  m_file = std::move(file);
  m_open = true;
  m_readOnly = readOnly;
  m_fs = nullptr;
  m_path.clear();
  return true;
}

bool CVFFFile::Open(std::unique_ptr<IFile>&& file, bool readOnly) { return Adopt(std::move(file), readOnly); }

bool CVFFFile::Open(IFileSystem* fs, const std::string& path, bool readOnly) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, readOnly ? kOpenRead : kOpenUpdate);
  if (!readOnly) file = seq::EditStream(fs, path, std::move(file), kOpenUpdate);
  if (!file) return false;
  if (!Adopt(std::move(file), readOnly)) return false;  // a file that failed to parse dies here
  // Set after Adopt, which clears all three. They let the container close and reopen the file by
  // path; a stream handed in directly has no path and stays as it is.
  m_reopenable = true;
  m_fs = fs;
  m_path = path;
  return true;
}

bool CVFFFile::Open(const std::string& path, bool readOnly) { return Open(fileSystem(), path, readOnly); }

bool CVFFFile::Create(std::unique_ptr<IFile>&& file) {
  Close();
  if (!file) return false;
  m_file = std::move(file);
  m_file->swapBytes = false;
  m_open = true;
  m_readOnly = false;
  m_reopenable = false;
  m_fs = nullptr;
  m_path.clear();
  m_formatVersion = 100;
  m_indexOffset = kHeaderSize;
  m_nextId = 1;
  m_indexCapacity = 4;
  // The 64-byte header takes the room of two slots, so four slots end at (4 + 2) * 32 = 192, where
  // the first block will start.
  m_endOffset = int64_t{m_indexCapacity + 2} * kSlotSize;
  return Save();
}

bool CVFFFile::Create(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenCreate);
  if (!file) return false;
  // The first Save runs inside this call while m_reopenable is still false, so it writes directly
  // to the new stream and does not go through CommitEdits.
  const bool ok = Create(std::move(file));
  m_reopenable = true;
  m_fs = fs;
  m_path = path;
  return ok;
}

bool CVFFFile::Create(const std::string& path) { return Create(fileSystem(), path); }

void CVFFFile::Close() {
  // Saving comes first because it needs the stream, the entries and the open flag, all of which
  // are dropped below. The result is not reported, so a caller that must know whether the data was
  // stored calls Save beforehand.
  Save();
  if (m_file) {
    if (m_reopenable) m_file->Close();
    m_file.reset();
  }
  m_indexes.clear();
  m_open = false;
  m_readOnly = true;
}

bool CVFFFile::Save() {
  // Having nothing to save counts as success, which lets Close call this in any state.
  if (!m_open || m_readOnly || !m_file) return true;
  bool ok = false;
  {
    IFile* f = m_file.get();
    // The header is stored big-endian whatever order it was read in. Only the header and table are
    // converted; block contents keep their bytes.
    CSwapScope scope(f, true);
    static const uint8_t zeros[kSlotSize] = {};
    ok = f->SeekToBegin() == 0 && f->WriteBytes(kMagic, 4) && f->WriteBytes(creator, 16) &&
         f->PutDWORD(m_formatVersion) && f->PutDWORD(m_indexOffset) && f->PutDWORD(m_indexCapacity) &&
         f->PutDWORD(m_nextId) && f->WriteBytes(zeros, 28);
    ok = ok && f->Seek(m_indexOffset, 1) == int64_t{m_indexOffset};
    for (const auto& index : m_indexes) {
      if (!ok) break;
      index->size = static_cast<uint32_t>(index->dataSize);
      ok = f->PutWORD(index->type) && f->PutWORD(index->subType) && f->PutDWORD(index->version) &&
           f->PutDWORD(index->id) && f->PutDWORD(index->offset) && f->PutDWORD(index->size) &&
           f->PutDWORD(index->extraValue) && f->PutDWORD(index->extraValue2) && f->PutDWORD(0);
    }
    // Unused slots are zeroed so that entries dropped since the last save do not come back: type 0
    // reads as empty.
    for (size_t slot = m_indexes.size(); ok && slot < m_indexCapacity; ++slot) ok = f->WriteBytes(zeros, kSlotSize);
  }
  // The stream may be replaced by the commit, so the byte order is restored first.
  return !m_reopenable ? ok : seq::CommitEdits(m_file, m_fs, m_path, kOpenUpdate, ok);
}

std::unique_ptr<IFile> CVFFFile::OpenPath(uint32_t flags) {
  return m_fs != nullptr ? m_fs->OpenFile(m_path, flags) : nullptr;
}

bool CVFFFile::ReOpenForWrite() {
  if (!m_readOnly) return true;
  if (!m_file) return false;
  // A stream without a path cannot be reopened, so only the flag changes and the stream's own
  // access mode still decides whether writes succeed.
  if (!m_reopenable) {
    m_readOnly = false;
    return true;
  }
  m_file->Close();
  m_file = seq::EditStream(m_fs, m_path, OpenPath(kOpenUpdate), kOpenUpdate);
  if (m_file) {
    m_readOnly = false;
    return true;
  }
  // The update stream could not be had, so the file is opened for reading again; the container
  // stays read-only and the call reports false.
  m_file = OpenPath(kOpenRead);
  return false;
}

bool CVFFFile::ReOpenForRead() {
  if (m_readOnly) return true;
  if (!m_file) return false;
  if (!m_reopenable) {
    m_readOnly = true;
    return true;
  }
  m_file->Close();
  m_file = OpenPath(kOpenRead);
  if (!m_file) return false;
  m_readOnly = true;
  return true;
}

// ---- Indexes ------------------------------------------------------------------------------

uint32_t CVFFFile::FindIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                             uint32_t start) const {
  // The result is a position in m_indexes. To walk all matches, pass the previous result plus one
  // as `start`.
  for (size_t i = start; i < m_indexes.size(); ++i) {
    const CIndex& index = *m_indexes[i];
    if (index.type == type && (subType == kAnySubType || index.subType == subType) && index.version >= minVersion &&
        index.version <= maxVersion)
      return static_cast<uint32_t>(i);
  }
  return kNotFound;
}

CVFFFile::CIndex* CVFFFile::GetIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                                     uint32_t start) const {
  const uint32_t i = FindIndex(type, subType, minVersion, maxVersion, start);
  return i == kNotFound ? nullptr : m_indexes[i].get();
}

// Makes room behind the last slot and moves the blocks that follow. With the table at 64 and 4
// slots, `at` is 192 and 128 bytes are added, so a block at 192 moves to 320. Save then stores the
// new offsets.
bool CVFFFile::GrowTable() {
  const uint32_t slots = std::min(kGrowSlots, kMaxSlots - m_indexCapacity);
  const uint32_t bytes = slots * kSlotSize;
  const uint32_t at = m_indexOffset + kSlotSize * m_indexCapacity;
  if (slots == 0 || !seq::GrowTable(m_file.get(), at, bytes)) return false;
  for (const auto& index : m_indexes) {
    if (index->offset >= at) index->offset += bytes;
  }
  m_indexCapacity += slots;
  m_endOffset += bytes;
  return Save();
}

uint32_t CVFFFile::CreateIndex(uint16_t type, uint16_t subType, uint32_t version, uint32_t id) {
  if (m_indexes.size() >= kMaxSlots) return kNotFound;
  auto index = std::make_unique<CIndex>(this);
  index->type = type;
  index->subType = subType;
  index->version = version;
  if (id == 0xFFFFFFFF) {
    index->id = m_nextId++;
  } else {
    // Keeps automatic ids above explicit ones: after id 10, the next automatic id is at least 11.
    index->id = id;
    m_nextId = std::max(m_nextId, id + 1);
  }
  if (m_indexes.empty()) {
    index->offset = (m_indexCapacity + 2) * kSlotSize;
  } else {
    const CIndex* highest = m_indexes.front().get();
    for (const auto& other : m_indexes) {
      if (other->offset > highest->offset) highest = other.get();
    }
    // A new block starts empty, right behind the block with the highest offset.
    index->offset = static_cast<uint32_t>(highest->offset + highest->dataSize);
  }
  // The entry is added before the table grows, so that GrowTable shifts its offset along with the
  // others; if growing fails, it is taken out again.
  m_indexes.push_back(std::move(index));
  if (m_indexes.size() > m_indexCapacity && !GrowTable()) {
    m_indexes.pop_back();
    return kNotFound;
  }
  return static_cast<uint32_t>(m_indexes.size() - 1);
}

uint32_t CVFFFile::ReadIndex(CIndex* index, int64_t pos, void* buf, uint32_t len) {
  return index == nullptr ? 0 : seq::ReadBlock(m_file.get(), *index, pos, buf, len);
}

uint32_t CVFFFile::WriteIndex(CIndex* index, int64_t pos, const void* buf, uint32_t len) {
  if (index == nullptr || !m_file || pos < 0) return 0;
  const int64_t end = pos + len;
  // A write past the end grows the block first: 20 bytes at position 90 of a 100-byte block resize
  // it to 110. If that size is not reached, nothing is written.
  if (end > index->dataSize && SetIndexSize(index, end) != end) return 0;
  if (m_file->Seek(index->offset + pos, 1) != index->offset + pos) return 0;
  return m_file->Write(buf, len);
}

int64_t CVFFFile::SetIndexSize(CIndex* index, int64_t size) {
  if (index == nullptr) return 0;
  const int64_t old = index->dataSize;
  const int64_t now = seq::ResizeBlock(m_file.get(), m_indexes, *index, size, m_indexOffset);
  // The record's end moves with its last block.
  m_endOffset += now - old;
  return now;
}

void CVFFFile::AdjustOffsets(int64_t pos, int64_t delta) {
  // A negative delta wraps on purpose: -32 becomes 0xFFFFFFE0, and adding that modulo 2^32
  // subtracts 32.
  const uint32_t d = static_cast<uint32_t>(delta);
  if (m_indexOffset > pos) m_indexOffset += d;
  for (const auto& index : m_indexes) {
    if (index->offset >= pos) index->offset += d;
  }
  m_endOffset += delta;
}

}  // namespace zvk
