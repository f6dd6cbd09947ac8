#pragma once
/// \file
/// The frame buffers and frame facts of one document's pipeline.

#include <cstdint>

#include "zvk/TypedData.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::file {
class IPendingFrameRead;
}  // namespace zvk::file

namespace zvk {

/// What a recording's frames are made of, as the buffers must hold them.
enum EFrameKind : uint32_t {
  FramePlain = 0,
  FrameAbated = 1,  // one frame with a preset per pixel
  FrameSuperframe = 3,  // up to eight subframes, one per preset
};

/// The frame buffers of one pipeline: filled by the file player, then read and written in
/// place by every later stage through a pointer to the same instance. The views point into
/// the buffers of the same structure and never own memory. Used on one thread only; the
/// record array carries its own lock.
///
/// Buffers are sized when a recording is attached and reused for every frame after, so
/// the per-frame path allocates nothing.
struct SImageData {
  TypedImage original;          // the frame as read, in the stream's type (or the merged superframe)
  TypedImageView correctedView;  // `corrected` when a correction ran, else `original`
  TypedImage corrected;          // the correction's output, in the stream's type
  TypedImageView convertedView;  // `converted` when a conversion ran, else `correctedView`
  TypedImage converted;          // the conversion's output, float
  TypedImageView filteredView;   // the filter chain's output; `convertedView` when none ran
  TypedImageView finalView;      // what statistics, segmentation, scaling and rendering read
  TypedImage subframes[8];       // one frame per preset of a superframe
  TypedImage presetMap;          // uint8: the preset of every pixel of an abated or merged frame
  TypedImage status;             // uint8 per pixel; bits 3 and 4 mark pixels outside the segmentation
  bool subframeValid[8] = {};
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t numPixels = 0;
  reduce::CReduceObjectArray reduceObjects;
  EDataType dataType = InvalidDataType;
  EUnit unit = UNIT_ERROR;
  ETempType temperatureType = Celsius;
  uint8_t preset = 0;
  bool isAbated = false;
  bool isSuperframe = false;
  uint64_t frameNumber = 0;
  /// Raised by every stage that rewrites the final frame's values or the status bytes (the
  /// reducer, the filter chain, the segmentation marks and their clearing), so that what the
  /// reducer's frame pass measured is used only while those pixels are still the ones it
  /// measured. Code that writes them through these buffers itself raises it too.
  uint64_t pixelRevision = 0;
  TypedImage visible;  // the visible-light frame of a two-stream or dual recording
  uint64_t visibleFrameNumber = 0;
  /// The rows of a plain frame not yet read into `original`. The file player leaves them
  /// here where the stream offers it; the reducer's frame pass reads each band right before
  /// it corrects it, and everything else that reads `original` (or a view of it) before the
  /// reducer has run calls `SettleRead` first.
  /// Owned by the stream, which the player keeps open while it is set.
  file::IPendingFrameRead* pendingRead = nullptr;
  /// The frame in `original` is not whole: rows of its pending read did not arrive. It stays
  /// so until the next read, and the reducer fails such a frame.
  bool readFailed = false;

  SImageData();
  SImageData(const SImageData&) = delete;
  SImageData& operator=(const SImageData&) = delete;
  ~SImageData();

  /// Sizes the buffers for a recording of this size, type and frame kind. A buffer that
  /// already fits is kept with its contents; one that must change is allocated anew before
  /// the old one is released, so a failed allocation leaves it as it was. False when a
  /// block could not be allocated or the type is not a pixel type; the size facts then
  /// stay those of the buffers that were kept.
  bool AllocBuffers(uint16_t width, uint16_t height, EDataType type, uint32_t frameKind);

  /// Reads the pending rows, in bands on the scheduler's threads, and lets the pending read
  /// go. False when rows did not arrive, now or at an earlier read of the same frame.
  bool SettleRead();

  /// Releases every owned pixel buffer except `visible` (dropping a pending read into them),
  /// empties the corrected and converted views, keeps the element types and sets the size to 0.
  void FreeBuffers();
};

}  // namespace zvk
