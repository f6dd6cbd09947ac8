#pragma once
/// \file
/// PTW movies of 16-bit frames: one file (from header version 6 possibly holding several
/// presets with preset records), or a numbered set of up to four files, one per preset,
/// merged by frame counter. Side files: name.inc (a SAF header with the field of view) and
/// name.qzrset (the stored document settings). Reading and writing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"
#include "zvk/files/PersistedArray.h"

namespace zvk {
class CStagedFile;
}

namespace zvk::file {

/// The "PTW" format; the object is its own only stream. One thread at a time.
class CPTWImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  static constexpr uint32_t kMainHeaderSize = 3476;
  static constexpr uint32_t kPresetHeaderSize = 332;
  static constexpr uint32_t kFrameHeaderSize = 1016;

  /// One merged frame: its preset and its index in the file that holds it.
  struct SPresetInfo {
    uint8_t preset = 0;
    uint8_t reserved[3] = {};
    uint32_t frame = 0;
  };

  CPTWImagerFile();
  ~CPTWImagerFile() override;

  static bool Register();
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned createFlags);
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned createFlags);
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned openFlags);
  static bool enabled();
  static void setEnabled(bool enabled);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "PTW"; }
  std::string GetFilename(int index) override;
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  IFile* file() override { return m_members[0].file.get(); }
  void Close() override;
  std::unique_ptr<IFile> ReleaseFile() override;
  bool closeFailed() override { return m_closeFailed; }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned createFlags) override;
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags) override;
  bool ChangeName(const std::string& newName, bool stillImage) override;
  /// FOV and workspace records, written to the side files.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool CanUpdateReduceObject(SGuid typeId) override;
  bool RemoveReduceObject(uint16_t stream, SGuid typeId, int preset) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  int GetInitialPreset() override { return m_initialPreset; }
  int GetPreset(unsigned frame) override;
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return m_numFrames; }
  bool IsSuperframing() override { return m_superframing; }
  bool IsPresetSequencing() override { return m_superframing; }
  bool IsAbated() override { return false; }
  bool GetAvailablePresets(Span<bool> flags) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// A view of UInt16, the recording's size, rows of 2 x width bytes.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Leaves the rows pending where the frame's file reads from several threads at once.
  bool GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                        IPendingFrameRead*& pending) override;
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) override;

  /// Completes a file being written: frame count and main header. False when a frame or
  /// the header could not be written completely.
  bool Finish();
  /// Extends the preset map until it holds merged frame `n` (a single file reads one frame
  /// header per entry; a file set merges its members by frame counter). False when the
  /// recording ends before that; the map keeps the entries it could add.
  bool UpdatePresetMap(uint32_t n);
  /// The frame index, within the file that holds it, of merged frame `n` after extending
  /// the map; 0 when the recording ends before it (callers keep `n` below `numFrames()`).
  uint32_t GetPresetFrame(uint32_t n);
  /// The smallest merged frame of `preset`, -1 when there is none.
  int GetFirstPresetFrame(int preset);
  /// The path of the ".inc" side file.
  const std::string& incPath() const { return m_incPath; }

 private:
  struct SMember {
    std::string path;
    std::unique_ptr<IFile> file;
    std::array<uint8_t, kMainHeaderSize> header{};
    std::array<uint8_t, kFrameHeaderSize> frameHeader{};
    int64_t cachedFrame = -1;
    uint32_t numFrames = 0;
    uint32_t next = 0;
    /// Time of day of the member's frame 0 in microseconds, -1 without frames: the header
    /// times of later frames that lie before it belong to a later day than the file date.
    int64_t firstTimeOfDay = -1;
  };

  bool ReadMainHeader(SMember& member);
  void DecideForm(SMember& member);
  bool ReadHeader(uint32_t frame, uint32_t member);
  bool Locate(uint32_t n, uint32_t& member, uint32_t& frame, uint8_t& preset);
  /// Frame `index` of `member` (header `h`): the file date with the header's time of day,
  /// moved on by the midnights passed since the member's first frame.
  CDateTime HeaderTime(const SMember& member, uint32_t index, const uint8_t* h) const;
  void NoteFirstTimeOfDay(uint32_t member);
  CDateTime IrigTime(const uint8_t* h) const;
  /// False (logged) when the frame header's integration time has no microsecond form.
  // Everything of `GetFrame` but the pixels: the view's check, the frame's header and
  // records; gives the member file that holds the pixels and where they start.
  bool BeginFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records, SMember*& member,
                  int64_t& pixelsAt);
  // The pixels of the frame `BeginFrame` found, read whole into `dst`.
  bool ReadPixels(SMember& member, int64_t pixelsAt, TypedImageView dst);
  bool FillFrameRecords(CReduceObjectArray& records, const SMember& member, const uint8_t* h, uint8_t preset,
                        const CDateTime& time, bool forFrame);
  void FillFactoryCal(CReduceObjectArray& records, const SMember& member, const uint8_t* h, uint8_t preset,
                      bool testModel, bool create);
  void ReadSideFiles(CReduceObjectArray& records);
  bool MoveTo(const std::string& from, const std::string& to);

  std::array<SMember, 4> m_members;
  // The pending rows `GetFrameDeferred` hands out, kept across frames.
  std::unique_ptr<IPendingFrameRead> m_pendingRows;
  std::string m_openedPath;
  std::string m_incPath;
  IFileSystem* m_fs = nullptr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  int m_initialPreset = 0;
  bool m_presetRecords = false;
  bool m_singleFile = false;
  bool m_superframing = false;
  uint32_t m_presetCount = 0;
  std::array<std::array<uint8_t, kPresetHeaderSize>, 8> m_presets{};
  uint16_t m_streamOffset = 0;
  /// The merged order of a numbered set, grown as far as it is asked for.
  TPersistedArray<SPresetInfo> m_map;

  // Writer state.
  bool m_writing = false;
  bool m_writeFailed = false;
  bool m_closeFailed = false;
  std::array<uint32_t, 8> m_presetFrames{};
  std::string m_ptwTarget;
  bool m_ptwRename = false;
  std::string m_incTarget;
  bool m_incRename = false;
  std::unique_ptr<CStagedFile> m_staged;
};

}  // namespace zvk::file
