#include "zvk/imaging/ScaleUpdater.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvk/Extremes.h"
#include "zvk/ParallelRanges.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/SegmentationUpdater.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {

namespace {

using reduce::CStats;

// The largest integer level the histogram renderers count: the factor spreads the span
// over 0..65534 (or 0..16382 for a converter of at most 14 bits).
constexpr double kWideLevels = 65534.0;
constexpr double kNarrowLevels = 16382.0;

// The whole-frame passes run in bands of about 32k pixels, at most kMaxBands, whose partial
// results are combined in band order: the bands depend on the pixel count alone, so a
// result never depends on the threads, and a core taken by other work holds up a small
// band only. Below kMinBandedPixels a frame is one band on the caller's thread.
constexpr int kMaxBands = 32;
constexpr uint32_t kBandPixels = 32768;
constexpr uint32_t kMinBandedPixels = 65536;

int BandCount(uint32_t n) {
  if (n < kMinBandedPixels) return 1;
  return static_cast<int>(std::clamp<uint32_t>(n / kBandPixels, 2, kMaxBands));
}

template <typename Body>
void ForBands(uint32_t n, const Body& body) {
  const int bands = BandCount(n);
  if (bands == 1) {
    body(0, uint32_t{0}, n);
    return;
  }
  ForEachRangeParallel(static_cast<size_t>(bands), 1, [&](size_t first, size_t end) {
    for (auto band = static_cast<int>(first); band != static_cast<int>(end); ++band) {
      const auto begin = static_cast<uint32_t>(uint64_t{n} * static_cast<uint32_t>(band) / static_cast<uint32_t>(bands));
      const auto stop = static_cast<uint32_t>(uint64_t{n} * static_cast<uint32_t>(band + 1) / static_cast<uint32_t>(bands));
      body(band, begin, stop);
    }
  });
}

// Whether the 8 bytes at p are all zero: most status bytes are, and they add nothing.
inline bool AllZero8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v == 0;
}

bool HasValueAxisType(EDataType type) {
  switch (type) {
    case Int8:
    case UInt8:
    case Int16:
    case UInt16:
    case Int32:
    case UInt32:
    case Int64:
    case Flt32:
    case Flt64: return true;
    default: return false;
  }
}

// Levels per data unit for a radiance span; a span of 0 (or one that is not a number)
// would give infinity, which the renderers would then multiply every pixel by.
float RadianceFactor(double levels, double span) {
  if (span == 0.0 || !std::isfinite(span)) return 1.0f;
  const auto factor = static_cast<float>(levels / span);
  return std::isfinite(factor) ? factor : 1.0f;
}

// A power of ten that spreads a temperature or signal span over about 65534 levels.
float DecadeFactor(double span) {
  if (span == 0.0 || !std::isfinite(span)) return 1.0f;
  const auto quotient = static_cast<float>(kWideLevels / span);
  // The floor below is converted to int: a quotient of 0 or infinity (a span beyond the
  // float range) has no finite logarithm.
  if (!(quotient > 0.0f) || !std::isfinite(quotient)) return 1.0f;
  int p = static_cast<int>(std::floor(std::log10(quotient)));
  if (p < 0) p += 1;
  return p != 0 ? static_cast<float>(std::pow(10.0, p)) : 1.0f;
}

// The extremes of n floats as MinMax finds them (NaN passed over); false when every value
// is NaN, or when an extreme is zero: lanes may meet -0 and +0 in another order than one
// pass does, and only that pass tells which of the two it keeps.
bool FloatExtremes(const float* p, size_t n, float& lo, float& hi) {
  size_t i = 0;
  while (i < n && std::isnan(p[i])) ++i;
  if (i == n) return false;
  float l = p[i], u = p[i];
#if defined(__SSE2__)
  // min(v, m) keeps m when v is NaN or equal, as the strict comparisons below do.
  __m128 lo0 = _mm_set1_ps(l), lo1 = lo0, hi0 = lo0, hi1 = lo0;
  for (; i + 8 <= n; i += 8) {
    const __m128 a = _mm_loadu_ps(p + i), b = _mm_loadu_ps(p + i + 4);
    lo0 = _mm_min_ps(a, lo0);
    lo1 = _mm_min_ps(b, lo1);
    hi0 = _mm_max_ps(a, hi0);
    hi1 = _mm_max_ps(b, hi1);
  }
  alignas(16) float lanesLo[4], lanesHi[4];
  _mm_store_ps(lanesLo, _mm_min_ps(lo1, lo0));
  _mm_store_ps(lanesHi, _mm_max_ps(hi1, hi0));
  for (int k = 0; k < 4; ++k) {
    l = lanesLo[k] < l ? lanesLo[k] : l;
    u = lanesHi[k] > u ? lanesHi[k] : u;
  }
#endif
  for (; i < n; ++i) {
    const float v = p[i];
    l = v < l ? v : l;
    u = v > u ? v : u;
  }
  if (l == 0.0f || u == 0.0f) return false;
  lo = l;
  hi = u;
  return true;
}

}  // namespace

