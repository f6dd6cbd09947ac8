#pragma once
/// \file
/// `CCyaMeasConv`: the radiometric model of one preset of a Cyanel factory calibration,
/// from detector counts to signal, object signal, radiance and temperature and back.

#include <cstdint>

#include "zvk/TypedData.h"
#include "zvk/reduce/TempType.h"

namespace zvk::reduce {

/// The linearity correction.
struct _adjust_par_t {
  /// 2 enables the correction: signal = (signal − adjustOffset) × adjustGain.
  int16_t adjustMode = 0;
  float adjustGain = 0.0f;
  float adjustOffset = 0.0f;
};

/// The sensor-temperature drift correction.
struct _tdrift_par_t {
  /// 1 enables the correction.
  int64_t driftMode = 0;
  /// Carried, not used.
  float TCPGain = 0.0f;
  float TCPR = 0.0f;
  float TCPB = 0.0f;
  float TCPF = 0.0f;
  float TCP0 = 0.0f;
  float TCP1 = 0.0f;
  float TCP2 = 0.0f;
  float TCP3 = 0.0f;
  float TCP4 = 0.0f;
  float TCP5 = 0.0f;
  float TCP6 = 0.0f;
  /// Carried, not used.
  float lastDrift = 0.0f;
};

/// The measurement conditions: [0] emissivity, [1] reflected temperature (K), [2]
/// atmosphere temperature (K), [3] distance, [4] relative humidity (fraction), [5] the
/// user's atmospheric transmission (used when > 0), [6] external-optics temperature (K),
/// [7] external-optics transmission; 8..15 reserved, zero.
struct _object_par_t {
  float value[16] = {};
};

/// The calibration of one preset; temperatures in kelvin.
struct _cal_param_t {
  /// Not read by the model.
  int64_t kind = 0;
  float R = 0.0f;
  float B = 0.0f;
  float F = 0.0f;
  /// Not read by the model.
  int64_t marker = 0;
  float AtmA1 = 0.0f;
  float AtmA2 = 0.0f;
  float AtmB1 = 0.0f;
  float AtmB2 = 0.0f;
  float AtmX = 0.0f;
  float TMax = 0.0f;
  float TMaxWarn = 0.0f;
  float TMaxClip = 0.0f;
  float TMin = 0.0f;
  float TMinWarn = 0.0f;
  float TMinClip = 0.0f;
  float GLens = 0.0f;
  float GeThick = 0.0f;
  float GeAbs = 0.0f;
  float GeK = 0.0f;
};

/// Per-image information: the sensor temperatures (kelvin) of the drift correction.
struct _imageinfo_t {
  float TSTemp0 = 0.0f;
  float TSTemp1 = 0.0f;
  float TSTemp2 = 0.0f;
};

/// One preset's model. Counts go through the drift and linearity corrections to the
/// signal, the clip rule (clip switch on) to the status byte, signal × K1 − K2 to the
/// object signal, and the Planck form T = B / ln(R / S + F) or a fitted quadratic to
/// temperature or radiance. All arithmetic is double precision.
///
/// Status byte of the forward conversions: 0 inside the window (or clip switch off), 1 in
/// the warning band, 2 raised to the underflow limit, 4 lowered to the overflow limit;
/// 32 is added for the invalid count 0, whose signal is −1. The inverse conversions give 0,
/// or OR in 2 (raised to 1), 4 (limited to 65535) or 32 (signal −1, count 0).
///
/// Not synchronised: converting operations only read and may run together, but never with
/// a setter, `init`, `UpdateFromTempSens` or `updateLUT`. The data members are read by the
/// model's array conversions; only the operations below change them.
class CCyaMeasConv {
 public:
  static constexpr int kTableSize = 16384;

  CCyaMeasConv(const _adjust_par_t* adjust = nullptr, const _tdrift_par_t* drift = nullptr,
               const _object_par_t* object = nullptr, const _cal_param_t* cal = nullptr);

