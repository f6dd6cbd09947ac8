#pragma once
/// \file
/// `CImagerFile`: a self-contained document over one recording. It opens the recording
/// through the format registry, owns its records, a conversion context, the buffers of the
/// current frame, a ROI list, a display scaler and a palette, and turns each frame it reads
/// into a corrected image, an image in the chosen output unit with one status byte per
/// pixel, ROI and isotherm statistics and, on request, a palette-rendered image. The steps
/// follow the document pipeline's order (read, override object parameters, correct, merge,
/// convert, measure, render), so both give the same values.
///
/// Stream 0 of the recording only. One thread at a time; the facade starts no thread and
/// takes no lock. Every failure is a false result; the one line it writes to the process
/// log is for an override whose estimated transmission is not a number.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/TypedBuffer.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/imaging/Scaler.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::file {

class CImagerFile {
 public:
  /// Allocates every facade buffer: element type and element count in, a shared buffer
  /// out (empty when it cannot).
  using TAllocator = std::function<std::shared_ptr<ITypedBuffer>(EDataType, uint32_t)>;
  /// The allocator of the flat C interface: it returns a heap cell holding one shared
  /// reference (the handle of zvk/TypedBufferC.h); the facade copies the reference and
  /// deletes the cell. A null cell counts as an empty buffer.
  using TAllocatorC = std::function<std::shared_ptr<ITypedBuffer>*(EDataType, uint32_t)>;

  /// A closed document: no recording, default palette, the whole-image ROI only.
  CImagerFile();
  /// Closes first; buffers handed out stay valid.
  ~CImagerFile();
  CImagerFile(const CImagerFile&) = delete;
  CImagerFile& operator=(const CImagerFile&) = delete;
  CImagerFile(CImagerFile&&) = delete;
  CImagerFile& operator=(CImagerFile&&) = delete;

  // ---- Life cycle -------------------------------------------------------------------

  /// Opens the recording through the registry (flags pass through unchanged) and attaches
  /// whatever it gave, also nothing; `Attach`'s result.
  bool Open(IFileSystem* fs, const std::string& path, uint32_t flags);
  bool Open(std::unique_ptr<IFile>&& file, uint32_t flags);
  /// Makes an open recording the document: reads its records, switches correction on
  /// (with clamping to the detector range for 16-bit grayscale counts), lists its units,
  /// sizes the ROI list, applies the view settings stored in its workspace record and
  /// builds the preset sequence. False, and closed, when the records cannot be read, there
  /// is no source information, stream 0 is larger than 65535 x 65535 or it lists no
  /// available preset.
  bool Attach(std::shared_ptr<IImagerFile> file);
  /// Releases the recording, its records and the facade's references to every buffer;
  /// ROIs (but the whole-image one), the override, units and stored text are dropped.
  void Close();
  bool isOpen() const;
  std::shared_ptr<IImagerFile> file() const;

  // ---- Stream 0 (the value in brackets when closed) ----------------------------------

  uint32_t width() const;              ///< [0]
  uint32_t height() const;             ///< [0]
  uint32_t numPixels() const;          ///< width x height [0]
  uint32_t numFrames() const;          ///< [0]
  EDataType dataType() const;          ///< [14]
  EUnit baseUnit() const;              ///< [12]
  ETempType baseTempType() const;      ///< [0]
  bool isAbated() const;               ///< [false]
  bool isSuperframing() const;         ///< [false]
  int GetPreset(uint32_t frame) const; ///< [-1]
  int initialPreset() const;           ///< [-1]
  bool GetAbatedPresets(Span<bool> presets) const;  ///< [false]
  /// The records of `frame` into `reduceObjects()`, without pixels. [false]
  bool GetReduceObjectsForFrame(uint32_t frame, uint8_t& preset);

  /// The source information's preset flags into the first min(n, 8) entries, false into
  /// the rest; false without source information.
  bool GetAvailablePresets(Span<bool> presets);
  /// The presets the source information marks available; 0 without it.
  uint32_t numPresets();

  // ---- Raw reads into the caller's views (no facade state changes; false when closed) --

