// The display scaler's stored settings: "scaleOptions" (mode, sub-scaler settings, lock and
// the custom scale) and "levelAndSpan" (where the range comes from, the scaled fractions
// and the range of each isotherm unit).

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/StringUtils.h"
#include "zvk/Values.h"
#include "zvk/imaging/Scaler.h"

namespace zvk::reduce {

using CNode = CXMLFile::CNode;

namespace {

constexpr std::string_view kScaleSeparators = " \t\r\n";

// The attribute's text, or null when the element has none of that name.
const char* Attribute(const CNode& node, const char* name) {
  const CXMLFile::ATTRIB* a = node.attributes.Find(name);
  return a ? a->value.c_str() : nullptr;
}

// A stored number replaces `value` only when it is finite: "nan" and "inf" read as
// numbers, and once taken they would be saved again and spread into every unit's range.
void ReadFinite(const CNode& node, const char* name, double& value) {
  const char* text = Attribute(node, name);
  if (text == nullptr) return;
  const double parsed = CFlt64::Parse(text);
  if (std::isfinite(parsed)) value = parsed;
}

// Removes every child called `name`, so that the one written next is the only one read.
void RemoveChildren(CXMLFile& document, CNode* parent, const char* name) {
  while (CNode* old = parent->FindChild(name)) {
    document.SetCurr(old);
    document.Remove();
  }
  document.SetCurr(parent);
}

std::string ScaleText(const float* scale) {
  std::string text;
  text.reserve(kScaleEntries * 12);
  for (int k = 0; k < kScaleEntries; ++k) {
    if (k != 0) text += ' ';
    text += Format("{}", static_cast<double>(scale[k]));
  }
  return text;
}

// The 257 entries of a custom scale, or false when the text holds another count or an
// entry that is not a finite float.
bool ParseScale(std::string_view text, float* scale) {
  size_t items = 1;
  for (char c : text)
    if (kScaleSeparators.find(c) != std::string_view::npos) ++items;
  if (items != kScaleEntries) return false;
  float parsed[kScaleEntries];
  const std::vector<std::string_view> parts = SplitView(text, kScaleSeparators);
  for (int k = 0; k < kScaleEntries; ++k) {
    parsed[k] = float_from_ascii(parts[k]);
    if (!std::isfinite(parsed[k])) return false;
  }
  std::copy(parsed, parsed + kScaleEntries, scale);
  return true;
}

}  // namespace

void CScaler::ReadScaleOptions(CNode& node) {
  // Everything is read before anything is applied.
  const char* modeText = Attribute(node, "mode");
  const char* limitText = Attribute(node, "plateauP");
  const char* sharpnessText = Attribute(node, "ldxSharpness");
  const char* ignoreText = Attribute(node, "linearIgnore");
  const char* lockText = Attribute(node, "lockScale");
  const ScaleMode mode = modeText ? ParseScaleMode(modeText) : mode_;
  const uint32_t limit = limitText ? CUInt32::Parse(limitText) : pe_.contrastLimit();
  const uint8_t sharp = sharpnessText ? CUInt8::Parse(sharpnessText) : sharpness();
  const uint32_t ignore = ignoreText ? static_cast<uint32_t>(CInt32::Parse(ignoreText)) : ignorePixels();
  const bool lock = lockText ? CBool::Parse(lockText) : lock_;

  mode_ = mode;
  setContrastLimit(limit);
  setSharpness(sharp);
  setIgnorePixels(ignore);
  setLockScale(lock);
  if (!lock) return;
  if (const CNode* custom = node.FindChild("customScale")) ParseScale(custom->value, scale_.data());
}

void CScaler::ReadLevelAndSpan(CNode& node) {
  const char* modeText = Attribute(node, "mode");
  const LevelAndSpanMode mode = ParseLevelAndSpanMode(modeText ? modeText : LevelAndSpanModeToString(lsMode_));
  double scaledMin = 0.0, scaledMax = 1.0;
  range_.GetScaled(scaledMin, scaledMax);
  ReadFinite(node, "scaledMin", scaledMin);
  ReadFinite(node, "scaledMax", scaledMax);
  lsMode_ = mode;
  range_.SetScaled(scaledMin, scaledMax);

  CNode* values = node.FindChild("levelAndSpanValues");
  if (values == nullptr) return;
  for (CNode* v = values->FindChild("levelAndSpanValue"); v != nullptr; v = v->FindNext("levelAndSpanValue")) {
    const char* unitText = Attribute(*v, "unit");
    double lo = 0.0, hi = 0.0;
    ReadFinite(*v, "min", lo);
    ReadFinite(*v, "max", hi);
    range_.SetRange(ParseIsothermUnit(unitText ? unitText : ""), lo, hi, false);
  }
}

bool CScaler::LoadXml(CXMLFile& document) {
  CNode* settings = document.GetCurr();
  if (settings == nullptr) return true;
  if (CNode* options = settings->FindChild("scaleOptions")) ReadScaleOptions(*options);
  if (CNode* levelAndSpan = settings->FindChild("levelAndSpan")) ReadLevelAndSpan(*levelAndSpan);
  document.SetCurr(settings);
  return true;
}

bool CScaler::SaveXml(CXMLFile& document) {
  CNode* settings = document.GetCurr();
  if (settings == nullptr) return true;

  RemoveChildren(document, settings, "scaleOptions");
  const std::vector<SNameValuePair> optionAttributes{
      {"mode", std::string(ScaleModeToString(mode_))},
      {"plateauP", CUInt32::ToString(pe_.contrastLimit())},
      {"ldxSharpness", CUInt8::ToString(sharpness())},
      {"linearIgnore", CInt32::ToString(static_cast<int32_t>(ignorePixels()))},
      {"useLog", "false"},
      {"lockScale", CBool::ToString(lock_)},
  };
  auto* options = new CNode("scaleOptions", optionAttributes);
  if (lock_) options->InsertChild(new CNode("customScale", ScaleText(scale_.data())), false);
  if (!settings->InsertChild(options, false)) delete options;

  RemoveChildren(document, settings, "levelAndSpan");
  double scaledMin = 0.0, scaledMax = 1.0;
  range_.GetScaled(scaledMin, scaledMax);
  const std::vector<SNameValuePair> rangeAttributes{
      {"mode", std::string(LevelAndSpanModeToString(lsMode_))},
      {"scaledMin", CFlt64::ToString(scaledMin)},
      {"scaledMax", CFlt64::ToString(scaledMax)},
  };
  auto* levelAndSpan = new CNode("levelAndSpan", rangeAttributes);
  auto* values = new CNode("levelAndSpanValues");
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u) {
    double lo = 0.0, hi = 0.0;
    if (!range_.GetRange(static_cast<EIsothermUnit>(u), lo, hi)) continue;
    values->InsertChild(new CNode("levelAndSpanValue", std::vector<SNameValuePair>{{"unit", IsothermUnitToString(u)},
                                                                                   {"min", CFlt64::ToString(lo)},
                                                                                   {"max", CFlt64::ToString(hi)}}),
                        false);
  }
  levelAndSpan->InsertChild(values, false);
  if (!settings->InsertChild(levelAndSpan, false)) delete levelAndSpan;
  document.SetCurr(settings);
  return true;
}

}  // namespace zvk::reduce
