// The Cyanel converter: set-up of the four preset models from the records, the lazily
// built per-preset tables, their stack for pushed object parameters, and the conversions.
#include "zvk/reduce/CyanelConverter.h"

#include <cmath>
#include <limits>

#include "CyanelScales.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

// Converts between counts and object signal, radiance or temperature, with one measurement model
// per preset. Set-up copies the calibration and object records into the models and notes the same
// inputs in a key for each preset. Whole-array requests go through tables that are built on first
// use and kept while their key still matches. Single values and short ranges skip the tables and
// ask the model directly. Pushing object parameters changes both the active table state and the
// models, so a pop has to restore both.
constexpr int kTable = CCyaMeasConv::kTableSize;
// The last count, inclusive, as the models' range conversions expect; 0 to kLastIndex fills
// exactly kTable entries.
constexpr unsigned short kLastIndex = kTable - 1;

// COUNTS is offered by SupportedUnits but has no table, so it is refused here.
bool IsOutputUnit(EUnit unit) { return unit == OBJECT_SIGNAL || unit == RADIANCE_FACTORY || unit == TEMPERATURE_FACTORY; }

// The raw pointers must be taken again whenever the owned buffers have moved. Presets without a
// buffer get null until UpdateLUT allocates one. Clearing `valid` only forces a look at the stamp;
// a matching table is still reused.
void PointAtStorage(CCyanelConverter::SObjParData& state) {
  for (int p = 0; p < CCyanelConverter::kPresets; ++p) {
    state.values[p] = state.ownedValues[p].get();
    state.status[p] = state.ownedStatus[p].get();
    state.valid[p] = false;
  }
}

}  // namespace

CCyanelConverter::CCyanelConverter() : CTableConverter(kLastIndex, kPresets, true) {}
CCyanelConverter::~CCyanelConverter() = default;

bool CCyanelConverter::Register() {
  return CConverterFactory::Register<CCyanelConverter>("CyanelConverter", ID, &CCyanelConverter::SupportedUnits);
}

bool CCyanelConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  if (baseUnit != COUNTS || !objs.HasObjectOfTypeForStream(CCyanelFactoryCalReduceObject::typeID, 0, true))
    return false;
  // Appends to the caller's list without clearing it.
  units.insert(units.end(), {COUNTS, RADIANCE_FACTORY, OBJECT_SIGNAL, TEMPERATURE_FACTORY});
  return true;
}