  /// Resets and loads everything from the records (each may be null); refits the
  /// radiance coefficients when the calibration is given and its constants changed.
  void init(const _adjust_par_t* adjust, const _tdrift_par_t* drift, const _object_par_t* object,
            const _cal_param_t* cal, bool clipOn);
  void setAdjPar(const _adjust_par_t* adjust);
  /// Null marks the object parameters invalid and zeroes them, recomputing nothing.
  void setObjPar(const _object_par_t* object);
  void setDefObjPar();
  /// Null marks the calibration invalid and zeroes it; never refits the radiance.
  void setCalibPar(const _cal_param_t* cal);
  bool setClipOn(bool on);
  bool isClipOn() const { return clipOn; }
  /// Copies the object parameters out when they are valid.
  void getObjPar(_object_par_t& object) const;
  /// Sets the drift gain and offset from the sensor temperatures (1 and 0 when the
  /// correction is off or the temperatures are unusable); the clip range stays.
  void UpdateFromTempSens(const _imageinfo_t* info);
  void setMeasAmbObjSig(double signal) { measAmbObjSig = signal; }
  double getMeasAmbObjSig() const { return measAmbObjSig; }
  double getUsedAtmTao() const { return usedAtmTao; }
  /// The modelled transmission for the current parameters, whatever the user's value.
  double getCalculatedAtmTao() const { return doCalcAtmTao(); }
  double doCalcAtmTao() const;
  double doCalcK1() const;
  double doCalcK2(double reflected, double atmosphere, double optics) const;
  void doUpdateCalcConst();
  void doUpdateUflwOflw();
  /// Puts radiance coefficients for R, B, F in force; false when the calibration is not
  /// valid or the fit refuses.
  bool InitRad(double R, double B, double F);
  /// Fills the model's own tables over the count index table (counts above 16383 as 16383).
  void updateLUT();

  double imgToPow(long count) const;
  long powToImg(double signal) const;
  /// `code`: 1 unchanged, 2 overflow limit, 3 underflow limit, 4 warning band.
  double clipPow(double signal, int* code) const;
  double powToObjSig(double signal) const { return signal * K1 - K2; }
  double objSigToPow(double S) const { return K1 > 0.0 ? (S + K2) / K1 : 100000.0; }
  /// Kelvin; 0 for S ≤ 0.
  double objSigToTemp(double S) const;
  /// 0 for T ≤ 0 or B / T ≥ 709.78.
  double tempToObjSig(double T) const;
  /// Band radiance (3 to 5 micrometres) of `t` degrees Celsius.
  double tempToRad(float t) const;

  double imgToTemp(unsigned short count, unsigned char* status, ETempType scale) const;
  double imgToRad(unsigned short count, unsigned char* status) const;
  double imgToObjectSignal(unsigned short count, unsigned char* status) const;
  /// Kelvin, with the count taken as `imgToPow(long)` does; `code` as for `clipPow`.
  double imgToTemp(long count, int* code) const;
  double imgToObjectSignal(long count, int* code) const;
  unsigned short tempToImg(double value, unsigned char* status, ETempType scale) const;
  unsigned short radToImg(double L, unsigned char* status) const;
  unsigned short objectSignalToImg(double S, unsigned char* status) const;
  /// Count of a kelvin temperature, 1..65535.
  long tempToImg(double T) const;

  /// Range forms: out[j], status[j] (status may be null) for the counts from + j,
  /// j = 0..to − from. False, writing nothing, when to < from. A scale outside 0..3 gives
  /// kelvin, as the one-count form does.
  bool imgToTemp(unsigned short from, unsigned short to, float* out, unsigned char* status, ETempType scale) const;
  bool imgToRad(unsigned short from, unsigned short to, float* out, unsigned char* status) const;
  bool imgToObjectSignal(unsigned short from, unsigned short to, float* out, unsigned char* status) const;

  // ---- Bulk conversions of typed arrays ----------------------------------------------------
  // Members for every pair of the ten scalar element types (In the source, Out the
  // destination), reached through the typed dispatchers below. Each runs on the caller's
  // thread, in element order, takes no lock and allocates nothing; a null `flags` writes no
  // status and the same values; n = 0 reads and writes nothing. Source elements read as counts:
  // valid from 1 (floating ones truncated toward zero), 16383 at and above 16383; anything
  // else (0, negative, NaN, 0 < x < 1) is invalid, with signal -1 and status 32 + the clip bit.
  // Results are stored without saturating: float rounds to nearest; an integer type keeps the
  // low bits of the value truncated toward zero into a signed 32-bit integer (64-bit for uint32
  // and int64), whose most negative value stands for NaN and for what it cannot hold; uint64 is
  // exact up to 2^64 and 0 from there.
  // Pointers, lengths, preset numbers and index entries are not checked: the caller passes
  // n elements everywhere, a model for every preset number the map holds and index entries
  // inside the full-frame preset map. The destination may be the source itself when In and
  // Out have the same width.

  /// Object signal of every element through this model's chain.
  template <typename In, typename Out>
  void imgToObjectSignal(Out* dst, In* src, unsigned char* flags, unsigned int n) const;
  /// Radiance (the fitted quadratic of the object signal) of every element.
  template <typename In, typename Out>
  void imgToRad(Out* dst, In* src, unsigned char* flags, unsigned int n) const;
  /// Temperature in `unit` of every element; a unit outside 0..3 gives kelvin.
  template <typename In, typename Out>
  void imgToTemp(Out* dst, In* src, unsigned char* flags, unsigned int n, ETempType unit) const;
  /// Through the tables of the last `updateLUT`, indexed by the count (invalid elements read
  /// entry 0); status bytes copied from `flagLUT`. A unit outside 0..3 writes nothing.
  template <typename In, typename Out>
  void imgToTempLUT(Out* dst, In* src, unsigned char* flags, unsigned int n, ETempType unit) const;
  template <typename In, typename Out>
  void imgToRadLUT(Out* dst, In* src, unsigned char* flags, unsigned int n) const;
  template <typename In, typename Out>
  void imgToObjectSignalLUT(Out* dst, In* src, unsigned char* flags, unsigned int n) const;

