// Fixed pixel blocks, index structures, the time-flag word and the start of a movie file.

#include "zvk/reduce/InfoFileBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

// Builds, writes and reads the fixed pixel header and the index structures, largely as raw copies
// of their memory, which is why the build insists on a little-endian machine. A movie file is
// started in a set order: SaveInfoFile puts down the records, then WritePixelsHeader appends the
// pixel block header and the SPixelsHeader behind it. The index readers go by sizes stored in the
// file, so they can step over bytes that a longer structure has at its end. The time-flag
// functions are independent of the rest and pack three values into one word.
static_assert(std::endian::native == std::endian::little, "raw structures are the machine's little-endian bytes");

const SGuid guidVariablePixelsPixelsHeader{
    0xA8CD55F1, 0xE4CD, 0x4BB6, {0xA2, 0xDC, 0x8B, 0xC6, 0x67, 0x25, 0x84, 0x1C}};
const SGuid guidVariablePixelsStreamHeader{
    0x3AEA2E36, 0x971B, 0x4098, {0x8D, 0x5C, 0xB6, 0x6F, 0xCA, 0x8C, 0x2A, 0x21}};
const SGuid guidVariablePixelsFrameHeader{
    0x805FEF22, 0x9177, 0x496B, {0xAB, 0x46, 0x99, 0xE4, 0x01, 0x5E, 0xC0, 0x30}};
const SGuid guidBasicFrameHeader{0x2E19D0EB, 0x80DD, 0x44E9, {0xB3, 0x00, 0x83, 0xF9, 0x2A, 0x7D, 0x5E, 0x46}};

