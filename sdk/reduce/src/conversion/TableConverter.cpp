// The converters' shared table forms: which tables an array conversion maps through, and
// the refusals that come before any table is built.
#include "zvk/reduce/TableConverter.h"

#include "zvk/reduce/ApplyLUT.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::reduce {

CTableKey& CTableKey::AddObjectParameters(const CObjectParametersReduceObject& params) {
  return Add(params.emissivity)
      .Add(params.distance)
      .Add(params.reflectedTemp)
      .Add(params.atmosphereTemp)
      .Add(params.extOpticsTemp)
      .Add(params.extOpticsTransmission)
      .Add(params.estAtmosphericTransmission)
      .Add(params.relativeHumidity);
}

bool CTableConverter::AcceptsTypes(STypedData src, STypedData dst) const {
  return !m_refuseWideTypes || (src.type <= 9 && dst.type <= 9);
}

bool CTableConverter::PresetTables(const float* values[], const unsigned char* status[]) {
  for (unsigned int p = 0; p < m_presets; ++p)
    if (!TableOf(static_cast<uint8_t>(p), values[p], status[p])) return false;
  return true;
}

bool CTableConverter::Init(EUnit base, ETempType baseTemp, CReduceObjectArray& objs, EUnit output,
                           ETempType outputTemp, unsigned int reserved) {
  if (!IConverter::Init(base, baseTemp, objs, output, outputTemp, reserved)) return false;
  return InitUpdateCommon(objs);
}

bool CTableConverter::Update(CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int reserved) {
  if (!IConverter::Update(objs, presets, count, reserved)) return false;
  return InitUpdateCommon(objs);
}

bool CTableConverter::BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) {
  return SignalToOutput(CountOfValue(value), out, status, preset);
}

bool CTableConverter::OutputToBase(float value, float& out, unsigned char& status, unsigned char preset) {
  unsigned short count = 0;
  if (!OutputToSignal(value, count, status, preset)) return false;
  out = static_cast<float>(count);
  return true;
}

bool CTableConverter::BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) {
  const float* values = nullptr;
  const unsigned char* statusTable = nullptr;
  if (!AcceptsTypes(src, dst) || !TableOf(activePreset, values, statusTable)) return false;
  return ApplyLUT(src, dst, status, n, values, statusTable, 0, m_lastIndex);
}

bool CTableConverter::BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                                   unsigned char* status) {
  const float* values = nullptr;
  const unsigned char* statusTable = nullptr;
  if (!AcceptsTypes(src, dst) || !TableOf(activePreset, values, statusTable)) return false;
  return ApplyLUT(src, dst, status, indices, n, values, statusTable, 0, m_lastIndex);
}

bool CTableConverter::BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst,
                                   unsigned char* status, unsigned int n) {
  if (m_presets == 0) return BaseToOutput(src, dst, status, n);
  const float* values[kMaxPresets] = {};
  const unsigned char* statusTables[kMaxPresets] = {};
  if (!AcceptsTypes(src, dst) || !PresetTables(values, statusTables)) return false;
  return ApplyLUT(src, presetMap, dst, status, n, values, statusTables, 0, m_lastIndex, m_presets);
}

bool CTableConverter::BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices,
                                   unsigned int n, STypedData dst, unsigned char* status) {
  if (m_presets == 0) return BaseToOutput(src, indices, n, dst, status);
  const float* values[kMaxPresets] = {};
  const unsigned char* statusTables[kMaxPresets] = {};
  if (!AcceptsTypes(src, dst) || !PresetTables(values, statusTables)) return false;
  return ApplyLUT(src, presetMap, dst, status, indices, n, values, statusTables, 0, m_lastIndex, m_presets);
}

}  // namespace zvk::reduce
