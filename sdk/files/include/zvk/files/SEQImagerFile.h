#pragma once
/// \file
/// SEQ-IDG recordings: one AFF container per preset (a file, or a "-PS0" to "-PS3" set
/// merged by frame counter) holding a preset block, optional Kelo calibration and
/// correction tables, and frame records of a 1236-byte camera header, an optional header
/// row and 16-bit pixels. Read, written and updated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/AFFFile.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/PersistedArray.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk::reduce {
class CCorrectionReduceObject;
class CFOVReduceObject;
class CSourceInfoReduceObject;
}  // namespace zvk::reduce

namespace zvk::file {

/// The frame header in front of every SEQ-IDG frame, little-endian, as stored.
struct _cyanel_image_data_t {
  static constexpr uint32_t kSize = 1236;
  uint8_t bytes[kSize] = {};
};

/// The 320-byte header area the writer lays out: the AFF header and eight slots.
struct SAFFHeader {
  static constexpr uint32_t kSize = 320;
  static constexpr uint32_t kSlots = 8;
  uint8_t bytes[kSize] = {};
  /// Turns an area in host order into big-endian: the header words and, for each of the
  /// first `indexCapacity` slots, the keys and the words behind them.
  void ByteSwap();
};

/// The "SEQ-IDG" format, both `IImagerFile` and its only stream. Frames of a file set
/// interleave by their header's frame counter; the merged order is built lazily in a
/// disk-backed map. Writing: one file per preset, frames appended, the frame count and any
/// rename at `Finish`; a new file replaces one of the same name only once it is finished,
/// and a rename never replaces a file. Not thread-safe.
class CSEQImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  static constexpr int kPresets = 4;

  /// One item of the merged frame order.
  struct SPresetInfo {
    uint8_t preset = 0;
    uint8_t unused[3] = {};
    uint32_t frame = 0;
  };

  /// The preset block of one file, 64 bytes stored.
  struct SPresetBlock {
    uint32_t superframing = 0;
    double integrationTime = 0.0;
    uint32_t spare = 1;
    double ihFov = 0.0, ivFov = 0.0;
    uint32_t fovValid = 0;
    double autoIhFov = 0.0, autoIvFov = 0.0;
    uint32_t autoFovValid = 0;
  };

  CSEQImagerFile();
  ~CSEQImagerFile() override;

  static bool Register();
  /// An AFF container with a frame index (type 5, subtype 3, version 100 or more).
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned flags);
  static bool CanOpenFile(IFile* file, unsigned flags);
  /// 100 for one stream of 16-bit grayscale counts with a Cyanel factory calibration.
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned flags);
  /// ".img" with flag 0x10, else ".seq".
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned flags);
  /// The files of the set at `path` (with flag 0x2 and a "-PS?.seq" name) or `path`.
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned flags);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "SEQ-IDG"; }
  std::string GetFilename(int n) override;
  /// A file, or with flag 0x2 the set its "-PSn" name belongs to.
  bool Open(IFileSystem* fs, const std::string& path, unsigned flags) override;
  bool Open(std::unique_ptr<IFile>&& file, unsigned flags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  IFile* file() override;
  void Close() override;
  std::unique_ptr<IFile> ReleaseFile() override;
  bool closeFailed() override { return m_closeFailed; }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned flags) override;
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned flags) override;
  bool ChangeName(const std::string& base, bool image) override;
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool CanUpdateReduceObject(SGuid type) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  int GetInitialPreset() override { return m_initialPreset; }
  bool GetAvailablePresets(Span<bool> presets) override;
  bool IsSuperframing() override;
  bool IsPresetSequencing() override { return m_presetSequencing; }
  int GetPreset(unsigned frame) override;
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override;
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Appends a frame to `preset`'s file; false (nothing counted) for another view, a
  /// preset without file, missing records or a write that falls short.
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) override;
  using IImagerFileStream::PutFrame;

  /// Frame counts into the files, then pending renames; false when one failed (logged).
  bool Finish();
  bool GetHeader(_cyanel_image_data_t& header, uint32_t frame, int preset);
  bool SetHeader(_cyanel_image_data_t& header, uint32_t frame, int preset);
  /// Extends the merged order to cover frame `n`.
  bool UpdatePresetMap(uint32_t n);
  uint32_t GetPresetFrame(uint32_t n);
  /// The preset block of preset `n` as read or written.
  const SPresetBlock& presetBlock(int n) const;

 private:
  struct SPreset;
  bool OpenPreset(int n, IFileSystem* fs);
  bool ReadPresetFile(int n);
  void ResetPreset(int n);
  bool ReadFrameRecords(unsigned frame, uint8_t& preset, CReduceObjectArray& records, uint32_t& inFile);
  bool WriteFileStart(int n, CReduceObjectArray& records);
  bool RenameFinished(int n);
  bool UpdateCorrection(reduce::CCorrectionReduceObject& correction);
  bool UpdateFOV(reduce::CFOVReduceObject& fov);
  void FillPresetEntries(CReduceObjectArray& records, reduce::CSourceInfoReduceObject& source);
  void FillMergeConfig(CReduceObjectArray& records, reduce::CSourceInfoReduceObject& source);
  bool UpdatePresetBlock(int n, reduce::CFOVReduceObject& fov);

  std::vector<std::unique_ptr<SPreset>> m_presets;
  CKeloFile m_mergedCal;
  TPersistedArray<SPresetInfo> m_map;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  int m_initialPreset = -3;
  bool m_presetSequencing = false;
  bool m_closeFailed = false;
  uint16_t m_streamOffset = 0;
  std::string m_path;
  IFileSystem* m_fs = nullptr;
};

}  // namespace zvk::file
