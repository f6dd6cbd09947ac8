// The headers of a variable-size pixel block: written and read field by field through
// the stream's typed operations.

#include <cstdint>

#include "zvk/IFile.h"
#include "zvk/reduce/InfoFileBlocks.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

// Stores the headers of a variable-size pixel block field by field, so the layout in the file does
// not depend on how the structures lie in memory. Pixels and stream headers open with the same
// type, total size and stream number; a reader can take that base first, choose by its type and go
// on with ReadStarted, while Read does both steps. Writing derives sizes and counts from the
// vectors, not from the size and count members. Reading skips surplus header bytes and checks
// counts against the bytes that remain before a vector grows.
constexpr uint32_t kEntryHeaderSize = 28;
// 22 bytes of base (GUID 16, total size 4, stream 2), then header size 4, pixel type 16 and four
// 16-bit fields.
constexpr uint32_t kStreamHeaderSize = 50;
// The same 22 bytes of base, then header size 4, version 4 and the stream count 2.
constexpr uint32_t kPixelsHeaderSize = 32;

bool Skip(IFile* file, uint64_t n) {
  if (n == 0) return true;
  if (n > static_cast<uint64_t>(INT64_MAX)) return false;
  return file->Seek(static_cast<int64_t>(n), 2) >= 0;
}

// A count of `n` items of `width` bytes can only be read when that many bytes remain.
bool Fits(IFile* file, uint64_t n, uint64_t width) {
  const int64_t remaining = file->GetRemaining();
  // The product cannot wrap: callers pass counts of at most 32 bits and widths of at most 28.
  return remaining >= 0 && n * width <= static_cast<uint64_t>(remaining);
}

}  // namespace

// Consumes 22 bytes and accepts any type; the ReadRest functions check it.
bool SVariablePixelsBaseHeader::Read(IFile* file) {
  return file != nullptr && file->GetGUID(type) && file->GetUInt32(totalSize) && file->GetUInt16(stream);
}

// The fixed 28 bytes are total size 4, header size 4, GUID 16 and data length 4; 100 data bytes
// make 128.
unsigned int SVariableFrameBlockEntry::calcSize() const {
  return kEntryHeaderSize + static_cast<unsigned int>(data.size());
}

bool SVariableFrameBlockEntry::Write(IFile* file) {
  if (file == nullptr) return false;
  const uint32_t length = static_cast<uint32_t>(data.size());
  return file->PutUInt32(calcSize()) && file->PutUInt32(kEntryHeaderSize) && file->PutGUID(type) &&
         file->PutUInt32(length) && file->WriteBytes(data.data(), length);
}

bool SVariableFrameBlockEntry::Read(IFile* file) {
  if (file == nullptr) return false;
  if (!file->GetUInt32(totalSize) || !file->GetUInt32(headerSize) || !file->GetGUID(type) ||
      !file->GetUInt32(dataSize))
    return false;
  if (headerSize > kEntryHeaderSize && !Skip(file, headerSize - kEntryHeaderSize)) return false;
  // The size comes from the file: nothing is allocated for bytes that are not there.
  if (!Fits(file, dataSize, 1)) return false;
  data.resize(dataSize);
  if (!file->ReadBytes(data.data(), dataSize)) return false;
  // Bytes between the data and the end of the entry are stepped over: total 140, header 28 and
  // data 100 skip 12.
  const uint64_t used = static_cast<uint64_t>(headerSize) + dataSize;
  if (totalSize > used) Skip(file, totalSize - used);
  return true;
}

// Each stream adds one 64-bit offset, so three streams make 32 + 24 = 56 bytes.
unsigned int SVariablePixelsHeader::calcSize() const {
  return kPixelsHeaderSize + 8u * static_cast<unsigned int>(offsets.size());
}

bool SVariablePixelsHeader::Write(IFile* file) {
  if (file == nullptr) return false;
  // The file stores the count in 16 bits, so there must be no more than 65535 offsets.
  const uint16_t n = static_cast<uint16_t>(offsets.size());
  if (!file->PutGUID(guidVariablePixelsPixelsHeader) || !file->PutUInt32(calcSizeWithNumStreams(n)) ||
      !file->PutUInt16(stream) || !file->PutUInt32(kPixelsHeaderSize) || !file->PutUInt32(version) ||
      !file->PutUInt16(n))
    return false;
  for (uint16_t i = 0; i < n; ++i)
    if (!file->PutUInt64(offsets[i])) return false;
  return true;
}

bool SVariablePixelsHeader::Read(IFile* file) {
  SVariablePixelsBaseHeader base;
  return base.Read(file) && ReadStarted(file, base);
}

// For a caller that has already read the base to tell the kinds of header apart. The file must
// stand directly behind those 22 bytes.
bool SVariablePixelsHeader::ReadStarted(IFile* file, const SVariablePixelsBaseHeader& base) {
  if (file == nullptr) return false;
  type = base.type;
  totalSize = base.totalSize;
  stream = base.stream;
  return ReadRest(file);
}

