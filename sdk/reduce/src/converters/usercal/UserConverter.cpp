// The user-calibration converter: set-up from the calibration pages, the per-preset value
// tables and their stack for pushed object parameters, and the conversions.
#include "zvk/reduce/UserConverter.h"

#include <algorithm>
#include <cmath>

#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/ToRadiance.h"

namespace zvk::reduce {

namespace {

// Turns raw counts into radiance or temperature, and back, with polynomial, lookup-table or band
// formulas chosen from calibration pages. A set-up through InitUpdateCommon reloads each available
// preset, rebuilds the parameter records that point into the member vectors, and raises a
// generation number where a table's inputs changed. UpdateLUT later builds or reuses a table on
// demand, keyed on that generation, the scale and the emissivity. Array calls take the table path
// when canUseLUT allows it and otherwise compute each element, while single values are computed
// directly. Pushing object parameters swaps scale, emissivity and table state together, so
// conversions between push and pop see the pushed values.
constexpr unsigned short kLastIndex = CUserConverter::kTable - 1;

// A lookup table the interpolation can use: two points or more, both columns NaN-free and
// strictly ascending (the temperature column is searched by the way back).
bool UsableLookup(const std::vector<double>& r, const std::vector<double>& t) {
  // The two columns are read in pairs, so unequal lengths are refused before the loop indexes both
  // with i.
  if (r.size() < 2 || t.size() != r.size()) return false;
  for (size_t i = 0; i < r.size(); ++i) {
    if (std::isnan(r[i]) || std::isnan(t[i])) return false;
    // Equal neighbours fail as well as falling ones: radiances {1, 2, 2} are refused at i = 2,
    // because 2 > 2 is false.
    if (i > 0 && !(r[i] > r[i - 1] && t[i] > t[i - 1])) return false;
  }
  return true;
}

// The offsets and factors give 26.85 for 300 Kelvin, 26.85 for 540 Rankine (540 / 1.8 = 300) and
// 100 for 212 Fahrenheit. Any other unit passes through unchanged.
double ToCelsius(double v, ETempType unit) {
  switch (unit) {
    case Kelvin: return v - 273.15;
    case Rankine: return v / 1.8 - 273.15;
    case Fahrenheit: return (v - 32.0) / 1.8;
    default: return v;
  }
}

// Zero of the destination type over n elements (float or double; nothing for others).
void FillZero(STypedData dst, unsigned int n) {
  if (dst.type == Flt32) std::fill_n(static_cast<float*>(dst.data), n, 0.0f);
  if (dst.type == Flt64) std::fill_n(static_cast<double*>(dst.data), n, 0.0);
}

// An empty vector's data() need not be null, so null is made explicit here; PerPixelFrame relies
// on it to tell a preset without an image. The pointer is valid only until the vector is next
// resized or reassigned.
const double* DataOrNull(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

CUserConverter::CUserConverter() : CTableConverter(kLastIndex, kPresets, true) {}
CUserConverter::~CUserConverter() = default;

// The factory receives SupportedUnits beside the ID. That function works from its arguments alone,
// so it needs no converter that has been set up.
bool CUserConverter::Register() {
  return CConverterFactory::Register<CUserConverter>("UserConverter", ID, &CUserConverter::SupportedUnits);
}

// Units are appended to the caller's list, which is not cleared first. A COUNTS base adds COUNTS,
// RADIANCE_USER and TEMPERATURE_USER; a RADIANCE_USER base adds only the last two. Each refusal
// comes before the first append and leaves the list as it was.
bool CUserConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  if (baseUnit != COUNTS && baseUnit != RADIANCE_USER) return false;
  if (!objs.HasObjectOfType(CKeloReduceObject::typeID, true)) return false;
  const auto record = objs.GetObjectByType<CKeloReduceObject>(-1, false);
  if (!record || !record->cal.HasCoefficients()) return false;
  if (baseUnit == COUNTS) units.push_back(COUNTS);
  units.insert(units.end(), {RADIANCE_USER, TEMPERATURE_USER});
  return true;
}

// ---- Set-up -----------------------------------------------------------------------------

void CUserConverter::LoadBackground(CKeloReduceObject& record, int p, unsigned width, unsigned height) {
  CKeloFile& file = record.cal;
  // The cast comes before the multiplication so that the product is formed in size_t and not in
  // unsigned, where large dimensions could wrap.
  const size_t pixels = static_cast<size_t>(width) * height;
  unsigned crc = 0;
  const bool found = file.GetBackgroundFileCRC(p, width, height, crc);
  // The checksum comparison spares a second read of an unchanged image at every set-up. The
  // element count is compared too, because the kept image must match the size asked for now.
  if (found && m_backgroundLoaded[p] && crc == m_backgroundCrc[p] && m_background[p].size() == pixels) return;
  if (found) {
    // Counts attempts, so a read that fails below is included.
    ++m_backgroundReads;
    if (file.GetBackgroundFile(p, width, height, m_background[p])) {
      m_backgroundLoaded[p] = true;
      m_backgroundCrc[p] = crc;
      m_backgroundZeroFilled[p] = false;
      // The mean stands in for the image wherever no pixel position is known, as in the tables and
      // single-value conversions. Offsets 100 and 104 give 102.
      double sum = 0.0;
      for (double v : m_background[p]) sum += v;
      // An image of no pixels has no mean: its offset is 0.
      m_backgroundValue[p] = m_background[p].empty() ? 0.0 : sum / static_cast<double>(m_background[p].size());
      return;
    }
  }
  // No image of this size: a zero image of this size, kept while the size stays.
  if (!(m_backgroundZeroFilled[p] && m_background[p].size() == pixels)) {
    // Clearing the loaded flag matters more than the zero checksum: a real image whose checksum
    // happens to be 0 is still read at a later set-up, because the early return also asks for the
    // flag.
    m_background[p].assign(pixels, 0.0);
    m_backgroundLoaded[p] = false;
    m_backgroundCrc[p] = 0;
    m_backgroundZeroFilled[p] = true;
  }
}

// The records hold raw pointers into this preset's vectors, so they must be rebuilt after the
// vectors are reloaded; an assignment may move the storage and leave the old pointers dangling.
void CUserConverter::RebuildRecords(int p) {
  // An image kept from a set-up of another image size is not read past its end.
  const double* pixels = m_background[p].size() == m_pixels ? DataOrNull(m_background[p]) : nullptr;
  m_radiance[p] = SRadianceParams(DataOrNull(m_coeffs[p]), m_order[p], m_backgroundValue[p], pixels);
  m_temperature[p] = STemperatureParams(DataOrNull(m_lookupRadiance[p]), DataOrNull(m_lookupTemperature[p]),
                                        static_cast<int>(m_lookupRadiance[p].size()), DataOrNull(m_tempCoeffs[p]),
                                        m_tempOrder[p]);
}

// Works in a fixed order: remember the old inputs, reload the presets, take the object parameters,
// then compare old with new to decide which tables are stale. Without a calibration record it
// returns false before any preset or table state is changed.
bool CUserConverter::InitUpdateCommon(CReduceObjectArray& objs) {
  const auto params = objs.GetObjectParameters(false);
  m_record = objs.GetObjectByType<CKeloReduceObject>(-1, false);
  const auto info = objs.GetSourceInfo(false);
  if (!m_record) return false;
  CKeloFile& file = m_record->cal;
  // Without source info the image counts as 0 by 0. m_pixels is then 0, an empty background yields
  // a null pixel pointer, and the constant offset is used.
  const unsigned width = info ? info->imageWidth : 0;
  const unsigned height = info ? info->imageHeight : 0;
  m_pixels = static_cast<size_t>(width) * height;

  // What the tables were built from, to keep them across a set-up that changes nothing.
  const SCommonParams before = m_common;
  // These must be copied before the flags are reset below, or a change of temperature model could
  // not be noticed.
  const bool lookupBefore = m_useLookup, polyBefore = m_useTempPoly;
  // `Init` has set the new unit before it comes here: the tables' unit is the last set-up's.
  const EUnit unitBefore = m_setUpUnit;

  m_needIndicies = false;
  // Both flags start true and the loop can only clear them, so one model holds for all presets. If
  // presets 0 and 1 are available and only preset 1 has a one-point lookup, both leave the lookup
  // model.
  m_useLookup = true;
  m_useTempPoly = true;
  bool tableInputsChanged[kPresets] = {};
  for (int p = 0; p < kPresets; ++p) {
    // Cleared before the availability test, so a preset that is no longer in the recording is
    // refused by UsablePreset and UpdateLUT even though its old coefficients stay in the vectors.
    m_pagePresent[p] = false;
    m_presetValid[p] = false;
    if (!presetAvailable[p]) continue;

    const int orderBefore = m_order[p];
    // Full copies are needed here, since the calls below overwrite the member vectors in place and
    // references would compare the new data with itself.
    const std::vector<double> coeffsBefore = m_coeffs[p];
    const int tempOrderBefore = m_tempOrder[p];
    const std::vector<double> tempCoeffsBefore = m_tempCoeffs[p];
    const std::vector<double> lookupBeforeR = m_lookupRadiance[p];
    const std::vector<double> lookupBeforeT = m_lookupTemperature[p];
    const double backgroundBefore = m_backgroundValue[p];
    const std::vector<double>::size_type backgroundSizeBefore = m_background[p].size();
    const uint32_t crcBefore = m_backgroundCrc[p];

    // Finding a polynomial order is what makes a preset valid; the results of the other reads are
    // not tested here.
    m_presetValid[p] = file.GetPolyOrder(p, m_order[p]);
    file.GetCoefficients(p, m_coeffs[p]);
    file.GetTempPolyOrder(p, m_tempOrder[p]);
    file.GetTempCoefficients(p, m_tempCoeffs[p]);
    file.GetLookup(p, m_lookupRadiance[p], m_lookupTemperature[p]);
    const auto page = file.page(static_cast<size_t>(p));
    if (page) {
      // GuessPresetFromOutput looks at the ranges only where this flag is set, so ranges left from
      // an earlier page do no harm when the page is missing.
      m_pagePresent[p] = true;
      m_minTemperature[p] = page->minTemperature;
      m_maxTemperature[p] = page->maxTemperature;
      m_minRadiance[p] = page->minRadiance;
      m_maxRadiance[p] = page->maxRadiance;
      m_minCounts[p] = page->minCounts;
      m_maxCounts[p] = page->maxCounts;
    }
    CKeloFile::EBackgroundType type = CKeloFile::BackgroundNotSet;
    // A missing page or an unreadable type counts as no background, which sets the offset to 0
    // below.
    if (!page || !file.GetBackgroundType(p, type)) type = CKeloFile::BackgroundNone;
    if (type == CKeloFile::BackgroundValue) {
      file.GetBackgroundValue(p, m_backgroundValue[p]);
    } else if (type == CKeloFile::BackgroundFile) {
      LoadBackground(*m_record, p, width, height);
      // One available preset with an image background sets this for the whole converter, also when
      // a zero image had to take the image's place.
      m_needIndicies = true;
    } else {
      m_backgroundValue[p] = 0.0;
    }
    file.GetBandpass(m_bandLower, m_bandUpper);

    // The reverse fits are keyed on the effective order and coefficients in use, so that
    // overridden coefficients are not refitted at every frame.
    const bool coeffsChanged = !m_reverseValid[p] || orderBefore != m_order[p] || coeffsBefore != m_coeffs[p];
    const bool tempChanged = !m_reverseTempValid[p] || tempOrderBefore != m_tempOrder[p] ||
                             tempCoeffsBefore != m_tempCoeffs[p] || lookupBeforeR != m_lookupRadiance[p] ||
                             lookupBeforeT != m_lookupTemperature[p];
    if (coeffsChanged) {
      // Counts radiance and temperature fits together, so a preset whose inputs all changed can
      // add two in one set-up.
      ++m_reverseFits;
      file.GetReverseCoefficients(p, m_reverse[p]);
      m_reverseValid[p] = true;
    }
    if (tempChanged && page) {
      ++m_reverseFits;
      // This fit gives TemperatureToRadiance its way back under the polynomial model, and it needs
      // the page itself, not just the copied coefficients.
      page->CalcReverseTempCoefficients(m_reverseTemp[p]);
      m_reverseTempValid[p] = true;
    }
    if (!UsableLookup(m_lookupRadiance[p], m_lookupTemperature[p])) m_useLookup = false;
    if (m_tempOrder[p] < 1) m_useTempPoly = false;
    // Has to follow the background and lookup reads above, as it captures their vectors' addresses
    // and sizes.
    RebuildRecords(p);
    // The table is stale when what it is built from changed, not when a fit was first made
    // (a preset without a page never has a temperature fit, and its table would be rebuilt
    // at every set-up).
    // Bit for bit, so that a NaN coefficient does not rebuild at every frame and a -0 that
    // turns +0 (which may flip the sign of a value or of an infinity) does.
    tableInputsChanged[p] = orderBefore != m_order[p] || !SameBits(coeffsBefore, m_coeffs[p]) ||
                            tempOrderBefore != m_tempOrder[p] || !SameBits(tempCoeffsBefore, m_tempCoeffs[p]) ||
                            !SameBits(lookupBeforeR, m_lookupRadiance[p]) ||
                            !SameBits(lookupBeforeT, m_lookupTemperature[p]) ||
                            !SameBits(backgroundBefore, m_backgroundValue[p]) ||
                            backgroundSizeBefore != m_background[p].size() || crcBefore != m_backgroundCrc[p];
  }

  if (params) {
    TakeObjectParameters(*params);
  } else {
    // Without object parameters the conversions run unscaled: transmission and emissivity both act
    // as 1.
    m_scale = 1.0;
    m_emissivity = 1.0;
  }
  // The kernels that take a preset map read scale, emissivity, band and temperature unit from this
  // bundle and not from the members, so the two must agree.
  m_common = SCommonParams(m_scale, m_bandUpper, m_bandLower, m_emissivity, tempType);

  // Every table holds radiance scaled by the transmission; only temperature tables depend
  // on the emissivity, the output scale and the model (and the band only for the band
  // model), so a radiance table survives a change of those.
  const bool temperature = unit == TEMPERATURE_USER;
  // A changed flag counts even if Model() gives the same answer, which can cost a rebuild but
  // cannot keep a stale temperature table.
  const bool modelChanged = lookupBefore != m_useLookup || polyBefore != m_useTempPoly;
  const bool bandChanged =
      !SameBits(before.bandUpper, m_common.bandUpper) || !SameBits(before.bandLower, m_common.bandLower);
  const bool everythingChanged =
      unitBefore != unit || !SameBits(before.scale, m_common.scale) ||
      (temperature && (modelChanged || !SameBits(before.emissivity, m_common.emissivity) ||
                       before.tempType != m_common.tempType || (Model() == EModel::Band && bandChanged)));
  // Recorded only after the comparison above; set earlier, a change of unit would go unnoticed and
  // radiance tables would be served as temperature.
  m_setUpUnit = unit;
  // A change for all presets also reaches those not in the recording now, whose tables
  // would otherwise come back stale when they return.
  for (int p = 0; p < kPresets; ++p) {
    // If only preset 2 has new coefficients, only preset 2 is marked. If the scale changes, every
    // preset is, available or not.
    if (!everythingChanged && !(presetAvailable[p] && tableInputsChanged[p])) continue;
    // The flag forces UpdateLUT to look again at the current state. The generation reaches
    // further: tables built under the old number no longer match, even with equal scale and
    // emissivity.
    m_state.ready[p] = false;
    ++m_generation[p];
  }
  return true;
}

// Stores the reciprocal, so a transmission of 0.5 gives a scale of 2. A transmission of 0 is taken
// as 1, which avoids dividing by zero. The transmission actually used is written back into the
// caller's object.
void CUserConverter::TakeObjectParameters(CObjectParametersReduceObject& params) {
  const float t = params.estAtmosphericTransmission;
  if (t == 0.0f) {
    m_scale = 1.0;
    params.atmosphericTransmission = 1.0f;
  } else {
    m_scale = 1.0 / static_cast<double>(t);
    params.atmosphericTransmission = t;
  }
  m_emissivity = params.emissivity;
}

// ---- Object-parameter stack -------------------------------------------------------------

bool CUserConverter::PushObjectParameters(CObjectParametersReduceObject* params) {
  // A null pointer saves nothing, so a failed push must not be paired with a pop.
  if (params == nullptr) return false;
  // Scale and emissivity are copied into the state before it is saved, because PopObjectParameters
  // takes them back from there.
  m_state.scale = m_scale;
  m_state.emissivity = m_emissivity;
  m_states.Save(m_state);
  // Taking over a spare state brings its buffers along, so UpdateLUT need not allocate new ones
  // for them.
  if (SObjParData* spare = m_states.Spare()) {
    m_state = std::move(*spare);
    m_states.DropSpare();
  }
  // Must come after the save, since it overwrites the scale and emissivity that the pop has to
  // bring back.
  TakeObjectParameters(*params);
  m_common.scale = m_scale;
  m_common.emissivity = m_emissivity;
  // The spare's tables come back only through `UpdateLUT`, when what they were built with
  // is what this push now holds.
  for (bool& ready : m_state.ready) ready = false;
  return true;
}

bool CUserConverter::PopObjectParameters() {
  // If nothing can be restored, scale, emissivity and the common bundle keep their present values.
  if (!m_states.Restore(m_state)) return false;
  m_scale = m_state.scale;
  m_emissivity = m_state.emissivity;
  // Without these copies the preset-map kernels would go on using the pushed scale and emissivity
  // after the pop.
  m_common.scale = m_scale;
  m_common.emissivity = m_emissivity;
  return true;
}

// ---- Tables -----------------------------------------------------------------------------

bool CUserConverter::UpdateLUT(unsigned char preset) {
  if (preset >= kPresets) return false;
  const int p = preset;
  // A preset the last set-up did not read (not available, or without an order) keeps the
  // coefficients of no page: building its table would read coefficients that are not there.
  if (!m_presetValid[p]) return false;
  // This quick exit trusts the flag alone, so whatever changes an input of the current tables has
  // to clear it.
  if (m_state.ready[p]) return true;
  SObjParData::SBuilt& built = m_state.built[p];
  // Buffers that are not marked ready may still hold the right contents. If generation, scale and
  // emissivity match bit for bit, setting the pointers again is enough and nothing is computed.
  if (m_state.ownedValues[p] && built.generation == m_generation[p] && SameBits(built.scale, m_scale) &&
      SameBits(built.emissivity, m_emissivity)) {
    m_state.values[p] = m_state.ownedValues[p].get();
    m_state.status[p] = m_state.ownedStatus[p].get();
    m_state.ready[p] = true;
    return true;
  }
  // The old key is dropped before the buffers are touched and the new one is written only after
  // the build, so a build that breaks off does not leave new contents under the old key.
  built.generation = 0;
  if (!m_state.ownedValues[p]) {
    // Zero-filled, so that an order without a rule shows the single-value result 0.
    m_state.ownedValues[p] = std::make_unique<float[]>(kTable);
    m_state.ownedStatus[p] = std::make_unique<unsigned char[]>(kTable);
    ++m_tableAllocations;
  }
  m_state.values[p] = m_state.ownedValues[p].get();
  m_state.status[p] = m_state.ownedStatus[p].get();
  float* values = m_state.values[p];
  // A reused buffer holds the values of its last build, so the zero fill at allocation is not
  // enough for an order below -2.
  if (m_order[p] < -2) std::fill_n(values, kTable, 0.0f);
  // The range is inclusive, from count 0 to kLastIndex, so entry i holds the radiance of count i.
  // The offset is the preset's single value, as a table has no pixel position.
  zvk::reduce::CountsToRadiance(0, kLastIndex, values, m_state.status[p], false, 0.0, 0.0, 0.0, 0.0,
                                DataOrNull(m_coeffs[p]), m_order[p], m_backgroundValue[p], m_scale);
  // The radiance just written is both source and destination, so a temperature table no longer
  // contains radiance afterwards.
  if (unit == TEMPERATURE_USER) TemperatureInPlace(p, STypedData{values, Flt32}, kTable);
  built = {m_generation[p], m_scale, m_emissivity};
  m_state.ready[p] = true;
  ++m_tableBuilds;
  return true;
}

// On failure the caller's two pointers are left as they were. On success they point into the
// current state's buffers, which a later rebuild overwrites.
bool CUserConverter::TableOf(uint8_t preset, const float*& values, const unsigned char*& status) {
  if (!UpdateLUT(preset)) return false;
  values = m_state.values[preset];
  status = m_state.status[preset];
  return true;
}

bool CUserConverter::PresetTables(const float* values[], const unsigned char* status[]) {
  // Every enabled preset must have a usable table; one without calibration fails the whole
  // request, even if no element uses it.
  for (unsigned char p = 0; p < kPresets; ++p) {
    if (!presetEnabled[p]) continue;
    if (!m_presetValid[p]) {
      logger().WriteLine(Format("CUserConverter: preset {} is selected but has no calibration", p));
      return false;
    }
    if (!UpdateLUT(p)) return false;
  }
  // Copied once all builds are done, because UpdateLUT sets these pointers. Entries of presets
  // that are not enabled may be null or out of date and must not be read.
  for (int p = 0; p < kPresets; ++p) {
    values[p] = m_state.values[p];
    status[p] = m_state.status[p];
  }
  return true;
}

// ---- Models -----------------------------------------------------------------------------

CUserConverter::EModel CUserConverter::Model() const {
  // The order is a preference: lookup tables win over the polynomial, and the band formula is what
  // remains. A poor lookup with temperature orders of at least 1 gives Polynomial.
  if (m_useLookup) return EModel::Lookup;
  if (m_useTempPoly) return EModel::Polynomial;
  return EModel::Band;
}

float CUserConverter::CountsToRadiance(int p, unsigned short counts) const {
  float out = 0.0f;  // an order without a rule leaves it
  // Using the same count as first and last makes a range of one element, so a single value goes
  // through the same routine as a table build.
  zvk::reduce::CountsToRadiance(counts, counts, &out, nullptr, false, 0.0, 0.0, 0.0, 0.0,
                                DataOrNull(m_coeffs[p]), m_order[p], m_backgroundValue[p], m_scale);
  return out;
}

float CUserConverter::RadianceToTemperature(int p, float radiance) const {
  const double x = radiance;
  double t = 0.0;
  switch (Model()) {
    case EModel::Lookup:
      ToTemperatureLookup(t, x, m_lookupRadiance[p].data(), m_lookupTemperature[p].data(),
                          static_cast<int>(m_lookupRadiance[p].size()), true, m_emissivity, tempType);
      break;
    case EModel::Polynomial:
      t = ToTemperatureCoeffs(x, m_tempCoeffs[p].data(), m_tempOrder[p], m_emissivity, tempType);
      break;
    case EModel::Band:
      t = ToTemperaturePlanck(x, m_bandUpper, m_bandLower, m_emissivity, tempType);
      break;
  }
  return static_cast<float>(t);
}

// On entry the buffer holds radiance and on return temperature, so it must run exactly once after
// the radiance step.
void CUserConverter::TemperatureInPlace(int p, STypedData values, unsigned int n) const {
  switch (Model()) {
    case EModel::Lookup:
      ToTemperatureLookup(values, values, n, m_lookupRadiance[p].data(), m_lookupTemperature[p].data(),
                          static_cast<int>(m_lookupRadiance[p].size()), true, m_emissivity, tempType);
      break;
    case EModel::Polynomial:
      ToTemperatureCoeffs(values, values, n, m_tempCoeffs[p].data(), m_tempOrder[p], m_emissivity, tempType);
      break;
    case EModel::Band:
      ToTemperaturePlanck(values, values, n, m_bandUpper, m_bandLower, m_emissivity, tempType);
      break;
  }
}

void CUserConverter::TemperatureOfList(int p, STypedData src, const unsigned int* indices, unsigned int n,
                                       STypedData dst) const {
  switch (Model()) {
    case EModel::Lookup:
      ToTemperatureLookup(dst, src, indices, n, m_lookupRadiance[p].data(), m_lookupTemperature[p].data(),
                          static_cast<int>(m_lookupRadiance[p].size()), true, m_emissivity, tempType);
      break;
    case EModel::Polynomial:
      ToTemperatureCoeffs(dst, src, indices, n, m_tempCoeffs[p].data(), m_tempOrder[p], m_emissivity, tempType);
      break;
    case EModel::Band:
      ToTemperaturePlanck(dst, src, indices, n, m_bandUpper, m_bandLower, m_emissivity, tempType);
      break;
  }
}

// Undoes RadianceToTemperature under the same model, so both directions must choose by Model().
bool CUserConverter::TemperatureToRadiance(int p, double x, double& radiance) const {
  double r = 0.0;
  switch (Model()) {
    case EModel::Lookup:
      ToRadianceLookup(r, x, m_lookupRadiance[p].data(), m_lookupTemperature[p].data(),
                       static_cast<int>(m_lookupRadiance[p].size()), true, m_emissivity, tempType);
      break;
    case EModel::Polynomial: {
      // The reverse fit expects Celsius, so 300 Kelvin enters the polynomial as 26.85. Emissivity
      // is multiplied in afterwards: a fit value of 10 at emissivity 0.5 gives 5.
      double celsius = x;
      if (tempType == Kelvin || tempType == Rankine || tempType == Fahrenheit)
        celsius = static_cast<float>(ToCelsius(x, tempType));
      r = PolyValue(celsius, m_reverseTemp[p]) * m_emissivity;
      break;
    }
    case EModel::Band:
      r = ToRadiancePlanck(x, m_bandUpper, m_bandLower, m_emissivity, tempType);
      break;
  }
  radiance = static_cast<float>(r);
  return true;
}

// With c = {10, 2}, background 100, scale 2 and x = 50, order -1 gives (50 - 10) / 2 / 2 + 100 =
// 110, order -2 gives (25 - 10) / 2 + 100 = 107.5, and order 1 gives 7.5.
bool CUserConverter::RadianceToCounts(int p, double x, double& counts) const {
  // The reverse polynomial maps radiance without the transmission scale, so every order
  // removes the scale first.
  const double s = m_scale;
  const double b = m_backgroundValue[p];
  const std::vector<double>& c = m_coeffs[p];
  const int order = m_order[p];
  // Orders below -2 convert every count to 0 on the way forward, so no count can be recovered from
  // the result.
  if (order < -2) return false;
  if (order == 0) {
    counts = x / s;
  } else if (order == -1 || order == -2 || order == 1) {
    // The closed forms below read c[0] and c[1], so fewer than two coefficients is a failure.
    if (c.size() < 2) return false;
    if (order == -1)
      counts = (x - c[0]) / s / c[1] + b;
    else if (order == -2)
      counts = (x / s - c[0]) / c[1] + b;
    else
      counts = (x / s - c[0]) / c[1];
  } else {
    // Orders of 2 and above have no closed form here and depend on the fit made at set-up.
    counts = PolyValue(x / s, m_reverse[p]);
  }
  return true;
}

// ---- One value --------------------------------------------------------------------------

bool CUserConverter::UsablePreset(unsigned char preset, uint8_t& p) const {
  // p is written even when the answer is false, so callers may use it as an index only after a
  // true result.
  p = ResolvePreset(preset);
  return p < kPresets && m_presetValid[p];
}

// Computes the value without building a table. When it refuses, value and status stay untouched.
bool CUserConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status,
                                    unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || baseUnit != COUNTS) return false;
  float out = CountsToRadiance(p, signal);
  if (unit == TEMPERATURE_USER) out = RadianceToTemperature(p, out);
  value = out;
  status = 0;
  return true;
}

