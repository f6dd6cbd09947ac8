// The Brackwell converter: set-up of the four preset models from the records, the lazily
// built per-preset tables, their stack for pushed object parameters, and the conversions.
#include "zvk/reduce/BrackwellConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

using CRecord = CBrackwellFactoryCalReduceObject;
constexpr int kTable = CBrackwellConverter::kTableSize;
// The model's range fills take inclusive ends, so a fill from 0 to kLastIndex writes all kTable
// entries.
constexpr unsigned short kLastIndex = kTable - 1;
// Compared with last - first and not with the number of values: the span 0 to 8192 is 8193 values
// and still asks for no table, while 0 to 8193 does.
constexpr unsigned int kRangeFromTable = 8192;

// COUNTS is not an output unit here, so under it the conversions return false and UpdateLUT
// allocates nothing.
bool IsOutputUnit(EUnit unit) { return unit == RADIANCE_FACTORY || unit == TEMPERATURE_FACTORY; }

// Every field of the record that `CBkwConv::Init` and the forward chain read.
void KeyCalibration(CTableKey& key, const CRecord& cal) {
  // The key is what decides whether an old table may be taken back. A calibration field that
  // starts to influence the model must be added here too, or a table computed from its former
  // value would still match.
  key.Clear()
      .Add(cal.PolyOrder)
      .Add(cal.C0)
      .Add(cal.C1)
      .Add(cal.C2)
      .Add(cal.C3)
      .Add(cal.C4)
      .Add(cal.C5)
      .Add(cal.C6)
      .Add(cal.BGValue)
      .Add(cal.R)
      .Add(cal.B)
      .Add(cal.F)
      .Add(cal.AtmX)
      .Add(cal.AtmA1)
      .Add(cal.AtmA2)
      .Add(cal.AtmB1)
      .Add(cal.AtmB2)
      .Add(cal.MinTemp)
      .Add(cal.MaxTemp)
      .Add(cal.MinCounts)
      .Add(cal.MaxCounts);
}

// Brings a value in the caller's scale to the Celsius that GuessPresetFromOutput compares with.
// For example, 50 Fahrenheit gives (50 - 32) / 1.8 = 10. Celsius itself takes the default branch
// and is returned unchanged.
double ToCelsius(double value, ETempType scale) {
  switch (scale) {
    case Kelvin: return value - 273.15;
    case Rankine: return value / 1.8 - 273.15;
    case Fahrenheit: return (value - 32.0) / 1.8;
    default: return value;
  }
}

}  // namespace

CBrackwellConverter::CBrackwellConverter() : CTableConverter(kLastIndex, kPresets, true) {}
CBrackwellConverter::~CBrackwellConverter() = default;

bool CBrackwellConverter::Register() {
  return CConverterFactory::Register<CBrackwellConverter>("BrackwellConverter", ID,
                                                          &CBrackwellConverter::SupportedUnits);
}

// Offers units only for a COUNTS source with source information and at least one preset that is
// both marked available and has a record. The units are appended, so what the caller already had
// in the list stays.
bool CBrackwellConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  if (baseUnit != COUNTS || !objs.HasObjectOfType(CRecord::typeID, true)) return false;
  const auto info = objs.GetSourceInfo(false);
  if (!info) return false;
  for (int p = 0; p < 8; ++p) {
    if (info->presets[p].available && objs.GetObjectByType<CRecord>(p, false)) {
      // Returning at the first match keeps the three units from being added once per preset.
      units.insert(units.end(), {COUNTS, RADIANCE_FACTORY, TEMPERATURE_FACTORY});
      return true;
    }
  }
  return false;
}

bool CBrackwellConverter::Update(CReduceObjectArray& objs, bool* presets, unsigned char count,
                                 unsigned int reserved) {
  // The base class update comes first. After it, one enabled preset that is not usable is enough
  // to fail the whole update.
  if (!CTableConverter::Update(objs, presets, count, reserved)) return false;
  for (int p = 0; p < 8; ++p)
    if (presetEnabled[p] && !presetUsable(p)) return false;
  return true;
}

