#pragma once
/// \file
/// MATLAB matrix files as recordings: a sequence of real double matrices in the version 4
/// layout, each matrix of the first one's size a frame, with optional "_DateTime" and
/// "_ObjectParam" matrices. Read only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// One matrix header as read.
struct MatLabHeaderEx {
  int64_t type = 0;
  int64_t rows = 0;
  int64_t columns = 0;
  int64_t imaginary = 0;
  int64_t nameLength = 0;
  std::string name;
  /// rows x columns x 8.
  uint64_t dataSize = 0;
};

/// The "MAT" format. Header integers are 64 bits wide in the files this system writes and
/// 32 bits wide in standard version 4 files (as other programs write them); a file uses
/// one width throughout, told apart by its first header. Not thread-safe.
class CMATImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  /// Largest number of rows or columns accepted.
  static constexpr int64_t kMaxExtent = 4096;
  /// Longest matrix name accepted.
  static constexpr int64_t kMaxName = 512;

  CMATImagerFile() = default;
  ~CMATImagerFile() override;

  /// Registers "MAT" with the path recogniser only.
  static bool Register();
  /// The first matrix header is acceptable and its name begins with "Frame" or the path
  /// ends in ".mat" (any case).
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  /// Reads one header and name (`wide`: 64-bit integers); true when acceptable, with the
  /// stream at the first data byte. A name of the standard layout loses its terminating
  /// zero byte.
  static bool ReadMatLabHeader(MatLabHeaderEx& header, IFile* stream, bool wide = true);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "MAT"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  void Close() override;
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override { return Flt64; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return static_cast<unsigned>(m_frameOffsets.size()); }
  EUnit baseUnit() override { return COUNTS; }
  ETempType baseTempType() override { return Kelvin; }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Frame `frame` into a double view of the first matrix's columns x rows.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

  /// The recording time; empty (and reported invalid) without a date-time matrix.
  CDateTime recordingTime() const;

 private:
  void ScanMatrices(bool wide);
  bool SetFrameInfo(unsigned frame, CReduceObjectArray& records);

  std::string m_path = "No File";
  std::unique_ptr<IFile> m_stream;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  double m_dateTime[7] = {};
  bool m_haveDateTime = false;
  double m_objectParams[9] = {};
  std::vector<int64_t> m_frameOffsets;
  std::vector<double> m_frameBuffer;
  uint16_t m_streamOffset = 0;
};

}  // namespace zvk::file