bool CUserConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& /*status*/,
                                    unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || baseUnit != COUNTS) return false;
  double x = value;
  // x can be both input and output because the input is passed by value.
  if (unit == TEMPERATURE_USER && !TemperatureToRadiance(p, x, x)) return false;
  double counts = 0.0;
  if (!RadianceToCounts(p, x, counts)) return false;
  signal = CountOfValue(counts);
  return true;
}

// Both ends are included: first 10 and last 12 write three values.
bool CUserConverter::SignalToOutput(unsigned short first, unsigned short last, float* values,
                                    unsigned char* status, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || values == nullptr) return false;
  // Negative orders use the background, and with image backgrounds that offset depends on a pixel,
  // which a plain range of counts cannot name.
  if (m_order[p] < 0 && m_needIndicies) return false;
  if (last < first) return true;
  // The count is held in unsigned int because the full range 0 to 65535 has 65536 elements, one
  // more than an unsigned short can hold.
  const unsigned int n = static_cast<unsigned int>(last) - first + 1;
  if (m_order[p] < -2) std::fill_n(values, n, 0.0f);
  zvk::reduce::CountsToRadiance(first, last, values, status, false, 0.0, 0.0, 0.0, 0.0, DataOrNull(m_coeffs[p]),
                                m_order[p], m_backgroundValue[p], m_scale);
  if (unit == TEMPERATURE_USER) TemperatureInPlace(p, STypedData{values, Flt32}, n);
  return true;
}

