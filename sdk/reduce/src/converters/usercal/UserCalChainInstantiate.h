/*
 * Binds twelve function templates at global scope to the two pixel loops. The Img members go
 * through RunWholeFrame, which settles once per call whether the AVX2 or the baseline loop runs;
 * the Idx members call OneRecord directly with the index list, and the PS members call PresetMap
 * with a preset map. Which steps of the chain run is fixed at compile time by the conversion
 * argument, so a record the conversion has no use for is replaced by an empty one or a null
 * pointer. The two macros at the end turn the templates into linkable code for TSource, which must
 * be defined before they are expanded.
 */
#pragma once
// Definitions of the twelve chain members, included only by the generated per-source units:
// each member hands its addressing and preset policies to the loops of UserCalChain.h.

#include "converters/usercal/UserCalChain.h"

namespace zvk::reduce::usercal {

// The radiance-to-temperature members take no radiance record.
inline const SRadianceParams kNoRadiance{};

// Whole frames with one record run the AVX2 build where the processor has it.
template <EConversion C, typename In, typename Out>
void RunWholeFrame(const In* src, Out* dst, size_t n, const SRadianceParams& rad,
                   const STemperatureParams& temp, const SCommonParams& common) {
#if ZVK_USERCAL_AVX2
  // The choice is made before the first pixel and holds for the whole call. Where ZVK_USERCAL_AVX2
  // is undefined or 0 this line vanishes, and with it the reference to WholeFrame. Otherwise
  // WholeFrame must be instantiated for the same conversion, source and result types used here,
  // since its header only declares it.
  if (Avx2LoopsEnabled()) return avx2::WholeFrame<C>(src, dst, n, rad, temp, common);
#endif
  // OneRecord returns at once for n of 0, before it looks at either record.
  OneRecord<C>(src, dst, n, SWhole{}, rad, temp, common);
}

}  // namespace zvk::reduce::usercal

template <typename In, typename Out>
void CountsToTemperatureImg(const In* src, Out* dst, unsigned int n,
                            const zvk::reduce::SRadianceParams& rad,
                            const zvk::reduce::STemperatureParams& temp,
                            const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // Both steps run: src[i] becomes a radiance, then a temperature in common.tempType. With a
  // lookup table and Fahrenheit, a looked-up 100 degrees Celsius is stored as 100 * 1.8 + 32 =
  // 212.
  RunWholeFrame<kCountsToTemperature>(src, dst, n, rad, temp, common);
}

template <typename In, typename Out>
void CountsToRadianceImg(const In* src, Out* dst, unsigned int n,
                         const zvk::reduce::SRadianceParams& rad,
                         const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // The empty temperature record lives until the call returns, so passing it by reference is
  // sound. The baseline loop compiles the temperature step out and doesn't read it, though
  // common's emissivity, band limits and unit are still read while the step object is built.
  RunWholeFrame<kCountsToRadiance>(src, dst, n, rad, zvk::reduce::STemperatureParams{}, common);
}

template <typename In, typename Out>
void RadianceToTemperatureImg(const In* src, Out* dst, unsigned int n,
                              const zvk::reduce::STemperatureParams& temp,
                              const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // The baseline path skips the choice of order form for this conversion and takes form 0, so
  // neither coefficients nor offsets of kNoRadiance are touched. The source value is divided by
  // the emissivity for the table and polynomial models; the band model gets it undivided, with the
  // emissivity inside its band.
  RunWholeFrame<kRadianceToTemperature>(src, dst, n, kNoRadiance, temp, common);
}

template <typename In, typename Out>
void CountsToTemperatureIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                            const zvk::reduce::SRadianceParams& rad,
                            const zvk::reduce::STemperatureParams& temp,
                            const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // Here n is the length of idx, not of the frame. For idx {7, 2}, dst[0] comes from src[7] and
  // dst[1] from src[2], and per-pixel offsets are read at 7 and 2 as well. Entries aren't range
  // checked, so each must lie inside the frame. A repeated entry just yields its result again.
  OneRecord<kCountsToTemperature>(src, dst, n, SList{idx}, rad, temp, common);
}

