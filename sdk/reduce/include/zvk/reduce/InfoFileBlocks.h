#pragma once
/// \file
/// The structures at the head of the pixel and index blocks of an info file, which the ATS
/// movie writer and reader share: the 512-byte fixed pixel header (and its older 44-byte
/// form), the variable-pixel headers, the index header and entry, the time-flag word, and
/// the helpers that begin a movie file.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"

namespace zvk {
class IFile;
}

namespace zvk::reduce {

class CReduceObjectArray;
class CSourceInfoReduceObject;

/// {A8CD55F1-E4CD-4BB6-A2DC-8BC66725841C}
extern const SGuid guidVariablePixelsPixelsHeader;
/// {3AEA2E36-971B-4098-8D5C-B66FCA8C2A21}
extern const SGuid guidVariablePixelsStreamHeader;
/// {805FEF22-9177-496B-AB46-99E4015EC030}: the movie format's frame header in a VarPixels body.
extern const SGuid guidVariablePixelsFrameHeader;
/// {2E19D0EB-80DD-44E9-B300-83F92A7D5E46}: the movie format's basic per-frame block.
extern const SGuid guidBasicFrameHeader;

/// The index returned when no frame-block slot applies.
constexpr unsigned int kNoFrameBlock = 0xFFFFFFFFu;

/// One per-frame block of a fixed pixel header; free when its type is empty and its size 0.
struct SFrameBlockEntry {
  SGuid type{};
  /// Bytes the block takes in every frame.
  uint32_t size = 0;
  /// Bytes of configuration the movie format keeps for the block.
  uint32_t configSize = 0;
  uint8_t reserved[8] = {};
};

/// The 512-byte head of a Pixels block body, written and read as its raw little-endian image.
struct SPixelsHeader {
  uint32_t structSize = 512;
  uint32_t structVersion = 0x00010001;
  /// 512 at creation; the movie format adds the configuration bytes stored behind it.
  uint32_t headerBytes = 512;
  SGuid pixelType{};
  uint16_t bytesPerPixel = 0;
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  uint16_t frameWidth = 0;
  uint16_t frameHeight = 0;
  uint16_t packetWidth = 0;
  uint16_t packetHeight = 0;
  uint16_t numFramesPerPacket = 0;
  /// Bytes of one frame's pixels.
  uint32_t pixelBytes = 0;
  /// Bytes one frame occupies.
  uint32_t frameBytes = 0;
  uint8_t reserved0[76] = {};
  SFrameBlockEntry frameBlocks[8];
  uint8_t reserved1[128] = {};

  /// Puts `entry` into the first free slot and returns its index; `kNoFrameBlock` when its
  /// type is already present (the empty type always is) or no slot is free.
  unsigned int AddFrameBlock(const SFrameBlockEntry& entry);
  /// The lowest slot holding `type`, or `kNoFrameBlock`.
  unsigned int FindFrameBlock(SGuid type) const;
};

// The index structures are stored unaligned: their members must be copied, not bound
// to references.
#pragma pack(push, 1)
/// An index block's header, 19 bytes raw.
struct SIndexBlockHeader {
  uint32_t headerSize = 19;
  uint32_t entrySize = 17;
  /// `CDateTime::EClock` of the entries' times.
  uint32_t clock = 0;
  /// `CDateTime::ETimeZoneType`.
  uint32_t timeZoneType = 2;
  uint8_t timeZoneBiasPresent = 0;
  int16_t timeZoneBias = 0;

  /// Reads 19 bytes and skips a larger stored header's excess.
  bool Read(IFile* file);
  /// Writes the 19 bytes; false, writing nothing, unless `headerSize` is 19.
  bool Write(IFile* file);
};

/// One index entry, 17 bytes raw.
struct SIndexBlockEntry {
  uint8_t preset = 0;
  /// The frame's time stamp as FILETIME ticks.
  uint64_t time = 0;
  /// Where the frame lies, from the start of the pixel block's body.
  uint64_t offset = 0;

  /// Reads min(entrySize, 17) bytes over the start of the entry and skips the excess of a
  /// larger one.
  bool Read(IFile* file, unsigned int entrySize);
  bool Write(IFile* file);
};
#pragma pack(pop)

static_assert(sizeof(SFrameBlockEntry) == 32);
static_assert(sizeof(SPixelsHeader) == 512);
static_assert(sizeof(SIndexBlockHeader) == 19);
static_assert(sizeof(SIndexBlockEntry) == 17);

/// The 22-byte start every variable-pixel structure shares.
struct SVariablePixelsBaseHeader {
  SGuid type{};
  /// Bytes of the whole structure, entries included.
  uint32_t totalSize = 0;
  uint16_t stream = 0;

  /// Reads the 22 bytes (typed fields).
  bool Read(IFile* file);
};

/// One per-frame block description of a variable pixel stream.
struct SVariableFrameBlockEntry {
  uint32_t totalSize = 28;
  uint32_t headerSize = 28;
  SGuid type{};
  uint32_t dataSize = 0;
  /// The entry's configuration bytes.
  std::vector<uint8_t> data;

