/*
 * Takes pixel values from the recording's base unit to the requested unit: correction with gains,
 * offsets and a bad-pixel map, merging of several presets into one frame, then conversion. SetUnit
 * chooses the converter, and Update caches the enabled presets, both configurations and the
 * correction records. The correction and merge calls work from that cache, so a record replaced in
 * the reduce objects is not seen until the next Update. A null m_converter means that values are
 * already in the wanted unit, and the conversions then copy them. Object parameter overrides act
 * directly on the recording's record and need a matching restore.
 */
#include "zvk/reduce/ConvertContext.h"

#include <cstring>

#include "zvk/ConvertArray.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/ApplyNUC.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/SubArray.h"
#include "../common/Parallel.h"

namespace zvk::reduce {

bool IsTemperatureUnit(EUnit unit) { return unit == TEMPERATURE_USER || unit == TEMPERATURE_FACTORY; }

CConvertContext::CConvertContext() = default;
CConvertContext::~CConvertContext() = default;

// The new converter has only been through Init when this returns; the enabled presets reach it
// with the next Update. On failure the previous unit, scale and converter stay in force.
bool CConvertContext::SetUnit(EUnit unit, ETempType tempType) {
  if (m_reduceObjs == nullptr) return false;
  const auto info = m_reduceObjs->GetSourceInfo(false);
  if (!info) return false;
  // The scale counts only for temperature units: a base in counts needs no converter whatever
  // tempType says, while a temperature base requested in another scale still needs one.
  if (unit == info->baseUnit && (!IsTemperatureUnit(unit) || tempType == info->baseTempType)) {
    m_converter.reset();
    m_unit = unit;
    m_tempType = tempType;
    return true;
  }
  std::shared_ptr<IConverter> converter = converterFactory()->ConverterForUnit(*m_reduceObjs, unit);
  if (!converter) {
    logger().WriteLine(Format("CConvertContext::SetUnit: no converter offers unit {}", static_cast<uint32_t>(unit)));
    return false;
  }
  if (!converter->Init(info->baseUnit, info->baseTempType, *m_reduceObjs, unit, tempType, 0)) {
    logger().WriteLine(Format("CConvertContext::SetUnit: {} cannot convert to unit {}", converter->name(),
                              static_cast<uint32_t>(unit)));
    return false;
  }
  // Swapped only now, so a failure keeps the converter that matches unit().
  m_converter = std::move(converter);
  m_unit = unit;
  m_tempType = tempType;
  return true;
}

void CConvertContext::LogMapEntriesOutside(unsigned int count) {
  if (count != 0)
    logger().WriteLine(Format("CConvertContext::ApplyNUC: {} bad-pixel map entries name no pixel; those pixels "
                              "were corrected in place",
                              count));
}

// Returns false when no preset is enabled, but by then the cached state has already been replaced
// and m_activePreset is 0. Failures of the first two checks leave the state untouched.
bool CConvertContext::Update(bool* presets, uint8_t count, uint32_t passThrough) {
  if (m_reduceObjs == nullptr || count > 8 || (count > 0 && presets == nullptr)) return false;
  if (!m_reduceObjs->GetSourceInfo(false)) return false;
  int enabledCount = 0;
  for (uint8_t i = 0; i < 8; ++i) {
    // The test of i against count comes first, so presets is never read past its count entries;
    // the remaining slots become false.
    m_presetEnabled[i] = i < count && presets[i];
    if (m_presetEnabled[i]) ++enabledCount;
  }
  if (enabledCount >= 2) m_superframe = true;
  m_numPresets = count;
  m_abateCfg = m_reduceObjs->GetAbateCfg(true);
  m_correctionCfg = m_reduceObjs->GetCorrectionCfg(true);
  // Fetched for all eight slots, enabled or not. A slot may stay null, which TablesOf takes as
  // nothing to correct.
  for (uint8_t i = 0; i < 8; ++i) m_corrections[i] = m_reduceObjs->GetCorrection(i, false);
  m_activePreset = 0;
  bool any = false;
  // The lowest enabled preset becomes the active one, whose tables ApplyNUC uses: with presets
  // false, false, true, true it is 2.
  for (uint8_t i = 0; i < 8 && !any; ++i)
    if (m_presetEnabled[i]) m_activePreset = i, any = true;
  if (!any) return false;
  if (m_converter) return m_converter->Update(*m_reduceObjs, m_presetEnabled, m_numPresets, passThrough);
  return true;
}

// Looks at every enabled preset, whereas ApplyNUC corrects with the active one alone. Table sizes
// are not checked here, so a true answer can still end in TablesOf leaving apply false.
bool CConvertContext::needToApplyNUC() {
  if (!m_correctionCfg || (!m_correctionCfg->applyNUC && !m_correctionCfg->applyBP)) return false;
  for (int i = 0; i < 8; ++i)
    if (m_presetEnabled[i] && m_corrections[i]) return true;
  return false;
}

// Gives two separate answers. The return value is false only when tables exist but do not fit n
// pixels; tables.apply says whether to correct at all. A preset without a record therefore returns
// true with apply false.
bool CConvertContext::TablesOf(uint8_t preset, uint32_t n, STables& tables) const {
  tables = {};
  const auto& rec = m_corrections[preset];
  if (!m_correctionCfg || !rec) return true;
  const bool useNUC = m_correctionCfg->applyNUC;
  const bool useBP = m_correctionCfg->applyBP;
  if (!useNUC && !useBP) return true;
  // With only bad-pixel replacement on and an empty map there is no table to read, so the geometry
  // does not matter and no misfit is logged.
  if (!useNUC && rec->badPixelMap.empty()) return true;
  if (!rec->CoversPixels(n)) {
    // Tables of another geometry would be read past their end.
    logger().WriteLine(Format("CConvertContext: correction of preset {} is {} x {}, the frame has {} pixels; not applied",
                              preset, rec->width, rec->height, n));
    return false;
  }
  if (useNUC) {
    if (!rec->gains.empty()) tables.gains = rec->gains.data();
    if (!rec->offsets.empty()) tables.offsets = rec->offsets.data();
  }
  if (useBP && !rec->badPixelMap.empty()) tables.map = rec->badPixelMap.data();
  // Set even if all three pointers stayed null, as with applyNUC on and empty gains and offsets.
  // The frame then still goes through the kernel with the clamp settings, and its result is in
  // dst.
  tables.apply = true;
  return true;
}

// Tells the caller through result where the valid pixels are: in src when nothing was applied, in
// dst otherwise. Continue with result, not with dst.
bool CConvertContext::ApplyNUC(STypedData src, STypedData dst, uint32_t n, STypedData& result) {
  if (!m_correctionCfg) return false;
  STables t;
  const bool fits = TablesOf(m_activePreset, n, t);
  if (!t.apply) {
    result = src;
    return fits;
  }
  const unsigned int outside = reduce::ApplyNUC(dst, src, n, t.gains, t.offsets, t.map, m_correctionCfg->clamp,
                                                m_correctionCfg->clampMin, m_correctionCfg->clampMax);
  LogMapEntriesOutside(outside);
  result = dst;
  // A false here does not mean that dst is unwritten: the frame was corrected, but some map
  // entries named no pixel.
  return outside == 0;
}

bool CConvertContext::ApplyNUC(STypedData src, STypedData dst, uint32_t n) {
  STypedData result;
  // Tested before the call because the other overload returns without filling result when there is
  // no configuration.
  if (!m_correctionCfg) return false;
  const bool ok = ApplyNUC(src, dst, n, result);
  // A result equal to src means no correction took place, so the values are copied to keep the
  // promise that dst holds the frame. For a frame handled in place there is nothing to copy.
  if (result.data == src.data && result.type == src.type && src.data != dst.data) ConvertArray(dst, src, n);
  return ok;
}

// Merges the frames of the enabled presets into out, correcting each with its own tables;
// presetMap receives the merge's per-pixel preset choice. frames must have at least m_numPresets
// entries, and the enabled ones must share out's type.
bool CConvertContext::Abate(const STypedData* frames, uint32_t n, STypedData out, uint8_t* presetMap) {
  if (frames == nullptr || presetMap == nullptr) return false;
  for (uint8_t i = 0; i < m_numPresets; ++i)
    if (m_presetEnabled[i] && frames[i].type != out.type) return false;
  if (!m_abateCfg || !m_correctionCfg) return false;
  float* gains[8] = {};
  short* offsets[8] = {};
  uint32_t* maps[8] = {};
  void* data[8] = {};
  for (uint8_t p = 0; p < 8; ++p) {
    STables t;
    // A preset whose tables do not fit the frame is merged uncorrected (logged).
    TablesOf(p, n, t);
    gains[p] = const_cast<float*>(t.gains);
    offsets[p] = const_cast<short*>(t.offsets);
    maps[p] = const_cast<uint32_t*>(t.map);
    // frames is read only below m_numPresets; the pointers of later slots stay null.
    if (p < m_numPresets) data[p] = frames[p].data;
  }
  const CAbateCfgReduceObject& cfg = *m_abateCfg;
  const CCorrectionCfgReduceObject& cc = *m_correctionCfg;
  if (out.type != UInt16 && out.type != Flt32) return false;
  return reduce::Abate(out.type, data, n, out.data, presetMap, m_presetEnabled,
                       const_cast<uint8_t*>(cfg.presetOrder), const_cast<uint16_t*>(cfg.lowThresholds),
                       const_cast<uint16_t*>(cfg.highThresholds), cfg.mode, gains, offsets, maps, cc.clamp,
                       cc.clampMin, cc.clampMax);
}

bool CConvertContext::Convert(STypedData src, STypedData dst, uint8_t* status, uint32_t n) {
  if (m_converter) return m_converter->BaseToOutput(src, dst, status, n);
  // Null data cannot be advanced to the start of a range, so this case goes to ConvertArray as one
  // call, ahead of the pointer arithmetic below.
  if (src.data == nullptr || dst.data == nullptr) {
    ConvertArray(dst, src, n);
    if (status != nullptr && n != 0) std::memset(status, 0, n);
    return true;
  }
  // The pass-through runs on every frame shown in the base unit: spread it like the kernels.
  const size_t srcWidth = DataTypeWidth(src.type);
  const size_t dstWidth = DataTypeWidth(dst.type);
  // Compared in bytes, since the two types may differ in width: 1000 pixels from UInt16 to Flt32
  // read 2000 bytes and write 4000.
  if (Overlaps(src.data, n * srcWidth, dst.data, n * dstWidth)) {
    // Ranges converted at once could overwrite source values other ranges still need.
    ConvertArray(dst, src, n);
    if (status != nullptr && n != 0) std::memset(status, 0, n);
    return true;
  }
  ForEachRange(n, [&](size_t begin, size_t end) {
    const STypedData from{static_cast<uint8_t*>(src.data) + begin * srcWidth, src.type};
    const STypedData to{static_cast<uint8_t*>(dst.data) + begin * dstWidth, dst.type};
    ConvertArray(to, from, static_cast<uint32_t>(end - begin));
    if (status != nullptr) std::memset(status + begin, 0, end - begin);
  });
  return true;
}

// The preset map matters only to a converter, which may treat pixels of different presets
// differently; a copy is the same for all of them.
bool CConvertContext::Convert(STypedData src, const uint8_t* presetMap, STypedData dst, uint8_t* status, uint32_t n) {
  if (m_converter) return m_converter->BaseToOutput(src, presetMap, dst, status, n);
  return Convert(src, dst, status, n);
}

bool CConvertContext::Convert(STypedData src, const uint32_t* indices, uint32_t count, STypedData dst,
                              uint8_t* status) {
  if (m_converter) return m_converter->BaseToOutput(src, indices, count, dst, status);
  if (!ConvertSubArray(src, dst, status, indices, count)) return false;
  // Cleared only after the copy succeeded, and by count, not by frame size: status has one entry
  // for each index.
  if (status != nullptr && count != 0) std::memset(status, 0, count);
  return true;
}

bool CConvertContext::Convert(STypedData src, const uint8_t* presetMap, const uint32_t* indices, uint32_t count,
                              STypedData dst, uint8_t* status) {
  if (m_converter) return m_converter->BaseToOutput(src, presetMap, indices, count, dst, status);
  return ConvertSubArray(src, dst, status, indices, count);
}

bool CConvertContext::Convert(float in, float& out, uint8_t& status, uint8_t preset) {
  if (m_converter) return m_converter->BaseToOutput(in, out, status, preset);
  out = in;
  status = 0;
  return true;
}

bool CConvertContext::ConvertBack(float in, float& out, uint8_t& status, uint8_t preset) {
  if (m_converter) return m_converter->OutputToBase(in, out, status, preset);
  out = in;
  status = 0;
  return true;
}

bool CConvertContext::GetUnits(std::vector<EUnit>& units) {
  if (m_reduceObjs == nullptr) return false;
  return converterFactory()->GetSupportedUnits(units, *m_reduceObjs);
}

EIsothermUnit CConvertContext::isoUnit() const { return DataUnitToIsothermUnit(m_unit, m_tempType); }

// Read from the source info on each call, not from the state that Update caches, so it is valid
// before the first Update.
EUnit CConvertContext::baseUnit() const {
  if (m_reduceObjs == nullptr) return UNIT_ERROR;
  const auto info = m_reduceObjs->GetSourceInfo(false);
  return info ? info->baseUnit : UNIT_ERROR;
}

ETempType CConvertContext::baseTempType() const {
  if (m_reduceObjs == nullptr) return TempTypeNone;
  const auto info = m_reduceObjs->GetSourceInfo(false);
  return info ? info->baseTempType : TempTypeNone;
}

bool CConvertContext::canChangeObjectParameters() {
  return m_converter ? m_converter->canChangeObjectParameters() : false;
}

bool CConvertContext::PushObjectParameters(CObjectParametersReduceObject* params) {
  return m_converter ? m_converter->PushObjectParameters(params) : false;
}

bool CConvertContext::PopObjectParameters() { return m_converter ? m_converter->PopObjectParameters() : false; }

// Without a converter the value carries no hint of its preset, so the active one is the answer.
uint8_t CConvertContext::GuessPresetFromOutput(float value) {
  return m_converter ? m_converter->GuessPresetFromOutput(value) : m_activePreset;
}

bool CConvertContext::isReversable() { return m_converter ? m_converter->isReversable() : true; }

namespace {

// The eight scene values an override replaces (not `atmosphericTransmission` nor the flags).
void CopySceneValues(const CObjectParametersReduceObject& from, CObjectParametersReduceObject& to) {
  to.emissivity = from.emissivity;
  to.distance = from.distance;
  to.reflectedTemp = from.reflectedTemp;
  to.atmosphereTemp = from.atmosphereTemp;
  to.extOpticsTemp = from.extOpticsTemp;
  to.extOpticsTransmission = from.extOpticsTransmission;
  to.estAtmosphericTransmission = from.estAtmosphericTransmission;
  to.relativeHumidity = from.relativeHumidity;
}

}  // namespace

// Puts the caller's scene values into the recording's record and keeps the original ones in saved
// for RestoreObjectParameters. The source flag of the record tells which of the two it holds: true
// for its own values, false for an override.
void CConvertContext::OverrideObjectParameters(CReduceObjectArray& objs, CObjectParametersReduceObject& override,
                                               CObjectParametersReduceObject& saved) {
  const auto rec = objs.GetObjectParameters(true);
  if (!rec) return;
  // Only the recording's own values are worth keeping; an earlier override's are not.
  if (rec->source) {
    // Marks saved as filled; the restore refuses it otherwise. After two overrides in a row saved
    // still holds the recording's values, because the second finds source false and skips this
    // block.
    saved.source = true;
    CopySceneValues(*rec, saved);
  }
  rec->source = false;
  CopySceneValues(override, *rec);
}

void CConvertContext::RestoreObjectParameters(CReduceObjectArray& objs, CObjectParametersReduceObject& saved) {
  const auto rec = objs.GetObjectParameters(true);
  // Does nothing unless an override is in force and saved was filled, so a second restore in a row
  // has no effect.
  if (!rec || !saved.source || rec->source) return;
  rec->source = true;
  CopySceneValues(saved, *rec);
  // With the automatic transmission flag set, a restored estimate of 0 is replaced by 1, which is
  // full transmission. Only the record changes; saved keeps its 0.
  if ((rec->editableFlags & CObjectParametersReduceObject::AUTO_ATMOSPHERIC_TRANSMISSION) &&
      rec->estAtmosphericTransmission == 0.0f)
    rec->estAtmosphericTransmission = 1.0f;
}

}  // namespace zvk::reduce
