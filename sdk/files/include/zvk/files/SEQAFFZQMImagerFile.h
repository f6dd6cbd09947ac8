#pragma once
/// \file
/// SEQ-AFF-ZQM recordings: an AFF container whose image index holds equally sized frame
/// records, each a 568-byte ZQM880 basic-data header and the frame's unsigned 16-bit
/// pixels, in either byte order. Read only.

#include <cstdint>
#include <string>

#include "zvk/files/AFFFile.h"
#include "zvk/files/ImagerFile.h"

namespace zvk {
namespace ZQM880 {

/// The 568-byte basic-data header of a frame record, as stored or converted.
struct SBasicData {
  static constexpr uint32_t kSize = 568;
  uint8_t bytes[kSize] = {};
  /// Converts the header to the other byte order in place, field by field (16-bit fields
  /// exchange their bytes, 32-bit fields reverse them, texts and byte runs stay).
  void ByteSwap();
};

}  // namespace ZQM880

namespace file {

/// The "SEQ-AFF-ZQM" format: one stream of unsigned 16-bit frames, the window of each
/// stored image given by its frame's header. Fills source information, the Norrvik
/// factory calibration, object parameters and frame information. Not thread-safe.
class CSEQAFFZQMImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CSEQAFFZQMImagerFile() = default;
  ~CSEQAFFZQMImagerFile() override = default;

  /// Registers "SEQ-AFF-ZQM" with its path recogniser and file set.
  static bool Register();
  /// An AFF container holding an image index (type 1, subtype 3 or 0, version 100 or more).
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned flags);
  /// Appends `path` when recognised; true when `files` then holds one entry.
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned flags);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "SEQ-AFF-ZQM"; }
  std::string GetFilename(int) override { return m_path; }
  /// Fails for a file without an image index, a first header that cannot be read, or a
  /// window that is empty or reaches past the stored rows or the record.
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
  /// False for another view, a frame past the end, a frame whose window leaves its stored
  /// rows, or a frame record that ends early.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

  /// The header of `frame` in host order; sets the byte-swapped flag from it.
  bool GetHeader(ZQM880::SBasicData& out, unsigned frame);

 private:
  bool ReadHeader(unsigned frame);
  void FillCalAndParameters(CReduceObjectArray& records);

  CAFFFile m_container;
  CAFFFile::CIndex* m_image = nullptr;
  ZQM880::SBasicData m_header;
  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  bool m_swapped = false;
  uint16_t m_streamOffset = 0;
};

}  // namespace file
}  // namespace zvk