CScaleUpdater::CScaleUpdater(SImageData* imageData, reduce::CRoiList* rois, CSegmentationUpdater* segmentation)
    : data_(imageData),
      rois_(rois),
      segmentation_(segmentation),
      valueAxis_(kValueAxisSize, 0.0f),
      binIndexes_(kValueAxisSize, 0) {
  Init();
}

CScaleUpdater::~CScaleUpdater() { Fini(); }

void CScaleUpdater::Init() {
  Settle();
  const int ignore = linear_.ignoreMin();
  pe_.Init();
  pe_.setP(2);
  ldx_.Init();
  ldx_.setP(2);
  ldx_.setS(5);
  ape_.Init();
  ape_.setP(2);
  linear_.Init(ignore, ignore);
}

void CScaleUpdater::Fini() {
  coloursPending_ = false;
  index_.reset();
  indexLength_ = 0;
  pe_.Fini();
  linear_.Fini();
  ldx_.Fini();
  ape_.Fini();
}

EIsothermUnit CScaleUpdater::CurrentUnit() const {
  if (data_ == nullptr) return EIsothermUnit::Counts;
  return reduce::DataUnitToIsothermUnit(data_->unit, data_->temperatureType);
}

void CScaleUpdater::setLevelAndSpanMin(double value) {
  const EIsothermUnit u = CurrentUnit();
  double lo = 0.0, hi = 0.0;
  range_.GetRange(u, lo, hi);
  range_.SetRange(u, value, hi, true);
}

void CScaleUpdater::setLevelAndSpanMax(double value) {
  const EIsothermUnit u = CurrentUnit();
  double lo = 0.0, hi = 0.0;
  range_.GetRange(u, lo, hi);
  range_.SetRange(u, lo, value, true);
}

double CScaleUpdater::levelAndSpanMin() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(CurrentUnit(), lo, hi);
  return lo;
}

double CScaleUpdater::levelAndSpanMax() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(CurrentUnit(), lo, hi);
  return hi;
}

void CScaleUpdater::setLockScale(bool lock) {
  if (lock == lockScale_) return;
  lockScale_ = lock;
  if (lock) locked_.setScale(scale());
}

void CScaleUpdater::setUseLog(bool useLog) {
  if (useLog == useLog_) return;
  useLog_ = useLog;
  pe_.setUseLog(useLog);
  linear_.setUseLog(useLog);
  ldx_.setUseLog(useLog);
  ape_.setUseLog(useLog);
}

void CScaleUpdater::setScale(const double* table) {
  if (table == nullptr) return;
  locked_.setScale(table);
  custom_.setScale(table);
}

bool CScaleUpdater::FitIndexImage() {
  const uint32_t n = data_->numPixels;
  if (index_ && indexLength_ == n) return true;
  // Zeroed once per size, so a frame the renderer passes over shows index 0, not old memory.
  std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[n == 0 ? 1 : n]());
  if (!fresh) return false;
  index_ = std::move(fresh);
  indexLength_ = n;
  return true;
}

void CScaleUpdater::BandExtremes(int band, uint32_t begin, uint32_t end) {
  const TypedImageView& frame = data_->finalView;
  // Crossed: MinMax leaves them so when it finds no value.
  bandLo_[band] = 1.0f;
  bandHi_[band] = 0.0f;
  if (frame.type == Flt32 &&
      FloatExtremes(static_cast<const float*>(frame.data) + begin, end - begin, bandLo_[band], bandHi_[band]))
    return;
  const size_t elementBytes = DataTypeWidth(frame.type);
  MinMax(STypedData{static_cast<uint8_t*>(frame.data) + size_t{begin} * elementBytes, frame.type}, end - begin,
         bandLo_[band], bandHi_[band]);
}

