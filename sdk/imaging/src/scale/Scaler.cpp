#include "zvk/imaging/Scaler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "SubScalerTables.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce {

using namespace detail;

namespace {

constexpr uint8_t kAllPresets = 255;
constexpr uint32_t kAlpha = 0xFF000000u;

// ---- View checks: what a call reads or writes must lie inside the view it is given.

bool FitsSubScaler(const TypedImageView& v) { return v.width <= UINT32_MAX && v.height <= UINT32_MAX; }

// The bytes a view makes available: its total, or its rows where the total is not filled.
uint64_t ViewBytes(const TypedImageView& v) {
  if (v.planeStride != 0) return v.planeStride;
  uint64_t bytes = 0;
  return __builtin_mul_overflow(v.rowStride, v.height, &bytes) ? UINT64_MAX : bytes;
}

// `rows` rows of `rowBytes` bytes, `stride` apart.
bool HoldsRows(const TypedImageView& v, uint64_t rowBytes, uint64_t rows, uint64_t stride) {
  if (rows == 0 || rowBytes == 0) return true;
  if (v.data == nullptr || (rows > 1 && stride < rowBytes)) return false;
  uint64_t end = 0;
  if (__builtin_mul_overflow(rows - 1, stride, &end) || __builtin_add_overflow(end, rowBytes, &end)) return false;
  return end <= ViewBytes(v);
}

// `count` elements of `elementBytes` back to back; by default one per pixel of the view.
bool HoldsPacked(const TypedImageView& v, uint64_t elementBytes, uint64_t count) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(count, elementBytes, &bytes)) return false;
  return bytes == 0 || (v.data != nullptr && bytes <= ViewBytes(v));
}

bool HoldsPacked(const TypedImageView& v, uint64_t elementBytes) {
  uint64_t count = 0;
  return !__builtin_mul_overflow(v.width, v.height, &count) && HoldsPacked(v, elementBytes, count);
}

// The per-pixel form of a colour mode's row: fn(source pixel, destination pixel). Source
// and destination never overlap; saying so lets the byte loops vectorise, which byte
// pointers otherwise forbid.
template <uint32_t InBytes, uint32_t OutBytes, class Fn>
auto EachPixel(Fn fn) {
  return [fn](const uint8_t* __restrict s, uint8_t* __restrict d, uint64_t width) {
    for (uint64_t x = 0; x < width; ++x) fn(s + x * InBytes, d + x * OutBytes);
  };
}

// RGB24 to RGBA: the three bytes of a pixel are the low bytes of a 32-bit load, and the
// row's last pixel is read bytewise so that nothing past the row is touched.
void RgbRowToRgba(const uint8_t* __restrict s, uint8_t* __restrict d, uint64_t width) {
  uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little)
    for (; x + 1 < width; ++x) {
      uint32_t v;
      std::memcpy(&v, s + 3 * x, 4);
      v = (v & 0x00FFFFFFu) | kAlpha;
      std::memcpy(d + 4 * x, &v, 4);
    }
  for (; x < width; ++x) {
    const uint8_t* p = s + 3 * x;
    const uint32_t v = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | kAlpha;
    std::memcpy(d + 4 * x, &v, 4);
  }
}

// Calls row(source row, destination row, width) for every row of a colour-mode source of
// element type `Type` (RGB24 or uint8), rows advancing by both views' strides.
template <EDataType Type, uint32_t OutBytes, class RowFn>
void MapColourRows(const TypedImageView& source, const TypedImageView& destination, RowFn row) {
  constexpr uint32_t inBytes = Type == RGB24 ? 3 : 1;
  if (source.type != Type) return;
  const uint64_t width = source.width, height = source.height;
  if (!HoldsRows(source, width * inBytes, height, source.rowStride) ||
      !HoldsRows(destination, width * OutBytes, height, destination.rowStride))
    return;
  for (uint64_t y = 0; y < height; ++y)
    row(static_cast<const uint8_t*>(source.data) + y * source.rowStride,
        static_cast<uint8_t*>(destination.data) + y * destination.rowStride, width);
}

