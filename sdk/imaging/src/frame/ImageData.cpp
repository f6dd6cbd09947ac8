#include "zvk/imaging/ImageData.h"

#include <utility>

#include "zvk/files/ImagerFile.h"

namespace zvk {
namespace {

// The image of `type` and size when it is not that already; the new block comes before
// the old one goes, so the image is unchanged when there is no memory for the new one.
bool Fit(TypedImage& image, EDataType type, uint16_t width, uint16_t height) {
  if (image.type == type && image.width == width && image.height == height) return true;
  TypedImage fresh;
  if (!fresh.Allocate(type, width, height)) return false;
  image = std::move(fresh);
  return true;
}

// Releases the memory but keeps the element type, so the next fit can compare with it.
void Empty(TypedImage& image) {
  const EDataType type = image.type;
  image.Reset();
  image.type = type;
}

}  // namespace

SImageData::SImageData() = default;

SImageData::~SImageData() { FreeBuffers(); }

bool SImageData::SettleRead() {
  if (pendingRead != nullptr) {
    file::IPendingFrameRead* pending = std::exchange(pendingRead, nullptr);
    if (!pending->ReadAll()) readFailed = true;
  }
  return !readFailed;
}

bool SImageData::AllocBuffers(uint16_t w, uint16_t h, EDataType type, uint32_t frameKind) {
  if (static_cast<uint32_t>(type) > 13) return false;
  // Rows still pending would be written into a buffer replaced below, from a recording
  // that may be gone: the player reads them before it lets a recording go, so any left
  // here are dropped, and the frame is not whole.
  if (pendingRead != nullptr) {
    pendingRead = nullptr;
    readFailed = true;
  }
  bool ok = Fit(original, type, w, h);
  ok = Fit(corrected, type, w, h) && ok;
  // The conversion's output is float whatever the stream's type.
  ok = Fit(converted, Flt32, w, h) && ok;
  correctedView = corrected.view();
  convertedView = converted.view();
  filteredView = converted.view();
  ok = Fit(status, UInt8, w, h) && ok;
  if (frameKind == FrameSuperframe || frameKind == FrameAbated) {
    ok = Fit(presetMap, UInt8, w, h) && ok;
  } else {
    Empty(presetMap);
  }
  for (TypedImage& sub : subframes) {
    if (frameKind == FrameSuperframe)
      ok = Fit(sub, type, w, h) && ok;
    else
      Empty(sub);
  }
  if (!ok) return false;
  dataType = type;
  width = w;
  height = h;
  numPixels = uint32_t{w} * h;
  return true;
}

void SImageData::FreeBuffers() {
  pendingRead = nullptr;
  Empty(original);
  Empty(corrected);
  Empty(converted);
  Empty(presetMap);
  Empty(status);
  for (TypedImage& sub : subframes) Empty(sub);
  const EDataType correctedType = correctedView.type, convertedType = convertedView.type;
  correctedView = TypedImageView{};
  correctedView.type = correctedType;
  convertedView = TypedImageView{};
  convertedView.type = convertedType;
  width = 0;
  height = 0;
  numPixels = 0;
}

}  // namespace zvk