  bool GetFrame(uint32_t frame, TypedImageView view, uint8_t& preset);
  /// An abated frame with its per-pixel preset map.
  bool GetFrame(uint32_t frame, TypedImageView view, TypedImageView presetMap);
  /// A superframe: `views` and `valid` indexed by preset.
  bool GetFrame(uint32_t frame, Span<TypedImageView> views, Span<bool> valid);

  // ---- Members and buffers -----------------------------------------------------------

  reduce::CReduceObjectArray& reduceObjects();
  reduce::CConvertContext& convertContext();
  reduce::CRoiList& rois();
  reduce::CPalette& palette();
  reduce::CScaler& scaler();
  /// The frame as read, in the stream's element type.
  std::shared_ptr<ITypedBuffer> original() const;
  /// The corrected frame: the same buffer as `original()` unless a correction ran.
  std::shared_ptr<ITypedBuffer> adjusted() const;
  /// The frame in the output unit: the same buffer as `adjusted()` without conversion,
  /// else 32-bit float.
  std::shared_ptr<ITypedBuffer> final() const;
  /// One status byte per pixel (all 0 without conversion).
  std::shared_ptr<ITypedBuffer> status() const;
  /// One preset byte per pixel of an abated frame or merged superframe.
  std::shared_ptr<ITypedBuffer> subframeMap() const;
  std::shared_ptr<ITypedBuffer> scaled() const;
  /// Empty for i above 7.
  std::shared_ptr<ITypedBuffer> subframe(uint32_t i) const;
  /// False for i above 7.
  bool subframeValid(uint32_t i) const;
  uint8_t preset() const;
  int32_t frameNumber() const;
  bool hasFrame() const;
  bool isSuperframe() const;
  EDataType scaledFormat() const;

  // ---- Allocation ----------------------------------------------------------------------

  /// `f`, or `AllocTypedBuffer` when null; drops the C allocator.
  void setAllocator(TAllocator f);
  /// With `f`: the C allocator, the plain one dropped. Null: back to `AllocTypedBuffer`.
  void setAllocatorC(TAllocatorC f);
  /// Each keeps its buffer when type and count are unchanged, else allocates a new one
  /// (references handed out keep the old); true when the field holds a buffer afterwards.
  bool AllocOriginal(EDataType type, uint32_t count);
  bool AllocNUCed(EDataType type, uint32_t count);
  bool AllocFinal(EDataType type, uint32_t count);
  bool AllocStatus(uint32_t count);
  bool AllocPresetMap(uint32_t count);
  /// True only when all eight subframe buffers are held.
  bool AllocSubframes(EDataType type, uint32_t count);

  // ---- Object parameters -----------------------------------------------------------

  /// Stores the caller's override (null: none); applied at the next read or update.
  void setObjectParameters(std::shared_ptr<reduce::CObjectParametersReduceObject> override);
  bool objectParametersOverridden() const;
  /// Puts the override into the recording's record now; false when not overridden.
  bool OverrideObjectParameters();
  /// Drops the override and puts the recording's own values back.
  void DefaultObjectParameters();
  /// A copy of the parameters in use: the override (its atmospheric transmission from
  /// its estimate when that is set, else from the recording; a NaN estimate leaves the
  /// override's own transmission and is logged), or the recording's record (created when
  /// `create`); empty when there is none.
  std::shared_ptr<reduce::CObjectParametersReduceObject> objectParameters(bool create = false);
  /// The object-parameters record in effect for the current frame.
  std::shared_ptr<reduce::CObjectParametersReduceObject> imageObjectParameters() const;
  bool canChangeObjectParameters();

  // ---- Correction --------------------------------------------------------------------

  /// Switches gain/offset and bad-pixel correction; the current frame is not redone
  /// (follow with `UpdateFrame`).
  bool EnableNUC(bool nuc, bool badPixels);
  /// Some preset has gain or offset tables.
  bool hasNUC();
  /// Some preset has a bad-pixel map.
  bool hasBP();

  // ---- Extraction (false when closed) -------------------------------------------------

