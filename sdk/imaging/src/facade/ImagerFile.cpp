// The facade's state: life cycle, stream facts, buffers and their allocation, object
// parameters and the correction switches.

#include "zvk/imaging/ImagerFile.h"

#include <cmath>

#include "ImagerFileData.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using reduce::CCorrectionCfgReduceObject;
using reduce::CCorrectionReduceObject;
using reduce::CObjectParametersReduceObject;
using reduce::CSourceInfoReduceObject;
using reduce::CWorkspaceReduceObject;

namespace {

// Frame buffers are sized from 16-bit extents; a stream that reports more could not be
// read into them.
constexpr unsigned kMaxExtent = 0xFFFF;

}  // namespace

// A missing buffer, or one without memory, becomes an empty view, so fields that `Close` has reset
// can be passed as they are. The extents go to the buffer unchecked here; the caller must give
// ones that match its element count.
TypedImageView ViewOf(const std::shared_ptr<ITypedBuffer>& buffer, uint32_t width, uint32_t height) {
  if (!buffer || buffer->data() == nullptr) return {};
  return buffer->typedImage(width, height);
}

// Gives 0 without a stream and also for extents above 65535. With both sides inside that limit the
// product cannot wrap: 65535 x 65535 = 4294836225 still fits in 32 bits.
uint32_t CImagerFile::SData::pixels() const {
  IImagerFileStream* s = stream();
  if (s == nullptr || s->width() > kMaxExtent || s->height() > kMaxExtent) return 0;
  return s->width() * s->height();
}

// Tries `allocator`, then `allocatorC`, then the library's own function, so a set `allocator`
// hides an `allocatorC`; the two setters therefore clear the other one. May return an empty
// pointer, which `AllocInto` checks.
CImagerFile::SData::TBuffer CImagerFile::SData::Allocate(EDataType type, uint32_t count) const {
  if (allocator) return allocator(type, count);
  if (allocatorC) {
    std::shared_ptr<ITypedBuffer>* cell = allocatorC(type, count);
    if (cell == nullptr) return {};
    TBuffer buffer = *cell;
    // The callback hands over a heap cell that holds the shared pointer. `buffer` has taken its
    // own reference by now, so deleting the cell frees the cell alone and the memory stays alive.
    delete cell;
    return buffer;
  }
  return AllocTypedBuffer(type, count);
}

// A buffer of the right type and count is kept together with its old contents, so repeated calls
// for equal frames allocate nothing and nothing is cleared. On failure `field` ends up empty; the
// earlier buffer is not restored.
bool CImagerFile::SData::AllocInto(TBuffer& field, EDataType type, uint32_t count) const {
  if (field && field->type() == type && field->size() == count) return true;
  // The old buffer is released only after the new one has been made, so for a moment both can take
  // up memory.
  field = Allocate(type, count);
  // A buffer without the memory asked for would be written past its end.
  if (field && (field->type() != type || field->size() != count || (count != 0 && field->data() == nullptr)))
    field.reset();
  return static_cast<bool>(field);
}

// ---- Life cycle ---------------------------------------------------------------------

CImagerFile::CImagerFile() : m_data(std::make_unique<SData>()) {}

CImagerFile::~CImagerFile() { Close(); }

// The factory runs before `Attach` closes the previous recording, so both may be open for a
// moment. A failed open still closes the previous one, since even a null result goes through
// `Attach`.
bool CImagerFile::Open(IFileSystem* fs, const std::string& path, uint32_t flags) {
  return Attach(imagerFileFactory()->OpenImagerFile(fs, path, flags));
}

bool CImagerFile::Open(std::unique_ptr<IFile>&& file, uint32_t flags) {
  return Attach(imagerFileFactory()->OpenImagerFile(std::move(file), flags));
}