  /// Preset-map forms: element i converts with models[presetMap[i]] (presetMap unchecked).
  template <typename In, typename Out>
  static void imgToObjectSignal(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                                unsigned char* flags, unsigned int n);
  template <typename In, typename Out>
  static void imgToRad(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                       unsigned char* flags, unsigned int n);
  template <typename In, typename Out>
  static void imgToTemp(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                        unsigned char* flags, unsigned int n, ETempType unit);

  /// Index-list forms: element i converts with models[presetMap[idx[i]]] (idx and the preset
  /// numbers unchecked); source, destination and status are compact, indexed by i.
  template <typename In, typename Out>
  static void imgToObjectSignal(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                                const unsigned char* presetMap, unsigned char* flags, unsigned int n);
  template <typename In, typename Out>
  static void imgToRad(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                       const unsigned char* presetMap, unsigned char* flags, unsigned int n);
  template <typename In, typename Out>
  static void imgToTemp(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                        const unsigned char* presetMap, unsigned char* flags, unsigned int n, ETempType unit);

  /// Typed dispatchers: the member for Out = the destination's element type and In = the
  /// source's, other arguments passed on unchanged; a type code above 9 on either side does
  /// nothing at all. The same preconditions as the members.
  void imgToObjectSignal(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const;
  void imgToRad(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const;
  void imgToTemp(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, ETempType unit) const;
  void imgToTempLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, ETempType unit) const;
  void imgToRadLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const;
  void imgToObjectSignalLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const;
  static void imgToObjectSignal(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned char* presetMap,
                                unsigned char* flags, unsigned int n);
  static void imgToRad(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned char* presetMap,
                       unsigned char* flags, unsigned int n);
  static void imgToTemp(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned char* presetMap,
                        unsigned char* flags, unsigned int n, ETempType unit);
  static void imgToObjectSignal(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                                const unsigned char* presetMap, unsigned char* flags, unsigned int n);
  static void imgToRad(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                       const unsigned char* presetMap, unsigned char* flags, unsigned int n);
  static void imgToTemp(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                        const unsigned char* presetMap, unsigned char* flags, unsigned int n, ETempType unit);

  // ---- State ---------------------------------------------------------------------------
  /// Degrees Celsius per table index (`updateLUT`).
  float tempLUT[kTableSize] = {};
  float radLUT[kTableSize] = {};
  float objSigLUT[kTableSize] = {};
  unsigned char flagLUT[kTableSize] = {};
  /// The count of each table index: 0..16383, never changed.
  uint16_t imgLUT[kTableSize] = {};
  bool radFitValid = false;
  double cachedR = 0.0, cachedB = 0.0, cachedF = 0.0;
  /// radiance = radCoeffs[0] + radCoeffs[1] S + radCoeffs[2] S².
  double radCoeffs[3] = {};
  /// S = invRadCoeffs[0] + invRadCoeffs[1] L + invRadCoeffs[2] L².
  double invRadCoeffs[3] = {};
  double usedAtmTao = 0.0;
  double K1 = 0.0, K2 = 0.0;
  double driftGain = 1.0, driftOffset = 0.0;
  _adjust_par_t adjustPar{};
  _tdrift_par_t driftPar{};
  bool objParValid = false;
  _object_par_t objPar{};
  bool calValid = false;
  _cal_param_t calPar{};
  bool clipOn = true;
  double overflowBound = 100000.0, upperWarnBound = 100000.0, lowerWarnBound = 0.000001, underflowBound = 0.000001;
  double overflowLimit = 0.0, underflowLimit = 0.0;
  double upperWindowEdge = 0.0, lowerWindowEdge = 0.0;
  /// −1 when not set; a value > 0 replaces the surroundings' signals in K2.
  double measAmbObjSig = -1.0;

 private:
  double PlanckGuard() const;
  /// The corrections of a valid count's signal.
  double Correct(double signal) const;
  /// The corrections undone.
  double Uncorrect(double signal) const;
  /// The clipped object signal of a count and its status byte.
  double CountObjSig(unsigned short count, unsigned char& status) const;
  unsigned short SignalToCount(double S, unsigned char* status) const;
  double Radiance(double S) const { return radCoeffs[0] + radCoeffs[1] * S + radCoeffs[2] * S * S; }
};

}  // namespace zvk::reduce
