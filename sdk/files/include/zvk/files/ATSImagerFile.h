#pragma once
/// \file
/// ATS movies: the program's own multi-stream format on the "ATS-US" block container. A
/// file holds the header block, the recording's records, one pixel block ("Pixels" for one
/// stream of fixed-size frames, "VarPixels" for several streams or frames of varying size)
/// and one "Index" block per stream. Reading, writing and extraction.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/InfoFileBlocks.h"

namespace zvk {
class CStagedFile;
}

namespace zvk::reduce {
class IFilter;
class CSourceInfoReduceObject;
}  // namespace zvk::reduce

namespace zvk::file {

class CATSImagerFile;

/// One stream of an ATS file. Reads take the owning file's mutex (all streams share one
/// file position); the `...Impl` members expect it held.
class CATSImagerFileStream : public IImagerFileStream {
 public:
  /// Entries one index cache slot holds.
  static constexpr uint32_t kSlotEntries = 512;

  CATSImagerFileStream(CATSImagerFile* owner, uint16_t index);
  ~CATSImagerFileStream() override;

  int GetInitialPreset() override { return m_initialPreset; }
  /// -1 beyond the frames or when the frame's index entry cannot be had.
  int GetPreset(unsigned frame) override;
  CDateTime GetTime(unsigned frame) override;
  EDataType dataType() override { return m_dataType; }
  EUnit baseUnit() override { return m_baseUnit; }
  ETempType baseTempType() override { return m_baseTempType; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return static_cast<unsigned>(m_numFrames); }
  bool IsSuperframing() override { return m_superframing && !m_abated; }
  bool IsPresetSequencing() override { return m_presetSequencing && !m_abated; }
  bool IsAbated() override { return m_abated; }
  bool GetAvailablePresets(Span<bool> flags) override;
  bool GetAbatedPresets(Span<bool> flags) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Plain pixel types need a view of the stream's element type, width and height, depth 1,
  /// whose rows fit its stride.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView presetMap,
                      CReduceObjectArray& records) override;
  /// One decoded frame (files created with `kCreateByCopy`); the records hold the frame
  /// information of `preset`, whose time stamps the frame.
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) override;
  /// One raw camera frame; in the fixed layout exactly the frame size.
  bool PutFrame(Span<const uint8_t> bytes, uint8_t preset, CDateTime time) override;

  /// Reads the stored bytes of `frame` into the frame buffer.
  bool GetFrame(unsigned frame);
  /// Copies the stored bytes of `frame` into `dst`, whose plane must hold the frame size.
  bool GetFrame(TypedImageView dst, unsigned frame);
  /// The frame whose time lies nearest `time`; -1 for a stream without frames.
  int64_t GetNearestFrameToTime(const CDateTime& time);
  reduce::IFilter* filter() const { return m_filter.get(); }
  /// The bytes of the frame last read.
  const std::vector<uint8_t>& frameBuffer() const { return m_frameBuffer; }
  uint32_t frameSize() const { return m_frameSize; }

 private:
  friend class CATSImagerFile;
  struct SSlot {
    std::vector<uint8_t> bytes;
    int64_t first = -1;
    bool dirty = false;
  };

  int EnsureFrameIndexBlockEntryInCache(uint64_t n);
  bool GetFrameIndexBlockEntryImpl(uint64_t n, reduce::SIndexBlockEntry& entry);
  bool SetFrameIndexBlockEntryImpl(uint64_t n, const reduce::SIndexBlockEntry& entry);
  bool GetAndUpdateFrameIndexBlockEntryImpl(uint64_t n, reduce::SIndexBlockEntry& entry);
  bool WriteSlot(SSlot& slot, uint64_t count);
  /// Reads record n's blocks and pixels into the stream's buffers; with `direct`, a frame
  /// not already buffered has its pixels read there instead (records of single frames;
  /// room for the frame size), and the buffer keeps no frame.
  bool GetFrameImpl(uint64_t n, uint8_t* direct = nullptr);
  bool ReadVariableRecord(uint64_t offset, uint8_t* pixels, uint32_t limit);
  bool ReadFixedRecord(uint64_t record, uint8_t* pixels, uint32_t bytes);
  /// Whether a plain frame may be read straight into `view`: its type and size, rows
  /// without gaps and room for the whole record.
  bool CanReadInto(const TypedImageView& view) const;
  int GetPresetImpl(uint64_t n);
  CDateTime GetTimeImpl(uint64_t n);
  int64_t GetNearestFrameToTimeImpl(const CDateTime& time);
  int64_t StampOf(uint64_t n);
  int BasicHeaderBlock() const;
  bool DecodeRecords(uint64_t n, uint8_t& preset, CReduceObjectArray& records, TypedImageView* view,
                     bool keepHeaderRecord);
  bool CopyPlainPixels(TypedImageView dst) const;
  bool SetUp(std::shared_ptr<reduce::CSourceInfoReduceObject> info, unsigned openFlags);
  bool UseIndexBlock(const std::vector<reduce::SInfoFileBlock>& blocks);
  bool AppendScannedFrame(uint64_t offset);

  // Writing.
  bool BeginWriting(std::shared_ptr<reduce::CSourceInfoReduceObject> info, bool rawFrames);
  bool WriteIndexEntry(uint8_t preset, const CDateTime& time, uint64_t position);
  bool WriteFirstFixedHeader(CReduceObjectArray& fileRecords);
  bool WriteFirstStreamHeader(CReduceObjectArray& fileRecords);
  std::shared_ptr<IReduceObject> FrameHeaderRecordOf(CReduceObjectArray& records, int preset) const;
  void FillBasicHeader(uint8_t* block, uint8_t preset, const CDateTime& time, uint64_t counter) const;
  bool FinishFile();
  bool WriteIndexEntryHeaderOnly();

  CATSImagerFile* m_owner;
  uint16_t m_index;
  std::shared_ptr<reduce::IFilter> m_filter;
  std::array<bool, 8> m_available{};
  EDataType m_dataType = InvalidDataType;
  EUnit m_baseUnit = UNIT_ERROR;
  ETempType m_baseTempType = TempTypeNone;
  SGuid m_pixelType{};
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  int m_initialPreset = -1;
  uint64_t m_numFrames = 0;
  bool m_superframing = false;
  bool m_presetSequencing = false;
  bool m_abated = false;
  std::vector<uint8_t> m_frameBuffer;
  int64_t m_cachedFrame = -1;
  uint32_t m_frameSize = 0;
  // Pixel bytes the last record read held (a variable record may hold fewer).
  uint32_t m_recordPixelBytes = 0;
  uint32_t m_packetSize = 0;
  std::vector<uint8_t> m_packetBuffer;
  int64_t m_cachedPacket = -1;
  uint16_t m_framesPerPacket = 0;
  std::array<std::shared_ptr<reduce::IFilter>, 8> m_blockFilters;
  std::array<std::vector<uint8_t>, 8> m_blockBuffers;
  uint32_t m_blockCount = 0;
  std::array<uint32_t, 8> m_presetCounts{};
  std::array<SSlot, 2> m_slots;
  reduce::SIndexBlockHeader m_indexHeader;
  IFile* m_indexSource = nullptr;
  uint64_t m_indexOffset = 0;
  uint32_t m_entrySize = 17;
  std::unique_ptr<IFile> m_writableIndex;
  uint64_t m_entriesAvailable = 0;
  reduce::SVariablePixelsStreamHeader m_streamHeader;
  uint64_t m_pixelBlockStart = 0;
  uint64_t m_firstRecord = 0;
  uint32_t m_stride = 0;
  CDateTime m_firstTime;
  bool m_firstTimeValid = false;
  CDateTime m_lastTime;
  bool m_lastTimeValid = false;

  // Writer state.
  bool m_addBasicHeader = false;
  bool m_headerWritten = true;
  bool m_indexHeaderPending = false;
  uint32_t m_userHeaderSize = 0;
  uint32_t m_recordHeaderSize = 0;
  SGuid m_recordHeaderType{};
};

