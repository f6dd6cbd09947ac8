// The Norrvik converter: set-up of the measurement model from the records, the lazily
// built 65536-entry table shared by every preset, its stack for pushed object parameters,
// and the conversions.
#include "zvk/reduce/NorrvikConverter.h"

#include <cstring>

#include "../cyanel/CyanelScales.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

constexpr unsigned short kLastCount = 65535;
// Ranges up to this many counts are computed directly rather than through a table build.
constexpr int kDirectRange = 32768;

bool SameKey(const CNorrvikConverter::STableKey& a, const CNorrvikConverter::STableKey& b) {
  // Every member is a 32-bit field or an array of them, so the records hold no padding.
  return std::memcmp(&a.adj, &b.adj, sizeof a.adj) == 0 && std::memcmp(&a.obj, &b.obj, sizeof a.obj) == 0 &&
         std::memcmp(&a.cal, &b.cal, sizeof a.cal) == 0 && a.unit == b.unit && a.tempType == b.tempType;
}

}  // namespace

CNorrvikConverter::CNorrvikConverter() : CTableConverter(kLastCount, 0, false) {}
CNorrvikConverter::~CNorrvikConverter() = default;

bool CNorrvikConverter::Register() {
  return CConverterFactory::Register<CNorrvikConverter>("NorrvikConverter", ID, &CNorrvikConverter::SupportedUnits);
}

bool CNorrvikConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  if (baseUnit != COUNTS || !objs.HasObjectOfTypeForStream(CNorrvikFactoryCalReduceObject::typeID, 0, true))
    return false;
  units.insert(units.end(), {COUNTS, RADIANCE_FACTORY, OBJECT_SIGNAL, TEMPERATURE_FACTORY});
  return true;
}

bool CNorrvikConverter::InitUpdateCommon(CReduceObjectArray& objs) {
  auto cal = objs.GetObjectByType<CNorrvikFactoryCalReduceObject>(0, false);
  if (!cal) cal = objs.GetObjectByType<CNorrvikFactoryCalReduceObject>(-1, false);
  if (!cal || !cal->valid) return false;
  const auto recorded = objs.GetObjectParameters(false);

  SAdjustParams adj;
  adj.offset = cal->offset;
  adj.gain = cal->gain;
  adj.minCounts = cal->minCounts;
  adj.maxCounts = cal->maxCounts;
  adj.nonLinear = static_cast<int16_t>(cal->nonLinear);
  adj.nonLinCoeff = cal->nonLinCoeff;
  adj.nonLinRef = cal->nonLinRef;

  // A missing record reads as a new one: emissivity 1, 2 m, 293.15 K, humidity 0.3.
  const CObjectParametersReduceObject defaults;
  const CObjectParametersReduceObject& o = recorded ? *recorded : defaults;
  SObjectParams obj;
  obj.emissivity = o.emissivity;
  obj.distance = o.distance;
  obj.reflectedTemp = o.reflectedTemp;
  obj.atmosphereTemp = o.atmosphereTemp;
  obj.extOpticsTemp = o.extOpticsTemp;
  obj.extOpticsTransmission = o.extOpticsTransmission;
  obj.estAtmosphericTransmission = o.estAtmosphericTransmission;
  obj.relativeHumidity = o.relativeHumidity;

  SCalibParams c;
  c.R = cal->R;
  c.B = cal->B;
  c.F = cal->F;
  c.atmAlpha1 = cal->atmAlpha1;
  c.atmAlpha2 = cal->atmAlpha2;
  c.atmBeta1 = cal->atmBeta1;
  c.atmBeta2 = cal->atmBeta2;
  c.atmX = cal->atmX;
  c.extraValue1 = cal->extraValue1;
  c.extraValue2 = cal->extraValue2;
  c.hardUpperLimit = cal->hardUpperLimit;
  c.hardLowerLimit = cal->hardLowerLimit;
  c.softUpperLimit = cal->softUpperLimit;
  c.softLowerLimit = cal->softLowerLimit;

  m_current.conv.init(&adj, &obj, &c);
  if (recorded) recorded->atmosphericTransmission = static_cast<float>(m_current.conv.getUsedAtmTao());
  m_current.lutValid = false;
  return true;
}

CNorrvikConverter::STableKey CNorrvikConverter::CurrentKey() const {
  STableKey key;
  key.adj = m_current.conv.adjPar;
  key.obj = m_current.conv.objPar;
  key.cal = m_current.conv.calibPar;
  key.unit = static_cast<uint32_t>(unit);
  key.tempType = static_cast<uint32_t>(tempType);
  return key;
}