void CScaleUpdater::FinishValueAxis(int bands) {
  // A band's extremes replace the running ones only when strictly beyond them, as one pass
  // over the frame would keep the first of equal values; so the axis is the same however
  // the frame was cut into bands.
  float lo = 1.0f, hi = 0.0f;
  bool found = false;
  for (int band = 0; band < bands; ++band) {
    if (!(bandLo_[band] <= bandHi_[band])) continue;
    if (!found) {
      lo = bandLo_[band];
      hi = bandHi_[band];
      found = true;
      continue;
    }
    if (bandLo_[band] < lo) lo = bandLo_[band];
    if (bandHi_[band] > hi) hi = bandHi_[band];
  }
  if (!(lo <= hi)) return;
  const float w = (hi - lo) / static_cast<float>(kValueAxisSize);
  for (uint32_t i = 0; i < kValueAxisSize; ++i) valueAxis_[i] = lo + static_cast<float>(i) * w + w / 2.0f;
}

void CScaleUpdater::FillValueAxis() {
  if (!HasValueAxisType(data_->finalView.type)) return;
  ForBands(data_->numPixels, [&](int band, uint32_t begin, uint32_t end) { BandExtremes(band, begin, end); });
  FinishValueAxis(BandCount(data_->numPixels));
}

void CScaleUpdater::ChooseLevelAndSpan(EIsothermUnit unit) {
  const reduce::TRoiPtr whole = rois_ != nullptr ? rois_->at(0) : nullptr;
  const CStats wholeStats = whole ? whole->stats : CStats{};
  double lo = wholeStats.rawMinValue, hi = wholeStats.rawMaxValue;
  switch (levelAndSpanMode_) {
    case ELevelAndSpan::FromActiveROI: {
      const reduce::TRoiPtr active = rois_ != nullptr ? rois_->activeRoi() : nullptr;
      // An isotherm's own statistics follow its band, not a region the user placed.
      const CStats& stats = active && active->type != reduce::ERoiType::Isotherm ? active->stats : wholeStats;
      lo = stats.minValue;
      hi = stats.maxValue;
      break;
    }
    case ELevelAndSpan::Manual: range_.GetRange(unit, lo, hi); break;
    case ELevelAndSpan::FromSegmentation:
      if (segmentation_ != nullptr && segmentation_->enabled()) {
        lo = segmentation_->minValue();
        hi = segmentation_->maxValue();
      }
      break;
    default: break;
  }
  lsMin_ = lo;
  lsMax_ = hi;
  if (levelAndSpanMode_ != ELevelAndSpan::Manual) range_.SetRange(unit, lo, hi, true);
}

std::optional<float> CScaleUpdater::FactorFor() const {
  const bool unchanged = data_->filteredView.data == data_->convertedView.data;
  if (!unchanged) return std::nullopt;
  // A manual level above its span's top is a span all the same; its sign says nothing
  // about how many levels the data need.
  const double span = std::fabs(lsMax_ - lsMin_);
  switch (data_->unit) {
    case COUNTS:
      if (data_->original.type == UInt16) return 1.0f;
      return std::nullopt;
    case TEMPERATURE_USER:
    case OBJECT_SIGNAL:
    case TEMPERATURE_FACTORY: return DecadeFactor(span);
    case RADIANCE_USER:
    case RADIANCE_FACTORY: {
      if (data_->isAbated || data_->isSuperframe) return RadianceFactor(kWideLevels, span);
      // Read without creating: a record made here would be saved with the recording.
      const auto info = data_->reduceObjects.GetSourceInfo(false);
      const int32_t adBits = info ? info->adBits : 16;
      return RadianceFactor(adBits > 14 ? kWideLevels : kNarrowLevels, span);
    }
    default: return std::nullopt;
  }
}