// v x g - o stored as 0 at or below 0 (NaN too), 65535 at or above 65535, truncated
// otherwise; written with min and max in this order so that the loop vectorises.
inline uint16_t Sixteen(float v, float gain, float offset) {
  const float r = v * gain - offset;
  return static_cast<uint16_t>(static_cast<int32_t>(std::min(std::max(0.0f, r), 65535.0f)));
}

bool IsToneMapping(ScaleMode mode) { return static_cast<uint32_t>(mode) <= ScaleModeAPE; }

// The element types Update maps and the bytes one pixel of each takes.
uint64_t UpdatePixelBytes(EDataType type) {
  switch (type) {
    case UInt8: return 1;
    case UInt16: return 2;
    case Flt32: return 4;
    case RGB24: return 3;
    default: return 0;
  }
}

// Whether the view's pixels cover what Update reads of them: uint16 and RGB24 pixels go to
// the sub-scalers as width x height packed 16-bit values, uint8 and float are read row by
// row at the view's stride.
bool UpdateCanRead(const TypedImageView& image) {
  const uint64_t bytes = UpdatePixelBytes(image.type);
  if (bytes == 0 || !FitsSubScaler(image)) return false;
  if (image.type == UInt16 || image.type == RGB24) return HoldsPacked(image, 2);
  return HoldsRows(image, image.width * bytes, image.height, image.rowStride);
}

// The list always holds its whole-image entry; an empty pointer reads as zero statistics.
CStats StatsOf(const TRoiPtr& roi) { return roi ? roi->stats : CStats{}; }

}  // namespace

CScaler::CScaler(CConvertContext* context) : context_(context) {
  for (int k = 0; k < kScaleEntries; ++k) scale_[k] = 256.0f * static_cast<float>(k);
}

uint32_t CScaler::ignorePixels() const { return linear_.ignorePixels(); }

void CScaler::setIgnorePixels(uint32_t count) { linear_.setIgnorePixels(count); }

uint32_t CScaler::contrastLimit() const { return pe_.contrastLimit(); }

void CScaler::setContrastLimit(uint32_t limit) {
  pe_.setContrastLimit(limit);
  ldx_.setContrastLimit(limit);
  ape_.setContrastLimit(limit);
}

uint8_t CScaler::sharpness() const { return ldx_.sharpness(); }

void CScaler::setSharpness(uint8_t sharpness) { ldx_.setSharpness(sharpness); }

void CScaler::setLockScale(bool lock) {
  lock_ = lock;
  linear_.setLockScale(lock);
  pe_.setLockScale(lock);
  ldx_.setLockScale(lock);
  ape_.setLockScale(lock);
}

EIsothermUnit CScaler::CurrentUnit() const { return context_ ? context_->isoUnit() : EIsothermUnit::Counts; }

bool CScaler::NeedToConvert() const { return context_ && context_->needToConvert(); }

float CScaler::levelAndSpanMin() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(CurrentUnit(), lo, hi);
  return static_cast<float>(lo);
}

float CScaler::levelAndSpanMax() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(CurrentUnit(), lo, hi);
  return static_cast<float>(hi);
}

void CScaler::setLevelAndSpanMin(float value) {
  const EIsothermUnit unit = CurrentUnit();
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit, lo, hi);
  range_.SetRange(unit, value, hi, true);
}

void CScaler::setLevelAndSpanMax(float value) {
  const EIsothermUnit unit = CurrentUnit();
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit, lo, hi);
  range_.SetRange(unit, lo, value, true);
}

bool CScaler::canUseAdjusted(EDataType type) const {
  if (IsColorScaleMode(mode_)) return true;
  const bool superframe = context_ && context_->isSuperframe();
  return mode_ != ScaleModeLinear && type == UInt16 && !superframe;
}

