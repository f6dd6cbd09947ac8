// Fuzz target of the frame-header filters of raw frames: every filter the registry hands
// out for the pixel types below, fed random frames, sizes, stream records and views
// through ParseFrame, ParseReduceObjects, the header queries and, for the user-defined
// header kinds, SetConfig. Input: a type selector, width, height, a flags byte, four
// record bytes (margins, A/D bits and shift), then the frame; for a header kind, a 16-bit
// configuration length, the configuration, then the header. Under libFuzzer
// (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput; otherwise the shared replay
// main feeds it the seed files.

#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/BasicFilter.h"
#include "zvk/reduce/BayerFilter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/QVJFilter.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/QuarnelFilter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/UserFrameHeaderFilter.h"
#include "zvk/reduce/VariableUserFrameHeaderFilter.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

const SGuid kTypes[] = {pixelUInt16,    pixelRGB24,     pixelYUV,       pixelUInt8,     guidBayerGRBG,
                        pixelBayerBG8,  pixelBayerGB8,  pixelBayerGR8,  pixelBayerRG8,  guidQVJRS,
                        guidQVJRSHdr,   guidQVJSC,      guidQVJSCHdr,   pixelQuarnel,   guidMono8MJLS,
                        guidMono16MJLS, guidMJPG,       pixelInt32,     pixelFlt64,     pixelRGB48,
                        CUserFrameHeaderFilter::headerType, CVariableUserFrameHeaderFilter::headerType};
const EDataType kViews[] = {UInt8, UInt16, RGB24, RGB48};

// Reads every byte a view claims, so that a view past its frame shows under the sanitizer.
uint32_t Touch(const TypedImageView& view) {
  uint32_t sum = 0;
  const auto* p = static_cast<const uint8_t*>(view.data);
  for (uint64_t i = 0; p != nullptr && i < view.planeStride; ++i) sum += p[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const SGuid type = kTypes[data[0] % std::size(kTypes)];
  const auto width = static_cast<uint16_t>(1 + data[1] % 64);
  const auto height = static_cast<uint16_t>(1 + data[2] % 64);
  const uint8_t flags = data[3];
  std::span<const uint8_t> frame(data + 8, size - 8);
  const std::shared_ptr<IFilter> filter = filterFactory()->CreateForPixelType(type);
  if (!filter) return 0;

  CReduceObjectArray records;
  if (flags & 1) {
    const auto source = records.GetSourceInfoForStream(0, true);
    source->offset = SRect{int8_t(data[4]), int8_t(data[5]), data[6] % 8, 0};
    source->adBits = int8_t(data[7]) % 20;
    source->adBitShift = int8_t(data[7]) / 8;
    source->interlaced = (flags & 2) != 0;
    source->abated = (flags & 4) != 0;
  }
  if (flags & 8) records.GetObjectByTypeForStream<CQuarnelCameraInfoReduceObject>(0, -1, true);

  if (type == CUserFrameHeaderFilter::headerType || type == CVariableUserFrameHeaderFilter::headerType) {
    const size_t configBytes = frame.size() < 2 ? 0 : std::min<size_t>(frame[0] | (frame[1] << 8), frame.size() - 2);
    filter->SetConfig(type, frame.subspan(frame.size() < 2 ? frame.size() : 2, configBytes));
    frame = frame.subspan(std::min(frame.size(), 2 + configBytes));
  }

  // A view of the frame's size, one row short or one column wide.
  const uint64_t viewWidth = width + ((flags >> 4) & 1);
  const uint64_t viewHeight = height - ((flags >> 5) & 1 && height > 1 ? 1 : 0);
  TypedImage image;
  image.Allocate(kViews[(flags >> 6) & 3], viewWidth, viewHeight);
  const TypedImageView view{image.type, image.data, image.width, image.height, image.depth, image.rowStride,
                            image.planeStride};
  uint8_t preset = 0;
  filter->ParseFrame(frame, type, width, height, 0, view, records, preset);
  filter->ParseReduceObjects(frame, type, width, height, 0, records, preset);
  uint64_t counter = 0;
  CDateTime time;
  filter->ParseBasicInfo(frame, type, width, height, preset, counter, time);
  bool triggered = false;
  uint16_t index = 0;
  filter->CheckForTrigger(frame, type, width, height, 1, flags & 1, triggered, index);
  uint32_t counts[IFilter::kPresetCounters] = {};
  filter->CountPresets(frame, type, width, height, 0, counts);
  std::vector<uint8_t> header(200);
  filter->ExtractHeader(frame, type, width, height, header);
  TypedImageView pixels;
  if (filter->GetPixels(frame, type, width, height, pixels)) Touch(pixels);
  return 0;
}