void CScaleUpdater::Render() {
  const TypedImageView& frame = data_->finalView;
  const STypedData pixels{frame.data, frame.type};
  const uint32_t w = data_->width, h = data_->height;
  uint8_t* out = index_.get();
  double* histogramScale = wantScale_ ? scale_ : nullptr;
  switch (scaleMode_) {
    case EScaleMode::PE:
      factor_ ? pe_.SetScale(*factor_) : pe_.ResetScale();
      pe_.BuildPaletteIndexes(out, pixels, w, h, valueAxis_, binIndexes_, true, lsMin_, lsMax_, histogramScale);
      break;
    case EScaleMode::LDX:
      factor_ ? ldx_.SetScale(*factor_) : ldx_.ResetScale();
      ldx_.BuildPaletteIndexes(out, pixels, w, h, valueAxis_, binIndexes_, true, lsMin_, lsMax_, histogramScale,
                               data_->unit);
      // LDX colours a pixel by its smoothed base but keeps the largest source value of each
      // base colour, so a pixel far above its base (any edge, and all of a steep scale such
      // as an exponential's) puts a colour's bound above the next ones. Readers of the scale
      // (the colour bar's labels, the isotherm and segmentation bands, a locked scale) need
      // ascending bounds: from the top down, a bound above the one over it takes that one's
      // value, so a few such pixels do not lift every bound above their colour.
      if (histogramScale)
        for (size_t k = kScaleSize - 1; k-- > 0;) histogramScale[k] = std::min(histogramScale[k], histogramScale[k + 1]);
      break;
    case EScaleMode::APE:
      factor_ ? ape_.SetScale(*factor_) : ape_.ResetScale();
      ape_.BuildPaletteIndexes(out, pixels, w, h, valueAxis_, binIndexes_, true, lsMin_, lsMax_, histogramScale);
      break;
    case EScaleMode::Custom:
      custom_.BuildPaletteIndexes(out, pixels, w, h, valueAxis_, binIndexes_, true, lsMin_, lsMax_, scale_);
      break;
    default:
      linear_.BuildPaletteIndexes(out, pixels, w, h, valueAxis_, binIndexes_, true, lsMin_, lsMax_, scale_);
      break;
  }
}

uint32_t CScaleUpdater::StatusPixels() const {
  if (data_->status.data == nullptr) return 0;
  return data_->status.width * data_->status.height >= data_->numPixels ? data_->numPixels : 0;
}

void CScaleUpdater::OrStatus(int band, uint32_t begin, uint32_t end) {
  const uint8_t* index = index_.get();
  const auto* status = static_cast<const uint8_t*>(data_->status.data);
  // An OR of bytes gives the same table in any order; four partial tables per band break
  // the dependency between neighbouring pixels of one index.
  uint8_t(&p)[4][kLevels] = statusParts_[band];
  std::memset(p, 0, sizeof p);
  uint32_t i = begin;
  for (; i + 8 <= end; i += 8) {
    if (AllZero8(status + i)) continue;
    for (uint32_t k = 0; k < 8; k += 4) {
      p[0][index[i + k]] |= status[i + k];
      p[1][index[i + k + 1]] |= status[i + k + 1];
      p[2][index[i + k + 2]] |= status[i + k + 2];
      p[3][index[i + k + 3]] |= status[i + k + 3];
    }
  }
  for (; i < end; ++i) p[0][index[i]] |= status[i];
}

void CScaleUpdater::FinishStatus(int bands) {
  // The partial tables as rows of bytes, ORed a vector register at a time: index by index
  // across the bands, this ran on the caller's thread while the workers waited.
  uint8_t bits[kLevels] = {};
  for (int band = 0; band < bands; ++band)
    for (const uint8_t(&part)[kLevels] : statusParts_[band]) {
      uint32_t k = 0;
#if defined(__SSE2__)
      for (; k + 16 <= kLevels; k += 16) {
        auto* to = reinterpret_cast<__m128i*>(bits + k);
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(part + k));
        _mm_storeu_si128(to, _mm_or_si128(_mm_loadu_si128(to), from));
      }
#endif
      for (; k < kLevels; ++k) bits[k] |= part[k];
    }
  std::memcpy(statusByIndex_, bits, sizeof bits);
}

