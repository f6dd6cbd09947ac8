#pragma once
/// \file
/// SEQ-VFF recordings: still images (".img") and sequences (".seq") made of VFF records
/// stored back to back, one record per frame, with unsigned 16-bit pixels (raw, half-size,
/// PNG or JPEG-LS) in either byte order. Read, written, and changed in place (correction
/// tables, field of view, stored workspace).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"
#include "zvk/files/VFFFile.h"
#include "zvk/reduce/BasicData.h"
#include "zvk/reduce/GPSData.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk::file {

/// The "SEQ-VFF" format: one object is the recording and its only stream. Not
/// thread-safe; failures are false results, and writers and updates also log a line.
class CSEQVFFImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  /// One record of the file: its first byte and its length.
  struct SMulti {
    int64_t offset = 0;
    int64_t size = 0;
  };
  /// The largest first frame accepted on opening.
  static constexpr uint32_t kMaxWidth = 2048;
  static constexpr uint32_t kMaxHeight = 1536;

  CSEQVFFImagerFile() = default;
  CSEQVFFImagerFile(const CSEQVFFImagerFile&) = delete;
  CSEQVFFImagerFile& operator=(const CSEQVFFImagerFile&) = delete;
  /// Finishes a file being written and closes.
  ~CSEQVFFImagerFile() override;

  /// Registers "SEQ-VFF" with both recognisers, the create score and the extension.
  static bool Register();
  /// True when the file's first record has basic data and pixels.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  /// The same on a stream whose first record starts at offset 0.
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  /// 100 for a single unsigned 16-bit stream in counts with a Norrvik factory calibration.
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned createFlags);
  /// ".img" with `kCreateOneFrame`, else ".seq".
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned createFlags);
  /// True for a super-resolution image (basic data, super-resolution pixels and pixels),
  /// also inside a radiometric JPEG.
  static bool IsFinexa(IFileSystem* fs, const std::string& path);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "SEQ-VFF"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  /// Scans the records of `file`; takes it on success only.
  bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  IFile* file() override { return m_file.get(); }
  void Close() override;
  std::unique_ptr<IFile> ReleaseFile() override;
  bool closeFailed() override { return m_closeFailed; }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned createFlags) override;
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags) override;
  /// Asks for a move to `name` plus ".img" or ".seq" when the written file is finished.
  bool ChangeName(const std::string& name, bool stillImage) override;
  /// Correction tables, field of view and workspace are stored in place.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool CanUpdateReduceObject(SGuid typeId) override;
  /// True when something was removed.
  bool RemoveReduceObject(uint16_t stream, SGuid typeId, int preset) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return m_frameCount; }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) override;
  using IImagerFileStream::PutFrame;

  /// The basic data of record `image` in native order and whether it was stored swapped.
  bool GetHeader(SBasicData& basic, unsigned image, bool& swapped);
  /// The records found by the scan.
  const std::vector<SMulti>& images() const { return m_images; }
  /// Completes a written file: cuts the bytes of a frame that failed halfway, stores the
  /// workspace given for the last record and makes the move `ChangeName` asked for. `Close`
  /// does the same; false here when a step failed (each is logged).
  bool Finish();

 private:
  bool VFFOpen(unsigned image);
  void VFFClose();
  bool FinishWorkspace();
  bool ReadBasic(CVFFFile::CIndex* entry, SBasicData& basic, bool& swapped);
  bool ScanRecords(IFile* file);
  std::shared_ptr<IFile> SharedFile() const;
  bool ReadPixels(TypedImageView dst);
  void ReadVisual(CReduceObjectArray& records);
  bool FillFrameRecords(unsigned frame, CReduceObjectArray& records);
  void FillCalibration(const SBasicData& basic, CReduceObjectArray& records);
  bool FillExtraRecords(CReduceObjectArray& records);
  bool FillWorkspace(CReduceObjectArray& records);
  bool WriteFirstRecord(IFile* out, CReduceObjectArray& records, unsigned createFlags);
  bool BeginUpdate(bool& reopened);
  bool EndUpdate(bool reopened, bool ok);
  void MoveLaterImages(size_t image, int64_t newSize);
  bool UpdateCorrection(const std::shared_ptr<IReduceObject>& record);
  bool UpdateFOV(const std::shared_ptr<IReduceObject>& record);
  bool UpdateWorkspace(const std::shared_ptr<IReduceObject>& record);
  bool RemoveCorrection();
  bool RemoveFOV();
  bool RemoveWorkspace();

  CVFFFile m_vff;
  CVFFFile::CIndex* m_pixelEntry = nullptr;
  CVFFFile::CIndex* m_basicEntry = nullptr;
  CVFFFile::CIndex* m_visualEntry = nullptr;
  CVFFFile::CIndex* m_fusionEntry = nullptr;
  int32_t m_openImage = -1;
  SBasicData m_basic;
  int32_t m_cachedImage = -1;
  bool m_swapped = false;
  std::vector<SMulti> m_images;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_frameCount = 0;
  std::unique_ptr<IFile> m_file;
  std::string m_path = "No File";
  bool m_managed = false;
  IFileSystem* m_fs = nullptr;
  CKeloFile m_cal;
  SGPSData m_gps;
  uint32_t m_mode = 0;
  bool m_newlyCreated = false;
  bool m_closeFailed = false;
  std::vector<uint8_t> m_payload;
  uint16_t m_streamOffset = 0;

  // Writing.
  std::vector<uint8_t> m_template;
  uint8_t m_pixelHeader[32] = {};
  int64_t m_writePosition = 0;
  int64_t m_lastImageStart = 0;
  std::shared_ptr<IReduceObject> m_pendingWorkspace;
  bool m_renamePending = false;
  std::string m_newName;
};

}  // namespace zvk::file
