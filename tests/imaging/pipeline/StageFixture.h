#pragma once
// A document's frame buffers and ROI list with a float final frame written by hand, for the
// measuring and drawing stages of the pipeline.

#include <cstdint>
#include <cstring>

#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::ir::stagetest {

struct SStageFixture {
  SImageData data;
  reduce::CRoiList rois;

  SStageFixture(uint16_t width, uint16_t height, EUnit unit = COUNTS, ETempType scale = Celsius) {
    data.AllocBuffers(width, height, UInt16, FramePlain);
    data.finalView = data.converted.view();
    data.unit = unit;
    data.temperatureType = scale;
    std::memset(data.status.data, 0, data.numPixels);
    std::memset(data.converted.data, 0, data.numPixels * sizeof(float));
    std::memset(data.original.data, 0, data.numPixels * sizeof(uint16_t));
    rois.SetImageSize(width, height);
  }

  float* values() { return static_cast<float*>(data.converted.data); }
  uint8_t* status() { return static_cast<uint8_t*>(data.status.data); }
  float& at(int x, int y) { return values()[y * data.width + x]; }

  // A field of view in microradians per pixel and the object distance in metres.
  void SetFov(double ih, double iv, double distance, bool fovValid = true, bool parametersValid = true) {
    auto fov = data.reduceObjects.GetFOV(true);
    fov->ihFov = ih;
    fov->ivFov = iv;
    fov->valid = fovValid;
    auto parameters = data.reduceObjects.GetObjectParameters(true);
    parameters->distance = static_cast<float>(distance);
    parameters->valid = parametersValid;
  }
};

// Maps the final frame through a fixed table t[i] = start + step x i, so that a value of
// start + step x (k + 0.5) gets palette index k whatever the tone-mapping renderers do.
inline void SetTableScale(CScaleUpdater& scale, double start, double step) {
  double table[257];
  for (int i = 0; i <= 256; ++i) table[i] = start + step * i;
  scale.setScaleMode(EScaleMode::Custom);
  scale.setScale(table);
}

}  // namespace zvk::ir::stagetest