TypedImageView CScaler::Update(TypedImageView adjusted, TypedImageView data, CRoiList& rois) {
  if (canUseAdjusted(adjusted.type)) {
    UpdateMapping(adjusted, rois);
    return adjusted;
  }
  const bool converted = UpdateMapping(data, rois);
  if (data.type == UInt16) return data;
  // The working image outlives frames and recordings (Reset keeps it), so unless this
  // update filled it, it holds another frame's pixels: RGB24 data, which the tone-mapping
  // modes read as 16-bit values in place, and frames Update passes over show nothing.
  return converted ? work_.view() : TypedImageView{};
}

float CScaler::GainFor(double lo, double hi) const {
  const double d = hi - lo;
  float gain = 1.0f;
  switch (context_ ? context_->unit() : COUNTS) {
    case RADIANCE_USER:
    case RADIANCE_FACTORY:
      if (d != 0.0) gain = static_cast<float>(65534.0 / d);
      break;
    case TEMPERATURE_USER:
    case TEMPERATURE_FACTORY:
    case OBJECT_SIGNAL: {
      if (d == 0.0) break;
      // Whole powers of ten keep the 16-bit values readable as decimal steps of the data.
      const float x = static_cast<float>(65534.0 / d);
      float k = std::floor(std::log10(x));
      if (k < 0.0f) k += 1.0f;
      if (k != 0.0f) gain = static_cast<float>(std::pow(10.0, static_cast<double>(k)));
      break;
    }
    default:
      break;
  }
  // An infinite span, or a reversed one in a temperature unit, would give a gain of 0,
  // infinity or NaN, and every 16-bit value and scale entry derived from it would be
  // meaningless; unit gain keeps the frame displayable.
  if (!std::isfinite(gain) || gain == 0.0f) gain = 1.0f;
  return gain;
}

uint16_t CScaler::BaseValue16(double value) const {
  const auto v = static_cast<float>(value);
  float base = v;
  uint8_t status = 0;
  context_->ConvertBack(v, base, status, context_->GuessPresetFromOutput(v));
  return SaturateToU16(std::round(base));
}

CScaler::SSixteen CScaler::MakeSixteen(const TypedImageView& image, double lo, double hi, bool explicitLimits) {
  SSixteen s;
  const bool converted = image.type == Flt32 || (image.type == UInt8 && !IsColorScaleMode(mode_));
  if (!converted) {
    if (explicitLimits && image.type != UInt8) {
      s.low = NeedToConvert() ? BaseValue16(lo) : SaturateToU16(lo);
      s.high = NeedToConvert() ? BaseValue16(hi) : SaturateToU16(hi);
    }
    return s;
  }
  s.converted = true;
  s.gain = GainFor(lo, hi);
  const auto width = static_cast<uint32_t>(image.width);
  const auto height = static_cast<uint32_t>(image.height);
  const uint64_t stride = 2ull * width;
  if (work_.type != UInt16 || work_.width != width || work_.height != height || work_.rowStride != stride ||
      work_.planeStride != stride * height) {
    // Allocate gives no memory for zero extents, which is what an empty frame needs.
    if (!work_.Allocate(UInt16, width, height)) work_.Reset();
  }
  auto* out = static_cast<uint16_t*>(work_.data);
  if (image.type == Flt32) {
    const auto product = static_cast<float>(static_cast<double>(s.gain) * lo);
    // Beyond 2^23 every float is integral already. Limits that are not finite (statistics
    // of a frame that begins with NaN) give no offset rather than one that turns every
    // pixel and every scale entry into NaN.
    s.offset = std::fabs(product) < 0x1p23f ? std::floor(product) : product;
    if (!std::isfinite(s.offset)) s.offset = 0.0f;
    if (out != nullptr)
      for (uint32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const float*>(static_cast<const uint8_t*>(image.data) + y * image.rowStride);
        uint16_t* dst = out + static_cast<uint64_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) dst[x] = Sixteen(row[x], s.gain, s.offset);
      }
  } else if (out != nullptr) {
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(image.data) + y * image.rowStride;
      uint16_t* dst = out + static_cast<uint64_t>(y) * width;
      for (uint32_t x = 0; x < width; ++x) dst[x] = row[x];
    }
  }
  if (explicitLimits) {
    if (image.type == UInt8) {
      s.low = SaturateToU16(lo);
      s.high = SaturateToU16(hi);
    } else {
      s.low = SaturateToU16(static_cast<double>(s.gain) * lo - static_cast<double>(s.offset));
      s.high = SaturateToU16(static_cast<double>(s.gain) * hi - static_cast<double>(s.offset));
    }
  }
  return s;
}