// Order matters: clear the old state, take the file, load its records, check them, set defaults,
// apply stored settings, then build the preset list. Each failure ends in `Close`, so a false
// return leaves the facade closed rather than half filled.
bool CImagerFile::Attach(std::shared_ptr<IImagerFile> file) {
  SData& d = *m_data;
  // `file` is held by the parameter, so clearing `d.file` here cannot release the recording that
  // is about to be attached.
  Close();
  d.file = std::move(file);
  d.palette.Default();
  if (!d.file || !d.file->GetReduceObjects(d.reduceObjects)) {
    Close();
    return false;
  }
  const auto cfg = d.reduceObjects.GetCorrectionCfg(true);
  const auto info = d.reduceObjects.GetSourceInfo(false);
  const auto workspace = d.reduceObjects.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  IImagerFileStream* s = d.stream();
  // The extent check has to come before the ROI list gets its size: the narrowing to 16 bits there
  // would turn a width of 65536 into 0.
  if (!info || !cfg || s == nullptr || s->width() > kMaxExtent || s->height() > kMaxExtent) {
    Close();
    return false;
  }
  // Both corrections are switched on with every successful open; a choice made through `EnableNUC`
  // does not carry over to the next recording.
  cfg->applyNUC = true;
  cfg->applyBP = true;
  // Counts of a grayscale detector cannot leave its converter's range; a bit depth that
  // names no range leaves the values unclamped.
  if (IsPixelBaseType(info->pixelType, pixelGrayscale) && info->baseUnit == COUNTS && info->adBits > 0) {
    // The largest count is 2^adBits - 1: 14 bits give the range 0 to 16383.
    cfg->clamp = true;
    cfg->clampMin = 0.0;
    cfg->clampMax = std::pow(2.0, static_cast<double>(info->adBits)) - 1.0;
  } else {
    // Written out rather than left alone, so that a clamp already present in the record does not
    // act on this data.
    cfg->clamp = false;
  }
  d.convertContext.GetUnits(d.supportedUnits);
  d.rois.SetImageSize(static_cast<uint16_t>(width()), static_cast<uint16_t>(height()));
  d.scaler.Reset(dataType());
  // Stored settings come after the palette, ROI size and scaler defaults, which would otherwise
  // overwrite them. The text is also kept in `storedSettings` until `Close`.
  if (workspace) {
    d.storedSettings = workspace->xml;
    d.ApplyStoredSettings(d.storedSettings);
  }
  // All slots start as false, so a slot that the stream does not write counts as unavailable.
  bool available[8] = {};
  if (!s->GetAvailablePresets(Span<bool>(available, 8))) {
    Close();
    return false;
  }
  // Packs the available presets in ascending order: with 0, 2 and 3 available the sequence is 0,
  // 2, 3 and the count 3. The count starts from 0 here because `Close` does not reset it.
  d.presetSequenceCount = 0;
  for (uint32_t p = 0; p < 8; ++p)
    if (available[p]) d.presetSequence[d.presetSequenceCount++] = p;
  // A recording with no available preset is refused, so an open recording has at least one entry
  // in the sequence.
  if (d.presetSequenceCount == 0) {
    Close();
    return false;
  }
  // Conversion starts in the stream's own unit. `baseUnit` and `baseTempType` read stream 0, so
  // this needs `d.file` in place.
  d.convertContext.SetUnit(baseUnit(), baseTempType());
  return true;
}

// Can be called repeatedly or with nothing open; `Attach` and the destructor rely on that. Buffers
// are shared, so a caller that still holds one keeps it alive. The chosen allocators are kept for
// the next recording.
void CImagerFile::Close() {
  SData& d = *m_data;
  d.file.reset();
  d.rois.removeAll();
  d.objectParametersOverridden = false;
  d.scaler.Reset(UInt16);
  d.supportedUnits.clear();
  d.objectParametersOverride.reset();
  d.imageObjectParameters.reset();
  d.unit = UNIT_ERROR;
  d.tempType = TempTypeNone;
  d.workspaceUnit = UNIT_ERROR;
  d.workspaceTempType = TempTypeNone;
  d.reduceObjects.Reset();
  d.original.reset();
  d.nucBuffer.reset();
  d.adjusted.reset();
  d.convertedBuffer.reset();
  d.final.reset();
  for (auto& buffer : d.subframe) buffer.reset();
  d.subframeMap.reset();
  d.status.reset();
  d.scaled.reset();
  d.scaledFormat = InvalidDataType;
  d.unitChosen = false;
  // -1 is the value that `hasFrame` tests for; frame 0 is a valid frame.
  d.frameNumber = -1;
  d.storedSettings.clear();
  d.isothermCapture.clear();
}

