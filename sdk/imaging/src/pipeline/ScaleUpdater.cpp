#include "zvk/imaging/ScaleUpdater.h"

#include <cmath>
#include <new>

#include "zvk/Extremes.h"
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
  if (lock) locked_.setScale(scale_);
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

void CScaleUpdater::FillValueAxis() {
  const TypedImageView& frame = data_->finalView;
  if (!HasValueAxisType(frame.type)) return;
  float lo = 1.0f, hi = 0.0f;  // crossed: MinMax leaves them so when it finds no value
  MinMax(STypedData{frame.data, frame.type}, data_->numPixels, lo, hi);
  if (!(lo <= hi)) return;
  const float w = (hi - lo) / static_cast<float>(kValueAxisSize);
  for (uint32_t i = 0; i < kValueAxisSize; ++i) valueAxis_[i] = lo + static_cast<float>(i) * w + w / 2.0f;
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

void CScaleUpdater::CollectStatus() {
  // Four partial tables break the dependency between neighbouring pixels of one index.
  uint8_t partial[4][kLevels] = {};
  const uint8_t* index = index_.get();
  const auto* status = static_cast<const uint8_t*>(data_->status.data);
  const uint32_t n = data_->status.width * data_->status.height >= data_->numPixels ? data_->numPixels : 0;
  uint32_t i = 0;
  if (status != nullptr) {
    for (; i + 4 <= n; i += 4) {
      partial[0][index[i]] |= status[i];
      partial[1][index[i + 1]] |= status[i + 1];
      partial[2][index[i + 2]] |= status[i + 2];
      partial[3][index[i + 3]] |= status[i + 3];
    }
    for (; i < n; ++i) partial[0][index[i]] |= status[i];
  }
  for (uint32_t k = 0; k < kLevels; ++k)
    statusByIndex_[k] = static_cast<uint8_t>(partial[0][k] | partial[1][k] | partial[2][k] | partial[3][k]);
}

bool CScaleUpdater::Update() {
  if (data_ == nullptr) return false;
  const TypedImageView& frame = data_->finalView;
  // The renderers write width x height indexes; a final frame of another size would run
  // past the index image.
  if (frame.data == nullptr || frame.width != data_->width || frame.height != data_->height) return false;
  if (!FitIndexImage()) return false;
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