bool CCyanelConverter::InitUpdateCommon(CReduceObjectArray& objs) {
  // Nothing built for the previous records may survive a set-up, not even when it fails.
  // A read may replace the records at every frame, so a table is still taken back
  // unrebuilt by `UpdateLUT` when its stamp names exactly the inputs this set-up gave its
  // model, which are all that its values are a function of; a failed set-up keys nothing.
  for (int p = 0; p < kPresets; ++p) {
    m_state.valid[p] = false;
    m_calibrated[p] = false;
    // A preset that had inputs before but is no longer available makes every stored table be
    // dropped. This is tested before the key is cleared, since the old key is the only sign that
    // the preset was in use.
    if (!m_inputs[p].empty() && !presetAvailable[p]) ForgetEveryTable();
    m_inputs[p].Clear();
  }
  CObjectParametersReduceObject params;
  // Without recorded parameters, the defaults of the parameter object are used.
  const auto recorded = objs.GetObjectParameters(false);
  if (recorded) {
    params.emissivity = recorded->emissivity;
    params.distance = recorded->distance;
    params.reflectedTemp = recorded->reflectedTemp;
    params.atmosphereTemp = recorded->atmosphereTemp;
    params.extOpticsTemp = recorded->extOpticsTemp;
    params.extOpticsTransmission = recorded->extOpticsTransmission;
    params.estAtmosphericTransmission = recorded->estAtmosphericTransmission;
    params.atmosphericTransmission = recorded->atmosphericTransmission;
    params.relativeHumidity = recorded->relativeHumidity;
  }
  // Kept in the table state as well as in the models, because they are part of the table key and
  // change with each push.
  m_state.emissivity = params.emissivity;
  m_state.distance = params.distance;
  for (int p = 0; p < kPresets; ++p) {
    if (!presetAvailable[p]) continue;
    const auto cal = objs.GetObjectByType<CCyanelFactoryCalReduceObject>(p, false);
    // One unusable record fails the whole set-up. The keys already filled for earlier presets are
    // cleared too, so no table can match a half-finished set-up.
    if (!cal || !cal->valid) {
      for (CTableKey& inputs : m_inputs) inputs.Clear();
      ForgetEveryTable();
      return false;
    }

    _adjust_par_t adjust{};
    // Mode 2 is the value that makes the model apply the gain and offset.
    adjust.adjustMode = 2;
    adjust.adjustGain = cal->RBFGain;
    adjust.adjustOffset = cal->RBFOffset;

    _tdrift_par_t drift{};
    // The model corrects for drift only when this is 1; with another value the sensor temperatures
    // have no effect.
    drift.driftMode = cal->TCPModel;
    drift.TCPGain = cal->TCPGain;
    drift.TCPR = cal->TCPR;
    drift.TCPB = cal->TCPB;
    drift.TCPF = cal->TCPF;
    drift.TCP0 = cal->TCP0;
    drift.TCP1 = cal->TCP1;
    drift.TCP2 = cal->TCP2;
    drift.TCP3 = cal->TCP3;
    drift.TCP4 = cal->TCP4;
    drift.TCP5 = cal->TCP5;
    drift.TCP6 = cal->TCP6;
    drift.lastDrift = cal->lastDrift;

    _object_par_t object{};
    // The slot order is fixed by the model, which reads these values by index: 0 emissivity, 3
    // distance, 7 optics transmission.
    object.value[0] = params.emissivity;
    object.value[1] = params.reflectedTemp;
    object.value[2] = params.atmosphereTemp;
    object.value[3] = params.distance;
    object.value[4] = params.relativeHumidity;
    // When positive, this is used as the atmosphere's transmission as it stands. Otherwise the
    // model calculates one from distance, humidity and air temperature.
    object.value[5] = params.estAtmosphericTransmission;
    object.value[6] = params.extOpticsTemp;
    object.value[7] = params.extOpticsTransmission;

    _cal_param_t calib{};
    calib.kind = 2;
    calib.R = cal->R;
    calib.B = cal->B;
    calib.F = cal->F;
    calib.marker = 1;
    calib.AtmA1 = cal->AtmA1;
    calib.AtmA2 = cal->AtmA2;
    calib.AtmB1 = cal->AtmB1;
    calib.AtmB2 = cal->AtmB2;
    calib.AtmX = cal->AtmX;
    calib.TMax = cal->TMax;
    calib.TMaxWarn = cal->TMaxWarn;
    calib.TMaxClip = cal->TMaxClip;
    calib.TMin = cal->TMin;
    calib.TMinWarn = cal->TMinWarn;
    calib.TMinClip = cal->TMinClip;
    calib.GLens = cal->GLens;
    calib.GeThick = cal->GeThick;
    calib.GeAbs = cal->GeAbs;
    calib.GeK = cal->GeK;

    // Must come before UpdateFromTempSens: init resets the drift gain and offset and stores the
    // calibration and drift constants that the update reads.
    m_models[p].init(&adjust, &drift, &object, &calib, true);
    _imageinfo_t info{};
    info.TSTemp0 = cal->TSTemp0;
    info.TSTemp1 = cal->TSTemp1;
    info.TSTemp2 = cal->TSTemp2;
    m_models[p].UpdateFromTempSens(&info);
    m_calibrated[p] = true;
    // Lists the record values handed to the model above. A new input must be added here as well,
    // or a table built with its old value would be taken as current.
    m_inputs[p]
        .AddObjectParameters(params)
        .Add(cal->RBFGain)
        .Add(cal->RBFOffset)
        .Add(cal->TCPModel)
        .Add(cal->TCPGain)
        .Add(cal->TCPR)
        .Add(cal->TCPB)
        .Add(cal->TCPF)
        .Add(cal->TCP0)
        .Add(cal->TCP1)
        .Add(cal->TCP2)
        .Add(cal->TCP3)
        .Add(cal->TCP4)
        .Add(cal->TCP5)
        .Add(cal->TCP6)
        .Add(cal->lastDrift)
        .Add(cal->R)
        .Add(cal->B)
        .Add(cal->F)
        .Add(cal->AtmA1)
        .Add(cal->AtmA2)
        .Add(cal->AtmB1)
        .Add(cal->AtmB2)
        .Add(cal->AtmX)
        .Add(cal->TMax)
        .Add(cal->TMaxWarn)
        .Add(cal->TMaxClip)
        .Add(cal->TMin)
        .Add(cal->TMinWarn)
        .Add(cal->TMinClip)
        .Add(cal->GLens)
        .Add(cal->GeThick)
        .Add(cal->GeAbs)
        .Add(cal->GeK)
        .Add(cal->TSTemp0)
        .Add(cal->TSTemp1)
        .Add(cal->TSTemp2);
    // Reports the transmission the model really used. The record is shared by the presets, so the
    // last available one decides the value. The model's own input is the estimated transmission,
    // which is not overwritten.
    if (recorded) recorded->atmosphericTransmission = static_cast<float>(m_models[p].getUsedAtmTao());
  }
  return true;
}

