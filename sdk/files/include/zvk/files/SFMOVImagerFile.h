#pragma once
/// \file
/// SFMOV movies and SFIMG images: a SAF text header in front of raw frames, one file per
/// preset (a "-PS<n>"/"-SF<n>" set of up to eight) with side files named by the header
/// (include header, gain/offset/bad-pixel tables, POD parameter table, calibration, mask of
/// an abated movie, background image). `CSFMOVImagerFile` puts them behind the imager-file
/// contract as the format "SFMOV"; `CBGFile` reads a one-frame background image.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/PODFile.h"
#include "zvk/files/PersistedArray.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/TagArray.h"

namespace zvk::file {

/// The "DaType" name the writer gives `type`: "Int8" for uint8 ... "RGB48"; empty for the
/// codes without a written name (int8, uint64, RGBA and beyond).
std::string SAFDaTypeName(EDataType type);

/// `text` as a POD table cell: two double quotes for an empty text, the text between
/// double quotes when it holds a space, tab, ',', ':', ';' or '|', else unchanged.
std::string QuoteIfNeeded(std::string text);

/// The element type a "DaType" value names (whole, ASCII case ignored): "Int8" uint8,
/// "SInt8" int8, "Int16", "UInt16", "Int32", "UInt32", "Int64", "Flt32", "Flt64", "RGB24",
/// "RGB48"; anything else `InvalidDataType`.
EDataType SAFGetDaType(const std::string& name);

/// The "SFMOV" format. One object is the recording and its only stream. Not thread-safe:
/// even reading extends the superframe map and may add columns to the POD tables. Failures
/// of `Open` are false results with one line in the process log.
///
/// Side-file names in headers are taken only when relative and free of ".." elements;
/// any other name counts as absent and is never read, listed or moved.
class CSFMOVImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  /// Presets (and per-preset arrays) of a movie.
  static constexpr int kPresets = 8;
  /// Preset-map value of a mask pixel whose byte names no preset; merges skip it.
  static constexpr uint8_t kNoPreset = 0xFF;
  /// Coefficients kept per polynomial; larger orders are turned off (order 0).
  static constexpr int kMaxCoefficients = 32;

  /// One movie-wide POD column: its name (empty beyond 255 characters) and its index in
  /// each preset's table.
  struct POD_COL_MAP {
    char name[256] = {};
    int32_t column[kPresets] = {};
  };
  /// One superframe-map item: the preset of a global frame and its index in that file.
  struct SF_INFO {
    uint8_t preset = 0;
    uint8_t reserved[3] = {};
    uint32_t presetFrame = 0;
  };
  static_assert(sizeof(SF_INFO) == 8);

  CSFMOVImagerFile();
  ~CSFMOVImagerFile() override;
  CSFMOVImagerFile(const CSFMOVImagerFile&) = delete;
  CSFMOVImagerFile& operator=(const CSFMOVImagerFile&) = delete;