bool CImagerFile::isOpen() const { return static_cast<bool>(m_data->file); }

std::shared_ptr<IImagerFile> CImagerFile::file() const { return m_data->file; }

// ---- Stream 0 -------------------------------------------------------------------------

uint32_t CImagerFile::width() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->width() : 0;
}

uint32_t CImagerFile::height() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->height() : 0;
}

uint32_t CImagerFile::numPixels() const { return m_data->pixels(); }

uint32_t CImagerFile::numFrames() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->numFrames() : 0;
}

EDataType CImagerFile::dataType() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->dataType() : InvalidDataType;
}

EUnit CImagerFile::baseUnit() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->baseUnit() : UNIT_ERROR;
}

// Without a stream this gives Celsius, not the `TempTypeNone` that `Close` stores in the facade's
// own fields.
ETempType CImagerFile::baseTempType() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->baseTempType() : Celsius;
}

bool CImagerFile::isAbated() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->IsAbated();
}

bool CImagerFile::isSuperframing() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->IsSuperframing();
}

int CImagerFile::GetPreset(uint32_t frame) const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->GetPreset(frame) : -1;
}

int CImagerFile::initialPreset() const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr ? s->GetInitialPreset() : -1;
}

bool CImagerFile::GetAbatedPresets(Span<bool> presets) const {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->GetAbatedPresets(presets);
}

// The stream gets the facade's own records to work on, so what `objectParameters`, `hasNUC` and
// similar calls report can change after this.
bool CImagerFile::GetReduceObjectsForFrame(uint32_t frame, uint8_t& preset) {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->GetReduceObjectsForFrame(frame, preset, m_data->reduceObjects);
}

// Answers from the source info record, whereas `Attach` asks the stream. Entries past
// `kMaxPresets` are set to false; when there is no record the span is left unwritten.
bool CImagerFile::GetAvailablePresets(Span<bool> presets) {
  const auto info = m_data->reduceObjects.GetSourceInfo(false);
  if (!info) return false;
  for (size_t i = 0; i < presets.size(); ++i)
    presets[i] = i < CSourceInfoReduceObject::kMaxPresets && info->presets[i].available;
  return true;
}

uint32_t CImagerFile::numPresets() {
  const auto info = m_data->reduceObjects.GetSourceInfo(false);
  if (!info) return 0;
  uint32_t count = 0;
  for (const auto& slot : info->presets) count += slot.available ? 1 : 0;
  return count;
}

// ---- Raw reads -----------------------------------------------------------------------

bool CImagerFile::GetFrame(uint32_t frame, TypedImageView view, uint8_t& preset) {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->GetFrame(view, frame, preset, m_data->reduceObjects);
}

// The argument types pick the stream call: a preset byte reads a single frame, a preset map an
// abated one, a span of views a superframe. None of the three updates the facade's buffers,
// `preset` or `frameNumber`.
bool CImagerFile::GetFrame(uint32_t frame, TypedImageView view, TypedImageView presetMap) {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->GetAbatedFrame(view, frame, presetMap, m_data->reduceObjects);
}

bool CImagerFile::GetFrame(uint32_t frame, Span<TypedImageView> views, Span<bool> valid) {
  IImagerFileStream* s = m_data->stream();
  return s != nullptr && s->GetSuperframe(views, frame, valid, m_data->reduceObjects);
}

// ---- Members and buffers ---------------------------------------------------------------

reduce::CReduceObjectArray& CImagerFile::reduceObjects() { return m_data->reduceObjects; }
reduce::CConvertContext& CImagerFile::convertContext() { return m_data->convertContext; }
reduce::CRoiList& CImagerFile::rois() { return m_data->rois; }
reduce::CPalette& CImagerFile::palette() { return m_data->palette; }
reduce::CScaler& CImagerFile::scaler() { return m_data->scaler; }
// The returned pointer shares the live buffer. `AllocInto` reuses it while type and size stay the
// same, so a caller that needs a lasting snapshot must copy the values.
std::shared_ptr<ITypedBuffer> CImagerFile::original() const { return m_data->original; }
std::shared_ptr<ITypedBuffer> CImagerFile::adjusted() const { return m_data->adjusted; }
std::shared_ptr<ITypedBuffer> CImagerFile::final() const { return m_data->final; }
std::shared_ptr<ITypedBuffer> CImagerFile::status() const { return m_data->status; }
std::shared_ptr<ITypedBuffer> CImagerFile::subframeMap() const { return m_data->subframeMap; }
std::shared_ptr<ITypedBuffer> CImagerFile::scaled() const { return m_data->scaled; }