// Makes the preset's table current at the lowest cost: at once if it is marked valid, by its stamp
// if the inputs are unchanged, and by converting every count only when both fail.
bool CCyanelConverter::UpdateLUT(unsigned char preset) {
  if (preset >= kPresets || !IsOutputUnit(unit)) return false;
  if (m_state.valid[preset]) return true;
  // Allocated on first use, so presets nobody asks for take no table memory.
  if (!m_state.ownedValues[preset]) {
    m_state.ownedValues[preset] = std::make_unique<float[]>(kTable);
    m_state.ownedStatus[preset] = std::make_unique<unsigned char[]>(kTable);
  }
  m_state.values[preset] = m_state.ownedValues[preset].get();
  m_state.status[preset] = m_state.ownedStatus[preset].get();
  // Emissivity and distance are passed separately because a push changes them while m_inputs keeps
  // the values from set-up.
  const CTableKey& key = TableKeyOf(m_key, m_inputs[preset], m_state.emissivity, m_state.distance);
  CTableStamp& stamp = m_state.stamps[preset];
  if (stamp.HoldsOrForget(key)) return m_state.valid[preset] = true;
  const CCyaMeasConv& m = m_models[preset];
  float* values = m_state.values[preset];
  unsigned char* status = m_state.status[preset];
  if (unit == TEMPERATURE_FACTORY)
    m.imgToTemp(0, kLastIndex, values, status, tempType);
  else if (unit == RADIANCE_FACTORY)
    m.imgToRad(0, kLastIndex, values, status);
  else
    m.imgToObjectSignal(0, kLastIndex, values, status);
  // Stamped only after the table is filled, so the stamp describes finished contents.
  stamp.Built(key);
  m_state.valid[preset] = true;
  // Counts real conversions; a table accepted by its stamp returns earlier and is not counted.
  ++m_tableBuilds;
  return true;
}

// ---- Table state stack ------------------------------------------------------------------

void CCyanelConverter::TakeEmissivityAndDistance(float emissivity, float distance) {
  for (int p = 0; p < kPresets; ++p) {
    if (!m_calibrated[p]) continue;
    _object_par_t object{};
    m_models[p].getObjPar(object);
    object.value[0] = emissivity;
    object.value[3] = distance;
    m_models[p].setObjPar(&object);
  }
}

// Of the pushed parameters only emissivity and distance take effect. The current state is saved
// first, so that a pop can bring its tables back without a rebuild.
bool CCyanelConverter::PushObjectParameters(CObjectParametersReduceObject* params) {
  if (params == nullptr) return false;
  m_states.Save(m_state);
  // Takes over the buffers of a spare state instead of allocating new ones. Each stamp moves with
  // its buffer, since it describes what that buffer holds; pushing the same values again can then
  // reuse the table.
  if (SObjParData* spare = m_states.Spare()) {
    for (int p = 0; p < kPresets; ++p) {
      m_state.ownedValues[p] = std::move(spare->ownedValues[p]);
      m_state.ownedStatus[p] = std::move(spare->ownedStatus[p]);
      m_state.stamps[p] = std::move(spare->stamps[p]);
    }
    m_states.DropSpare();
  }
  // Has to follow the moves, because the raw pointers are read from the buffers now owned.
  PointAtStorage(m_state);
  TakeEmissivityAndDistance(params->emissivity, params->distance);
  m_state.emissivity = params->emissivity;
  m_state.distance = params->distance;
  return true;
}