bool CUserConverter::BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  if (baseUnit != COUNTS) {
    out = value;
    return true;
  }
  // The float is first turned into a whole count, so this gives the same result as SignalToOutput
  // for that count.
  float v = CountsToRadiance(p, CountOfValue(value));
  if (unit == TEMPERATURE_USER) v = RadianceToTemperature(p, v);
  out = v;
  status = 0;
  return true;
}

// Unlike OutputToSignal, the count is not made whole: a result of 107.5 is returned as 107.5. With
// a radiance base the way back ends at radiance.
bool CUserConverter::OutputToBase(float value, float& out, unsigned char& /*status*/, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  double x = value;
  if (unit == TEMPERATURE_USER && !TemperatureToRadiance(p, x, x)) return false;
  if (baseUnit != COUNTS) {
    out = static_cast<float>(x);
    return true;
  }
  double counts = 0.0;
  if (!RadianceToCounts(p, x, counts)) return false;
  out = static_cast<float>(counts);
  return true;
}

// ---- Arrays -----------------------------------------------------------------------------

bool CUserConverter::PerPixelFrame(int p, STypedData src, const unsigned int* indices, unsigned int n,
                                   STypedData dst, unsigned char* status) {
  // A preset of this frame without an image of its own keeps its constant offset, as the
  // per-preset kernels do.
  const double* offsets = m_radiance[p].pixelOffsets;
  // Checked before the first write, so a refused frame leaves destination and status unchanged.
  if (offsets != nullptr && !OffsetsCover(indices, n)) return false;
  if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
  // An order without a rule writes nothing: the destination shows the single-value 0.
  if (m_order[p] < -2) FillZero(dst, n);
  const double* c = DataOrNull(m_coeffs[p]);
  // The four calls differ only in whether a list of indices is given and whether the offset is an
  // image or the preset's single value.
  if (indices == nullptr && offsets != nullptr)
    ToRadiance(dst, src, n, c, m_order[p], offsets, m_scale);
  else if (indices == nullptr)
    ToRadiance(dst, src, n, c, m_order[p], m_backgroundValue[p], m_scale);
  else if (offsets != nullptr)
    ToRadiance(dst, src, indices, n, c, m_order[p], offsets, m_scale);
  else
    ToRadiance(dst, src, indices, n, c, m_order[p], m_backgroundValue[p], m_scale);
  // The radiance results fill the first n elements of dst even for an index list, so this step
  // needs no indices.
  if (unit == TEMPERATURE_USER) TemperatureInPlace(p, dst, n);
  return true;
}