// There are eight subframe slots; a higher index gives null here and false from `subframeValid`.
std::shared_ptr<ITypedBuffer> CImagerFile::subframe(uint32_t i) const {
  return i < 8 ? m_data->subframe[i] : nullptr;
}

bool CImagerFile::subframeValid(uint32_t i) const { return i < 8 && m_data->subframeValid[i]; }
uint8_t CImagerFile::preset() const { return m_data->preset; }
int32_t CImagerFile::frameNumber() const { return m_data->frameNumber; }
bool CImagerFile::hasFrame() const { return m_data->frameNumber != -1; }
bool CImagerFile::isSuperframe() const { return m_data->isSuperframe; }
EDataType CImagerFile::scaledFormat() const { return m_data->scaledFormat; }

// ---- Allocation ------------------------------------------------------------------------

void CImagerFile::setAllocator(TAllocator f) {
  // An empty function selects the default allocator. Buffers already allocated stay in use until
  // their type or count changes or the recording is closed.
  m_data->allocator = f ? std::move(f) : TAllocator(&AllocTypedBuffer);
  m_data->allocatorC = nullptr;
}

void CImagerFile::setAllocatorC(TAllocatorC f) {
  if (f) {
    m_data->allocatorC = std::move(f);
    // Must be cleared, because `Allocate` would otherwise prefer it and never reach the callback
    // just set.
    m_data->allocator = nullptr;
  } else {
    m_data->allocatorC = nullptr;
    m_data->allocator = &AllocTypedBuffer;
  }
}

bool CImagerFile::AllocOriginal(EDataType type, uint32_t count) {
  return m_data->AllocInto(m_data->original, type, count);
}

bool CImagerFile::AllocNUCed(EDataType type, uint32_t count) {
  return m_data->AllocInto(m_data->nucBuffer, type, count);
}

// Sizes `convertedBuffer`; the pointer that `final` returns is a separate field and is not changed
// here.
bool CImagerFile::AllocFinal(EDataType type, uint32_t count) {
  return m_data->AllocInto(m_data->convertedBuffer, type, count);
}

// The type is fixed to bytes because stages such as `GetSegmentation` refuse a status view of
// another type.
bool CImagerFile::AllocStatus(uint32_t count) { return m_data->AllocInto(m_data->status, UInt8, count); }

bool CImagerFile::AllocPresetMap(uint32_t count) { return m_data->AllocInto(m_data->subframeMap, UInt8, count); }

bool CImagerFile::AllocSubframes(EDataType type, uint32_t count) {
  bool all = true;
  // The call stands before `&& all` so that every subframe is attempted even after one has failed;
  // the other order would skip the rest.
  for (auto& buffer : m_data->subframe) all = m_data->AllocInto(buffer, type, count) && all;
  return all;
}

// ---- Object parameters -------------------------------------------------------------------

void CImagerFile::setObjectParameters(std::shared_ptr<CObjectParametersReduceObject> override) {
  // The flag is taken before the move, which empties `override`. A null pointer switches the
  // override off. The recording's records stay as they are until `OverrideObjectParameters` is
  // called.
  m_data->objectParametersOverridden = static_cast<bool>(override);
  m_data->objectParametersOverride = std::move(override);
}

bool CImagerFile::objectParametersOverridden() const { return m_data->objectParametersOverridden; }

// Puts the override into the records and passes `savedObjectParameters` along to receive the
// previous values, which `DefaultObjectParameters` later hands back. False, with the records
// untouched, when no override is active.
bool CImagerFile::OverrideObjectParameters() {
  SData& d = *m_data;
  if (!d.objectParametersOverridden || !d.objectParametersOverride) return false;
  reduce::CConvertContext::OverrideObjectParameters(d.reduceObjects, *d.objectParametersOverride,
                                                    d.savedObjectParameters);
  return true;
}