  /// Registers "SFMOV" with its path recogniser, file-set lister and writer.
  static bool Register();
  /// A SAF header with "KeyWrd" "IMG", "xPixls", "yPixls", "DaType" and data behind it.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  /// Appends the movie files (the whole "-PS"/"-SF" set with `kOpenPresetSet`) and, after
  /// each, its include file and the side files that exist. False when a movie or include
  /// header does not load (what was appended stays).
  static bool GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                         unsigned openFlags);
  /// Writer score for records written with `createFlags`: 0 cannot, 10 another format is
  /// preferred, 100 preferred.
  static int CanCreate(CReduceObjectArray& records, unsigned createFlags);
  /// ".sfmov", ".sfimg" (0x10), ".abmov" (0x08) or ".abimg" (0x18).
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned createFlags);
  /// Process-wide switches, initially on: off, the format opens nothing, and movies without
  /// "zqxCameraName" are refused.
  static bool enabled();
  static void setEnabled(bool enabled);
  static bool nonZentrixFileSupport();
  static void setNonZentrixFileSupport(bool enabled);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "SFMOV"; }
  /// 0..7: preset file ("No File" when absent); -1, -2: the movie ("-PSX" for a set).
  std::string GetFilename(int index) override;
  unsigned GetFlags() override { return 0; }
  /// Opens the movie; `kOpenPresetSet` opens every member of its set.
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  using IImagerFile::Open;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  /// Carries out pending renames (checked: a failed or blocked move keeps the old name),
  /// closes every file and resets the object. Safe when already closed.
  void Close() override;
  bool closeFailed() override { return m_closeFailed; }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  /// Starts a movie at `path` from the records: composes the header keys, names the files
  /// and writes the include, calibration, table, background and settings files. False
  /// when the records describe no movie (the object is then as it was) or when a side file
  /// cannot be written (the object is then closed and what it wrote removed).
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned createFlags) override;
  using IImagerFile::Create;
  /// Correction, field-of-view, Kelo calibration and workspace records.
  bool CanUpdateReduceObject(SGuid typeId) override;
  /// Stores the record in the movie's headers and side files at once; false when refused
  /// or when a file it needs cannot be loaded or written.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  bool RemoveReduceObject(uint16_t stream, SGuid typeId, int preset) override;
  /// Records `base` plus ".sfimg"/".sfmov" (with "-PS<n>" in a set) as the new names;
  /// `Close` moves the files.
  bool ChangeName(const std::string& base, bool asImage) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  int GetInitialPreset() override { return m_initialPreset; }
  /// The preset of `frame`; -1 when the superframe map cannot place it.
  int GetPreset(unsigned frame) override;
  EDataType dataType() override { return m_dataType; }
  EUnit baseUnit() override { return m_baseUnit; }
  ETempType baseTempType() override { return m_baseTempType; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override;
  bool IsSuperframing() override { return m_fileSet; }
  bool IsPresetSequencing() override { return m_fileSet; }
  bool IsAbated() override { return m_abated; }
  bool GetAvailablePresets(Span<bool> presets) override;
  bool GetAbatedPresets(Span<bool> presets) override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Reads `frame` into a packed view of the movie's type and size. False for a view that
  /// does not match, a frame the map cannot place, a preset without a file or a short read.
  bool GetFrame(TypedImageView view, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Leaves the rows pending where the frame's file reads from several threads at once.
  bool GetFrameDeferred(TypedImageView view, unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                        IPendingFrameRead*& pending) override;
  /// `GetFrame` plus the frame's per-pixel preset map (uint8, packed) from the mask.
  bool GetAbatedFrame(TypedImageView image, unsigned frame, TypedImageView presetMap,
                      CReduceObjectArray& records) override;
  /// Appends a packed frame of the movie's size and type to preset `preset` (0..7) with a
  /// POD row from the frame-information record of the records. False, with nothing
  /// written and the counts unchanged, for a frame that does not fit, a preset the movie
  /// cannot hold, a missing record or a write that falls short.
  bool PutFrame(TypedImageView view, uint8_t preset, CReduceObjectArray& records) override;
  /// Appends an abated frame to preset 0 and its uint8 preset map to the mask file; both
  /// or neither are written.
  bool PutFrame(TypedImageView view, TypedImageView presetMap, CReduceObjectArray& records) override;
  using IImagerFileStream::PutFrame;
  /// Opens (creating on first use) the movie file of `preset` (-1 is 0) of a movie being
  /// written; true when it is open afterwards.
  bool CreatePreset(int preset);

  // ---- merged header keys ------------------------------------------------------------
  /// The merged key `name` for `preset` (-2 the initial preset, -1 the plain key only): the
  /// "<name>_<preset>" form wins over the plain one; "" when absent.
  std::string GetTagValue(const std::string& name, int preset);
  unsigned nTags();
  std::string GetTagValue(unsigned index);
  std::string GetTagName(unsigned index);
  /// Changes the merged list only; no file changes.
  void SetTagValue(const std::string& name, const std::string& value);

  // ---- superframe map and background --------------------------------------------------
  /// Extends the superframe map until it covers global frame `frame`; false in the
  /// column-ordered modes when the tables run out first.
  bool UpdateSFMap(unsigned frame);
  /// Preset `p`'s background, `width() x height()` doubles: "Fix" value, "File" image or 0.
  bool intGetBackground(double* out, int p);

  // ---- POD parameter tables (movie-wide columns) --------------------------------------
  unsigned GetPODColumn(const char* name, int preset);
  unsigned GetPODColumn(unsigned index, int) { return index; }
  unsigned nPODCols(int preset);
  bool GetPODColumnInfo(unsigned column, char** name, char** unit, char** comment, char** type, int preset);
  unsigned AddPODColumn(const char* name, const char* unit, const char* comment, const char* type, int preset);
  int AddPODRow(int preset);
  /// The cell of movie-wide `column` at `row` of preset 0..7, or at global frame `row` for
  /// preset -1; null when there is none. May extend the superframe map.
  const char* GetPODValue(unsigned column, unsigned row, int preset);
  void SetPODValue(unsigned column, unsigned row, const char* text, int preset);
  void SetPODHeader(const char* text) { m_podHeader = text ? text : ""; }
  /// Hands `text` to preset `preset`'s POD output of a movie being written, creating the
  /// preset's files first; false when there is none.
  bool WritePODLine(int preset, const char* text);

 protected:
  void LoadPresetCalibration(int p);
  /// The element size of `m_dataType` in bytes.
  uint32_t ElementSize() const;

  CTagArray m_tags;
  CPODFile m_pod[kPresets];
  std::unique_ptr<IFile> m_presetFile[kPresets];
  // The pending rows `GetFrameDeferred` hands out, kept across frames.
  std::unique_ptr<IPendingFrameRead> m_pendingRows;
  IFileSystem* m_fileSystem = nullptr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_frameCount[kPresets] = {};
  EDataType m_dataType = InvalidDataType;
  EUnit m_baseUnit = COUNTS;
  ETempType m_baseTempType = Celsius;
  CKeloFile m_calFile;
  std::string m_badPixelFile[kPresets];
  std::string m_offsetFile[kPresets];
  std::string m_gainFile[kPresets];
  int32_t m_initialPreset = 0;
  std::string m_path;
  std::string m_presetPath[kPresets];
  std::string m_podPath[kPresets];
  std::string m_includeFile[kPresets];
  double m_coeff[kPresets][kMaxCoefficients] = {};
  double m_tempCoeff[kPresets][kMaxCoefficients] = {};
  int32_t m_polyOrder[kPresets] = {};
  int32_t m_tempPolyOrder[kPresets] = {};
  uint32_t m_dataStart[kPresets] = {};
  std::string m_calFilePath;
  std::string m_incFilePath;
  std::string m_maskPath;
  int32_t m_maskVersion = 0;
  int32_t m_firstSubframe = 0;
  int32_t m_lastSubframe = 3;
  int32_t m_maxSubframe = 3;
  uint32_t m_maskDataStart = 0;
  std::unique_ptr<IFile> m_maskFile;
  CSAFFile m_maskHeader;
  bool m_abated = false;
  bool m_abatedPreset[kPresets] = {};
  int32_t m_writeMode = 0;
  bool m_bigEndian[kPresets] = {};
  bool m_fileSet = false;
  bool m_closeFailed = false;
  bool m_renamePending[kPresets] = {};
  std::string m_newPath[kPresets];
  TPersistedArray<SF_INFO> m_sfInfo;
  uint32_t m_sfMapped[kPresets] = {};
  int32_t m_podFrameColumn[kPresets] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t m_sfNextSlot = 0;
  bool m_podByTime = false;
  std::vector<POD_COL_MAP> m_podColumns;
  std::string m_podHeader;
  std::unique_ptr<IFile> m_podOut[kPresets];
  reduce::CLorvaneFactoryCalReduceObject m_lorvaneCal[kPresets];
  CDateTime m_firstFrameTime;
  CDateTime m_prevFrameTime;
  /// The year of the first frame ("zqxStartYear") and that frame's time without a year,
  /// read at the first frame time asked for; unset when the movie names no year.
  bool m_startYearRead = false;
  std::optional<int16_t> m_startYear;
  CDateTime m_startNoYear;
  reduce::CBrackwellFactoryCalReduceObject m_brackwellCal[kPresets];
  reduce::CCyanelFactoryCalReduceObject m_cyanelCal[kPresets];
  uint16_t m_streamOffset = 0;

 private:
  void MergeHeader(CSAFFile& header, int p);
  void ReadPolynomial(int p, const char* orderKey, const char* coeffKey, int32_t& order, double* coeffs);
  void LoadPresetBackground(int p);
  bool FindPresets(const std::string& path, unsigned openFlags, bool present[kPresets], int& initial);
  bool LoadPreset(int p, const std::string& directory, CSAFFile& include);
  void OpenMask();
  void BuildPODColumnMap();
  void SettleUnits();
  bool ColumnOrderedStep(bool byTime);
  bool ReadPresetFrame(int p, uint32_t k, TypedImageView view);
  // The checks of `GetFrame` before the pixels: the view, the map's entry, the preset's file.
  bool LocateFrame(TypedImageView view, unsigned frame, uint8_t& preset, SF_INFO& item);
  /// The frame's records from row `row` of preset `p`'s table: each column's value with its
  /// class, unit and type.
  void FillFrameRecords(int p, uint32_t row, CReduceObjectArray& records);
  /// A frame's time from its table, with its year when the movie names the first frame's.
  CDateTime FrameTimeWithYear(const CDateTime& noYear);
  void FillCalibrationCells(int p, uint32_t row, CReduceObjectArray& records);
  bool PODAddress(unsigned column, unsigned row, int preset, int& q, unsigned& tableColumn, unsigned& tableRow);
  /// Which factory calibrations some preset carries.
  struct SFactoryKinds {
    bool lorvane = false;
    bool brackwell = false;
    bool cyanel = false;
  };
  void FillSourceInfo(CReduceObjectArray& records);
  void FillCorrection(CReduceObjectArray& records, int p);
  void FillPresetRecords(CReduceObjectArray& records, int p, SFactoryKinds& kinds);
  void FillMergeConfig(CReduceObjectArray& records, const SFactoryKinds& kinds);
  bool MoveFile(const std::string& from, const std::string& to);
  // ---- writing ----
  bool WriteFrame(TypedImageView view, uint8_t preset, CReduceObjectArray& records, const TypedImageView* map);
  bool OpenMaskForWriting();
  void AddPresetKeys(CSAFFile& header, int p, bool final);
  bool WriteBackCreated(bool anyOpen);
  bool ExportCorrectionTables(CReduceObjectArray& records, unsigned createFlags,
                              const reduce::CSourceInfoReduceObject& info, std::vector<std::string>& written);
  bool ExportCalibration(CReduceObjectArray& records, unsigned createFlags,
                         const reduce::CSourceInfoReduceObject& info, std::vector<std::string>& written);
  bool ExportKeloPages(const reduce::CSourceInfoReduceObject& info, std::vector<std::string>& written, bool& exported);
  // ---- write-back ----
  bool RewritePresetHeader(int p, const std::function<void(CSAFFile&)>& change);
  bool IncludeShared(int k);
  bool StoreCorrection(IReduceObject& record);
  bool StoreFOV(IReduceObject& record);
  bool StoreKelo(IReduceObject& record);
  bool StoreWorkspace(IReduceObject& record);
};

/// A background image file: a one-frame SFIMG of the movie's size, read as doubles.
class CBGFile : public CSFMOVImagerFile {
 public:
  CBGFile() = default;
  ~CBGFile() override;
  /// Closes, empties the records and opens `path` as a single file.
  bool Open(IFileSystem* fs, const std::string& path);
  void Close() override;
  /// The frame converted to doubles, through the correction record of its preset when one
  /// was read, limited to 0 .. 2^"ADBits" - 1 when that key is set. False unless the file
  /// holds exactly one frame of `width` x `height`, or when it cannot be read or converted.
  bool GetBackground(double* out, unsigned width, unsigned height);

 private:
  CReduceObjectArray m_records;
};

}  // namespace zvk::file