bool CCyanelConverter::PopObjectParameters() {
  if (!m_states.Restore(m_state)) return false;
  // The models still hold the pushed values at this point. Without this step, single values would
  // disagree with the restored tables.
  TakeEmissivityAndDistance(m_state.emissivity, m_state.distance);
  return true;
}

// ---- One value --------------------------------------------------------------------------

bool CCyanelConverter::UsablePreset(unsigned char preset, uint8_t& p) const {
  p = ResolvePreset(preset);
  return p < kPresets && m_calibrated[p];
}

// Asks the model directly, so it needs no table and follows a push at once. `value` and `status`
// are written only on success.
bool CCyanelConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status,
                                      unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  const CCyaMeasConv& m = m_models[p];
  unsigned char st = 0;
  double v = 0.0;
  if (unit == TEMPERATURE_FACTORY)
    v = m.imgToTemp(signal, &st, tempType);
  else if (unit == RADIANCE_FACTORY)
    v = m.imgToRad(signal, &st);
  else if (unit == OBJECT_SIGNAL)
    v = m.imgToObjectSignal(signal, &st);
  else
    return false;
  value = static_cast<float>(v);
  status = st;
  return true;
}

bool CCyanelConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& status,
                                      unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p)) return false;
  const CCyaMeasConv& m = m_models[p];
  unsigned char st = 0;
  if (unit == TEMPERATURE_FACTORY)
    signal = m.tempToImg(value, &st, tempType);
  else if (unit == RADIANCE_FACTORY)
    signal = m.radToImg(value, &st);
  else
    return false;
  status = st;
  return true;
}

// Fills last - first + 1 entries. `status` may be null but `values` may not, and a range with last
// below first returns false.
bool CCyanelConverter::SignalToOutput(unsigned short first, unsigned short last, float* values,
                                      unsigned char* status, unsigned char preset) {
  uint8_t p = 0;
  if (!UsablePreset(preset, p) || values == nullptr) return false;
  const CCyaMeasConv& m = m_models[p];
  if (unit == TEMPERATURE_FACTORY) return m.imgToTemp(first, last, values, status, tempType);
  if (unit == RADIANCE_FACTORY) return m.imgToRad(first, last, values, status);
  if (unit == OBJECT_SIGNAL) return m.imgToObjectSignal(first, last, values, status);
  return false;
}

// ---- Arrays -----------------------------------------------------------------------------

bool CCyanelConverter::TableOf(uint8_t preset, const float*& values, const unsigned char*& status) {
  if (preset >= kPresets || !UpdateLUT(preset)) return false;
  values = m_state.values[preset];
  status = m_state.status[preset];
  return true;
}

// ---- Preset guess -----------------------------------------------------------------------

uint8_t CCyanelConverter::GuessPresetFromOutput(float value) {
  if (!IsOutputUnit(unit)) return activePreset;
  double v = value;
  // The preset ranges are in kelvin, so the value must be too before the distances are compared.
  if (unit == TEMPERATURE_FACTORY) v = priv::CyanelToKelvin(value, tempType);
  const auto reference = [&](int p) {
    const CCyaMeasConv& m = m_models[p];
    const float mid = (m.calPar.TMax + m.calPar.TMin) / 2.0f;
    if (unit == OBJECT_SIGNAL) return m.tempToObjSig(mid);
    // tempToRad works in degrees Celsius, whereas tempToObjSig above takes kelvin.
    if (unit == RADIANCE_FACTORY) return m.tempToRad(mid - 273.15f);
    return static_cast<double>(mid);
  };
  uint8_t guess = activePreset;
  // An active preset outside the table starts at infinity, so the first calibrated preset with a
  // finite distance replaces it.
  double distance = guess < kPresets ? std::fabs(v - reference(guess)) : std::numeric_limits<double>::infinity();
  for (uint8_t p = 0; p < kPresets; ++p) {
    if (!m_calibrated[p]) continue;
    const double d = std::fabs(v - reference(p));
    // The strict comparison keeps the active preset on a tie. A NaN value never compares as less,
    // so it also leaves the active preset in place.
    if (d < distance) {
      guess = p;
      distance = d;
    }
  }
  return guess;
}

}  // namespace zvk::reduce
