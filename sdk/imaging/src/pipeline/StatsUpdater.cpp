// ROI statistics of the current frame and the statistics table written for export.

#include "zvk/imaging/StatsUpdater.h"

#include <memory>
#include <span>
#include <vector>

#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/RoiGeometry.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/Stats.h"

namespace zvk::ir {

using reduce::CFOVReduceObject;
using reduce::CObjectParametersReduceObject;
using reduce::ERoiType;
using reduce::SRoi;

namespace {

constexpr uint32_t kCreateWrite = IFileSystem::kCreateAlways | IFileSystem::kWrite;

TypedImageView MaskOf(const SRoi& roi) {
  if (!roi.bitmask) return {};
  return {UInt8, roi.bitmask.get(), roi.bitmaskWidth, roi.bitmaskHeight, 1, roi.bitmaskStride,
          uint64_t{roi.bitmaskStride} * roi.bitmaskHeight};
}

bool IsRadiance(EUnit unit) { return unit == RADIANCE_USER || unit == RADIANCE_FACTORY; }
bool IsTemperature(EUnit unit) { return unit == TEMPERATURE_USER || unit == TEMPERATURE_FACTORY; }

std::string UnitSuffix(EUnit unit, ETempType scale) {
  if (IsTemperature(unit)) {
    switch (scale) {
      case Celsius: return " [C]";
      case Fahrenheit: return " [F]";
      case Kelvin: return " [K]";
      case Rankine: return " [R]";
      default: return "";
    }
  }
  if (IsRadiance(unit)) return " [W/(sr-cm^2)]";
  if (unit == OBJECT_SIGNAL) return " [OS]";
  return " [counts]";
}

void AppendCell(std::string& line, const std::string& text) { line += Format(" {:30}", text); }

}  // namespace

std::string FormatDouble(EUnit unit, double value) {
  if (IsRadiance(unit)) return Format("{:0.4e}", value);
  if (IsTemperature(unit) || unit == OBJECT_SIGNAL) return Format("{:0.2f}", value);
  return Format("{:0.1f}", value);
}

CStatsUpdater::CStatsUpdater(SImageData* data, reduce::CRoiList* rois, CReducer* reducer)
    : data_(data), rois_(rois), reducer_(reducer) {}

bool CStatsUpdater::HasFrame() const {
  const TypedImageView& frame = data_->finalView;
  return frame.width != 0 && frame.height != 0 && frame.depth != 0;
}

void CStatsUpdater::Update() {
  // One banded pass over the frame for all masked ROIs: measured one by one, each ROI was a
  // pass of its own with a fork and a join, and the whole image alone kept the cores busy.
  allIndices_.resize(rois_->size());
  for (size_t i = 0; i < allIndices_.size(); ++i) allIndices_[i] = static_cast<uint32_t>(i);
  Update(allIndices_);
}

void CStatsUpdater::Update(unsigned index) {
  if (!HasFrame()) return;
  const reduce::TRoiPtr roi = rois_->at(index);
  if (!roi) return;
  const auto fov = data_->reduceObjects.GetFOV(false);
  const auto parameters = data_->reduceObjects.GetObjectParameters(false);
  Measure(*roi, fov.get(), parameters.get());
}

void CStatsUpdater::Update(std::span<const uint32_t> indices) {
  if (!HasFrame()) return;
  const auto fov = data_->reduceObjects.GetFOV(false);
  const auto parameters = data_->reduceObjects.GetObjectParameters(false);
  regions_.clear();
  regionRois_.clear();
  for (const uint32_t index : indices) {
    const reduce::TRoiPtr roi = rois_->at(index);
    if (!roi || roi->type == ERoiType::Isotherm) continue;
    const bool served = reducer_ != nullptr && reducer_->framePass().ServeStats(*data_, *roi);
    if (!served && (roi->useOwnValues || !roi->bitmask)) {
      Measure(*roi, fov.get(), parameters.get());
      continue;
    }
    if (served && !roi->bitmask) {
      MeasureGeometry(*roi, fov.get(), parameters.get());
      continue;
    }
    // A served region stays in the list without its record, so that the lists and the
    // kernel's buffers keep the size a frame that measures it needs.
    const SRect r = roi->MaskScanRect();
    regions_.push_back({served ? nullptr : &roi->stats, MaskOf(*roi), static_cast<uint32_t>(r.left),
                        static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.right), static_cast<uint32_t>(r.bottom)});
    regionRois_.push_back(roi.get());
  }
  reduce::GetStats(regions_, data_->finalView, data_->status.view());
  for (SRoi* roi : regionRois_) MeasureGeometry(*roi, fov.get(), parameters.get());
}

