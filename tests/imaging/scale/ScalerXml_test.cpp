// The display scaler's stored settings: round trip, what is written, and what a damaged or
// hand-edited "scaleOptions" / "levelAndSpan" element loads as.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ScalerTestSupport.h"
#include "zvk/Ascii.h"
#include "zvk/StringUtils.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/Scaler.h"

namespace zvk::reduce {
namespace {

using U = EIsothermUnit;
using CNode = CXMLFile::CNode;

// A document whose cursor stands on the stored-settings element.
std::unique_ptr<CXMLFile> Settings(const std::string& inner) {
  auto doc = std::make_unique<CXMLFile>();
  EXPECT_TRUE(doc->LoadFromString("<settings>" + inner + "</settings>")) << inner;
  // Loading and saving work on the element under the cursor, so the cursor has to be moved to the
  // root first.
  doc->Root();
  return doc;
}

std::string Saved(CScaler& s) {
  CXMLFile doc;
  doc.Insert(new CNode("settings"), true);
  EXPECT_TRUE(s.SaveXml(doc));
  // Saving must leave the cursor where it was. The check sits in this helper so that it covers
  // every test that saves through it.
  EXPECT_EQ(doc.GetCurr()->name, "settings");
  return doc.SaveToString();
}

std::string Items(int count, const std::string& item = "1.5", const std::string& separator = " ") {
  std::string text;
  // The separator goes only between items. A leading or trailing one would add an empty item and
  // spoil the counts of 256, 257 and 258 used below.
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + item;
  return text;
}

void ExpectSameRanges(const DataRange& a, const DataRange& b) {
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u) {
    double alo = 0, ahi = 0, blo = 0, bhi = 0;
    // Whether a unit is set must agree as well, and the ends are compared only if it is.
    const bool aset = a.GetRange(static_cast<U>(u), alo, ahi);
    EXPECT_EQ(aset, b.GetRange(static_cast<U>(u), blo, bhi)) << u;
    if (!aset) continue;
    EXPECT_EQ(alo, blo) << u;
    EXPECT_EQ(ahi, bhi) << u;
  }
}

TEST(CScalerXml, RoundTripKeepsEverySetting) {
  CScaler a(nullptr);
  a.setScaleMode(ScaleModeLDX);
  a.setContrastLimit(7);
  a.setSharpness(3);
  // Read as a signed 32-bit number this is -16, and it must come back as the same unsigned value.
  a.setIgnorePixels(0xFFFFFFF0u);  // stored as a signed number
  a.setLockScale(true);
  // Most of these floats have no short decimal form, and the next two lines add a tiny entry and
  // one close to the largest float. The comparison after loading is exact, so the text must carry
  // every bit.
  for (int k = 0; k < 257; ++k) a.scale()[k] = 0.1f * static_cast<float>(k) - 3.3f;
  a.scale()[5] = 1e-30f;
  a.scale()[6] = 3e38f;
  a.setLevelAndSpanMode(LevelAndSpanManual);
  a.range().SetScaled(0.25, 1.0 / 3.0);
  a.range().SetRange(U::Counts, 1.5, 2e7, false);
  a.range().SetRange(U::TemperatureK, 273.15, 300.1, false);

  const std::string text = Saved(a);
  CXMLFile back;
  ASSERT_TRUE(back.LoadFromString(text));
  back.Root();
  CScaler b(nullptr);
  EXPECT_TRUE(b.LoadXml(back));
  EXPECT_EQ(back.GetCurr()->name, "settings");

  EXPECT_EQ(b.scaleMode(), ScaleModeLDX);
  EXPECT_EQ(b.contrastLimit(), 7u);
  EXPECT_EQ(b.sharpness(), 3);
  EXPECT_EQ(b.ignorePixels(), 0xFFFFFFF0u);
  EXPECT_TRUE(b.lockScale());
  for (int k = 0; k < 257; ++k) ASSERT_EQ(b.scale()[k], a.scale()[k]) << k;
  EXPECT_EQ(b.levelAndSpanMode(), LevelAndSpanManual);
  double smin = 0, smax = 0;
  b.range().GetScaled(smin, smax);
  EXPECT_EQ(smin, 0.25);
  EXPECT_EQ(smax, 1.0 / 3.0);
  ExpectSameRanges(a.range(), b.range());
  // Saving the loaded copy gives the same text, so repeated loading and saving cannot drift.
  EXPECT_EQ(Saved(b), text);
}

TEST(CScalerXml, WrittenForm) {
  CScaler s(nullptr);
  // Unlocked: no custom scale; the value list is written even when empty.
  std::string text = Saved(s);
  // A new scaler shows its defaults here. The element is matched as one string, which also fixes
  // the order of the attributes and the spacing.
  EXPECT_NE(text.find("<scaleOptions mode=\"PE\" plateauP=\"2\" ldxSharpness=\"5\" linearIgnore=\"0\" "
                      "useLog=\"false\" lockScale=\"false\" />"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("customScale"), std::string::npos);
  EXPECT_NE(text.find("<levelAndSpan mode=\"FromImage\" scaledMin=\"0\" scaledMax=\"1\">"), std::string::npos);
  EXPECT_NE(text.find("<levelAndSpanValues />"), std::string::npos) << text;

  // Locked: 257 shortest doubles of the float entries; a temperature range is written for
  // every temperature unit, converted, in unit order.
  s.setLockScale(true);
  for (int k = 0; k < 257; ++k) s.scale()[k] = static_cast<float>(k);
  // 0.1f is not 0.1. Widened to double it is 0.10000000149011612, and those digits must be stored
  // to get the same float back.
  s.scale()[1] = 0.1f;
  s.range().SetRange(U::TemperatureF, 32, 212, false);
  s.range().SetRange(U::Radiance, 1, 2.5, false);
  text = Saved(s);
  CXMLFile doc;
  ASSERT_TRUE(doc.LoadFromString(text));
  CNode* custom = doc.root->FindChild("scaleOptions")->FindChild("customScale");
  ASSERT_NE(custom, nullptr);
  const std::vector<std::string> items = Split(custom->value, " ");
  ASSERT_EQ(items.size(), 257u);
  EXPECT_EQ(items[0], "0");
  EXPECT_EQ(items[1], "0.10000000149011612");
  EXPECT_EQ(items[256], "256");
  std::vector<std::string> units;
  CNode* values = doc.root->FindChild("levelAndSpan")->FindChild("levelAndSpanValues");
  // Each unit becomes one line of text, so name, limits and order are checked together.
  for (CNode* v = values->FindChild("levelAndSpanValue"); v; v = v->FindNext("levelAndSpanValue"))
    units.push_back(v->GetAttribute("unit") + " " + v->GetAttribute("min") + " " + v->GetAttribute("max"));
  // One entry for Radiance and four for the temperature units, although only Fahrenheit was set:
  // 32..212 F also appears as 0..100 C.
  ASSERT_EQ(units.size(), 5u);
  EXPECT_EQ(units[0], "Radiance 1 2.5");
  EXPECT_EQ(units[1], "TemperatureC 0 100");
  EXPECT_EQ(units[3], "TemperatureF 32 212");
}

TEST(CScalerXml, SavingReplacesEveryOlderCopy) {
  // Two old scaleOptions elements stand around an unrelated one. If saving replaced only one of
  // them, a stale mode could be loaded later.
  auto doc = Settings("<scaleOptions mode=\"APE\"/><other a=\"1\"/><scaleOptions mode=\"LDX\"/><levelAndSpan/>");
  CScaler s(nullptr);
  s.setScaleMode(ScaleModeLinear);
  EXPECT_TRUE(s.SaveXml(*doc));
  CNode* settings = doc->GetCurr();
  ASSERT_EQ(settings->name, "settings");
  EXPECT_EQ(settings->NumChildren("scaleOptions"), 1u);
  EXPECT_EQ(settings->NumChildren("levelAndSpan"), 1u);
  EXPECT_NE(settings->FindChild("other"), nullptr);
  CScaler t(nullptr);
  t.LoadXml(*doc);
  EXPECT_EQ(t.scaleMode(), ScaleModeLinear);
}

TEST(CScalerXml, NoCursorChangesNothing) {
  CXMLFile empty;
  CScaler s(nullptr);
  s.setScaleMode(ScaleModeAPE);
  // A document without a root has no cursor. Both calls still report success, but nothing is read
  // and no root is created.
  EXPECT_TRUE(s.LoadXml(empty));
  EXPECT_TRUE(s.SaveXml(empty));
  EXPECT_EQ(empty.root, nullptr);
  EXPECT_EQ(s.scaleMode(), ScaleModeAPE);
}

// A float frame that begins with NaN has NaN statistics; neither its mapping nor its
// limits may leave NaN or infinity in the settings written afterwards, locked or not.
TEST(CScalerXml, FramesWithoutFiniteStatisticsNeverReachTheSettings) {
  using scalertest::RowFrame;
  using scalertest::SetImageStats;
  const double nan = std::nan("");
  for (ScaleMode mode : {ScaleModePE, ScaleModeAPE, ScaleModeLinear, ScaleModeLDX}) {
    for (LevelAndSpanMode lsMode : {LevelAndSpanFromImage, LevelAndSpanFromActiveROI}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " level and span " << lsMode);
      CScaler s(nullptr);
      s.Reset(Flt32);
      s.setScaleMode(mode);
      s.setLevelAndSpanMode(lsMode);
      CRoiList rois;
      // The finite frame comes first, so that the scaler already holds a usable mapping and limits
      // when the NaN frame arrives.
      auto good = RowFrame<float>(Flt32, {20.0f, 22.5f, 25.0f, 30.0f});
      SetImageStats(rois, 20, 30);
      s.Update(good.view, good.view, rois);
      auto bad = RowFrame<float>(Flt32, {static_cast<float>(nan), 22.5f, 25.0f, 30.0f});
      SetImageStats(rois, nan, nan);
      s.Update(bad.view, bad.view, rois);
      for (int k = 0; k < 257; ++k) ASSERT_TRUE(std::isfinite(s.scale()[k])) << k;
      double lo = 0, hi = 0;
      ASSERT_TRUE(s.range().GetRange(U::Counts, lo, hi));
      EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
      // The 257 scale entries are written only while the scale is locked, so without this line the
      // search below would never see them.
      s.setLockScale(true);
      std::string saved = Saved(s);
      // Lower case lets one search find NaN or infinity in any spelling. The element name
      // customScale has to be searched in lower case for the same reason.
      for (char& c : saved) c = static_cast<char>(ascii_tolower(c));
      EXPECT_NE(saved.find("customscale"), std::string::npos);
      EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
      EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
    }
  }
}

// Stored settings come from recordings: every text loads without harm, and wrong values
// load as the settings' rules say.
TEST(CScalerXml, DamagedSettingsLoadAsTheRulesSay) {
  constexpr double kScaledMin = 0.2, kScaledMax = 0.8;
  // Each setting gets a value other than its default, for example 7 where a new scaler has 2. A
  // check can then tell a setting that was left alone from one that was reset.
  auto prepare = [](CScaler& s) {
    s.setScaleMode(ScaleModeLDX);
    s.setContrastLimit(7);
    s.setSharpness(3);
    s.setIgnorePixels(4);
    s.setLevelAndSpanMode(LevelAndSpanFromActiveROI);
    // The same scaler serves all cases, so ranges loaded by an earlier case have to go before the
    // known ones are set.
    s.range().Reset();
    s.range().SetScaled(kScaledMin, kScaledMax);
    s.range().SetRange(U::Counts, 10, 20, false);
    // The ramp 0, 1, 2 and so on marks a scale that loading has not touched; unchangedScale looks
    // for it.
    for (int k = 0; k < 257; ++k) s.scale()[k] = static_cast<float>(k);
  };
  auto unchangedScale = [](const CScaler& s) {
    for (int k = 0; k < 257; ++k)
      if (s.scale()[k] != static_cast<float>(k)) return false;
    return true;
  };
  auto range = [](const CScaler& s, U unit, double lo, double hi) {
    double a = 0, b = 0;
    return s.range().GetRange(unit, a, b) && a == lo && b == hi;
  };
  auto scaled = [](const CScaler& s, double lo, double hi) {
    double a = 0, b = 0;
    s.range().GetScaled(a, b);
    return a == lo && b == hi;
  };
  // The lock is written as "2": a number other than 0 counts as true, as the 256-entry case
  // confirms.
  const std::string lockedScale = "<scaleOptions lockScale=\"2\"><customScale>";
  struct Case {
    const char* name;
    std::string inner;
    std::function<bool(const CScaler&)> check;
  } cases[] = {
      {"nothing", "", [&](const CScaler& s) {
         return s.scaleMode() == ScaleModeLDX && s.contrastLimit() == 7 && s.sharpness() == 3 &&
                s.ignorePixels() == 4 && !s.lockScale() && s.levelAndSpanMode() == LevelAndSpanFromActiveROI &&
                scaled(s, kScaledMin, kScaledMax) && range(s, U::Counts, 10, 20) && unchangedScale(s);
       }},
      {"no attributes", "<scaleOptions/><levelAndSpan/>", [&](const CScaler& s) {
         // An absent attribute keeps the current setting. This differs from one that is present
         // but unreadable, such as mode="", which selects PE.
         return s.scaleMode() == ScaleModeLDX && s.contrastLimit() == 7 && s.sharpness() == 3 &&
                s.ignorePixels() == 4 && s.levelAndSpanMode() == LevelAndSpanFromActiveROI &&
                scaled(s, kScaledMin, kScaledMax) && range(s, U::Counts, 10, 20);
       }},
      {"mode case", "<scaleOptions mode=\"pe\"/>", [](const CScaler& s) { return s.scaleMode() == ScaleModePE; }},
      {"mode empty", "<scaleOptions mode=\"\"/>", [](const CScaler& s) { return s.scaleMode() == ScaleModePE; }},
      {"first duplicate", "<scaleOptions mode=\"APE\" mode=\"Linear\"/>",
       [](const CScaler& s) { return s.scaleMode() == ScaleModeAPE; }},
      {"numbers out of range",
       "<scaleOptions mode=\"Linear\" plateauP=\"-5\" ldxSharpness=\"300\" linearIgnore=\"-1\" lockScale=\"maybe\"/>",
       [](const CScaler& s) {
         // The plateau limit stops at 0 and the sharpness at 255, but linearIgnore wraps: -1
         // becomes 0xFFFFFFFF, in line with its signed stored form. A word that is no truth value
         // reads as false.
         return s.scaleMode() == ScaleModeLinear && s.contrastLimit() == 0 && s.sharpness() == 255 &&
                s.ignorePixels() == 0xFFFFFFFFu && !s.lockScale();
       }},
      {"huge limit, yes", "<scaleOptions plateauP=\"99999999999\" lockScale=\"YES\"/>",
       [&](const CScaler& s) {
         // The limit stops at the largest 32-bit number. The lock is accepted in any case and
         // without a customScale element, and the scale in use then stays.
         return s.contrastLimit() == std::numeric_limits<uint32_t>::max() && s.lockScale() && unchangedScale(s);
       }},
      {"256 entries", lockedScale + Items(256) + "</customScale></scaleOptions>",
       [&](const CScaler& s) { return s.lockScale() && unchangedScale(s); }},
      {"258 entries", lockedScale + Items(258) + "</customScale></scaleOptions>", unchangedScale},
      {"double blank", lockedScale + Items(256) + "  1</customScale></scaleOptions>", unchangedScale},
      {"empty custom scale", lockedScale + "</customScale></scaleOptions>", unchangedScale},
      {"mixed separators", lockedScale + Items(64, "2", "\t") + "\n" + Items(64, "2", "\r") + " " + Items(129, "2") +
                               "</customScale></scaleOptions>",
       [](const CScaler& s) { return s.scale()[0] == 2.0f && s.scale()[256] == 2.0f; }},
      {"text entry reads 0", lockedScale + "abc " + Items(256) + "</customScale></scaleOptions>",
       [](const CScaler& s) { return s.scale()[0] == 0.0f && s.scale()[1] == 1.5f; }},
      {"nan entry", lockedScale + "nan " + Items(256) + "</customScale></scaleOptions>", unchangedScale},
      {"beyond float", lockedScale + Items(256) + " 1e39</customScale></scaleOptions>", unchangedScale},
      {"unlocked custom scale", "<scaleOptions lockScale=\"false\"><customScale>" + Items(257) +
                                    "</customScale></scaleOptions>",
       unchangedScale},
      {"level and span words",
       "<levelAndSpan mode=\"manual\" scaledMin=\"abc\" scaledMax=\"nan\"/>",
       [&](const CScaler& s) {
         // "manual" differs from "Manual" in case and falls back to FromImage. Text that is no
         // number sets the lower end to 0, while NaN leaves the upper end at its earlier 0.8.
         return s.levelAndSpanMode() == LevelAndSpanFromImage && scaled(s, 0, kScaledMax);
       }},
      {"manual", "<levelAndSpan mode=\"Manual\" scaledMax=\"-inf\"/>",
       [&](const CScaler& s) {
         // Infinity is ignored like NaN, so both ends stay, and the mode is still taken.
         return s.levelAndSpanMode() == LevelAndSpanManual && scaled(s, kScaledMin, kScaledMax);
       }},
      {"empty value list", "<levelAndSpan><levelAndSpanValues/></levelAndSpan>",
       [&](const CScaler& s) { return range(s, U::Counts, 10, 20) && !s.range().IsSet(U::Radiance); }},
      {"odd values",
       "<levelAndSpan><levelAndSpanValues>"
       "<levelAndSpanValue unit=\"Kelvin\" min=\"1\" max=\"2\"/><levelAndSpanValue min=\"5\"/>"
       "<levelAndSpanValue unit=\"radiance\" min=\"inf\" max=\"7\"/><levelAndSpanValue unit=\"TemperatureK\" "
       "min=\"1e999\" max=\"nan\"/>"
       "</levelAndSpanValues><levelAndSpanValues><levelAndSpanValue unit=\"ObjectSignal\" min=\"1\" max=\"2\"/>"
       "</levelAndSpanValues></levelAndSpan>",
       [&](const CScaler& s) {
         // Unknown and absent units are Counts; an absent or non-finite end reads 0 (so
         // 0..0 is a range like any other); only the first value list counts.
         return range(s, U::Counts, 5, 0) && range(s, U::Radiance, 0, 7) && range(s, U::TemperatureK, 0, 0) &&
                !s.range().IsSet(U::ObjectSignal);
       }},
      {"values elsewhere", "<other><levelAndSpan mode=\"Manual\"/></other><ScaleOptions mode=\"APE\"/>",
       [](const CScaler& s) {
         // Only direct children of the current element with the exact name count, so the nested
         // levelAndSpan and the capitalised ScaleOptions are both passed over.
         return s.scaleMode() == ScaleModeLDX && s.levelAndSpanMode() == LevelAndSpanFromActiveROI;
       }},
  };
  CScaler s(nullptr);
  for (const Case& c : cases) {
    s.Reset(UInt16);
    prepare(s);
    auto doc = Settings(c.inner);
    EXPECT_TRUE(s.LoadXml(*doc)) << c.name;
    // Loading must put the cursor back even when the content is damaged, since whoever reads the
    // document next starts from there.
    EXPECT_EQ(doc->GetCurr()->name, "settings") << c.name;
    EXPECT_TRUE(c.check(s)) << c.name;
    // This holds for every case, whatever its own check covers: no stored text may bring NaN or
    // infinity into the scale.
    for (int k = 0; k < 257; ++k) ASSERT_TRUE(std::isfinite(s.scale()[k])) << c.name;
  }
}

}  // namespace
}  // namespace zvk::reduce