void CScaler::ImposeScale(const SSixteen& sixteen) {
  uint16_t* q = nullptr;
  uint8_t* map = nullptr;
  switch (mode_) {
    case ScaleModeLinear: q = linear_.scale(), map = linear_.colorMap(); break;
    case ScaleModePE: q = pe_.scale(), map = pe_.colorMap(); break;
    case ScaleModeLDX: q = ldx_.scale(), map = ldx_.colorMap(); break;
    default: return;
  }
  const bool convert = !sixteen.converted && NeedToConvert();
  for (int k = 0; k < kScaleEntries; ++k) {
    const float s = scale_[k];
    if (sixteen.converted)
      q[k] = Sixteen(s, sixteen.gain, sixteen.offset);
    else if (convert)
      q[k] = BaseValue16(s);
    else
      q[k] = SaturateToU16(s);
  }
  ScaleToColorMap(q, map);
}

bool CScaler::ScaleFromMapping(const SSixteen& sixteen, double lo, double hi) {
  // The scale is saved as the custom scale and its ends as the level and span: one that is
  // not finite throughout is not taken, and the scale of the last frame that had one stays.
  std::array<float, kScaleEntries> next;
  FillScale(next.data(), sixteen, lo, hi);
  if (!std::all_of(next.begin(), next.end(), [](float v) { return std::isfinite(v); })) return false;
  scale_ = next;
  return true;
}

void CScaler::FillScale(float* scale, const SSixteen& sixteen, double lo, double hi) {
  if (mode_ == ScaleModeAPE) {
    const double step = (hi - lo) * 0.00390625;
    for (int k = 0; k < kScaleEntries - 1; ++k) scale[k] = static_cast<float>(lo + k * step);
    scale[kScaleEntries - 1] = static_cast<float>(hi);
    return;
  }
  const uint16_t* m = mode_ == ScaleModeLinear ? linear_.scale() : mode_ == ScaleModeLDX ? ldx_.scale() : pe_.scale();
  const bool convert = NeedToConvert();
  for (int k = 0; k < kScaleEntries; ++k) {
    const auto v = static_cast<float>(m[k]);
    if (sixteen.converted) {
      scale[k] = (v + sixteen.offset) / sixteen.gain;
    } else if (convert) {
      float out = v;
      uint8_t status = 0;
      context_->Convert(v, out, status, kAllPresets);
      scale[k] = out;
    } else {
      scale[k] = v;
    }
  }
}

void CScaler::Update(TypedImageView image, CRoiList& rois) { UpdateMapping(image, rois); }

