#include "zvk/imaging/SegmentationUpdater.h"

#include <cmath>
#include <string>
#include <vector>

#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/ParallelRanges.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/Isotherm.h"

namespace zvk::ir {

namespace {

using CNode = CXMLFile::CNode;

template <typename T>
void Mark(uint8_t* status, const T* values, uint64_t count, double min, double max) {
  // Each pixel's byte depends on its value alone, so ranges of the frame run side by side.
  ForEachRange(count, [&](size_t begin, size_t end) {
    // Branch-free so the loop vectorises; NaN fails both comparisons and stays unmarked.
    for (size_t i = begin; i < end; ++i) {
      const auto v = static_cast<double>(values[i]);
      const bool above = v > max;
      const bool below = !above && v < min;
      status[i] |= static_cast<uint8_t>(above * kSegmentationAbove | below * kSegmentationBelow);
    }
  });
}

// The attribute parsed as a number, or `fallback` when it is absent or not finite: "nan"
// and "inf" parse, and once taken they would spread into every range derived from them.
double FiniteAttribute(const CNode& node, const char* name, double fallback) {
  const CXMLFile::ATTRIB* a = node.attributes.Find(name);
  if (a == nullptr) return fallback;
  const double v = CFlt64::Parse(a->value.c_str());
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

bool GetSegmentation(TypedImageView status, TypedImageView data, double min, double max) {
  const uint64_t count = data.width * data.height;
  if (count == 0 || data.data == nullptr || status.data == nullptr || status.type != UInt8) return false;
  if (status.width * status.height < count) return false;
  auto* s = static_cast<uint8_t*>(status.data);
  switch (data.type) {
    case Int8: Mark(s, static_cast<const int8_t*>(data.data), count, min, max); return true;
    case UInt8: Mark(s, static_cast<const uint8_t*>(data.data), count, min, max); return true;
    case Int16: Mark(s, static_cast<const int16_t*>(data.data), count, min, max); return true;
    case UInt16: Mark(s, static_cast<const uint16_t*>(data.data), count, min, max); return true;
    case Int32: Mark(s, static_cast<const int32_t*>(data.data), count, min, max); return true;
    case UInt32: Mark(s, static_cast<const uint32_t*>(data.data), count, min, max); return true;
    case Int64: Mark(s, static_cast<const int64_t*>(data.data), count, min, max); return true;
    case UInt64: Mark(s, static_cast<const uint64_t*>(data.data), count, min, max); return true;
    case Flt32: Mark(s, static_cast<const float*>(data.data), count, min, max); return true;
    case Flt64: Mark(s, static_cast<const double*>(data.data), count, min, max); return true;
    default: return false;
  }
}

CSegmentationUpdater::CSegmentationUpdater(SImageData* imageData) : data_(imageData) {}

void CSegmentationUpdater::setEnabled(bool enabled) { enabled_ = enabled; }

double CSegmentationUpdater::minValue() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit_, lo, hi);
  return lo;
}

double CSegmentationUpdater::maxValue() const {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit_, lo, hi);
  return hi;
}

void CSegmentationUpdater::setMinValue(double value) {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit_, lo, hi);
  range_.SetRange(unit_, value, hi, true);
}

void CSegmentationUpdater::setMaxValue(double value) {
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit_, lo, hi);
  range_.SetRange(unit_, lo, value, true);
}

void CSegmentationUpdater::SetForUnit(EIsothermUnit unit, double min, double max) {
  range_.SetRange(unit, min, max, false);
}

void CSegmentationUpdater::SetImageRange(double lo, double hi) {
  // The shared range class would give an unset unit a value here; the segmentation keeps
  // "no range" until the pipeline seeds one or the user sets one.
  if (range_.IsSet(unit_)) range_.UpdateScaled(unit_, lo, hi);
}

void CSegmentationUpdater::SetFromImageRange(double lo, double hi) { range_.SetRangeFromScaled(unit_, lo, hi); }

void CSegmentationUpdater::Update() {
  if (data_ == nullptr) return;
  const EIsothermUnit unit = reduce::DataUnitToIsothermUnit(data_->unit, data_->temperatureType);
  double lo = 0.0, hi = 0.0;
  range_.GetRange(unit, lo, hi);
  const TypedImage& status = data_->status;
  if (enabled_ && status.width != 0 && status.height != 0 && status.depth != 0) {
    ++data_->pixelRevision;
    GetSegmentation(status.view(), data_->finalView, lo, hi);
  }
  unit_ = unit;
}

bool CSegmentationUpdater::LoadXml(CXMLFile& document) {
  CNode* node = document.GetCurr();
  if (node == nullptr || node->name != "segmentation") return false;
  double keptMin = 0.0, keptMax = 1.0;
  range_.GetScaled(keptMin, keptMax);
  range_.Reset();
  enabled_ = CBool::Parse(node->GetAttribute("enabled", CBool::ToString(enabled_)).c_str());
  range_.SetScaled(FiniteAttribute(*node, "scaledMin", keptMin), FiniteAttribute(*node, "scaledMax", keptMax));
  CNode* values = node->FindChild("segmentationValues");
  if (values == nullptr) return true;
  for (CNode* v = values->FindChild("segmentationValue"); v != nullptr; v = v->FindNext("segmentationValue")) {
    const EIsothermUnit unit = reduce::ParseIsothermUnit(v->GetAttribute("unit").c_str());
    const double min = FiniteAttribute(*v, "min", NAN);
    const double max = FiniteAttribute(*v, "max", NAN);
    if (!std::isfinite(min) || !std::isfinite(max)) continue;
    if (!DataRange::FiniteInEveryScale(unit, min, max)) {
      logger().WriteLine(Format("Segmentation: the range {} to {} in {} is not finite in every unit it converts "
                                "to; it is not taken",
                                min, max, reduce::IsothermUnitToString(static_cast<uint32_t>(unit))));
      continue;
    }
    range_.SetRange(unit, min, max, false);
  }
  return true;
}

bool CSegmentationUpdater::SaveXml(CXMLFile& document) const {
  double scaledMin = 0.0, scaledMax = 1.0;
  range_.GetScaled(scaledMin, scaledMax);
  auto* segmentation = new CNode("segmentation", std::vector<SNameValuePair>{
                                                     {"enabled", CBool::ToString(enabled_)},
                                                     {"scaledMin", Format("{}", scaledMin)},
                                                     {"scaledMax", Format("{}", scaledMax)},
                                                 });
  auto* values = new CNode("segmentationValues");
  segmentation->InsertChild(values, false);
  for (uint32_t u = 0; u < reduce::kIsothermUnitCount; ++u) {
    double lo = 0.0, hi = 0.0;
    if (!range_.GetRange(static_cast<EIsothermUnit>(u), lo, hi)) continue;
    values->InsertChild(new CNode("segmentationValue", std::vector<SNameValuePair>{
                                                           {"unit", reduce::IsothermUnitToString(u)},
                                                           {"min", Format("{}", lo)},
                                                           {"max", Format("{}", hi)},
                                                       }),
                        false);
  }
  if (document.Insert(segmentation, true)) return true;
  delete segmentation;
  return false;
}

}  // namespace zvk::ir
