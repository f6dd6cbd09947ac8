#pragma once
/// \file
/// The "ATS-US" info-file container: a 77-byte file header followed by blocks laid back to
/// back, each a 77-byte block header (name, type GUID, version, scope, flags, body size,
/// body CRC) and its body. It stores a recording's record array, and the pixel and index
/// blocks of ATS movies. Plain functions over a byte stream; nothing keeps state between
/// calls, and each call moves the stream's position.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zvk/Guid.h"

namespace zvk {
class IFile;
class IFileSystem;
}  // namespace zvk

namespace zvk::reduce {

class IReduceObject;
class CReduceObjectArray;

/// Bytes of a block header, and of the file header.
constexpr uint32_t kInfoFileBlockHeaderSize = 77;
/// Bytes of a block name on disk.
constexpr uint32_t kInfoFileNameSize = 32;
/// All ones in a uint64 field: all frames, or a body that runs to the end of the file.
constexpr uint64_t kInfoFileAllOnes = 0xFFFFFFFFFFFFFFFFull;
/// The load and save flag that leaves correction and Kelo calibration records out.
constexpr uint32_t kInfoFileSkipCalibration = 0x8;
/// Name of the file header.
inline constexpr char kInfoFileName[] = "Vyra ATS-US File";
/// Version of the file header.
constexpr uint32_t kInfoFileVersion = 4096;

/// {9C3C13F6-1A10-49C5-86C9-ACF8A928DCC6}: the file header's type.
extern const SGuid guidFileID;
/// {48A16EF9-457E-47E8-9F70-5495781A1B64}: a fixed-size pixel block.
extern const SGuid guidPixels;
/// {B57B6FB2-36DE-45DC-B2D9-009E59A18FBA}: a variable-size pixel block.
extern const SGuid guidVarPixels;
/// {2A42ECFA-ACAA-4AEC-81A2-CF7C9D191967}: a frame-index block.
extern const SGuid guidIndexBlock;

/// One block as the scanner and the loader list it: the header's fields and the stream
/// positions of header and body.
struct SInfoFileBlock {
  /// The block name with its terminator (at most 32 characters).
  char name[kInfoFileNameSize + 1] = {};
  SGuid type{};
  uint32_t version = 0;
  /// 0xFF: all presets.
  uint8_t preset = 0xFF;
  /// All ones: all frames.
  uint64_t frame = kInfoFileAllOnes;
  /// Record blocks: bit 1 set, bit 0 the record's `valid`; 1 for pixel and index blocks.
  uint16_t flags = 0;
  uint16_t stream = 0;
  /// Body length; all ones: the body runs to the end of the file.
  uint64_t size = 0;
  /// CRC-32 of the body for record blocks, else 0.
  uint32_t crc = 0;
  /// Stream position of the 77-byte header.
  uint64_t headerPosition = 0;
  /// Stream position of the body (header position + 77).
  uint64_t dataPosition = 0;
};

// ---- Block headers and record blocks ---------------------------------------------------

/// Writes the 77-byte file header.
bool CreateInfoFile(IFile* file);
/// Writes the 77-byte header of `block` (positions are not written).
bool WriteInfoFileBlock(IFile* file, const SInfoFileBlock& block);
/// Puts the same 77 bytes, little-endian, into `buffer` (at least 77 bytes).
bool WriteInfoFileBlock(void* buffer, const SInfoFileBlock& block);
/// Reads a 77-byte header into the fields of `block`; its positions are left as they were.
bool ReadInfoFileBlock(IFile* file, SInfoFileBlock& block);
/// Clears `block` and fills it as the writer would write the header of `record` (size and
/// CRC from `CalcCRC` with flags 0). The result of `CalcCRC`; on false the block stays clear.
bool InitInfoFileBlock(SInfoFileBlock& block, std::shared_ptr<IReduceObject> record);
/// Writes one record block (header and body) with save flags 0.
bool WriteInfoFileBlock(IFile* file, std::shared_ptr<IReduceObject> record);
/// Writes a free block: the free header with body size `size`, then `size` zero bytes. A
/// caller removing a record block writes one at its header position with its body size.
bool WriteFreeInfoFileBlock(IFile* file, unsigned long size);

// ---- Whole files -----------------------------------------------------------------------

/// Writes the file header and a record block for each record of `array`, in order, that
/// `ShouldPersist(flags)` keeps (and, with flag 8, that is no correction or Kelo record).
/// False at the first failure; the blocks written before it stay in the stream.
bool SaveInfoFile(IFile* file, CReduceObjectArray& array, unsigned int flags);
/// Saves into `path` of `fs`: the file replaces an existing one only once it is complete.
bool SaveInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, unsigned int flags);
/// `SaveInfoFile` through the local file system.
bool SaveInfoFile(std::string path, CReduceObjectArray& array, unsigned int flags);

/// Checks the file header, empties `array` and `blocks`, then walks the blocks: creates
/// and loads the record of every registered type (each `Load` sees only its own body) and
/// lists every block. An open block (size all ones) ends the walk. False, with array and
/// list untouched, for a bad file header; false (logged), with what was loaded so far
/// kept, for a truncated header or a size that would lead the walk backwards. A body whose
/// CRC does not match its header is logged and still loaded.
bool LoadInfoFile(IFile* file, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks, unsigned int flags);
bool LoadInfoFile(IFile* file, CReduceObjectArray& array, unsigned int flags);
/// The path forms open for reading and load from the beginning; false, with array and
/// list untouched, when the path cannot be opened.
bool LoadInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks,
                  unsigned int flags);
bool LoadInfoFile(IFileSystem* fs, std::string path, CReduceObjectArray& array, unsigned int flags);
bool LoadInfoFile(std::string path, CReduceObjectArray& array, std::vector<SInfoFileBlock>& blocks,
                  unsigned int flags);
bool LoadInfoFile(std::string path, CReduceObjectArray& array, unsigned int flags);

/// Checks the file header and lists the blocks without creating records; `flags` is not
/// used. Failures as `LoadInfoFile`.
bool ScanInfoFile(IFile* file, std::vector<SInfoFileBlock>& blocks, unsigned int flags);
bool ScanInfoFile(IFileSystem* fs, std::string path, std::vector<SInfoFileBlock>& blocks, unsigned int flags);
bool ScanInfoFile(std::string path, std::vector<SInfoFileBlock>& blocks, unsigned int flags);

// ---- Finishing -------------------------------------------------------------------------

/// Patches every saved source-information record with the frame counts `numFrames[0..3]`
/// (presets 0 to 3) and, with `packing`, with unpacked geometry, rewriting its CRC, and
/// closes an open last block at the end of the stream. False (logged) for a failed scan,
/// a source-information body that does not load, or a failed write; bodies patched
/// before then stay rewritten.
bool UpdateInfoFile(IFile* file, unsigned int* numFrames, bool packing);
/// Exactly `UpdateInfoFile`.
bool FinishATSFile(IFile* file, unsigned int* numFrames, bool packing);
/// As above with the counts of each source-information block taken from
/// `numFramesPerStream[block stream]`. A block whose stream has no entry, or an entry of
/// fewer than four counts, is left unpatched (logged) and the result is false; the other
/// blocks are patched and the open block closed all the same.
bool FinishATSFile(IFile* file, std::span<std::span<unsigned int>> numFramesPerStream, bool packing);

}  // namespace zvk::reduce