bool CScaler::UpdateMapping(const TypedImageView& image, CRoiList& rois) {
  if (!UpdateCanRead(image)) return false;
  const EIsothermUnit unit = CurrentUnit();
  const TRoiPtr image0 = rois.at(0);
  const CStats whole = StatsOf(image0);
  range_.UpdateScaled(unit, whole.rawMinValue, whole.rawMaxValue);

  double lo = whole.rawMinValue, hi = whole.rawMaxValue;
  bool explicitLimits = false, store = true;
  if (lock_) {
    lo = scale_[0], hi = scale_[kScaleEntries - 1];
    store = false;
  } else if (lsMode_ == LevelAndSpanFromActiveROI) {
    // The whole-image entry counts as an active ROI like any other (it is the active one
    // by default), so its valid extremes bound the mapping; only a list whose active index
    // points nowhere leaves the sub-scaler to find its own limits.
    const TRoiPtr active = rois.activeRoi();
    const CStats stats = active ? active->stats : whole;
    lo = stats.minValue, hi = stats.maxValue;
    explicitLimits = active != nullptr;
  } else if (lsMode_ == LevelAndSpanManual) {
    range_.GetRange(unit, lo, hi);
    explicitLimits = true;
    store = false;
  }

  const SSixteen sixteen = MakeSixteen(image, lo, hi, explicitLimits);
  // Without memory for the working image the sub-scalers would have no pixels to read.
  if (sixteen.converted && work_.data == nullptr && image.width != 0 && image.height != 0) return false;
  if (lock_ && (!mapBuilt_ || !updated_ || unit != lastUnit_)) {
    // Locked APE keeps its tile maps: there is no scale to rebuild them from.
    if (mode_ == ScaleModeAPE) return sixteen.converted;
    ImposeScale(sixteen);
  }

  if (IsColorScaleMode(mode_)) {
    scale_[0] = 0.0f;
    for (int k = 1; k < kScaleEntries; ++k) scale_[k] = static_cast<float>(k - 1);
    mapBuilt_ = true;
    if (store) range_.SetRange(unit, 0.0, 255.0, true);
    updated_ = true;
    lastUnit_ = unit;
    return sixteen.converted;
  }

  const auto* pixels = static_cast<const uint16_t*>(sixteen.converted ? work_.data : image.data);
  const auto width = static_cast<uint32_t>(image.width);
  const auto height = static_cast<uint32_t>(image.height);
  switch (mode_) {
    case ScaleModeLinear:
      linear_.UpdateColorMap(pixels, width, height, explicitLimits, sixteen.low, sixteen.high);
      break;
    case ScaleModeLDX: ldx_.UpdateColorMap(pixels, width, height, sixteen.low, sixteen.high); break;
    case ScaleModeAPE: ape_.UpdateColorMap(pixels, width, height, sixteen.low, sixteen.high); break;
    default: pe_.UpdateColorMap(pixels, width, height, sixteen.low, sixteen.high); break;
  }
  mapBuilt_ = true;
  const bool scaleTaken = !lock_ && ScaleFromMapping(sixteen, lo, hi);
  if (store && scaleTaken) range_.SetRange(unit, scale_[0], scale_[kScaleEntries - 1], true);
  updated_ = true;
  lastUnit_ = unit;
  return sixteen.converted;
}

void CScaler::Reset(EDataType type) {
  updated_ = false;
  mapBuilt_ = false;
  setIgnorePixels(0);
  setContrastLimit(2);
  setSharpness(5);
  setLockScale(false);
  lsMode_ = LevelAndSpanFromImage;
  if (type == RGB24 || type == RGB48)
    mode_ = ScaleModeRGB;
  else if (type == UInt8)
    mode_ = ScaleModeNone;
  else
    mode_ = ScaleModePE;
}

void CScaler::PreChangeUnit(CConvertContext& context, EIsothermUnit from) { range_.PreChangeUnit(context, from); }

bool CScaler::PostChangeUnit(CConvertContext& context, EIsothermUnit to) {
  return range_.PostChangeUnit(context, to);
}

// ---- Outputs ------------------------------------------------------------------------

void CScaler::ToIndexed(TypedImageView source, TypedImageView destination) const {
  if (!FitsSubScaler(source) || source.width == 0 || source.height == 0) return;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  auto* out = static_cast<uint8_t*>(destination.data);
  if (IsToneMapping(mode_)) {
    if (source.type != UInt16 || !HoldsPacked(source, 2) ||
        !HoldsRows(destination, width, height, destination.rowStride))
      return;
    const auto* values = static_cast<const uint16_t*>(source.data);
    switch (mode_) {
      case ScaleModeLinear: linear_.ToIndexed(values, width, height, destination.rowStride, out); break;
      case ScaleModePE: pe_.ToIndexed(values, width, height, destination.rowStride, out); break;
      case ScaleModeLDX: ldx_.ToIndexed(values, width, height, destination.rowStride, out); break;
      default: ape_.ToIndexed(values, width, height, destination.rowStride, out); break;
    }
    return;
  }
  switch (mode_) {
    case ScaleModeRed:
    case ScaleModeGreen:
    case ScaleModeBlue: {
      const int channel = mode_ - ScaleModeRed;
      MapColourRows<RGB24, 1>(source, destination,
                              EachPixel<3, 1>([channel](const uint8_t* s, uint8_t* d) { d[0] = s[channel]; }));
      break;
    }
    case ScaleModeNone:
      MapColourRows<UInt8, 1>(source, destination,
                              [](const uint8_t* s, uint8_t* d, uint64_t w) { std::memcpy(d, s, w); });
      break;
    default:
      break;
  }
}

