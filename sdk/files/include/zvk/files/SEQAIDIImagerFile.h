#pragma once
/// \file
/// SEQ-AIDI recordings: equally sized frame records, each four header blocks (scanner,
/// control, SW, HW) and the frame's unsigned 16-bit pixels; "AI01" files are big-endian,
/// "DI01" files little-endian. Read only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"

namespace zvk {
namespace AIDI {

/// One field run of a block: element size in bytes and element count; a table ends with
/// the entry (0, 0).
struct STRUCT_ENTRY {
  int32_t size;
  int32_t count;
};

extern const STRUCT_ENTRY SEQ_SCANNER_BLOCK_DEF[];
extern const STRUCT_ENTRY SEQ_CONTROL_BLOCK_DEF[];
extern const STRUCT_ENTRY SEQ_SW_BLOCK_DEF[];
extern const STRUCT_ENTRY SEQ_HW_BLOCK_DEF[];

/// Reverses the bytes of every element of more than one byte, run by run of `table`.
void ByteSwapStruct(void* block, const STRUCT_ENTRY* table);

/// The four header blocks of a frame, one after the other, in host order.
struct SAllBlocks {
  static constexpr uint32_t kScannerSize = 512, kControlSize = 4096, kSWSize = 502, kHWSize = 10;
  static constexpr uint32_t kSize = kScannerSize + kControlSize + kSWSize + kHWSize;
  uint8_t bytes[kSize] = {};
  uint8_t* scanner() { return bytes; }
  uint8_t* control() { return bytes + kScannerSize; }
  uint8_t* sw() { return bytes + kScannerSize + kControlSize; }
  uint8_t* hw() { return bytes + kScannerSize + kControlSize + kSWSize; }
  const uint8_t* scanner() const { return bytes; }
  const uint8_t* control() const { return bytes + kScannerSize; }
  const uint8_t* sw() const { return bytes + kScannerSize + kControlSize; }
};

}  // namespace AIDI

namespace file {

/// The "SEQ-AIDI" format: one stream of unsigned 16-bit frames. Fills source information,
/// the Norrvik factory calibration, object parameters and frame information. A frame whose
/// blocks or pixels would leave its record, or whose size differs from the first frame's,
/// cannot be read. Not thread-safe.
class CSEQAIDIImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CSEQAIDIImagerFile() = default;
  ~CSEQAIDIImagerFile() override = default;

  /// Registers "SEQ-AIDI" with its path recogniser and file set.
  static bool Register();
  /// A file starting with "AI01" or "DI01" and a NUL byte.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned flags);
  /// Appends `path` when recognised; true when `files` then holds one entry.
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned flags);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "SEQ-AIDI"; }
  std::string GetFilename(int) override { return m_path; }
  /// Fails for an unknown magic, an empty image, blocks or pixels outside the first
  /// record, or a file size that is not a whole number of records.
  bool Open(IFileSystem* fs, const std::string& path, unsigned flags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  void Close() override;
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  int GetInitialPreset() override { return 0; }
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return m_numFrames; }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// False for another view, a frame that cannot be read, or pixels that end early.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

  /// The blocks of `frame` in host order.
  bool GetHeader(AIDI::SAllBlocks& out, unsigned frame);
  /// The blocks of `frame`, then its pixels into `buffer` (width x height x 2 bytes).
  bool GetFrame(void* buffer, unsigned frame);
  /// Bytes per frame record.
  uint64_t frameSize() const { return m_frameSize; }

 private:
  bool ReadBlock(int64_t at, uint8_t* block, uint32_t size, const AIDI::STRUCT_ENTRY* table);
  bool ReadPixels(unsigned frame, void* buffer);
  void FillCalAndParameters(CReduceObjectArray& records);

  std::unique_ptr<IFile> m_file;
  AIDI::SAllBlocks m_blocks;
  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  bool m_bigEndian = false;
  uint64_t m_frameSize = 0;
  uint16_t m_streamOffset = 0;
};

}  // namespace file
}  // namespace zvk