/// The "ATS" format. One mutex per file serialises every read, record update, multi-stream
/// append and extraction; plain accessors take no lock.
class CATSImagerFile : public IImagerFile {
 public:
  CATSImagerFile();
  ~CATSImagerFile() override;

  static bool Register();
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned createFlags);
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned createFlags);
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned openFlags);
  static bool enabled();
  static void setEnabled(bool enabled);

  const char* GetName() override { return "ATS"; }
  std::string GetFilename(int) override { return m_path; }
  unsigned GetFlags() override { return kFileOwnExtraction | kFileAcceptsRawFrames; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override;
  IFile* file() override { return m_file.get(); }
  /// Finishes a file being written, then performs a pending rename (logged when refused).
  void Close() override;
  std::unique_ptr<IFile> ReleaseFile() override;
  bool closeFailed() override { return m_closeFailed; }
  uint16_t numStreams() override { return static_cast<uint16_t>(m_streams.size()); }
  IImagerFileStream* stream(uint16_t index) override;
  CATSImagerFileStream* atsStream(uint16_t index) { return m_streams.at(index).get(); }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned createFlags) override;
  bool Create(std::unique_ptr<IFile>&& file, CReduceObjectArray& records, unsigned createFlags) override;
  bool ChangeName(const std::string& newName, bool stillImage) override;
  /// Workspace, FOV, correction and Kelo records. The new record goes into free space and
  /// replaces the old one only once whole, so a stored file is never left without either;
  /// repeated saves take turns between two places rather than growing the file. On a file
  /// still being written the change waits for `FinishFile`, so that the record cannot land
  /// where the next frame goes.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool CanUpdateReduceObject(SGuid typeId) override;
  bool RemoveReduceObject(uint16_t stream, SGuid typeId, int preset) override;
  /// Copies frames into a new ATS file at `path` (".ats" appended when missing); refuses a
  /// path naming the open source itself.
  bool Extract(IFileSystem* fs, std::string path, SExtractOptions& options) override;
  bool Extract(IFile* output, SExtractOptions& options) override;

  CReduceObjectArray& reduceObjects() { return m_records; }
  bool MakeWritable();
  bool MakeReadOnly();
  bool isVariableLayout() const { return m_variable; }
  /// Gives an open-ended last block its real size.
  static bool FixLastBlock(IFile* file, std::vector<reduce::SInfoFileBlock>& blocks);

 private:
  friend class CATSImagerFileStream;
  bool OpenImpl(std::unique_ptr<IFile>& file, unsigned openFlags);
  bool OpenFixed(const std::vector<reduce::SInfoFileBlock>& blocks, const std::vector<size_t>& pixelBlocks);
  bool OpenVariable(const std::vector<reduce::SInfoFileBlock>& blocks, const reduce::SInfoFileBlock& block);
  bool ScanVariable(const reduce::SInfoFileBlock& block);
  void FinishFile();
  bool ApplyRecordUpdate(std::shared_ptr<IReduceObject> record);
  bool ApplyRecordRemoval(uint16_t stream, SGuid typeId, int preset);
  bool WithWritableFile(bool (CATSImagerFile::*operation)(std::shared_ptr<IReduceObject>, uint16_t, SGuid, int),
                        std::shared_ptr<IReduceObject> record, uint16_t stream, SGuid typeId, int preset);
  bool UpdateOperation(std::shared_ptr<IReduceObject> record, uint16_t, SGuid, int);
  bool RemoveOperation(std::shared_ptr<IReduceObject>, uint16_t stream, SGuid typeId, int preset);
  void PerformRename();
  bool ExtractLocked(IFile* output, SExtractOptions& options);

  struct SPendingChange {
    std::shared_ptr<IReduceObject> record;  // null: a removal
    uint16_t stream = 0;
    SGuid type{};
    int preset = -1;
  };

  CReduceObjectArray m_records;
  std::string m_path;
  IFileSystem* m_fs = nullptr;
  std::recursive_mutex m_mutex;
  std::unique_ptr<IFile> m_file;
  reduce::SVariablePixelsHeader m_varHeader;
  bool m_created = false;
  bool m_renamePending = false;
  std::string m_newName;
  bool m_rawFrames = false;
  bool m_variable = false;
  std::vector<std::unique_ptr<CATSImagerFileStream>> m_streams;
  uint16_t m_streamOffset = 0;
  std::vector<SPendingChange> m_pending;
  std::unique_ptr<CStagedFile> m_staged;
  bool m_createdByPath = false;
  bool m_finishFailed = false;
  bool m_closeFailed = false;
};

}  // namespace zvk::file