// Sets up each model from its record and the object parameters, and renews the keys that UpdateLUT
// compares. Without source information it returns before changing any state; without recorded
// object parameters it works with default ones.
bool CBrackwellConverter::InitUpdateCommon(CReduceObjectArray& objs) {
  if (!objs.GetSourceInfo(false)) return false;
  CObjectParametersReduceObject params;
  const auto recorded = objs.GetObjectParameters(false);
  if (recorded) params = *recorded;
  // A read may replace the records at every frame. Every table is marked unbuilt all the
  // same, and `UpdateLUT` takes one back only when its stamp names exactly the inputs read
  // here, which are all that its values are a function of.
  m_state.objectParameters.Clear().AddObjectParameters(params);
  for (int p = 0; p < kPresets; ++p) {
    const auto cal = objs.GetObjectByType<CRecord>(p, false);
    // A record whose valid flag is clear initialises its model but offers nothing, as it
    // offers no units.
    m_usable[p] = presetAvailable[p] && cal && cal->valid;
    // Must be read before the Clear below, which empties the key. A key that was not empty means
    // an earlier call found a record for this preset.
    const bool wasSetUp = !m_state.calibrations[p].empty();
    m_state.calibrations[p].Clear();
    if (!cal) {
      if (wasSetUp) ForgetEveryTable();
      continue;
    }
    m_state.models[p].Init(*cal, params);
    KeyCalibration(m_state.calibrations[p], *cal);
    // Each preset with a record writes to the same field, so after the loop it holds the value of
    // the highest such preset.
    if (recorded) recorded->atmosphericTransmission = static_cast<float>(m_state.models[p].getUsedAtmTao());
  }
  for (bool& built : m_state.lutBuilt) built = false;
  return true;
}


// Makes the preset's value and status tables ready for the current unit, by the cheapest way that
// applies: already marked built, taken back because the stamp matches, or computed from the model.
// A false return means a preset out of range or a unit without tables.
bool CBrackwellConverter::UpdateLUT(unsigned char preset) {
  if (preset >= kPresets) return false;
  if (m_state.lutBuilt[preset]) return true;
  if (!IsOutputUnit(unit)) return false;
  // Buffers are allocated on first use and kept for later fills. The raw pointers in luts and
  // statusLuts are views of them and own nothing.
  if (m_state.luts[preset] == nullptr) {
    m_state.lutBuffers[preset] = std::make_unique<float[]>(kTable);
    m_state.luts[preset] = m_state.lutBuffers[preset].get();
  }
  if (m_state.statusLuts[preset] == nullptr) {
    m_state.statusBuffers[preset] = std::make_unique<unsigned char[]>(kTable);
    m_state.statusLuts[preset] = m_state.statusBuffers[preset].get();
  }
  const CTableKey& key = TableKeyOf(m_key, m_state.calibrations[preset], m_state.objectParameters);
  CTableStamp& stamp = m_state.stamps[preset];
  // The arrays still hold the values for exactly these inputs, so only the flag is set and
  // m_tableBuilds does not count it.
  if (stamp.HoldsOrForget(key)) return m_state.lutBuilt[preset] = true;
  const CBkwConv& m = m_state.models[preset];
  if (unit == TEMPERATURE_FACTORY)
    m.SignalToTemperature(0, kLastIndex, m_state.luts[preset], m_state.statusLuts[preset], tempType);
  else
    m.SignalToRadiance(0, kLastIndex, m_state.luts[preset], m_state.statusLuts[preset]);
  // The stamp receives the key only after both arrays have been filled.
  stamp.Built(key);
  m_state.lutBuilt[preset] = true;
  ++m_tableBuilds;
  return true;
}

// ---- State stack ------------------------------------------------------------------------

bool CBrackwellConverter::PushObjectParameters(CObjectParametersReduceObject* params) {
  // A null argument is refused before anything changes, so no matching pop is due.
  if (params == nullptr) return false;
  SObjParData next;
  // A spare state lends only its buffers and what they hold: its models hold whatever
  // calibration was current when it was given up, the current state's hold this one, and
  // a table is taken back only when its stamp names the new inputs.
  if (SObjParData* spare = m_states.Spare()) {
    for (int p = 0; p < kPresets; ++p) {
      next.lutBuffers[p] = std::move(spare->lutBuffers[p]);
      next.statusBuffers[p] = std::move(spare->statusBuffers[p]);
      next.stamps[p] = std::move(spare->stamps[p]);
    }
    m_states.DropSpare();
  }
  next.objectParameters.Clear().AddObjectParameters(*params);
  for (int p = 0; p < kPresets; ++p) {
    // The views have to be taken again from the buffers now owned by next. Without a spare they
    // are null, and UpdateLUT allocates when a table is first needed.
    next.luts[p] = next.lutBuffers[p].get();
    next.statusLuts[p] = next.statusBuffers[p].get();
    next.lutBuilt[p] = false;
    // The model is copied before ReInit, so that the new object parameters are applied on top of
    // the current calibration. An unusable preset keeps the plain copy and gets no calibration
    // key.
    next.models[p] = m_state.models[p];
    if (!m_usable[p]) continue;
    next.models[p].ReInit(*params);
    next.calibrations[p] = m_state.calibrations[p];
  }
  // The old state is saved only when next is complete, and before the assignment that replaces it.
  m_states.Save(m_state);
  m_state = std::move(next);
  return true;
}

