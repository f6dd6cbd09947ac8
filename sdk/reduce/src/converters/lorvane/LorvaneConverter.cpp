// The Lorvane converter: set-up of the eight preset models from the records, the lazily
// built 65536-entry tables, their stack for pushed object parameters, and the conversions.
#include "zvk/reduce/LorvaneConverter.h"

#include <cmath>
#include <limits>

#include "../cyanel/CyanelScales.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

constexpr unsigned short kLastLevel = 65535;

// Every field `COmbrantConv::SetOmbrant` reads.
void KeyCalibration(CTableKey& key, const CLorvaneFactoryCalReduceObject& cal) {
  key.Clear()
      .Add(cal.TypeID)
      .Add(cal.A)
      .Add(cal.B)
      .Add(cal.C)
      .Add(cal.D)
      .Add(cal.E)
      .Add(cal.F)
      .Add(cal.StreamP2)
      .Add(cal.Underflow)
      .Add(cal.Overflow)
      .Add(cal.TMin)
      .Add(cal.TMax)
      .Add(cal.CameraTemp)
      .Add(cal.IntTime);
}

}  // namespace

CLorvaneConverter::CLorvaneConverter() : CTableConverter(kLastLevel, kPresets, false) {}
CLorvaneConverter::~CLorvaneConverter() = default;

bool CLorvaneConverter::Register() {
  return CConverterFactory::Register<CLorvaneConverter>("LorvaneConverter", ID, &CLorvaneConverter::SupportedUnits);
}

bool CLorvaneConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  if (baseUnit != COUNTS || !objs.HasObjectOfTypeForStream(CLorvaneFactoryCalReduceObject::typeID, 0, true))
    return false;
  units.insert(units.end(), {COUNTS, TEMPERATURE_FACTORY});
  return true;
}

bool CLorvaneConverter::InitUpdateCommon(CReduceObjectArray& objs) {
  CObjectParametersReduceObject params;
  if (const auto recorded = objs.GetObjectParameters(false)) {
    params.emissivity = recorded->emissivity;
    params.reflectedTemp = recorded->reflectedTemp;
    params.estAtmosphericTransmission = recorded->estAtmosphericTransmission;
    params.atmosphereTemp = recorded->atmosphereTemp;
  }
  // A read may replace the records at every frame. The tables are invalidated all the same,
  // and `UpdateLUT` takes one back unrebuilt only when its stamp names exactly the inputs
  // read here, which are all that its values are a function of.
  m_current.objectParameters.Clear().AddObjectParameters(params);
  for (int p = 0; p < kPresets; ++p) {
    m_presetEnabled[p] = false;
    m_current.tableValid[p] = false;
    const bool wasSetUp = !m_current.calibrations[p].empty();
    m_current.calibrations[p].Clear();
    const auto cal = presetAvailable[p] ? objs.GetObjectByType<CLorvaneFactoryCalReduceObject>(p, false) : nullptr;
    if (!cal || !cal->valid) {
      if (wasSetUp) ForgetEveryTable();
      continue;
    }
    m_current.models[p].SetOmbrant(*cal);
    m_current.models[p].SetObjectParameters(params);
    KeyCalibration(m_current.calibrations[p], *cal);
    m_presetEnabled[p] = true;
  }
  return true;
}

bool CLorvaneConverter::UpdateLUT(unsigned char preset) {
  if (preset >= kPresets) return false;
  if (m_current.tableValid[preset]) return true;
  if (!m_current.valueTables[preset]) {
    m_current.valueTables[preset] = std::make_unique<float[]>(kTableSize);
    m_current.statusTables[preset] = std::make_unique<uint8_t[]>(kTableSize);
    ++m_tableAllocations;
  }
  if (unit != TEMPERATURE_FACTORY) return false;
  const CTableKey& key = TableKeyOf(m_key, m_current.calibrations[preset], m_current.objectParameters);
  CTableStamp& stamp = m_current.stamps[preset];
  if (stamp.HoldsOrForget(key)) return m_current.tableValid[preset] = true;
  if (!m_current.models[preset].DLToTemp(0, kLastLevel, m_current.valueTables[preset].get(),
                                         m_current.statusTables[preset].get(), tempType))
    return false;
  stamp.Built(key);
  m_current.tableValid[preset] = true;
  ++m_tableBuilds;
  return true;
}

