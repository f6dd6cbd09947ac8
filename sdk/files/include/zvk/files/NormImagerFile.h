#pragma once
/// \file
/// Norm tables (gain ".scg", offset ".sco", bad pixels ".sbp") as recordings of one frame,
/// so that they can be viewed, measured and exported like images. Read only.

#include <string>

#include "zvk/files/ImagerFile.h"
#include "zvk/reduce/NormFile.h"

namespace zvk::file {

/// The "Norm" format. One object is the recording and its only stream. Gain tables read as
/// float32, offset tables as int16, bad-pixel tables as their uint8 flags. Opened by path
/// only. Not thread-safe; failures are false results.
class CNormImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CNormImagerFile() = default;
  ~CNormImagerFile() override = default;

  /// Registers "Norm" with its path recogniser only.
  static bool Register();
  /// True for a ".sco", ".scg" or ".sbp" path (any letter case) that loads as a norm table.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);

  const char* GetName() override;
  std::string GetFilename(int index) override;
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  using IImagerFile::Open;
  uint16_t streamOffset() override;
  void setStreamOffset(uint16_t offset) override;
  void Close() override;
  IImagerFileStream* stream(uint16_t index) override;
  /// Describes the table in the source-info record of the stream; always true.
  bool GetReduceObjects(CReduceObjectArray& records) override;

  EDataType dataType() override;
  unsigned width() override;
  unsigned height() override;
  /// Always 1.
  unsigned numFrames() override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Copies the table into a depth-1 view of its element type and size (frame 0 only).
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Copies the whole table (width x height elements) into `buffer`, which must hold them;
  /// frame 0 only, false without a table.
  bool GetFrame(void* buffer, unsigned frame);

 private:
  const void* TableData();
  void RefreshFrameInfo(CReduceObjectArray& records);

  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  EDataType m_dataType = InvalidDataType;
  CNormFile m_table;
  uint16_t m_streamOffset = 0;
};

}  // namespace zvk::file