template <typename In, typename Out>
void CountsToRadianceIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                         const zvk::reduce::SRadianceParams& rad,
                         const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // The results are packed in list order, so dst must not overlap src: with idx {1, 0}, writing
  // dst[0] first would destroy the src[0] needed for the second result.
  OneRecord<kCountsToRadiance>(src, dst, n, SList{idx}, rad, zvk::reduce::STemperatureParams{},
                               common);
}

template <typename In, typename Out>
void RadianceToTemperatureIdx(const In* src, Out* dst, const unsigned int* idx, unsigned int n,
                              const zvk::reduce::STemperatureParams& temp,
                              const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // Polynomials of any order take the general loop here, because the explicit orders 1 to 6 are
  // chosen for whole frames only.
  OneRecord<kRadianceToTemperature>(src, dst, n, SList{idx}, kNoRadiance, temp, common);
}

template <typename In, typename Out>
void CountsToTemperatureImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                              const bool* valid, const zvk::reduce::SRadianceParams* rad,
                              const zvk::reduce::STemperatureParams* temp,
                              const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // The map picks the records pixel by pixel: an entry of 3 uses rad[3] and temp[3], and an entry
  // of 8 or more stores NaN. Offsets of a preset are indexed by frame position, so each offset
  // array spans the frame, not just that preset's pixels. All eight valid flags are read even when
  // n is 0.
  PresetMap<kCountsToTemperature>(src, dst, n, SWhole{}, map, valid, rad, temp, common);
}

template <typename In, typename Out>
void CountsToRadianceImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                           const bool* valid, const zvk::reduce::SRadianceParams* rad,
                           const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // With a null temp every preset keeps the default model, which goes unused since the temperature
  // step is compiled out.
  PresetMap<kCountsToRadiance>(src, dst, n, SWhole{}, map, valid, rad, nullptr, common);
}

template <typename In, typename Out>
void RadianceToTemperatureImgPS(const In* src, Out* dst, const unsigned char* map, unsigned int n,
                                const bool* valid, const zvk::reduce::STemperatureParams* temp,
                                const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // With a null rad the offsets stay null, and the code that would index rad is discarded at
  // compile time.
  PresetMap<kRadianceToTemperature>(src, dst, n, SWhole{}, map, valid, nullptr, temp, common);
}

template <typename In, typename Out>
void CountsToTemperatureIdxPS(const In* src, Out* dst, const unsigned char* map,
                              const unsigned int* idx, unsigned int n, const bool* valid,
                              const zvk::reduce::SRadianceParams* rad,
                              const zvk::reduce::STemperatureParams* temp,
                              const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // The map is indexed by frame position, not by list position: for idx[0] = 5 and map[5] = 2,
  // dst[0] is computed from src[5] with the records of preset 2 and, if present, its offset at 5.
  PresetMap<kCountsToTemperature>(src, dst, n, SList{idx}, map, valid, rad, temp, common);
}

template <typename In, typename Out>
void CountsToRadianceIdxPS(const In* src, Out* dst, const unsigned char* map,
                           const unsigned int* idx, unsigned int n, const bool* valid,
                           const zvk::reduce::SRadianceParams* rad,
                           const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // Both src and map must cover the largest index in the list, while dst needs only n elements.
  PresetMap<kCountsToRadiance>(src, dst, n, SList{idx}, map, valid, rad, nullptr, common);
}

template <typename In, typename Out>
void RadianceToTemperatureIdxPS(const In* src, Out* dst, const unsigned char* map,
                                const unsigned int* idx, unsigned int n, const bool* valid,
                                const zvk::reduce::STemperatureParams* temp,
                                const zvk::reduce::SCommonParams& common) {
  using namespace zvk::reduce::usercal;
  // An out-of-range map entry still fills its slot with NaN, so later results keep their list
  // positions.
  PresetMap<kRadianceToTemperature>(src, dst, n, SList{idx}, map, valid, nullptr, temp, common);
}

