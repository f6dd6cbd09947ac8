#pragma once
/// \file
/// VQF images: one radiometric image (temperatures in kelvin or object signal) behind an
/// 892-byte little-endian header. Read only; the image is held in memory after `Open`.

#include <array>
#include <cstdint>
#include <string>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// The "VQF" format. Not thread-safe.
class CVQFImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  /// Bytes of the header before the pixels.
  static constexpr uint32_t kHeaderSize = 892;

  CVQFImagerFile() = default;
  ~CVQFImagerFile() override = default;

  /// Registers "VQF" with both recognisers.
  static bool Register();
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  /// Reads the header from the stream's position.
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  /// True when the header starts with one of the two identifiers.
  static bool IsVQFHeader(const uint8_t* header);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "VQF"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  void Close() override;
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override { return m_dataType; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return 1; }
  EUnit baseUnit() override { return m_baseUnit; }
  ETempType baseTempType() override { return Kelvin; }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Frame 0 into a view of the image's type and size, depth 1.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

  /// Recording time from the header.
  CDateTime recordingTime() const;

 private:
  std::array<uint8_t, kHeaderSize> m_header{};
  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  EDataType m_dataType = InvalidDataType;
  EUnit m_baseUnit = COUNTS;
  uint16_t m_streamOffset = 0;
  TypedImage m_image;
};

}  // namespace zvk::file