// Models, keys, stamps and table flags all live in m_state, so they are exchanged as one.
bool CBrackwellConverter::PopObjectParameters() {
  return m_states.Restore(m_state);
}

// ---- One value --------------------------------------------------------------------------

bool CBrackwellConverter::UsablePreset(unsigned char preset, uint8_t& p) const {
  // p is written even when the result is false. The range check has to come before m_usable is
  // indexed.
  p = ResolvePreset(preset);
  return p < kPresets && m_usable[p];
}

// Converts one count straight through the model, without building or reading a table. The status
// goes through a local, so on a false return neither value nor status has been touched.
bool CBrackwellConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status,
                                         unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  const CBkwConv& m = m_state.models[p];
  unsigned char st = 0;
  if (unit == TEMPERATURE_FACTORY)
    value = m.SignalToTemperature(signal, &st, tempType);
  else if (unit == RADIANCE_FACTORY)
    value = m.SignalToRadiance(signal, &st);
  else
    return false;
  status = st;
  return true;
}

// The inverse direction has no table. A temperature is taken in the scale of tempType, and
// CountOfValue turns the model's result into the count.
bool CBrackwellConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& status,
                                         unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  const CBkwConv& m = m_state.models[p];
  unsigned char st = 0;
  if (unit == TEMPERATURE_FACTORY)
    signal = CountOfValue(m.TemperatureToSignal(value, &st, tempType));
  else if (unit == RADIANCE_FACTORY)
    signal = CountOfValue(m.RadianceToSignal(value, &st));
  else
    return false;
  status = st;
  return true;
}

// Converts the counts first to last, both included, into last - first + 1 values. The status array
// may be null when the table serves the call.
bool CBrackwellConverter::SignalToOutput(unsigned short first, unsigned short last, float* values,
                                         unsigned char* status, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || values == nullptr || last < first || !IsOutputUnit(unit)) return false;
  if (first < kLastIndex && last < kLastIndex) {
    // The result of UpdateLUT is not needed: the flag is tested next, and without a table the
    // range is computed by the model. A table that already exists is used for short ranges as
    // well.
    if (!m_state.lutBuilt[p] && static_cast<unsigned int>(last - first) > kRangeFromTable) UpdateLUT(p);
    if (m_state.lutBuilt[p]) {
      const size_t n = static_cast<size_t>(last - first) + 1;
      std::memcpy(values, m_state.luts[p] + first, n * sizeof(float));
      if (status != nullptr) std::memcpy(status, m_state.statusLuts[p] + first, n);
      return true;
    }
  }
  const CBkwConv& m = m_state.models[p];
  if (unit == TEMPERATURE_FACTORY)
    m.SignalToTemperature(first, last, values, status, tempType);
  else
    m.SignalToRadiance(first, last, values, status);
  return true;
}

// ---- Arrays -----------------------------------------------------------------------------

bool CBrackwellConverter::TableOf(uint8_t preset, const float*& values, const unsigned char*& status) {
  // The pointers handed out belong to buffers of m_state and should be fetched again after a push,
  // pop or update. They are left alone on failure.
  if (preset >= kPresets || !UpdateLUT(preset)) return false;
  values = m_state.luts[preset];
  status = m_state.statusLuts[preset];
  return true;
}

// ---- Preset guess -----------------------------------------------------------------------

uint8_t CBrackwellConverter::GuessPresetFromOutput(float value) {
  // Returns the preset whose middle of range lies nearest to the value. With ranges 0 to 100 and
  // 100 to 500 the middles are 50 and 300, so a value of 120 goes to the first.
  if (unit == COUNTS || activePreset >= kPresets) return activePreset;
  float v = value;
  if (unit == TEMPERATURE_FACTORY) v = static_cast<float>(ToCelsius(value, tempType));
  const auto centre = [&](int p) {
    const CBkwConv& m = m_state.models[p];
    if (unit == RADIANCE_FACTORY) return (m.minRadiance() + m.maxRadiance()) * 0.5f;
    return (m.minTemperature() + m.maxTemperature()) * 0.5f;
  };
  uint8_t best = activePreset;
  float distance = std::fabs(v - centre(best));
  for (uint8_t p = 0; p < kPresets; ++p) {
    if (!m_usable[p]) continue;
    const float d = std::fabs(v - centre(p));
    // The strict comparison keeps the active preset on a tie, and also for a NaN value, whose
    // distance never compares smaller.
    if (d < distance) {
      best = p;
      distance = d;
    }
  }
  return best;
}

}  // namespace zvk::reduce
