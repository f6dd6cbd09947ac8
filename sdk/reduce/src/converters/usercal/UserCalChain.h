#pragma once
// The per-pixel chain of a user calibration as one loop template over two policies: the
// addressing (whole frame, or an index list whose entries locate source, preset and offsets)
// and the presets (one set of records for the call, or a preset map over eight). The twelve
// kernels of UserCalibration.h are its instances. The one-record loops are also instantiated
// per counts-to-radiance order form and temperature model, so their bodies test nothing per
// pixel; the per-preset loops look both up in decision tables settled before the first pixel.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "radiance/ToRadianceRun.h"
#include "converters/usercal/UserCalAvx2.h"
#include "converters/usercal/UserCalRules.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce::usercal {
inline namespace ZVK_USERCAL_ISA {

inline constexpr unsigned kPresets = 8;

// Where result i's pixel is in the frame.
struct SWhole {
  size_t operator()(size_t i) const { return i; }
};
struct SList {
  const unsigned int* idx;
  size_t operator()(size_t i) const { return idx[i]; }
};

// The models of the loops: the table, the polynomial of any order, the band model, and for
// whole frames the explicit polynomials of orders 1 to 6 as models of their own, so that
// their loops hold no loop of their own.
enum EModel : int { kLookup = 0, kCoeffs = 1, kPlanck = 2, kExplicit = 10 };

// The model step 1 of the chain picks for a temperature record.
inline EModel ModelOf(const STemperatureParams& t) {
  if (t.lookupRadiances && t.lookupTemperatures && t.lookupCount > 1) return kLookup;
  if (t.coefficients && t.order > 0) return kCoeffs;
  return kPlanck;
}

// The unit conversions as (t + add)·scale + then, with -0.0 where a step is an identity
// (x + -0.0 is x for every x, -0.0 included), so that the loops convert without a branch
// and give the bits of FromCelsius and FromKelvin.
struct SUnitSteps {
  double add = -0.0, scale = 1.0, then = -0.0;
};

inline SUnitSteps CelsiusSteps(ETempType unit) {
  switch (unit) {
    case Fahrenheit:
      return {-0.0, 1.8, 32.0};
    case Kelvin:
      return {273.15, 1.0, -0.0};
    case Rankine:
      return {273.15, 1.8, -0.0};
    default:
      return {};
  }
}

inline SUnitSteps KelvinSteps(ETempType unit) {
  switch (unit) {
    case Kelvin:
      return {};
    case Rankine:
      return {-0.0, 1.8, -0.0};
    case Fahrenheit:
      return {-0.0, 1.8, -459.67};
    default:
      return {-0.0, 1.0, -273.15};
  }
}

inline double ApplyUnit(double t, const SUnitSteps& u) { return (t + u.add) * u.scale + u.then; }

// The temperature step of the chain with the common settings of the call.
struct STemperatureStep {
  double emissivity;
  ETempType unit;
  SBand band;
  SUnitSteps fromCelsius, fromKelvin;

  explicit STemperatureStep(const SCommonParams& c)
      : emissivity(c.emissivity),
        unit(c.tempType),
        band(c.bandUpper, c.bandLower, c.emissivity),
        fromCelsius(CelsiusSteps(c.tempType)),
        fromKelvin(KelvinSteps(c.tempType)) {}

  template <int M>
  double Apply(double radiance, const STemperatureParams& t) const {
    if constexpr (M == kLookup) {
      double c = 0;
      LookupCelsius(radiance / emissivity, t.lookupRadiances, t.lookupTemperatures, t.lookupCount,
                    c);
      return ApplyUnit(c, fromCelsius);
    } else if constexpr (M == kCoeffs) {
      return ApplyUnit(PolynomialCelsius(radiance / emissivity, t.coefficients, t.order),
                       fromCelsius);
    } else if constexpr (M > kExplicit) {
      return ApplyUnit(ExplicitPolynomial(radiance / emissivity, t.coefficients, M - kExplicit),
                       fromCelsius);
    } else {
      return ApplyUnit(PlanckKelvin(radiance, band), fromKelvin);
    }
  }

  double Apply(int model, double radiance, const STemperatureParams& t) const {
    switch (model) {
      case kLookup:
        return Apply<kLookup>(radiance, t);
      case kCoeffs:
        return Apply<kCoeffs>(radiance, t);
      default:
        return Apply<kPlanck>(radiance, t);
    }
  }
};

// The counts-to-radiance rule of the part-1 kernels in its order form F (radiance::FormOf);
// the chain gives 0 below -2.
template <int F>
inline double Radiance(const radiance::SRule& rule, double x, double o) {
  if constexpr (F == -3)
    return 0.0;
  else
    return radiance::Eval<F>(rule, x, o);
}

inline double RadianceAny(const SRadianceParams& r, double scale, double x, double o) {
  double v = 0.0;
  radiance::EvalAny(r.order, r.coefficients, scale, x, o, v);
  return v;
}

template <typename In>
inline double Widen(In v) {
  return static_cast<double>(v);
}

// One set of records for the whole call, the order form F and model M fixed, offsets from an
// array (kArray) or the constant.
template <EConversion C, int F, int M, bool kArray, typename In, typename Out, typename TAddr>
void OneRecordLoop(const In* src, Out* dst, size_t n, TAddr at, const SRadianceParams& rad,
                   const radiance::SRule& rule, const STemperatureParams& temp,
                   const STemperatureStep& step) {
  for (size_t i = 0; i < n; ++i) {
    const size_t j = at(i);
    const double x = Widen(src[j]);
    double value = x;
    if constexpr (C != kRadianceToTemperature) {
      double o = 0.0;
      if constexpr (F == -1 || F == -2) o = kArray ? rad.pixelOffsets[j] : rad.offset;
      value = Radiance<F>(rule, x, o);
    }
    if constexpr (C != kCountsToRadiance) value = step.Apply<M>(value, temp);
    dst[i] = static_cast<Out>(value);
  }
}

template <EConversion C, int F, typename In, typename Out, typename TAddr>
void OneRecordByModel(const In* src, Out* dst, size_t n, TAddr at, const SRadianceParams& rad,
                      const STemperatureParams& temp, const SCommonParams& common) {
  radiance::SRule rule;
  if constexpr (C != kRadianceToTemperature && F != -3)
    rule = radiance::LoadRule<F>(rad.coefficients, rad.order, common.scale);
  const STemperatureStep step(common);
  // Only the forms that read an offset need both offset loops.
  const bool array = (F == -1 || F == -2) && rad.pixelOffsets != nullptr;
  const auto run = [&](auto model) {
    constexpr int M = decltype(model)::value;
    if constexpr (F == -1 || F == -2) {
      if (array) return OneRecordLoop<C, F, M, true>(src, dst, n, at, rad, rule, temp, step);
    }
    OneRecordLoop<C, F, M, false>(src, dst, n, at, rad, rule, temp, step);
  };
  if constexpr (C == kCountsToRadiance) {
    run(std::integral_constant<int, kPlanck>{});
  } else {
    switch (ModelOf(temp)) {
      case kLookup:
        return run(std::integral_constant<int, kLookup>{});
      case kPlanck:
        return run(std::integral_constant<int, kPlanck>{});
      default:
        break;
    }
    // Whole frames take the explicit orders as models of their own; index lists, which
    // cannot run as vectors anyway, keep one loop.
    if constexpr (std::is_same_v<TAddr, SWhole>) {
      switch (temp.order) {
        case 1:
          return run(std::integral_constant<int, kExplicit + 1>{});
        case 2:
          return run(std::integral_constant<int, kExplicit + 2>{});
        case 3:
          return run(std::integral_constant<int, kExplicit + 3>{});
        case 4:
          return run(std::integral_constant<int, kExplicit + 4>{});
        case 5:
          return run(std::integral_constant<int, kExplicit + 5>{});
        case 6:
          return run(std::integral_constant<int, kExplicit + 6>{});
        default:
          break;
      }
    }
    run(std::integral_constant<int, kCoeffs>{});
  }
}

template <EConversion C, typename In, typename Out, typename TAddr>
void OneRecord(const In* src, Out* dst, size_t n, TAddr at, const SRadianceParams& rad,
               const STemperatureParams& temp, const SCommonParams& common) {
  if (n == 0) return;
  if constexpr (C == kRadianceToTemperature) {
    OneRecordByModel<C, 0>(src, dst, n, at, rad, temp, common);
  } else {
    switch (radiance::FormOf(rad.order)) {
      case -3:
        return OneRecordByModel<C, -3>(src, dst, n, at, rad, temp, common);
      case -2:
        return OneRecordByModel<C, -2>(src, dst, n, at, rad, temp, common);
      case -1:
        return OneRecordByModel<C, -1>(src, dst, n, at, rad, temp, common);
      case 0:
        return OneRecordByModel<C, 0>(src, dst, n, at, rad, temp, common);
      case 1:
        return OneRecordByModel<C, 1>(src, dst, n, at, rad, temp, common);
      case 2:
        return OneRecordByModel<C, 2>(src, dst, n, at, rad, temp, common);
      case 3:
        return OneRecordByModel<C, 3>(src, dst, n, at, rad, temp, common);
      case 4:
        return OneRecordByModel<C, 4>(src, dst, n, at, rad, temp, common);
      default:
        return OneRecordByModel<C, radiance::kPowerForm>(src, dst, n, at, rad, temp, common);
    }
  }
}

// The decisions of the eight presets, settled from their flags before the first pixel; the
// records of a preset whose flag is clear are not read here.
struct SPresetDecisions {
  const double* offsets[kPresets] = {};
  int model[kPresets] = {};

  SPresetDecisions(const bool* valid, const SRadianceParams* rad, const STemperatureParams* temp) {
    for (unsigned p = 0; p < kPresets; ++p) {
      model[p] = kPlanck;
      if (!valid[p]) continue;
      if (rad) offsets[p] = rad[p].pixelOffsets;
      if (temp) model[p] = ModelOf(temp[p]);
    }
  }
};

// A preset map over eight presets; the form and the model are looked up per pixel.
template <EConversion C, typename In, typename Out, typename TAddr>
void PresetMap(const In* src, Out* dst, size_t n, TAddr at, const unsigned char* map,
               const bool* valid, const SRadianceParams* rad, const STemperatureParams* temp,
               const SCommonParams& common) {
  const SPresetDecisions decided(valid, C == kRadianceToTemperature ? nullptr : rad,
                                 C == kCountsToRadiance ? nullptr : temp);
  const STemperatureStep step(common);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = at(i);
    const unsigned p = map[j];
    if (p >= kPresets) {
      dst[i] = static_cast<Out>(kNaN);
      continue;
    }
    double value = Widen(src[j]);
    if constexpr (C != kRadianceToTemperature) {
      const double o = decided.offsets[p] ? decided.offsets[p][j] : rad[p].offset;
      value = RadianceAny(rad[p], common.scale, value, o);
    }
    if constexpr (C != kCountsToRadiance) value = step.Apply(decided.model[p], value, temp[p]);
    dst[i] = static_cast<Out>(value);
  }
}

}  // namespace ZVK_USERCAL_ISA
}  // namespace zvk::reduce::usercal

