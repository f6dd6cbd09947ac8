#pragma once
// What the filters of frames with a trailing R770 header (R770, Lattor) and of K415 frames
// share besides the header mapping: the header found in the caller's frame, the raw pixel
// view, the fit of a video view, the UYVY conversion into it and the Norrvik records that
// a video frame leaves invalid.

#include <cstdint>
#include <memory>
#include <span>

#include "../FrameBytes.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/YUVToRGB.h"

namespace zvk::reduce::priv {

/// The header after a width x height image of 16-bit pixels, in the caller's frame bytes,
/// which the R770 and Lattor filters normalise in place (their callers hand them writable
/// buffers); null when the frame does not hold the image and the whole header.
inline SR770Header* TrailingR770Header(std::span<const uint8_t> frame, uint16_t width, uint16_t height) {
  const uint64_t at = uint64_t{width} * height * 2;
  if (!Holds(frame, at, SR770Header::kSize)) return nullptr;
  return reinterpret_cast<SR770Header*>(const_cast<uint8_t*>(frame.data() + at));
}

/// The header time of the frame, normalising the header in place first; false when the
/// frame does not hold the header.
inline bool NormalisedHeaderTime(std::span<const uint8_t> frame, uint16_t width, uint16_t height, CDateTime& time) {
  SR770Header* h = TrailingR770Header(frame, width, height);
  if (h == nullptr) return false;
  NormaliseR770Header(*h);
  time = R770HeaderTime(*h);
  return true;
}

/// The four records an IR frame with an R770 header fills, created when missing.
struct SR770Records {
  std::shared_ptr<CObjectParametersReduceObject> parameters;
  std::shared_ptr<CNorrvikFactoryCalReduceObject> calibration;
  std::shared_ptr<CFrameInfoReduceObject> info;
  std::shared_ptr<CNorrvikCameraInfoReduceObject> camera;

  SR770Records(CReduceObjectArray& records, uint16_t stream)
      : parameters(records.GetObjectByTypeForStream<CObjectParametersReduceObject>(stream, -1, true)),
        calibration(records.GetObjectByTypeForStream<CNorrvikFactoryCalReduceObject>(stream, 0, true)),
        info(records.GetFrameInfoForStream(stream, 0, true)),
        camera(records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(stream, -1, true)) {}

  /// The header's object parameters and calibration, and the header as the camera block.
  void Map(const SR770Header& header) const {
    MapR770Header(header.bytes, parameters.get(), calibration.get());
    if (camera) FillNorrvikCameraBlock(*camera, header.bytes, false, nullptr);
  }
};

/// A uint16 view of the frame's first width x height pixels as stored; false when the frame
/// is shorter.
inline bool RawImageView(std::span<const uint8_t> frame, uint16_t width, uint16_t height, TypedImageView& view) {
  const uint64_t bytes = uint64_t{width} * height * 2;
  if (!Holds(frame, 0, bytes)) return false;
  view = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data()), width, height, 1, uint64_t{width} * 2, bytes};
  return true;
}

/// The view takes a packed RGB24 width x height image and the frame holds width x height
/// pixels of `sourceBytes` bytes.
inline bool VideoFits(std::span<const uint8_t> frame, const TypedImageView& view, uint16_t width, uint16_t height,
                      unsigned sourceBytes) {
  return ViewFits(view, RGB24, width, height, 3) && (view.rowStride == 0 || view.rowStride == uint64_t{width} * 3) &&
         Holds(frame, 0, uint64_t{width} * height * sourceBytes);
}

/// (width x height) / 2 UYVY pairs into a view that `VideoFits`.
inline void ConvertUYVYInto(const TypedImageView& view, const uint8_t* src, uint16_t width, uint16_t height) {
  UYVYToRGB(view.data, src, static_cast<int32_t>(uint32_t{width} * height));
}

/// A video frame carries no measurement constants: the stream's Norrvik factory
/// calibration and camera information lose their valid flags; with `create` the two (and
/// the object parameters) are made when missing, as for IR frames.
inline void InvalidateNorrvikRecords(CReduceObjectArray& records, uint16_t stream, bool create) {
  if (create) records.GetObjectByTypeForStream<CObjectParametersReduceObject>(stream, -1, true);
  if (auto cal = records.GetObjectByTypeForStream<CNorrvikFactoryCalReduceObject>(stream, 0, create))
    cal->valid = false;
  if (auto cam = records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(stream, -1, create))
    cam->valid = false;
}

}  // namespace zvk::reduce::priv