  bool Extract(IFileSystem* fs, std::string path, IImagerFile::SExtractOptions& options);
  bool Extract(IFile* file, IImagerFile::SExtractOptions& options);

  // ---- Navigation --------------------------------------------------------------------
  // `filter`: -1 every frame; -2 whole superframes; -3 frames where the complete preset
  // sequence starts; 0 and above frames of that preset. A search examines at most
  // maxTries + 1 candidates; out of budget it is false with `atEnd` false and `frame` the
  // next candidate; running past either end is false with `atEnd` true. No frame is read.

  bool FirstFrame(int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries);
  bool LastFrame(int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries);
  bool NextFrame(uint32_t current, int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries);
  bool PreviousFrame(uint32_t current, int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries);
  /// The qualifying frame nearest to `target` (the earlier one on equal distance).
  bool NearestFrame(uint32_t target, int32_t filter, uint32_t& frame, uint32_t maxTries);

  // ---- Frames ----------------------------------------------------------------------------

  /// Reads a plain or abated frame and reduces it: correction, conversion, the ROIs (when
  /// `updateRois`) and the rendered output. A failed read keeps `frameNumber()`; the
  /// buffers may hold parts of it.
  bool GetFrame(uint32_t frame, bool updateRois);
  /// Reads and merges the superframe the stream assembles for `frame`, then reduces it.
  bool GetSuperframe(uint32_t frame, bool updateRois);
  /// Reduces the frame held again after a change of unit, parameters or correction.
  bool UpdateFrame(bool updateRois);
  /// 1 palette indexes, 10 RGB24, 12 RGBA32 or 14 (off); other types are ignored.
  void setScaledFormat(EDataType type);
  void UpdateScaled();
  /// Renders into the caller's view of the frame's size (types 1, 5, 10 and 12).
  void UpdateScaled(TypedImageView target);

  // ---- ROI and isotherm statistics -----------------------------------------------------

  /// Entry 0 first (isotherms take their band from its range), then every ROI's data and
  /// statistics.
  void UpdateRois();
  /// Entries `first` onwards only, as UpdateRois measures them (entry 0 first when `first`
  /// is 0); isotherms among them take their band from entry 0's statistics as they stand.
  void UpdateRois(uint32_t first);
  void UpdateRoi(uint32_t index);
  void UpdateRoiData(uint32_t index);
  void UpdateRoiStats(uint32_t index);
  void UpdateIsothermData(uint32_t index);
  void UpdateIsothermStats(uint32_t index);

  // ---- Units -----------------------------------------------------------------------------

  /// The chosen unit, else the recording's base unit; 12 and 4 without source information.
  void GetUnit(EUnit& unit, ETempType& tempType);
  EUnit unit();
  ETempType tempType();
  bool GetUnits(std::vector<EUnit>& units) const;
  uint32_t numSupportedUnits() const;
  /// 12 when out of range.
  EUnit supportedUnit(uint32_t index) const;
  bool HasUnit(EUnit unit) const;
  /// The stored view settings name a unit; the facade never applies it itself.
  bool hasWorkspaceUnit() const;
  EUnit workspaceUnit();
  ETempType workspaceTempType();
  /// Switches the output unit, carrying tracked isotherm bands over through the base
  /// unit; the frame is not redone. False, unchanged, when no converter offers it.
  bool SetUnit(EUnit unit, ETempType tempType);
  void PreChangeUnit(reduce::EIsothermUnit from);
  void PostChangeUnit(reduce::EIsothermUnit to);
  /// Settles bands of stored isotherms that are missing in the current unit (run after
  /// the first frame of each opening).
  void CheckInitialUnit();

  // ---- Stored view settings ------------------------------------------------------------

  /// Writes unit, override, scaling, ROIs and palette into the workspace record (created
  /// when missing), leaving every other element of its text alone. False, unchanged, when
  /// the stored text cannot be read.
  bool SaveWorkspaceToReduceObject();
  /// The same, then writes the record into the recording when its text changed since it
  /// was last read or written.
  bool SaveWorkspace();

  struct SData;

 private:
  std::unique_ptr<SData> m_data;
};

}  // namespace zvk::file
