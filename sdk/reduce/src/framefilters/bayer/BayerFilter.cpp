// The Bayer filter: frame information of header-less colour frames and the choice of
// demosaicing by mosaic and view.

#include "zvk/reduce/BayerFilter.h"

#include "framefilters/FrameFilterSupport.h"
#include "framefilters/bayer/Demosaic.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// Stamps the frame information of header-less Bayer frames and picks the kernel that turns their
// samples into RGB. The pixel type fixes sample size, mosaic and green handling in this struct;
// the view's element type then decides between plain and stretched output. The kernels take raw
// pointers and test no buffer sizes, so ParseFrame has to compare the view and the frame with the
// image size before it calls one.
struct SMosaicType {
  int sampleBytes;
  priv::EMosaic mosaic;
  bool keepGreens;
};

// Bilinear from this size up; cell replication below.
constexpr int kBilinearMin = 4;

bool Refuse(const std::string& why) {
  logger().WriteLine("Bayer: " + why + "; frame not decoded");
  return false;
}

}  // namespace

bool CBayerFilter::Register() {
  CFilterFactory::Register<CBayerFilter>("Bayer",
                                         {guidBayerGRBG, pixelBayerBG8, pixelBayerGB8, pixelBayerGR8, pixelBayerRG8});
  RegisterPixelType(guidBayerGRBG, "BayerGRBG", 2, RGB48, pixelGrayscale);
  RegisterPixelType(pixelBayerBG8, "BayerBG8", 1, RGB24, pixelGrayscale);
  RegisterPixelType(pixelBayerGB8, "BayerGB8", 1, RGB24, pixelGrayscale);
  RegisterPixelType(pixelBayerGR8, "BayerGR8", 1, RGB24, pixelGrayscale);
  RegisterPixelType(pixelBayerRG8, "BayerRG8", 1, RGB24, pixelGrayscale);
  return true;
}

bool CBayerFilter::ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                              uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) {
  preset = 0;
  // Stamped before the pixel checks, so a frame refused later still has its information. A number
  // is taken only when there is a record to hold it.
  if (const auto info = records.GetFrameInfoForStream(stream, 0, true))
    priv::StampHeaderlessFrame(*info, TakeFrameNumber(), false);

  SMosaicType kind{};
  if (pixelType == guidBayerGRBG) {
    kind = {2, priv::EMosaic::kGRBG, false};
  } else if (pixelType == pixelBayerGR8) {
    kind = {1, priv::EMosaic::kGRBG, false};
  } else if (pixelType == pixelBayerRG8) {
    // The last flag reaches only DemosaicCells, so it matters just for images under 4 pixels in
    // either direction.
    kind = {1, priv::EMosaic::kRGGB, true};
  } else {
    return false;
  }
  // A caller that wants only the frame information passes an empty view and succeeds here.
  if (pixels.type == InvalidDataType || !priv::WantsPixels(pixels)) return true;
  const bool stretched = kind.sampleBytes == 2 && pixels.type == RGB24;
  const EDataType plain = kind.sampleBytes == 2 ? RGB48 : RGB24;
  if (pixels.type != plain && !stretched) return false;
  // Smaller than one 2 x 2 cell: succeeds and leaves the view untouched.
  if (width < 2 || height < 2) return true;

  // Sizes come from the stream's records and the caller's view: both must hold the image.
  if (pixels.width != width || pixels.height != height)
    return Refuse(Format("the view is {} x {}, the frame {} x {}", pixels.width, pixels.height, width, height));
  // Computed in 64 bits, since 65535 x 65535 samples of several bytes each overflow 32. A 640 x
  // 480 frame of 2-byte samples has 307200 samples and needs 614400 bytes.
  const uint64_t samples = uint64_t{width} * height;
  if (priv::ViewCapacity(pixels) < samples * DataTypeWidth(pixels.type))
    return Refuse(Format("the view holds {} bytes", priv::ViewCapacity(pixels)));
  if (frame.size() < samples * kind.sampleBytes)
    return Refuse(Format("the frame holds {} bytes of the {} needed", frame.size(), samples * kind.sampleBytes));

  auto* dst = static_cast<uint8_t*>(pixels.data);
  if (stretched) {
    priv::DemosaicCellsStretched(dst, frame.data(), width, height, kind.mosaic);
  } else if (width >= kBilinearMin && height >= kBilinearMin) {
    priv::DemosaicBilinear(dst, frame.data(), width, height, kind.sampleBytes, kind.mosaic);
  } else {
    priv::DemosaicCells(dst, frame.data(), width, height, kind.sampleBytes, kind.mosaic, kind.keepGreens);
  }
  return true;
}

}  // namespace zvk::reduce
