// The region forms of the polynomial and the band model: rectangles, scan lines and masked
// rectangles of a radiance frame into a packed destination, every evaluation in double.
#include <cstddef>
#include <vector>

#include "converters/usercal/UserCalRules.h"
#include "converters/usercal/UserCalTyped.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace usercal {
namespace {

// Converts the pixels a walk takes with value(v) into dst[0], dst[1], ….
template <typename TWalk, typename TValue>
auto Packed(TWalk&& walk, TValue&& value) {
  // The returned lambda refers to walk and value instead of copying them, so it must be used while
  // both still exist. The callers here meet this by handing it straight to WithFloatPair in the
  // same expression.
  return [&](auto* out, const auto* in) {
    // k counts the pixels taken, whereas at is a position in the frame, so skipped pixels leave no
    // gaps. In a frame 10 wide, columns 2 to 4 of row 1 are read at 12, 13 and 14 and written to
    // out[0], out[1] and out[2].
    size_t k = 0;
    walk([&](size_t at) {
      out[k++] = static_cast<std::remove_reference_t<decltype(*out)>>(
          value(static_cast<double>(in[at]), at));
    });
    // A walk that takes no pixel still counts as success.
    return true;
  };
}

// One polynomial; an order below -1 refuses before anything is written.
template <typename TWalk>
bool Coeffs(STypedData dst, STypedData src, TWalk&& walk, const double* c, int order,
            double emissivity, ETempType unit) {
  // Without this branch PolynomialCelsius would answer NaN for every pixel and the call would
  // report success.
  if (order < -1) return WithFloatPair(dst, src, [](auto*, const auto*) { return false; });
  // With c = {1, 2}, order 1, emissivity 0.5 and a pixel of 6, x is 12 and the polynomial gives 25
  // Celsius, or 298.15 in kelvin.
  return WithFloatPair(dst, src, Packed(walk, [&](double v, size_t) {
                         return FromCelsius(PolynomialCelsius(v / emissivity, c, order), unit);
                       }));
}

// A polynomial per preset, p from the map at the pixel; an order below -1 gives NaN.
template <typename TWalk>
bool CoeffsPS(STypedData dst, STypedData src, const unsigned char* map, TWalk&& walk,
              const double* const* c, const int* orders, double emissivity, ETempType unit) {
  // Orders 1 to 6 go through the explicit polynomial here, while the whole-array preset form uses
  // the power series for them, so the two can differ in the last digits.
  return WithFloatPair(dst, src, Packed(walk, [&](double v, size_t at) {
                         // The map is laid out like the frame, not like the packed output. Both c
                         // and orders need an entry for each preset number that the map holds at a
                         // taken pixel.
                         const unsigned p = map[at];
                         return FromCelsius(PolynomialCelsius(v / emissivity, c[p], orders[p]),
                                            unit);
                       }));
}

template <typename TWalk>
bool Planck(STypedData dst, STypedData src, TWalk&& walk, double upper, double lower,
            double emissivity, ETempType unit) {
  // Built once and shared by reference with the per-pixel lambda, which finishes before this
  // function returns.
  const SBand band(upper, lower, emissivity);
  return WithFloatPair(
      dst, src, Packed(walk, [&](double v, size_t) { return PlanckTemperature(v, band, unit); }));
}

// Area and width are captured by value because the closure outlives this call; references to the
// parameters would dangle. The bounds are inclusive, and a reversed rectangle visits nothing.
auto Rect(SArea area, unsigned width) {
  return [=](auto&& visit) { WalkRect(area, width, visit); };
}
// The vector is captured by reference to save a copy. It belongs to the caller of the public
// function and so outlasts the walk.
auto Lines(const std::vector<SScanLine>& lines, unsigned width) {
  return [&lines, width](auto&& visit) { WalkLines(lines, width, visit); };
}
// The mask is addressed by frame row and column, not relative to the corner of the area: the byte
// for a pixel is mask[row * stride + col], and zero skips that pixel.
auto Mask(SArea area, unsigned width, const unsigned char* mask, unsigned stride) {
  return [=](auto&& visit) { WalkMask(area, width, mask, stride, visit); };
}

}  // namespace
}  // namespace usercal

using namespace usercal;

// Just the width enters the position, as row * width + column, so the caller has to keep the area
// inside the frame. The destination needs one element for each pixel of the rectangle.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         SArea area, const double* c, int order, double emissivity,
                         ETempType unit) {
  return Coeffs(dst, src, Rect(area, width), c, order, emissivity, unit);
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short, SArea area, const double* const* c,
                         const int* orders, double emissivity, ETempType unit) {
  return CoeffsPS(dst, src, presetMap, Rect(area, width), c, orders, emissivity, unit);
}

// Lines are taken in the order of the vector and x1 is included. A line whose x1 is below x0 adds
// nothing, and a pixel covered by two lines is written twice.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         const std::vector<SScanLine>& lines, const double* c, int order,
                         double emissivity, ETempType unit) {
  return Coeffs(dst, src, Lines(lines, width), c, order, emissivity, unit);
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short, const std::vector<SScanLine>& lines,
                         const double* const* c, const int* orders, double emissivity,
                         ETempType unit) {
  return CoeffsPS(dst, src, presetMap, Lines(lines, width), c, orders, emissivity, unit);
}

// The destination receives as many elements as there are nonzero mask bytes within the area, in
// row order.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         SArea area, const unsigned char* mask, unsigned int maskStride,
                         const double* c, int order, double emissivity, ETempType unit) {
  return Coeffs(dst, src, Mask(area, width, mask, maskStride), c, order, emissivity, unit);
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short, SArea area,
                         const unsigned char* mask, unsigned int maskStride, const double* const* c,
                         const int* orders, double emissivity, ETempType unit) {
  return CoeffsPS(dst, src, presetMap, Mask(area, width, mask, maskStride), c, orders, emissivity,
                  unit);
}

// Takes the same pixels in the same order as the polynomial form over a rectangle, so both outputs
// line up element by element.
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         SArea area, double upper, double lower, double emissivity,
                         ETempType unit) {
  return Planck(dst, src, Rect(area, width), upper, lower, emissivity, unit);
}

bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         const std::vector<SScanLine>& lines, double upper, double lower,
                         double emissivity, ETempType unit) {
  return Planck(dst, src, Lines(lines, width), upper, lower, emissivity, unit);
}

// The result does not tell how many pixels the mask let through; the caller has to count them
// itself to know how much of dst was filled.
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width, unsigned short,
                         SArea area, const unsigned char* mask, unsigned int maskStride,
                         double upper, double lower, double emissivity, ETempType unit) {
  return Planck(dst, src, Mask(area, width, mask, maskStride), upper, lower, emissivity, unit);
}

}  // namespace zvk::reduce