// With 12 pixels, a frame of 12 elements passes and one of 13 does not; in a list, index 11 passes
// and index 12 does not. An empty request passes.
bool CUserConverter::OffsetsCover(const unsigned int* indices, unsigned int n) const {
  if (indices == nullptr) return n <= m_pixels;
  for (unsigned int i = 0; i < n; ++i)
    if (indices[i] >= m_pixels) return false;
  return true;
}

bool CUserConverter::BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) {
  if (src.type > 9 || dst.type > 9) return false;
  const uint8_t p = activePreset;
  if (p >= kPresets || !m_presetValid[p]) return false;
  if (baseUnit != COUNTS) {
    if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
    if (unit != TEMPERATURE_USER) return true;
    switch (Model()) {
      case EModel::Lookup:
        ToTemperatureLookup(dst, src, n, m_lookupRadiance[p].data(), m_lookupTemperature[p].data(),
                            static_cast<int>(m_lookupRadiance[p].size()), true, m_emissivity, tempType);
        break;
      case EModel::Polynomial:
        ToTemperatureCoeffs(dst, src, n, m_tempCoeffs[p].data(), m_tempOrder[p], m_emissivity, tempType);
        break;
      case EModel::Band:
        ToTemperaturePlanck(dst, src, n, m_bandUpper, m_bandLower, m_emissivity, tempType);
        break;
    }
    return true;
  }
  // The table path comes first when allowed. Otherwise each element is computed, which is what
  // lets every pixel have its own background offset.
  if (canUseLUT()) return CTableConverter::BaseToOutput(src, dst, status, n);
  return PerPixelFrame(p, src, nullptr, n, dst, status);
}