// ---- Table state stack ------------------------------------------------------------------

bool CLorvaneConverter::PushObjectParameters(CObjectParametersReduceObject* params) {
  if (params == nullptr) return false;
  const SObjParData& pushed = m_states.Save(m_current);
  // Only the tables of a released state are worth having, with their stamps: its models
  // may hold a calibration from before the last Update, so the models come from the state
  // just saved, and a table is taken back only when its stamp names the new inputs.
  if (SObjParData* released = m_states.Spare()) {
    for (int p = 0; p < kPresets; ++p) {
      m_current.valueTables[p] = std::move(released->valueTables[p]);
      m_current.statusTables[p] = std::move(released->statusTables[p]);
      m_current.stamps[p] = std::move(released->stamps[p]);
    }
    m_states.DropSpare();
  }
  m_current.objectParameters.Clear().AddObjectParameters(*params);
  for (int p = 0; p < kPresets; ++p) {
    m_current.models[p] = pushed.models[p];
    m_current.tableValid[p] = false;
    if (m_presetEnabled[p]) {
      m_current.models[p].SetObjectParameters(*params);
      m_current.calibrations[p] = pushed.calibrations[p];
    }
  }
  return true;
}

bool CLorvaneConverter::PopObjectParameters() {
  return m_states.Restore(m_current);
}

// ---- One value --------------------------------------------------------------------------

bool CLorvaneConverter::UsablePreset(unsigned char preset, uint8_t& p) const {
  p = ResolvePreset(preset);
  return p < kPresets && m_presetEnabled[p];
}

bool CLorvaneConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status,
                                       unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || unit != TEMPERATURE_FACTORY) return false;
  return m_current.models[p].DLToTemp(static_cast<float>(signal), value, status, tempType, true);
}

bool CLorvaneConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& status,
                                       unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || unit != TEMPERATURE_FACTORY) return false;
  float level = 0.0f;
  const bool ok = m_current.models[p].TempToDL(value, level, status, tempType, true);
  signal = CountOfValue(level);
  return ok;
}

bool CLorvaneConverter::SignalToOutput(unsigned short first, unsigned short last, float* values,
                                       unsigned char* status, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  return m_current.models[p].DLToTemp(first, last, values, status, tempType);
}

// ---- Arrays -----------------------------------------------------------------------------

bool CLorvaneConverter::TableOf(uint8_t preset, const float*& values, const unsigned char*& status) {
  if (!UpdateLUT(preset)) return false;
  values = m_current.valueTables[preset].get();
  status = m_current.statusTables[preset].get();
  return true;
}

bool CLorvaneConverter::PresetTables(const float* values[], const unsigned char* status[]) {
  int highest = -1;
  for (uint8_t p = 0; p < kPresets; ++p) {
    values[p] = nullptr;
    status[p] = nullptr;
    if (!m_presetEnabled[p]) continue;
    if (!UpdateLUT(p)) return false;
    values[p] = m_current.valueTables[p].get();
    status[p] = m_current.statusTables[p].get();
    highest = p;
  }
  if (highest < 0) return false;
  // Only tables built for the current calibration are handed out: a preset that is not
  // enabled converts with the highest enabled one, never with tables left from before.
  for (int p = 0; p < kPresets; ++p) {
    if (values[p] != nullptr) continue;
    values[p] = values[highest];
    status[p] = status[highest];
  }
  return true;
}

// ---- Preset guess -----------------------------------------------------------------------

uint8_t CLorvaneConverter::GuessPresetFromOutput(float value) {
  if (unit == COUNTS) return activePreset;
  const double kelvin = priv::CyanelToKelvin(value, tempType);
  const auto distance = [&](int p) {
    const COmbrantConv& m = m_current.models[p];
    return std::fabs(kelvin - (m.minTemperature() + m.maxTemperature()) / 2.0f);
  };
  uint8_t guess = activePreset;
  double best = guess < kPresets ? distance(guess) : std::numeric_limits<double>::infinity();
  for (uint8_t p = 0; p < kPresets; ++p) {
    if (!m_presetEnabled[p]) continue;
    const double d = distance(p);
    if (d < best) {
      guess = p;
      best = d;
    }
  }
  return guess;
}

}  // namespace zvk::reduce