void CScaler::ToRGBA(TypedImageView source, TypedImageView destination, const uint32_t* colours) const {
  if (colours == nullptr || !FitsSubScaler(source) || source.width == 0 || source.height == 0) return;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  if (!IsColorScaleMode(mode_)) {
    const uint64_t count = source.width * source.height;
    if (!HoldsPacked(source, 2) || !HoldsPacked(destination, 4, count)) return;
    const auto* values = static_cast<const uint16_t*>(source.data);
    auto* out = static_cast<uint32_t*>(destination.data);
    switch (mode_) {
      case ScaleModeLinear: linear_.ToRGBA(values, count, out, colours); break;
      case ScaleModeLDX: ldx_.ToRGBA(values, count, out, colours); break;
      case ScaleModeAPE: ape_.ToRGBA(values, width, height, out, colours); break;
      default: pe_.ToRGBA(values, count, out, colours); break;
    }
    return;
  }
  auto put = [](uint8_t* d, uint32_t v) { std::memcpy(d, &v, 4); };
  switch (mode_) {
    case ScaleModeRed:
    case ScaleModeGreen:
    case ScaleModeBlue: {
      const int channel = mode_ - ScaleModeRed;
      MapColourRows<RGB24, 4>(source, destination, EachPixel<3, 4>([channel, put](const uint8_t* s, uint8_t* d) {
                                put(d, (static_cast<uint32_t>(s[channel]) << (8 * channel)) | kAlpha);
                              }));
      break;
    }
    case ScaleModeRGB:
      MapColourRows<RGB24, 4>(source, destination, RgbRowToRgba);
      break;
    default:
      MapColourRows<UInt8, 4>(source, destination,
                              EachPixel<1, 4>([put](const uint8_t* s, uint8_t* d) { put(d, s[0] * 65793u | kAlpha); }));
      break;
  }
}

void CScaler::ToRGB(TypedImageView source, TypedImageView destination, const SRGB* colours) const {
  if (colours == nullptr || !FitsSubScaler(source) || source.width == 0 || source.height == 0) return;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  if (!IsColorScaleMode(mode_)) {
    if (!HoldsPacked(source, 2) || !HoldsRows(destination, 3ull * width, height, destination.rowStride)) return;
    const auto* values = static_cast<const uint16_t*>(source.data);
    auto* out = static_cast<uint8_t*>(destination.data);
    const uint64_t stride = destination.rowStride;
    switch (mode_) {
      case ScaleModeLinear: linear_.ToRGB(values, width, height, stride, out, colours); break;
      case ScaleModeLDX: ldx_.ToRGB(values, width, height, stride, out, colours); break;
      case ScaleModeAPE: ape_.ToRGB(values, width, height, stride, out, colours); break;
      default: pe_.ToRGB(values, width, height, stride, out, colours); break;
    }
    return;
  }
  switch (mode_) {
    case ScaleModeRed:
    case ScaleModeGreen:
    case ScaleModeBlue: {
      const int channel = mode_ - ScaleModeRed;
      MapColourRows<RGB24, 3>(source, destination, EachPixel<3, 3>([channel](const uint8_t* s, uint8_t* d) {
                                d[0] = d[1] = d[2] = 0;
                                d[channel] = s[channel];
                              }));
      break;
    }
    case ScaleModeRGB:
      MapColourRows<RGB24, 3>(source, destination,
                              [](const uint8_t* s, uint8_t* d, uint64_t w) { std::memcpy(d, s, 3 * w); });
      break;
    default:
      MapColourRows<UInt8, 3>(source, destination,
                              EachPixel<1, 3>([](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = s[0]; }));
      break;
  }
}

}  // namespace zvk::reduce