bool CNorrvikConverter::UpdateLUT() {
  if (m_current.lutValid) return true;
  if (unit != TEMPERATURE_FACTORY && unit != RADIANCE_FACTORY && unit != OBJECT_SIGNAL) return false;
  const STableKey key = CurrentKey();
  // Update invalidates the table on every frame; an unchanged model gives the same table.
  if (m_current.lut && m_current.built && SameKey(m_current.builtFrom, key)) {
    m_current.lutValid = true;
    return true;
  }
  if (!m_current.lut) {
    m_current.lut = std::make_unique<float[]>(kTableSize);
    m_current.statusLut = std::make_unique<uint8_t[]>(kTableSize);
    ++m_tableAllocations;
  }
  Range(0, kLastCount, m_current.lut.get(), m_current.statusLut.get());
  m_current.built = true;
  m_current.builtFrom = key;
  m_current.lutValid = true;
  ++m_tableBuilds;
  return true;
}

bool CNorrvikConverter::Range(unsigned short first, unsigned short last, float* values,
                              unsigned char* status) const {
  const CMeasConv& m = m_current.conv;
  switch (unit) {
    case TEMPERATURE_FACTORY: m.imgToTemp(first, last, values, status, tempType); return true;
    case RADIANCE_FACTORY: m.imgToRadiance(first, last, values, status); return true;
    case OBJECT_SIGNAL: m.imgToObjectSignal(first, last, values, status); return true;
    default: return false;
  }
}

// ---- Object-parameter stack -------------------------------------------------------------

bool CNorrvikConverter::PushObjectParameters(CObjectParametersReduceObject* params) {
  if (params == nullptr) return false;
  const SObjParData& pushed = m_states.Save(m_current);
  // Only the recycled tables are taken: the recycled model may date from before the last
  // Update, so the model comes from the state just saved.
  if (SObjParData* recycled = m_states.Spare()) {
    m_current.lut = std::move(recycled->lut);
    m_current.statusLut = std::move(recycled->statusLut);
    m_current.built = recycled->built;
    m_current.builtFrom = recycled->builtFrom;
    m_states.DropSpare();
  }
  m_current.conv = pushed.conv;
  SObjectParams obj;
  m_current.conv.getObjPar(obj);
  obj.emissivity = params->emissivity;
  obj.distance = params->distance;
  m_current.conv.setObjPar(&obj);
  m_current.lutValid = false;
  return true;
}

bool CNorrvikConverter::PopObjectParameters() {
  return m_states.Restore(m_current);
}

// ---- One value --------------------------------------------------------------------------

bool CNorrvikConverter::UsablePreset(unsigned char preset) const {
  const uint8_t p = ResolvePreset(preset);
  return p < 8 && presetAvailable[p];
}

bool CNorrvikConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status,
                                       unsigned char preset) {
  if (!UsablePreset(preset)) return false;
  const CMeasConv& m = m_current.conv;
  switch (unit) {
    case TEMPERATURE_FACTORY:
      value = static_cast<float>(priv::CyanelFromKelvin(m.imgToTemp(signal, &status), tempType));
      return true;
    case RADIANCE_FACTORY: value = static_cast<float>(m.imgToRadiance(signal, &status)); return true;
    case OBJECT_SIGNAL: value = static_cast<float>(m.imgToObjectSignal(signal, &status)); return true;
    default: return false;
  }
}

bool CNorrvikConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& status,
                                       unsigned char preset) {
  if (!UsablePreset(preset)) return false;
  status = 0;
  const CMeasConv& m = m_current.conv;
  long counts = 0;
  switch (unit) {
    case TEMPERATURE_FACTORY:
      counts = m.tempToImg(static_cast<float>(priv::CyanelToKelvin(value, tempType)));
      break;
    case RADIANCE_FACTORY: counts = m.radToImg(value); break;
    case OBJECT_SIGNAL: counts = m.objSigToImg(value); break;
    default: return false;
  }
  signal = CountOfValue(static_cast<double>(counts));
  return true;
}

bool CNorrvikConverter::SignalToOutput(unsigned short first, unsigned short last, float* values,
                                       unsigned char* status, unsigned char preset) {
  if (!UsablePreset(preset)) return false;
  if (unit != TEMPERATURE_FACTORY && unit != RADIANCE_FACTORY && unit != OBJECT_SIGNAL) return false;
  if (last < first) return true;
  if (!m_current.lutValid && last - first > kDirectRange) UpdateLUT();
  if (!m_current.lutValid) return Range(first, last, values, status);
  const size_t n = static_cast<size_t>(last - first) + 1;
  std::memcpy(values, m_current.lut.get() + first, n * sizeof(float));
  if (status) std::memcpy(status, m_current.statusLut.get() + first, n);
  return true;
}

// ---- Arrays -----------------------------------------------------------------------------

bool CNorrvikConverter::TableOf(uint8_t, const float*& values, const unsigned char*& status) {
  if (!UpdateLUT()) return false;
  values = m_current.lut.get();
  status = m_current.statusLut.get();
  return true;
}

}  // namespace zvk::reduce
