// Fuzz target of the display scaler's stored settings: any document, its root element
// taken as the stored-settings element; whatever loads must map frames of every type
// through every output without harm, and its saved form must load and save again to the
// same text.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/Scaler.h"
#include "zvk/reduce/RoiList.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

// Scalers hold large tables, so the two are made once and cleared between inputs.
CScaler& Fresh(int which) {
  static std::unique_ptr<CScaler> scalers[2];
  auto& s = scalers[which];
  if (!s) s = std::make_unique<CScaler>(nullptr);
  s->Reset(UInt16);
  s->range().Reset();
  for (int k = 0; k < kScaleEntries; ++k) s->scale()[k] = 0.0f;
  return *s;
}

void MapFrames(CScaler& s) {
  constexpr uint64_t w = 9, h = 8;
  CRoiList rois;
  rois.at(0)->stats.rawMinValue = rois.at(0)->stats.minValue = 0;
  rois.at(0)->stats.rawMaxValue = rois.at(0)->stats.maxValue = 300;
  std::vector<uint8_t> frame(w * h * 4);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 29);
  std::vector<uint8_t> indexed(w * h), rgb(w * h * 3);
  std::vector<uint32_t> rgba(w * h);
  std::vector<uint32_t> colours(256, 0xFF00FF00u);
  std::vector<SRGB> rgbColours(256);
  for (EDataType type : {UInt8, UInt16, Flt32, RGB24}) {
    const uint64_t bytes = DataTypeWidth(type);
    if (type == Flt32)
      for (uint64_t i = 0; i < w * h; ++i) reinterpret_cast<float*>(frame.data())[i] = static_cast<float>(i) * 3.5f;
    const TypedImageView view{type, frame.data(), w, h, 1, w * bytes, w * h * bytes};
    const TypedImageView shown = s.Update(view, view, rois);
    s.ToIndexed(shown, {UInt8, indexed.data(), w, h, 1, w, indexed.size()});
    s.ToRGBA(shown, {RGBA32, rgba.data(), w, h, 1, w * 4, rgba.size() * 4}, colours.data());
    s.ToRGB(shown, {RGB24, rgb.data(), w, h, 1, w * 3, rgb.size()}, rgbColours.data());
  }
}

std::string SaveToText(CScaler& s) {
  CXMLFile doc;
  doc.Insert(new CXMLFile::CNode("settings"), true);
  s.SaveXml(doc);
  return doc.SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXMLFile xml;
  if (xml.LoadFromString(std::string(reinterpret_cast<const char*>(data), size)) && xml.Root()) {
    CScaler& loaded = Fresh(0);
    loaded.LoadXml(xml);
    const std::string first = SaveToText(loaded);
    MapFrames(loaded);

    // What was saved reads back to a state that saves the same text again.
    CXMLFile again;
    if (!again.LoadFromString(first) || !again.Root()) std::abort();
    CScaler& second = Fresh(1);
    second.LoadXml(again);
    if (SaveToText(second) != first) std::abort();
  }
  logger().Clear();
  return 0;
}
