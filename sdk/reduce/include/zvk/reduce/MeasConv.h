#pragma once
/// \file
/// `CMeasConv`: the Norrvik factory-calibration measurement model, detector counts to
/// object signal, temperature and radiance and back, with a clip status per value.

#include <cstdint>

#include "zvk/reduce/TempType.h"

namespace zvk {

/// How counts become a linear signal ("power"). The spares are copied, never read.
struct SAdjustParams {
  int32_t offset = 0;
  float gain = 1.0f;
  uint16_t minCounts = 1;
  uint16_t maxCounts = 65534;
  int16_t nonLinear = 0;
  int16_t spare0 = 0;
  float nonLinCoeff = 0.0f;
  int32_t nonLinRef = 0;
  int32_t spare[4] = {};
};

/// Emissivity, distance, ambient temperatures (kelvin), transmissions and humidity
/// (a fraction). An `estAtmosphericTransmission` of 0 or less means: model it.
struct SObjectParams {
  float emissivity = 0.0f;
  float distance = 0.0f;
  float reflectedTemp = 0.0f;
  float atmosphereTemp = 0.0f;
  float extOpticsTemp = 0.0f;
  float extOpticsTransmission = 0.0f;
  float estAtmosphericTransmission = 0.0f;
  float relativeHumidity = 0.0f;
  int32_t spare[4] = {};
};

/// Constants of the signal-temperature law T = B / ln(R / S + F), of the atmosphere
/// model, and the limit temperatures (kelvin). The spares are never read.
struct SCalibParams {
  float spare0 = 0.0f;
  float R = 0.0f, B = 0.0f, F = 0.0f;
  float spare1[3] = {};
  float atmAlpha1 = 0.0f, atmAlpha2 = 0.0f, atmBeta1 = 0.0f, atmBeta2 = 0.0f, atmX = 0.0f;
  float spare2[3] = {};
  float extraValue1 = 0.0f, extraValue2 = 0.0f;
  float hardUpperLimit = 0.0f, hardLowerLimit = 0.0f, softUpperLimit = 0.0f, softLowerLimit = 0.0f;
  float spare3[3] = {};
  int32_t spareLast = 0;
};

}  // namespace zvk

namespace zvk::reduce {

/// Counts c → power p (offset, gain, optional non-linearity) → clipped p with status →
/// object signal S = p·K1 − K2 → temperature B / ln(R / S + F) (kelvin) or radiance
/// S / (10000·π). Status bits: 1 outside the in-range band, 2 underflow, 4 overflow, 32 no
/// data (array and range forms). A plain value class that owns no memory; converting is
/// read-only, every parameter change (with object parameters held) recomputes K1, K2,
/// the limit powers and the clip levels.
class CMeasConv {
 public:
  CMeasConv(const SAdjustParams* adj = nullptr, const SObjectParams* obj = nullptr,
            const SCalibParams* cal = nullptr);
  void init(const SAdjustParams* adj, const SObjectParams* obj, const SCalibParams* cal);

  void setAdjPar(const SAdjustParams* adj);
  void setObjPar(const SObjectParams* obj);
  void setCalibPar(const SCalibParams* cal);
  void setDefObjPar();
  bool setClipOn(bool on);
  bool isClipOn() const { return clipOn; }
  /// Takes effect at the next recomputation; 0 or less means: not given.
  void setMeasAmbObjSig(double s) { measAmbObjSig = s; }
  double getMeasAmbObjSig() const { return measAmbObjSig; }
  void getObjPar(SObjectParams& out) const;
  double getUsedAtmTao() const { return usedAtmTao; }
  double getCalculatedAtmTao() const { return doCalcAtmTao(); }

  double doCalcK1() const;
  double doCalcK2(double aRefl, double aAtm, double aExt) const;
  void doUpdateCalcConst();
  void doUpdateUflwOflw();
  double doCalcAtmTao() const;

  double imgToPow(long counts) const;
  long powToImg(double power) const;
  long powToImg(double power, long offset, double gain) const;
  double powToObjSig(double power) const { return power * K1 - K2; }
  double objSigToPow(double s) const;
  double objSigToTemp(double s) const;
  double tempToObjSig(double t) const;
  long tempToImg(double t) const;
  long objSigToImg(double s) const;
  long radToImg(double r) const;
  double objSigToRad(double s) const;
  double radToObjSig(double r) const;
  double imgToTemp(long counts, uint8_t* status) const;
  double imgToObjectSignal(long counts, uint8_t* status) const;
  double imgToRadiance(long counts, uint8_t* status) const;
  double clipPow(double power, uint8_t* status) const;

  /// Array forms: element i of `dst` and `status` (may be null) belongs to `src[i]`. A
  /// temperature unit outside 0..3 stores kelvin.
  void imgToTemp(float* dst, const float* src, uint8_t* status, uint32_t n, ETempType unit) const;
  void imgToObjectSignal(float* dst, const float* src, uint8_t* status, uint32_t n) const;
  void imgToRadiance(float* dst, const float* src, uint8_t* status, uint32_t n) const;
  void imgToTemp(float* dst, const uint16_t* src, uint8_t* status, uint32_t n, ETempType unit) const;
  void imgToObjectSignal(float* dst, const uint16_t* src, uint8_t* status, uint32_t n) const;
  void imgToRadiance(float* dst, const uint16_t* src, uint8_t* status, uint32_t n) const;

  /// Range forms: entry i belongs to count `first` + i; nothing when `first` > `last`.
  void imgToTemp(uint16_t first, uint16_t last, float* dst, uint8_t* status, ETempType unit) const;
  void imgToObjectSignal(uint16_t first, uint16_t last, float* dst, uint8_t* status) const;
  void imgToRadiance(uint16_t first, uint16_t last, float* dst, uint8_t* status) const;

  double usedAtmTao = 0.0;
  double K1 = 0.0, K2 = 0.0;
  SAdjustParams adjPar;
  bool objParSet = false;
  SObjectParams objPar;
  bool calibParSet = false;
  SCalibParams calibPar;
  bool clipOn = true;
  double hardUpperPow = 0.0, softUpperPow = 0.0, softLowerPow = 0.0, hardLowerPow = 0.0;
  double oflwPow = 0.0, uflwPow = 0.0, upperWarnPow = 0.0, lowerWarnPow = 0.0;
  double measAmbObjSig = -1.0;

 private:
  enum class EQuantity { Temp, ObjSig, Rad };
  /// The law without clamping; counts 0 give 0.
  double RawPow(long counts) const;
  double Quantity(double s, EQuantity q, ETempType unit) const;
  template <typename T>
  void Array(float* dst, const T* src, uint8_t* status, uint32_t n, EQuantity q, ETempType unit) const;
  void Range(uint16_t first, uint16_t last, float* dst, uint8_t* status, EQuantity q, ETempType unit) const;
};

}  // namespace zvk::reduce