void CStatsUpdater::Measure(SRoi& roi, const CFOVReduceObject* fov,
                            const CObjectParametersReduceObject* parameters) const {
  if (roi.type == ERoiType::Isotherm) return;
  const TypedImageView status = data_->status.view();
  if (reducer_ != nullptr && reducer_->framePass().ServeStats(*data_, roi)) {
    // The record the plain measurement below gives, gathered in the reducer's pass.
  } else if (roi.useOwnValues) {
    const TypedDataSpan values{Flt32, roi.values.data(), roi.values.size()};
    reduce::GetStats(roi.stats, values, roi.status, roi.indices, status, data_->width, data_->height);
    roi.stats.centerValue = roi.centerValue;
    roi.stats.centerStatus = roi.centerStatus;
    roi.stats.centerPosition = {static_cast<float>(roi.centerPoint.x), static_cast<float>(roi.centerPoint.y)};
  } else {
    reduce::GetStats(roi.stats, data_->finalView, MaskOf(roi), status);
  }
  MeasureGeometry(roi, fov, parameters);
}

void CStatsUpdater::MeasureGeometry(SRoi& roi, const CFOVReduceObject* fov,
                                    const CObjectParametersReduceObject* parameters) const {
  // Every measured ROI passes here: one that holds no pixel keeps no centre from the box
  // the kernels took it from.
  roi.DropCenterWithoutPixels();
  if (fov && fov->valid && parameters && parameters->valid) {
    // An ROI measured at its own distance covers more or less of the scene per pixel,
    // whichever frame its statistics came from.
    const double distance = roi.useDistance ? roi.distance : parameters->distance;
    reduce::UpdateRoiGeometry(roi.stats, roi, distance, fov->ihFov, fov->ivFov);
  } else {
    reduce::ClearRoiGeometry(roi.stats);
  }
}

bool CStatsUpdater::Dump(const std::string& path) const {
  const EUnit unit = data_->unit;
  const std::string s = UnitSuffix(unit, data_->temperatureType);
  const bool hasSum = !(IsRadiance(unit) || IsTemperature(unit));
  std::string lines[8];
  AppendCell(lines[0], "Statistic [units]");
  AppendCell(lines[1], "Mean" + s);
  AppendCell(lines[2], unit == COUNTS || unit == OBJECT_SIGNAL ? "Sum" + s : std::string("Sum"));
  AppendCell(lines[3], "Std. Dev." + s);
  AppendCell(lines[4], "Center" + s);
  AppendCell(lines[5], "Maximum" + s);
  AppendCell(lines[6], "Minimum" + s);
  AppendCell(lines[7], "Number of Pixels");
  for (const reduce::TRoiPtr& roi : *rois_) {
    if (!roi) continue;
    const reduce::CStats& st = roi->stats;
    AppendCell(lines[0], roi->name);
    AppendCell(lines[1], FormatDouble(unit, st.mean));
    AppendCell(lines[2], hasSum ? FormatDouble(unit, st.sum) : std::string("N/A"));
    AppendCell(lines[3], FormatDouble(unit, st.standardDeviation));
    AppendCell(lines[4], Format("({:0.1f}, {:0.1f}) ", st.centerPosition.x, st.centerPosition.y) +
                             FormatDouble(unit, st.centerValue));
    AppendCell(lines[5], Format("({}, {}) ", st.maxPosition.x + 1, st.maxPosition.y + 1) +
                             FormatDouble(unit, st.maxValue));
    AppendCell(lines[6], Format("({}, {}) ", st.minPosition.x + 1, st.minPosition.y + 1) +
                             FormatDouble(unit, st.minValue));
    AppendCell(lines[7], Format("{}", st.numPixels));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";

  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fileSystem(), path, kCreateWrite);
  if (!file) {
    logger().WriteLine(Format("ROI statistics: cannot create {}", path));
    return false;
  }
  if (file->Write(text.data(), static_cast<uint32_t>(text.size())) != text.size()) {
    staged.Discard(std::move(file));
    logger().WriteLine(Format("ROI statistics: cannot write {}", path));
    return false;
  }
  if (!staged.Commit(std::move(file))) {
    logger().WriteLine(Format("ROI statistics: cannot replace {}", path));
    return false;
  }
  return true;
}

}  // namespace zvk::ir