// The counts members of one source type into Out; the radiance members too when the source
// is float or double (a generated unit defines TSource).
#define ZVK_USERCAL_COUNTS_INTO(Out)                                                              \
  template void CountsToTemperatureImg<TSource, Out>(                                             \
      const TSource*, Out*, unsigned int, const zvk::reduce::SRadianceParams&,                    \
      const zvk::reduce::STemperatureParams&, const zvk::reduce::SCommonParams&);                 \
  template void CountsToRadianceImg<TSource, Out>(const TSource*, Out*, unsigned int,             \
                                                  const zvk::reduce::SRadianceParams&,            \
                                                  const zvk::reduce::SCommonParams&);             \
  template void CountsToTemperatureIdx<TSource, Out>(                                             \
      const TSource*, Out*, const unsigned int*, unsigned int,                                    \
      const zvk::reduce::SRadianceParams&, const zvk::reduce::STemperatureParams&,                \
      const zvk::reduce::SCommonParams&);                                                         \
  template void CountsToRadianceIdx<TSource, Out>(                                                \
      const TSource*, Out*, const unsigned int*, unsigned int,                                    \
      const zvk::reduce::SRadianceParams&, const zvk::reduce::SCommonParams&);                    \
  template void CountsToTemperatureImgPS<TSource, Out>(                                           \
      const TSource*, Out*, const unsigned char*, unsigned int, const bool*,                      \
      const zvk::reduce::SRadianceParams*, const zvk::reduce::STemperatureParams*,                \
      const zvk::reduce::SCommonParams&);                                                         \
  template void CountsToRadianceImgPS<TSource, Out>(                                              \
      const TSource*, Out*, const unsigned char*, unsigned int, const bool*,                      \
      const zvk::reduce::SRadianceParams*, const zvk::reduce::SCommonParams&);                    \
  template void CountsToTemperatureIdxPS<TSource, Out>(                                           \
      const TSource*, Out*, const unsigned char*, const unsigned int*, unsigned int, const bool*, \
      const zvk::reduce::SRadianceParams*, const zvk::reduce::STemperatureParams*,                \
      const zvk::reduce::SCommonParams&);                                                         \
  template void CountsToRadianceIdxPS<TSource, Out>(                                              \
      const TSource*, Out*, const unsigned char*, const unsigned int*, unsigned int, const bool*, \
      const zvk::reduce::SRadianceParams*, const zvk::reduce::SCommonParams&);

// Expand this at global scope, where the templates live, and once per result type for a given
// TSource, as a repeated explicit instantiation is an error. The parameter lists must match the
// definitions above, so a changed signature has to be changed here and in UserCalChain.h too.
#define ZVK_USERCAL_RADIANCE_INTO(Out)                                                            \
  template void RadianceToTemperatureImg<TSource, Out>(const TSource*, Out*, unsigned int,        \
                                                       const zvk::reduce::STemperatureParams&,    \
                                                       const zvk::reduce::SCommonParams&);        \
  template void RadianceToTemperatureIdx<TSource, Out>(                                           \
      const TSource*, Out*, const unsigned int*, unsigned int,                                    \
      const zvk::reduce::STemperatureParams&, const zvk::reduce::SCommonParams&);                 \
  template void RadianceToTemperatureImgPS<TSource, Out>(                                         \
      const TSource*, Out*, const unsigned char*, unsigned int, const bool*,                      \
      const zvk::reduce::STemperatureParams*, const zvk::reduce::SCommonParams&);                 \
  template void RadianceToTemperatureIdxPS<TSource, Out>(                                         \
      const TSource*, Out*, const unsigned char*, const unsigned int*, unsigned int, const bool*, \
      const zvk::reduce::STemperatureParams*, const zvk::reduce::SCommonParams&);
