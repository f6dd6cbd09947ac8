// Fuzz target of the segmentation's stored settings: any document, its root element taken
// as the one under the cursor. Whatever loads must mark a frame without harm, keep finite
// fractions and bounds, and save to a form that loads and saves again to the same text.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/SegmentationUpdater.h"

namespace {

using namespace zvk;
using namespace zvk::ir;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Saved(const CSegmentationUpdater& seg) {
  CXMLFile xml;
  Check(seg.SaveXml(xml));
  return xml.SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXMLFile xml;
  if (!xml.LoadFromString(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  xml.Root();
  SImageData frame;
  if (!frame.AllocBuffers(5, 3, Flt32, FramePlain)) return 0;
  auto* px = static_cast<float*>(frame.converted.data);
  for (uint32_t i = 0; i < frame.numPixels; ++i) px[i] = static_cast<float>(i) * 1e3f - 4e3f;
  px[7] = NAN;
  std::memset(frame.status.data, 0, frame.numPixels);
  frame.finalView = frame.converted.view();

  CSegmentationUpdater seg(&frame);
  if (!seg.LoadXml(xml)) return 0;
  double a = 0, b = 0;
  seg.range()->GetScaled(a, b);
  Check(std::isfinite(a) && std::isfinite(b));
  for (uint32_t u = 0; u < 8; ++u) {
    if (!seg.range()->GetRange(static_cast<EIsothermUnit>(u), a, b)) continue;
    Check(std::isfinite(a) && std::isfinite(b));
  }
  for (EUnit unit : {COUNTS, RADIANCE_USER, TEMPERATURE_FACTORY, OBJECT_SIGNAL}) {
    frame.unit = unit;
    seg.setEnabled(true);
    seg.Update();
  }
  const std::string once = Saved(seg);
  CXMLFile again;
  Check(again.LoadFromString(once));
  again.Root();
  CSegmentationUpdater reloaded(nullptr);
  Check(reloaded.LoadXml(again));
  Check(Saved(reloaded) == once);
  return 0;
}