  /// Writes the sizes computed from `data`, then the bytes.
  bool Write(IFile* file);
  /// Reads an entry, skipping a larger stored header and total; false for a short read or
  /// a data size beyond the bytes that remain (nothing allocated then).
  bool Read(IFile* file);
  /// 28 + data length.
  unsigned int calcSize() const;
};

/// The head of a VarPixels body: where each stream's header lies.
struct SVariablePixelsHeader : SVariablePixelsBaseHeader {
  uint32_t headerSize = 22;
  uint32_t version = 0x00010000;
  uint16_t numStreams = 0;
  /// Per stream, from the first byte of the VarPixels body; all ones: not yet known.
  std::vector<uint64_t> offsets;

  SVariablePixelsHeader() {
    type = guidVariablePixelsPixelsHeader;
    totalSize = 22;
    stream = 0xFFFF;
  }
  bool Write(IFile* file);
  /// False for a short read or a type other than `guidVariablePixelsPixelsHeader`.
  bool Read(IFile* file);
  /// Finishes a structure whose 22-byte base the caller has read.
  bool ReadStarted(IFile* file, const SVariablePixelsBaseHeader& base);
  /// 32 + 8 x the offsets held.
  unsigned int calcSize() const;
  static unsigned int calcSizeWithNumStreams(unsigned short n) { return 32u + 8u * n; }

 private:
  bool ReadRest(IFile* file);
};

/// The header of one stream inside a VarPixels body.
struct SVariablePixelsStreamHeader : SVariablePixelsBaseHeader {
  uint32_t headerSize = 50;
  SGuid pixelType{};
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  uint16_t numFramesPerPacket = 0;
  uint16_t numEntries = 0;
  std::vector<SVariableFrameBlockEntry> entries;

  SVariablePixelsStreamHeader() { type = guidVariablePixelsStreamHeader; }
  /// Stream, pixel type and image size from the record; frames per packet 0 with
  /// `noPacket`, else the record's. Entries are not touched.
  void Init(std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket);
  /// Pixel type, image size and frames per packet from the pixel header, and one entry
  /// (type, data size = the slot's configuration size, no data) per used slot appended.
  void Init(const SPixelsHeader& header);
  bool Write(IFile* file);
  /// False for a short read, a type other than `guidVariablePixelsStreamHeader` or a
  /// failing entry; entries read are appended behind those held.
  bool Read(IFile* file);
  /// Finishes a structure whose 22-byte base the caller has read.
  bool ReadStarted(IFile* file, const SVariablePixelsBaseHeader& base);
  /// 50 + the entries' `calcSize()`.
  unsigned int calcSize() const;

 private:
  bool ReadRest(IFile* file);
};

// ---- Starting a movie file and pixel blocks --------------------------------------------

/// `SaveInfoFile(file, array, 16)`, then `WritePixelsHeader(file, header)`.
bool StartATSFile(IFile* file, CReduceObjectArray& array, const SPixelsHeader& header);
/// `SaveInfoFile(file, array, 16)`, then the pixel block of the array's source
/// information; false (logged) when the array holds none.
bool StartATSFile(IFile* file, CReduceObjectArray& array, bool noPacket);
/// Fills `header` from the record; false (logged) for a missing record, else true.
bool InitPixelsHeader(SPixelsHeader& header, std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket);
/// Writes an open Pixels block header (stream 0) and the 512-byte pixel header.
bool WritePixelsHeader(IFile* file, const SPixelsHeader& header);
/// As `InitPixelsHeader` with `pixelType` (bytes per pixel from it) and `frameBytes` as
/// pixel and frame bytes, then written as above; false for a missing record.
bool WritePixelsHeader(IFile* file, std::shared_ptr<CSourceInfoReduceObject> source, SGuid pixelType,
                       unsigned int frameBytes, bool noPacket);
/// The previous form with the record's pixel type and width x height x pixel width, of
/// the frame with `noPacket`, else of the packet.
bool WritePixelsHeader(IFile* file, std::shared_ptr<CSourceInfoReduceObject> source, bool noPacket);
/// Writes a Pixels block header only.
bool WritePixelsInfoFileBlock(IFile* file, unsigned short stream, unsigned long size);
/// Reads the pixel header behind a Pixels block header of `version`: 512 raw bytes above
/// 0x00010000, else the 44-byte 1.0 form converted (header untouched on a short read).
bool ReadPixelsHeader(IFile* file, unsigned int version, SPixelsHeader& header);
/// Writes a VarPixels block header with `size` (all ones for an open block).
bool WriteVarPixelsInfoFileBlock(IFile* file, unsigned long size);

// ---- Time flags ------------------------------------------------------------------------

/// Clock in bits 24..27, zone in bits 20..23, bit 16 and the 16-bit bias when present.
unsigned int EncodeTimeFlags(CDateTime::EClock clock, CDateTime::ETimeZoneType zone, std::optional<short> bias);
/// The inverse; `bias` is left as it was when bit 16 is clear.
void DecodeTimeFlags(unsigned int word, CDateTime::EClock& clock, CDateTime::ETimeZoneType& zone,
                     std::optional<short>& bias);

}  // namespace zvk::reduce