void CScaleUpdater::CollectStatus() {
  const uint32_t n = StatusPixels();
  if (n == 0) {
    std::memset(statusByIndex_, 0, sizeof statusByIndex_);
    return;
  }
  ForBands(n, [&](int band, uint32_t begin, uint32_t end) { OrStatus(band, begin, end); });
  FinishStatus(BandCount(n));
}

void CScaleUpdater::RenderInBands() {
  // The extremes of the value axis and the status table ride on the PE renderer's count
  // and colour passes, band by band while the band is in the core's cache: each was a
  // pass over the frame of its own, with a fork and a join.
  const uint32_t n = data_->numPixels;
  const uint32_t statusPixels = StatusPixels();
  passes_ = {};
  passes_.context = this;
  passes_.deferColours = true;
  passBands_ = 0;
  colourBands_ = 0;
  valueAxisDone_ = false;
  if (HasValueAxisType(data_->finalView.type)) {
    passes_.counting = [](void* self, size_t band, size_t bands, size_t begin, size_t end) {
      auto& u = *static_cast<CScaleUpdater*>(self);
      if (band == 0) u.passBands_ = static_cast<int>(bands);
      if (bands <= kPassBands) u.BandExtremes(static_cast<int>(band), static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
    };
  }
  passes_.counted = [](void* self, bool banded) {
    auto& u = *static_cast<CScaleUpdater*>(self);
    if (banded && u.passes_.counting && u.passBands_ <= static_cast<int>(kPassBands))
      u.FinishValueAxis(u.passBands_);
    else
      u.FillValueAxis();
    u.valueAxisDone_ = true;
  };
  if (statusPixels == n) {
    passes_.coloured = [](void* self, size_t band, size_t bands, size_t begin, size_t end) {
      auto& u = *static_cast<CScaleUpdater*>(self);
      if (band == 0) u.colourBands_ = static_cast<int>(bands);
      if (bands <= kPassBands)
        u.OrStatus(static_cast<int>(band), static_cast<uint32_t>(begin),
                                                     static_cast<uint32_t>(end));
    };
  }
  pe_.setBandPasses(&passes_);
  Render();
  pe_.setBandPasses(nullptr);
  if (!valueAxisDone_) FillValueAxis();
  coloursPending_ = pe_.coloursPending();
  if (!coloursPending_) FinishColourStatus();
}

void CScaleUpdater::FinishColourStatus() {
  if (passes_.coloured && passes_.colouredAll && colourBands_ > 0 && colourBands_ <= static_cast<int>(kPassBands))
    FinishStatus(colourBands_);
  else
    CollectStatus();
}

bool CScaleUpdater::CompleteColours(SRowBandWork rows) {
  if (!coloursPending_) return false;
  coloursPending_ = false;
  const bool ran = pe_.FinishColours(&passes_, rows);
  FinishColourStatus();
  if (colouredListener_) colouredListener_(colouredContext_);
  return ran;
}

void CScaleUpdater::Settle() const {
  // The pass completes outputs the last update already stands for: to a reader they were
  // there all along, so a const reader may run it.
  if (coloursPending_) const_cast<CScaleUpdater*>(this)->CompleteColours({});
}

bool CScaleUpdater::Update() {
  if (data_ == nullptr) return false;
  // A failed update keeps the outputs of the last one, which must then be whole.
  Settle();
  const TypedImageView& frame = data_->finalView;
  // The renderers write width x height indexes; a final frame of another size would run
  // past the index image.
  if (frame.data == nullptr || frame.width != data_->width || frame.height != data_->height) return false;
  if (!FitIndexImage()) return false;
  if (!lockScale_ && scaleMode_ == EScaleMode::PE && data_->numPixels == uint64_t{data_->width} * data_->height) {
    ChooseLevelAndSpan(CurrentUnit());
    factor_ = FactorFor();
    RenderInBands();
    return true;
  }
  FillValueAxis();
  if (lockScale_) {
    locked_.BuildPaletteIndexes(index_.get(), STypedData{frame.data, frame.type}, data_->width, data_->height,
                                valueAxis_, binIndexes_, false, 0.0, 0.0, scale_);
  } else {
    ChooseLevelAndSpan(CurrentUnit());
    factor_ = FactorFor();
    Render();
  }
  CollectStatus();
  return true;
}

}  // namespace zvk::ir