// The twelve kernel members (source first), defined in UserCalChainInstantiate.h and
// instantiated per source type by the generated units.
template <typename In, typename Out>
void CountsToTemperatureImg(const In* src, Out* dst, unsigned int n,
                            const zvk::reduce::SRadianceParams& rad,
                            const zvk::reduce::STemperatureParams& temp,
                            const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToRadianceImg(const In* src, Out* dst, unsigned int n,
                         const zvk::reduce::SRadianceParams& rad,
                         const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void RadianceToTemperatureImg(const In* src, Out* dst, unsigned int n,
                              const zvk::reduce::STemperatureParams& temp,
                              const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToTemperatureIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                            const zvk::reduce::SRadianceParams& rad,
                            const zvk::reduce::STemperatureParams& temp,
                            const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToRadianceIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                         const zvk::reduce::SRadianceParams& rad,
                         const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void RadianceToTemperatureIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                              const zvk::reduce::STemperatureParams& temp,
                              const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToTemperatureImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                              const bool* valid, const zvk::reduce::SRadianceParams* rad,
                              const zvk::reduce::STemperatureParams* temp,
                              const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToRadianceImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                           const bool* valid, const zvk::reduce::SRadianceParams* rad,
                           const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void RadianceToTemperatureImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                                const bool* valid, const zvk::reduce::STemperatureParams* temp,
                                const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToTemperatureIdxPS(const In* src, Out* dst, const unsigned char* map,
                              const unsigned int* idx, unsigned int n, const bool* valid,
                              const zvk::reduce::SRadianceParams* rad,
                              const zvk::reduce::STemperatureParams* temp,
                              const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void CountsToRadianceIdxPS(const In* src, Out* dst, const unsigned char* map,
                           const unsigned int* idx, unsigned int n, const bool* valid,
                           const zvk::reduce::SRadianceParams* rad,
                           const zvk::reduce::SCommonParams& common);
template <typename In, typename Out>
void RadianceToTemperatureIdxPS(const In* src, Out* dst, const unsigned char* map,
                                const unsigned int* idx, unsigned int n, const bool* valid,
                                const zvk::reduce::STemperatureParams* temp,
                                const zvk::reduce::SCommonParams& common);