bool CUserConverter::BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                                  unsigned char* status) {
  if (src.type > 9 || dst.type > 9) return false;
  const uint8_t p = activePreset;
  if (p >= kPresets || !m_presetValid[p]) return false;
  if (baseUnit != COUNTS) {
    if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
    // The source already holds radiance here, so only the temperature model is applied and no
    // table or background is involved.
    TemperatureOfList(p, src, indices, n, dst);
    return true;
  }
  if (canUseLUT()) return CTableConverter::BaseToOutput(src, indices, n, dst, status);
  return PerPixelFrame(p, src, indices, n, dst, status);
}

bool CUserConverter::BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst,
                                  unsigned char* status, unsigned int n) {
  if (src.type > 9 || dst.type > 9) return false;
  if (baseUnit != COUNTS) {
    if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
    // Each element picks its lookup or polynomial from the record of the preset its map byte
    // names, so the records must be current from the last set-up.
    zvk::reduce::RadianceToTemperature(src, dst, presetMap, n, presetEnabled, m_temperature, m_common);
    return true;
  }
  // A map byte of 8 or more, or naming a preset without a table, is refused on the table path.
  if (canUseLUT()) return CTableConverter::BaseToOutput(src, presetMap, dst, status, n);
  // The background images cover the image size of the last set-up, not a frame beyond it.
  if (!OffsetsCover(nullptr, n)) return false;
  if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
  // These kernels work from the records and the common bundle instead of the tables, so a pushed
  // scale or emissivity reaches them through m_common.
  if (unit == TEMPERATURE_USER)
    CountsToTemperature(src, dst, presetMap, n, presetEnabled, m_radiance, m_temperature, m_common);
  else
    zvk::reduce::CountsToRadiance(src, dst, presetMap, n, presetEnabled, m_radiance, m_common);
  return true;
}

