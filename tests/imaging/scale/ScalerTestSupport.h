#pragma once
// Small fixtures of the display-scaler tests: a conversion context bound to a recording of
// a chosen base unit, typed frames with their views, and ROI statistics set by hand.

#include <cstdint>
#include <cstring>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce::scalertest {

// A recording in `base` units shown in `unit`; a converter exists when the two differ.
struct SContext {
  CReduceObjectArray objs;
  CConvertContext ctx;
  bool ok = false;

  SContext(EUnit base, ETempType baseScale, EUnit unit, ETempType scale, bool superframe = false) {
    auto info = objs.GetSourceInfo(true);
    info->baseUnit = base;
    info->baseTempType = baseScale;
    ctx.setReduceObjs(&objs);
    bool presets[8] = {true, false, superframe};
    ok = ctx.Update(presets, 8, 0) && ctx.SetUnit(unit, scale);
  }
};

// Pixels of any element type with a view on them; rows may carry `pad` unused bytes.
struct SFrame {
  std::vector<uint8_t> bytes;
  TypedImageView view;

  SFrame(EDataType type, uint64_t width, uint64_t height, uint64_t pad = 0) {
    const uint64_t stride = width * DataTypeWidth(type) + pad;
    bytes.assign(stride * height, 0);
    view = {type, bytes.data(), width, height, 1, stride, stride * height};
  }
  uint8_t* row(uint64_t y) { return bytes.data() + y * view.rowStride; }
  template <class T>
  void set(uint64_t x, uint64_t y, T value) {
    std::memcpy(row(y) + x * sizeof(T), &value, sizeof(T));
  }
  template <class T>
  T at(uint64_t x, uint64_t y) const {
    T value;
    std::memcpy(&value, bytes.data() + y * view.rowStride + x * sizeof(T), sizeof(T));
    return value;
  }
};

// A frame of one row holding `values`.
template <class T>
SFrame RowFrame(EDataType type, const std::vector<T>& values) {
  SFrame f(type, values.size(), 1);
  for (size_t i = 0; i < values.size(); ++i) f.set<T>(i, 0, values[i]);
  return f;
}

// The whole-image statistics: all-pixel extremes and the extremes of the pixels that count.
inline void SetImageStats(CRoiList& rois, double rawMin, double rawMax, double min, double max) {
  CStats& s = rois.at(0)->stats;
  s.rawMinValue = rawMin;
  s.rawMaxValue = rawMax;
  s.minValue = min;
  s.maxValue = max;
}

inline void SetImageStats(CRoiList& rois, double min, double max) { SetImageStats(rois, min, max, min, max); }

}  // namespace zvk::reduce::scalertest
