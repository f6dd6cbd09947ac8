// The Quarnel filter: bare 16-bit frames and the camera temperatures of the stream.

#include "zvk/reduce/QuarnelFilter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "framefilters/FrameFilterSupport.h"
#include "zvk/Format.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

// Handles frames that are nothing but 16-bit pixels, so there is no header to read a time, number
// or preset from. GetPixels lays a view over the frame, while ParseFrame stamps a running number
// on the frame info, adds the camera's temperatures if the stream has that record, and copies the
// pixels on request.
bool CQuarnelFilter::Register() {
  RegisterPixelType(pixelQuarnel, "Quarnel", 2, UInt16, pixelUInt16);
  return CFilterFactory::Register<CQuarnelFilter>("Quarnel", {pixelQuarnel});
}

bool CQuarnelFilter::GetPixels(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height,
                               TypedImageView& pixels) {
  const uint64_t rowStride = uint64_t{width} * 2;
  const uint64_t size = rowStride * height;
  pixels = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data()), width, height, 1, rowStride, size};
  // The view is filled in before this test, so a caller must not use it when the result is false.
  // A 640 x 512 frame needs 655360 bytes.
  return frame.size() >= size;
}

bool CQuarnelFilter::ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) {
  if (pixelType != pixelQuarnel) return false;
  const bool wantsPixels = priv::WantsPixels(pixels);
  const auto source = records.GetSourceInfoForStream(stream, false);
  const auto info = records.GetFrameInfoForStream(stream, 0, true);
  const auto camera = records.GetObjectByTypeForStream<CQuarnelCameraInfoReduceObject>(stream, -1, false);
  // Refused before TakeFrameNumber, so no frame number is used up.
  if (wantsPixels && !source) return false;
  if (info) {
    priv::StampHeaderlessFrame(*info, TakeFrameNumber(), true);
    if (camera) {
      // Held while all six temperatures are read, so they belong to one update of the record.
      std::lock_guard<std::mutex> lock(camera->mutex);
      const struct {
        const char* name;
        float value;
        const char* unit;
      } items[] = {{"CalibrationTemp", camera->calibrationTemp, "deg C"}, {"LensTemp", camera->lensTemp, "deg C"},
                   {"FPATemp", camera->fpaTemp, "K"},          {"CoreTemp", camera->coreTemp, "deg C"},
                   {"CarrierTemp", camera->carrierTemp, "deg C"}, {"CPUTemp", camera->cpuTemp, "deg C"}};
      for (const auto& item : items) info->extra.Add(item.name, Format("{:0.2f}", item.value), item.unit, "float");
    }
  }
  preset = 0;
  if (!wantsPixels) return true;
  // The record is already stamped and preset set at this point; a mismatched view fails just the
  // copy.
  if (pixels.width != width || pixels.height != height || pixels.type != UInt16) return false;
  const std::span<uint8_t> view = priv::ViewBytes(pixels);
  // A short frame fills the start of the view and leaves the rest as it was.
  const size_t n = std::min(frame.size(), view.size());
  if (n != 0) std::memcpy(view.data(), frame.data(), n);
  return true;
}

}  // namespace zvk::reduce