bool CUserConverter::BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices,
                                  unsigned int n, STypedData dst, unsigned char* status) {
  if (src.type > 9 || dst.type > 9) return false;
  if (baseUnit != COUNTS) {
    if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
    zvk::reduce::RadianceToTemperature(src, dst, presetMap, indices, n, presetEnabled, m_temperature, m_common);
    return true;
  }
  if (canUseLUT()) return CTableConverter::BaseToOutput(src, presetMap, indices, n, dst, status);
  // Here the indices are checked and not n itself, so a list may be longer than the image if it
  // repeats pixels.
  if (!OffsetsCover(indices, n)) return false;
  if (status != nullptr) std::fill_n(status, n, static_cast<unsigned char>(0));
  if (unit == TEMPERATURE_USER)
    CountsToTemperature(src, dst, presetMap, indices, n, presetEnabled, m_radiance, m_temperature, m_common);
  else
    zvk::reduce::CountsToRadiance(src, dst, presetMap, indices, n, presetEnabled, m_radiance, m_common);
  return true;
}

// ---- Preset guess -----------------------------------------------------------------------

uint8_t CUserConverter::GuessPresetFromOutput(float value) {
  double v = value;
  // The page's temperature range is compared in Celsius, so the value is converted from the output
  // unit first.
  if (unit == TEMPERATURE_USER) v = static_cast<float>(ToCelsius(value, tempType));
  int best = -1;
  double bestDistance = 0.0;
  for (int p = 0; p < 4; ++p) {
    if (!m_pagePresent[p]) continue;
    double mid = 0.0;
    if (unit == TEMPERATURE_USER)
      mid = (m_minTemperature[p] + m_maxTemperature[p]) * 0.5;
    else if (unit == RADIANCE_USER)
      mid = (m_minRadiance[p] + m_maxRadiance[p]) * 0.5;
    else
      mid = (m_minCounts[p] + m_maxCounts[p]) * 0.5;
    const double d = std::fabs(v - mid);
    // The strict comparison keeps the lower preset on a tie. With midpoints 50 and 190, a value of
    // 110 is 60 and 80 away, so the first is chosen.
    if (best < 0 || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  // With no page present there is nothing to compare, and the active preset is returned.
  return best < 0 ? activePreset : static_cast<uint8_t>(best);
}

}  // namespace zvk::reduce