void CImagerFile::DefaultObjectParameters() {
  // Only the flag is cleared and the override object stays stored. Since the readers test both, it
  // has no effect until `setObjectParameters` is called again.
  m_data->objectParametersOverridden = false;
  reduce::CConvertContext::RestoreObjectParameters(m_data->reduceObjects, m_data->savedObjectParameters);
}

// Returns a duplicate, so edits to it reach neither the override nor the records. `create` counts
// only when no override is active. Null when there is no record or it cannot be duplicated.
std::shared_ptr<CObjectParametersReduceObject> CImagerFile::objectParameters(bool create) {
  SData& d = *m_data;
  if (d.objectParametersOverridden && d.objectParametersOverride) {
    auto copy = std::dynamic_pointer_cast<CObjectParametersReduceObject>(d.objectParametersOverride->Duplicate());
    if (!copy) return nullptr;
    const float estimate = copy->estAtmosphericTransmission;
    // A NaN estimate is no transmission: the copy keeps the value it has. Said in the
    // log, since the caller sees a number that is not the estimate it set.
    if (std::isnan(estimate)) {
      logger().WriteLine(Format("CImagerFile::objectParameters: the estimated atmospheric transmission is not a "
                                "number; the atmospheric transmission keeps {}",
                                copy->atmosphericTransmission));
      return copy;
    }
    // An estimate of 0 means none was given. An estimate of 0.9 becomes the transmission; with 0
    // and a recording value of 0.8 the copy gets 0.8; with 0 and no record it keeps the override's
    // own value.
    if (estimate != 0.0f) {
      copy->atmosphericTransmission = estimate;
    } else if (const auto own = d.reduceObjects.GetObjectParameters(false)) {
      copy->atmosphericTransmission = own->atmosphericTransmission;
    }
    return copy;
  }
  const auto own = d.reduceObjects.GetObjectParameters(create);
  if (!own) return nullptr;
  return std::dynamic_pointer_cast<CObjectParametersReduceObject>(own->Duplicate());
}

// Unlike `objectParameters`, this shares the stored object itself, so a change made through the
// pointer is seen by the facade.
std::shared_ptr<CObjectParametersReduceObject> CImagerFile::imageObjectParameters() const {
  return m_data->imageObjectParameters;
}

bool CImagerFile::canChangeObjectParameters() { return m_data->convertContext.canChangeObjectParameters(); }

// ---- Correction ----------------------------------------------------------------------------

bool CImagerFile::EnableNUC(bool nuc, bool badPixels) {
  const auto cfg = m_data->reduceObjects.GetCorrectionCfg(true);
  if (!cfg) return false;
  cfg->applyNUC = nuc;
  cfg->applyBP = badPixels;
  return true;
}

namespace {

// One matching bit in one of the eight presets is enough: `hasNUC` passes gains and offsets
// together and is true when either table exists. The lookup passes false so that a query does not
// ask for missing records to be created.
bool AnyCorrectionHas(reduce::CReduceObjectArray& records, uint8_t tables) {
  for (uint8_t p = 0; p < 8; ++p) {
    const auto correction = records.GetCorrection(p, false);
    if (correction && (correction->tables & tables) != 0) return true;
  }
  return false;
}

}  // namespace

// Tells whether tables are present, not whether they are applied; that is `applyNUC`, set by
// `EnableNUC`.
bool CImagerFile::hasNUC() {
  return AnyCorrectionHas(m_data->reduceObjects,
                          CCorrectionReduceObject::TABLE_GAINS | CCorrectionReduceObject::TABLE_OFFSETS);
}

bool CImagerFile::hasBP() {
  return AnyCorrectionHas(m_data->reduceObjects, CCorrectionReduceObject::TABLE_BADPIXELS);
}

// ---- Extraction --------------------------------------------------------------------------

bool CImagerFile::Extract(IFileSystem* fs, std::string path, IImagerFile::SExtractOptions& options) {
  // Goes straight to the file: the facade's unit, object parameter override and buffers are not
  // passed on. False when nothing is open.
  return m_data->file && m_data->file->Extract(fs, std::move(path), options);
}

bool CImagerFile::Extract(IFile* file, IImagerFile::SExtractOptions& options) {
  return m_data->file && m_data->file->Extract(file, options);
}

}  // namespace zvk::file