bool SVariablePixelsHeader::ReadRest(IFile* file) {
  if (!file->GetUInt32(headerSize) || !file->GetUInt32(version) || !file->GetUInt16(numStreams)) return false;
  // The type is tested after the fixed fields are read, so a header of the wrong kind has already
  // changed the members.
  if (type != guidVariablePixelsPixelsHeader) return false;
  if (headerSize > kPixelsHeaderSize && !Skip(file, headerSize - kPixelsHeaderSize)) return false;
  offsets.clear();
  if (!Fits(file, numStreams, 8)) return false;
  offsets.resize(numStreams);
  for (uint64_t& offset : offsets)
    if (!file->GetUInt64(offset)) return false;
  // With a total of 64, a header of 32 and three offsets, 56 bytes are used and the last 8 are
  // skipped.
  const uint64_t used = static_cast<uint64_t>(headerSize) + 8ull * numStreams;
  if (totalSize > used) Skip(file, totalSize - used);
  return true;
}

// Without a source the header stays as it is. The entries are not touched in either case.
void SVariablePixelsStreamHeader::Init(std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket) {
  if (!source) return;
  stream = source->stream;
  pixelType = source->pixelType;
  imageWidth = source->imageWidth;
  imageHeight = source->imageHeight;
  numFramesPerPacket = noPacket ? 0 : source->numFramesPerPacket;
}

// Turns each frame block slot that has a type into an entry. The stream number is not set here.
void SVariablePixelsStreamHeader::Init(const SPixelsHeader& header) {
  pixelType = header.pixelType;
  imageWidth = header.imageWidth;
  imageHeight = header.imageHeight;
  numFramesPerPacket = header.numFramesPerPacket;
  numEntries = 0;
  for (const SFrameBlockEntry& slot : header.frameBlocks) {
    if (slot.type == SGuid{}) continue;
    SVariableFrameBlockEntry entry;
    entry.type = slot.type;
    // Only the length is noted and `data` stays empty. calcSize and Write go by `data`, so the
    // entry counts as 28 bytes until it is filled.
    entry.dataSize = slot.configSize;
    entries.push_back(entry);
    ++numEntries;
  }
}

// Two entries with 10 and 20 data bytes give 50 + 38 + 48 = 136.
unsigned int SVariablePixelsStreamHeader::calcSize() const {
  unsigned int size = kStreamHeaderSize;
  for (const SVariableFrameBlockEntry& entry : entries) size += entry.calcSize();
  return size;
}

// The total size precedes the entries in the file, so calcSize adds them up before the first one
// is written. The field order must stay that of the base and ReadRest.
bool SVariablePixelsStreamHeader::Write(IFile* file) {
  if (file == nullptr) return false;
  if (!file->PutGUID(guidVariablePixelsStreamHeader) || !file->PutUInt32(calcSize()) || !file->PutUInt16(stream) ||
      !file->PutUInt32(kStreamHeaderSize) || !file->PutGUID(pixelType) || !file->PutUInt16(imageWidth) ||
      !file->PutUInt16(imageHeight) || !file->PutUInt16(numFramesPerPacket) ||
      !file->PutUInt16(static_cast<uint16_t>(entries.size())))
    return false;
  for (SVariableFrameBlockEntry& entry : entries)
    if (!entry.Write(file)) return false;
  return true;
}

bool SVariablePixelsStreamHeader::Read(IFile* file) {
  SVariablePixelsBaseHeader base;
  return base.Read(file) && ReadStarted(file, base);
}

bool SVariablePixelsStreamHeader::ReadStarted(IFile* file, const SVariablePixelsBaseHeader& base) {
  if (file == nullptr) return false;
  type = base.type;
  totalSize = base.totalSize;
  stream = base.stream;
  return ReadRest(file);
}

// Needs type, totalSize and stream set by ReadStarted. On success the file stands behind the last
// entry, including any trailing bytes that entry declared.
bool SVariablePixelsStreamHeader::ReadRest(IFile* file) {
  if (!file->GetUInt32(headerSize) || !file->GetGUID(pixelType) || !file->GetUInt16(imageWidth) ||
      !file->GetUInt16(imageHeight) || !file->GetUInt16(numFramesPerPacket) || !file->GetUInt16(numEntries))
    return false;
  if (type != guidVariablePixelsStreamHeader) return false;
  if (headerSize > kStreamHeaderSize && !Skip(file, headerSize - kStreamHeaderSize)) return false;
  // Each entry takes at least its 28 header bytes; a count beyond that is corrupt.
  if (!Fits(file, numEntries, kEntryHeaderSize)) return false;
  for (uint16_t i = 0; i < numEntries; ++i) {
    SVariableFrameBlockEntry entry;
    if (!entry.Read(file)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace zvk::reduce