namespace {

// StartATSFile passes this to SaveInfoFile, which hands it on to each record's ShouldPersist,
// CalcCRC and Save.
constexpr uint32_t kSaveAsMovie = 16;
// The last legacy field starts at offset 40 and takes 4 bytes.
constexpr uint32_t kLegacyPixelsHeaderSize = 44;

// Both conditions count: a slot with the empty GUID but a size is not free.
bool IsFree(const SFrameBlockEntry& entry) { return entry.type == SGuid{} && entry.size == 0; }

// Copying avoids a misaligned read from the byte buffer. The caller must keep offset + sizeof(T)
// within it.
template <class T>
T GetAt(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

// Moves forward from the current position. A count above INT64_MAX would turn negative in the cast
// and move backwards, so it is refused.
bool Skip(IFile* file, uint64_t n) {
  if (n == 0) return true;
  if (n > static_cast<uint64_t>(INT64_MAX)) return false;
  return file->Seek(static_cast<int64_t>(n), 2) >= 0;
}

SInfoFileBlock PixelsBlock(uint16_t stream, uint64_t size) {
  SInfoFileBlock block;
  std::strcpy(block.name, "Pixels");
  block.type = guidPixels;
  // Above 0x00010000, so ReadPixelsHeader takes the full structure and not the 44-byte legacy
  // form.
  block.version = 0x00010001;
  block.flags = 1;
  block.stream = stream;
  block.size = size;
  return block;
}

}  // namespace

// Returns the slot used, or kNoFrameBlock when the type is already present or no slot is free.
// With slots 0 and 1 taken, a new type lands in slot 2.
unsigned int SPixelsHeader::AddFrameBlock(const SFrameBlockEntry& entry) {
  if (FindFrameBlock(entry.type) != kNoFrameBlock) return kNoFrameBlock;
  // Free slots hold the empty GUID, so an empty entry was found above and never lands.
  for (unsigned int i = 0; i < std::size(frameBlocks); ++i) {
    if (!IsFree(frameBlocks[i])) continue;
    frameBlocks[i] = entry;
    return i;
  }
  return kNoFrameBlock;
}

// Gives the first match; asking for the empty GUID therefore finds the first slot without a type.
unsigned int SPixelsHeader::FindFrameBlock(SGuid type) const {
  for (unsigned int i = 0; i < std::size(frameBlocks); ++i)
    if (frameBlocks[i].type == type) return i;
  return kNoFrameBlock;
}

bool SIndexBlockHeader::Read(IFile* file) {
  if (file == nullptr || !file->ReadBytes(this, sizeof(*this))) return false;
  // headerSize now holds the file's value, not this build's. Bytes beyond the known structure are
  // skipped so that reading can go on behind the whole header.
  if (headerSize > sizeof(*this)) Skip(file, headerSize - sizeof(*this));
  return true;
}

bool SIndexBlockHeader::Write(IFile* file) {
  // The stored size must match the bytes written. A header read from a file with a longer one is
  // refused until its headerSize is set back.
  if (file == nullptr || headerSize != sizeof(*this)) return false;
  return file->WriteBytes(this, sizeof(*this));
}

// `entrySize` is the length of one entry in the file. A shorter entry fills only the leading bytes
// and the remaining members keep their values, so start from a fresh entry; the surplus of a
// longer one is skipped.
bool SIndexBlockEntry::Read(IFile* file, unsigned int entrySize) {
  if (file == nullptr) return false;
  const uint32_t n = std::min<uint32_t>(entrySize, sizeof(*this));
  if (!file->ReadBytes(this, n)) return false;
  if (entrySize > sizeof(*this)) Skip(file, entrySize - sizeof(*this));
  return true;
}

bool SIndexBlockEntry::Write(IFile* file) { return file != nullptr && file->WriteBytes(this, sizeof(*this)); }

// Describes one packet of pixels, or one whole frame with `noPacket`: the frame's dimensions then
// stand in the packet fields and numFramesPerPacket is 0. Without a source the header is left
// untouched.
bool InitPixelsHeader(SPixelsHeader& header, std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket) {
  if (!source) {
    logger().WriteLine("InitPixelsHeader: no source information");
    return false;
  }
  header = SPixelsHeader{};
  header.pixelType = source->pixelType;
  const int width = PixelWidth(source->pixelType);
  // PixelWidth can be negative; 0 is stored then, which also makes the byte counts below 0.
  header.bytesPerPixel = static_cast<uint16_t>(width < 0 ? 0 : width);
  header.imageWidth = source->imageWidth;
  header.imageHeight = source->imageHeight;
  header.frameWidth = source->frameWidth;
  header.frameHeight = source->frameHeight;
  header.packetWidth = noPacket ? source->frameWidth : source->packetWidth;
  header.packetHeight = noPacket ? source->frameHeight : source->packetHeight;
  header.numFramesPerPacket = noPacket ? 0 : source->numFramesPerPacket;
  // For example, a 512 x 256 packet at 2 bytes per pixel gives 262144.
  header.pixelBytes = static_cast<uint32_t>(header.packetWidth) * header.packetHeight * header.bytesPerPixel;
  header.frameBytes = header.pixelBytes;
  return true;
}

bool WritePixelsInfoFileBlock(IFile* file, unsigned short stream, unsigned long size) {
  return WriteInfoFileBlock(file, PixelsBlock(stream, size));
}

bool WritePixelsHeader(IFile* file, const SPixelsHeader& header) {
  return WritePixelsInfoFileBlock(file, 0, kInfoFileAllOnes) && file->WriteBytes(&header, sizeof(header));
}

bool WritePixelsHeader(IFile* file, std::shared_ptr<CSourceInfoReduceObject> source, SGuid pixelType,
                       unsigned int frameBytes, bool noPacket) {
  SPixelsHeader header;
  if (!InitPixelsHeader(header, source, noPacket)) return false;
  // These replace what InitPixelsHeader derived from the source, so they must follow it. They let
  // the stored pixels differ from the source in type and size, for which the caller's `frameBytes`
  // is taken as given.
  header.pixelType = pixelType;
  const int width = PixelWidth(pixelType);
  header.bytesPerPixel = static_cast<uint16_t>(width < 0 ? 0 : width);
  header.pixelBytes = frameBytes;
  header.frameBytes = frameBytes;
  return WritePixelsHeader(file, header);
}

bool WritePixelsHeader(IFile* file, std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket) {
  // Checked here because the dimensions are read from the source before InitPixelsHeader could
  // reject a null one.
  if (!source) {
    logger().WriteLine("WritePixelsHeader: no source information");
    return false;
  }
  const uint32_t width = noPacket ? source->frameWidth : source->packetWidth;
  const uint32_t height = noPacket ? source->frameHeight : source->packetHeight;
  const int pixelWidth = PixelWidth(source->pixelType);
  const uint32_t frameBytes = width * height * static_cast<uint32_t>(pixelWidth < 0 ? 0 : pixelWidth);
  return WritePixelsHeader(file, source, source->pixelType, frameBytes, noPacket);
}

bool ReadPixelsHeader(IFile* file, unsigned int version, SPixelsHeader& header) {
  if (file == nullptr) return false;
  // `version` is the one from the block header. Newer blocks hold the structure byte for byte; the
  // others are translated field by field below.
  if (version > 0x00010000) return file->ReadBytes(&header, sizeof(header));
  uint8_t legacy[kLegacyPixelsHeaderSize];
  if (!file->ReadBytes(legacy, sizeof(legacy))) return false;
  header = SPixelsHeader{};
  // The legacy form has no such fields taken over from it, so they are filled in with the 44 bytes
  // really read, not the size of the structure in memory.
  header.structSize = kLegacyPixelsHeaderSize;
  header.structVersion = 0x00010000;
  header.headerBytes = kLegacyPixelsHeaderSize;
  header.pixelType = CGUID::FromBytes(legacy);
  header.bytesPerPixel = GetAt<uint16_t>(legacy, 16);
  header.imageWidth = GetAt<uint16_t>(legacy, 26);
  header.imageHeight = GetAt<uint16_t>(legacy, 28);
  header.frameWidth = GetAt<uint16_t>(legacy, 30);
  header.frameHeight = GetAt<uint16_t>(legacy, 32);
  header.packetWidth = GetAt<uint16_t>(legacy, 34);
  header.packetHeight = GetAt<uint16_t>(legacy, 36);
  header.numFramesPerPacket = GetAt<uint16_t>(legacy, 38);
  // The legacy form supplies one byte count, which serves for both fields.
  header.pixelBytes = header.frameBytes = GetAt<uint32_t>(legacy, 40);
  return true;
}

bool WriteVarPixelsInfoFileBlock(IFile* file, unsigned long size) {
  SInfoFileBlock block;
  std::strcpy(block.name, "VarPixels");
  block.type = guidVarPixels;
  block.version = 0x00010000;
  block.flags = 1;
  block.stream = 0xFFFF;
  block.size = size;
  return WriteInfoFileBlock(file, block);
}

bool StartATSFile(IFile* file, CReduceObjectArray& array, const SPixelsHeader& header) {
  return SaveInfoFile(file, array, kSaveAsMovie) && WritePixelsHeader(file, header);
}

// Source information is looked up before anything is written, so its absence leaves the file as it
// was.
bool StartATSFile(IFile* file, CReduceObjectArray& array, bool noPacket) {
  std::shared_ptr<CSourceInfoReduceObject> source = array.GetSourceInfo(false);
  if (!source) {
    logger().WriteLine("StartATSFile: the records hold no source information");
    return false;
  }
  return SaveInfoFile(file, array, kSaveAsMovie) && WritePixelsHeader(file, source, noPacket);
}

// Clock goes to bits 24 and up, zone to bits 20 to 23, bit 16 says that a bias is present, and the
// low 16 bits hold it. Clock 1, zone 2 and bias -60 give 0x0121FFC4. The cast through uint16_t
// keeps the sign of a negative bias from spilling into the upper fields.
unsigned int EncodeTimeFlags(CDateTime::EClock clock, CDateTime::ETimeZoneType zone, std::optional<short> bias) {
  unsigned int word = (static_cast<unsigned int>(clock) << 24) | (static_cast<unsigned int>(zone) << 20);
  if (bias) word |= 0x10000u | (static_cast<unsigned int>(static_cast<uint16_t>(*bias)));
  return word;
}

// Four bits each are read for clock and zone. `bias` is assigned only when bit 16 is set;
// otherwise it keeps what the caller passed in.
void DecodeTimeFlags(unsigned int word, CDateTime::EClock& clock, CDateTime::ETimeZoneType& zone,
                     std::optional<short>& bias) {
  clock = static_cast<CDateTime::EClock>((word >> 24) & 0xF);
  zone = static_cast<CDateTime::ETimeZoneType>((word >> 20) & 0xF);
  if ((word & 0x10000u) != 0) bias = static_cast<short>(static_cast<uint16_t>(word & 0xFFFF));
}

}  // namespace zvk::reduce
