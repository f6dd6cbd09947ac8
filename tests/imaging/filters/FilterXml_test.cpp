// Filter settings in the stored filter chain: the element of every filter, round trips,
// the factory, and settings that are missing, malformed or out of range.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

// A filterChain document with one element per filter, as the reducer writes it.
std::string SaveChain(const std::vector<std::shared_ptr<IImageFilter>>& filters) {
  CXMLFile xml;
  xml.Insert(new CXMLFile::CNode("filterChain", {{"enabled", "true"}}), true);
  xml.InsertChild(new CXMLFile::CNode("filters"), false);
  // The position has to be on `filters` before the filters save themselves, because LoadChain
  // looks for the `filter` elements beneath it.
  xml.Child(true);
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  for (const auto& f : filters) EXPECT_TRUE(f->SaveXml(xml, "/base"));
  return xml.SaveToString();
}

// Loads every `filter` element of a chain document into new filters.
std::vector<std::shared_ptr<IImageFilter>> LoadChain(const std::string& text) {
  std::vector<std::shared_ptr<IImageFilter>> out;
  CXMLFile xml;
  // Unreadable text or a missing level gives an empty vector, so callers check the size before
  // they index.
  if (!xml.LoadFromString(text)) return out;
  xml.Root();
  if (!xml.FindFirstChild("filters") || !xml.FindFirstChild("filter")) return out;
  do {
    auto f = CreateImageFilterByName(xml.GetAttribute("name", "").c_str());
    // In a do-while loop, continue jumps to the condition, so FindNext still advances past an
    // element with an unknown name.
    if (!f) continue;
    // FindNext searches on from the current position, so this relies on LoadXml leaving the
    // document at the `filter` element it was given.
    EXPECT_TRUE(f->LoadXml(xml, "/base"));
    out.push_back(f);
  } while (xml.FindNext("filter"));
  return out;
}

// Loads one `filter` element into `filter`.
void LoadInto(IImageFilter& filter, const std::string& element) {
  CXMLFile xml;
  // A failure here ends only LoadInto; the calling test goes on with the filter unchanged.
  ASSERT_TRUE(xml.LoadFromString(element));
  xml.Root();
  filter.LoadXml(xml, "");
}

TEST(FilterXml, DefaultElements) {
  auto pow = std::make_shared<CPowerImageFilter>();
  pow->setExponent(-3);
  const std::string text = SaveChain({std::make_shared<CGainImageFilter>(), std::make_shared<CGaussianImageFilter>(),
                                      std::make_shared<CAbsoluteValueImageFilter>(), pow});
  EXPECT_NE(text.find("<filter name=\"Gain\" active=\"true\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<settings gain=\"1\" />"), std::string::npos) << text;
  // The float 0.85f is written with the digits of its double value, which is what lets it come
  // back as exactly the same float below.
  EXPECT_NE(text.find("<settings sigma=\"0.8500000238418579\" kernelSize=\"3\" />"), std::string::npos) << text;
  // A filter without settings writes no child, so its element closes itself.
  EXPECT_NE(text.find("<filter name=\"Absolute Value\" active=\"true\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<settings exponent=\"-3\" />"), std::string::npos) << text;
  auto loaded = LoadChain(text);
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(static_cast<CGaussianImageFilter&>(*loaded[1]).sigma(), 0.85f);
  EXPECT_EQ(static_cast<CPowerImageFilter&>(*loaded[3]).exponent(), -3);
}

TEST(FilterXml, AllFiltersRoundTripAndPassXmllint) {
  std::vector<std::string> names;
  GetImageFilterNames(names);
  std::vector<std::shared_ptr<IImageFilter>> filters;
  for (const auto& n : names) filters.push_back(CreateImageFilterByName(n.c_str()));
  // The indices are positions in the list from GetImageFilterNames, and the casts are unchecked. A
  // filter added or moved in that list means these numbers must change too, or a cast names the
  // wrong class.
  static_cast<CGainImageFilter&>(*filters[0]).setGain(2.5f);
  static_cast<CMedianImageFilter&>(*filters[9]).setKernelSize(5);
  static_cast<CFrameAverageImageFilter&>(*filters[10]).setDepth(12);
  static_cast<CSlidingSubtractionImageFilter&>(*filters[15]).setDelay(7);
  static_cast<CSlidingSubtractionImageFilter&>(*filters[15]).setIsAbsolute(true);
  static_cast<CHighSensitivityModeImageFilter&>(*filters.back()).setScaleFactor(0.75f);
  filters[3]->setActive(false);
  const std::string text = SaveChain(filters);
  auto loaded = LoadChain(text);
  ASSERT_EQ(loaded.size(), filters.size());
  // Saving the loaded chain again compares every written setting at once, without a getter for
  // each.
  EXPECT_EQ(SaveChain(loaded), text);
  EXPECT_FALSE(loaded[3]->active());

  const std::string path = testing::TempDir() + "/filter_chain.xml";
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before xmllint opens it.
  std::ofstream(path) << text;
  const std::string command = "xmllint --noout " + path;
  // Needs xmllint on the search path; a command that cannot be found also returns nonzero. EXPECT
  // lets the file be removed after a failure.
  EXPECT_EQ(std::system(command.c_str()), 0) << text;
  std::remove(path.c_str());
}

TEST(FilterXml, MissingMalformedAndOutOfRangeSettings) {
  CGainImageFilter gain;
  gain.setGain(2.5f);
  // The same filter goes through all the gain cases, so each one starts from the state the last
  // one left. A missing attribute keeps the current value.
  LoadInto(gain, "<filter name=\"Gain\" active=\"false\"><settings/></filter>");
  EXPECT_EQ(gain.gain(), 2.5f);
  EXPECT_FALSE(gain.active());
  // Element names are case-sensitive: `Settings` is not `settings`, so the 9 is not read.
  LoadInto(gain, "<filter name=\"Gain\"><Settings gain=\"9\"/></filter>");
  EXPECT_EQ(gain.gain(), 2.5f);
  EXPECT_FALSE(gain.active());  // no `active`: unchanged
  struct Case {
    const char* active;
    bool expected;
  };
  // From the second case on, the expected value flips each time, so an attribute that was ignored
  // would show. The last case proves that unreadable text clears the flag instead of keeping it.
  for (Case c : {Case{"NO", false}, {"Yes", true}, {"0", false}, {"7", true}, {"junk", false}}) {
    LoadInto(gain, std::string("<filter name=\"Gain\" active=\"") + c.active + "\"/>");
    EXPECT_EQ(gain.active(), c.expected) << c.active;
  }
  LoadInto(gain, "<filter name=\"Gain\"><settings gain=\"abc\"/></filter>");
  EXPECT_EQ(gain.gain(), 0.0f);  // unreadable numbers read as 0

  CFrameAverageImageFilter avg;
  // A depth out of range is refused, not clamped: the default of 3 stays.
  LoadInto(avg, "<filter name=\"Frame Average\"><settings depth=\"40\"/></filter>");
  EXPECT_EQ(avg.depth(), 3);
  CMaxFrameIntervalImageFilter maxI;
  LoadInto(maxI, "<filter name=\"Max - Frame Interval\"><settings depth=\"12\"/></filter>");
  EXPECT_EQ(maxI.depth(), 12);
  // Kernel sizes that would overrun the window buffers keep the current size.
  CMedianImageFilter median;
  CGaussianImageFilter gauss;
  // 6 is the first size past the limit, and 2147483647 is the largest int, whose square would
  // overflow.
  for (const char* size : {"99", "-3", "6", "2147483647", "0"}) {
    LoadInto(median, std::string("<filter name=\"Median\"><settings kernelSize=\"") + size + "\"/></filter>");
    LoadInto(gauss, std::string("<filter name=\"Gaussian\"><settings kernelSize=\"") + size + "\"/></filter>");
    EXPECT_EQ(median.kernelSize(), 3) << size;
    EXPECT_EQ(gauss.kernelSize(), 3) << size;
  }
  // The Gaussian refuses even sizes within the limit as well, so loading follows the same rule as
  // its setter.
  LoadInto(gauss, "<filter name=\"Gaussian\"><settings kernelSize=\"4\"/></filter>");
  EXPECT_EQ(gauss.kernelSize(), 3);
  CSlidingSubtractionImageFilter sliding;
  // Attributes are judged one by one: the refused delay does not stop isAbsolute from being read,
  // and "t" counts as true.
  LoadInto(sliding, "<filter name=\"Sliding Subtraction\"><settings delay=\"17\" isAbsolute=\"t\"/></filter>");
  EXPECT_EQ(sliding.delay(), 1);
  EXPECT_TRUE(sliding.isAbsolute());
  // Filters without settings do not read a hand-made child.
  CAbsoluteValueImageFilter abs;
  LoadInto(abs, "<filter name=\"Absolute Value\"><settings gain=\"3\"/></filter>");
  EXPECT_TRUE(abs.active());
}

TEST(FilterFactory, NamesCaseAndNearMisses) {
  // The entry already in the vector must be gone afterwards: the call replaces the contents and
  // does not append.
  std::vector<std::string> names = {"left over"};
  GetImageFilterNames(names);
  ASSERT_EQ(names.size(), 19u);
  // Fixes the order of the list, on which the indices in the round trip test depend.
  EXPECT_EQ(names[11], "Min - Continuous");
  EXPECT_EQ(names.back(), "High Sensitivity Mode (HSM)");
  for (const auto& n : names) {
    std::string lower = n;
    // tolower is undefined for negative arguments, which a plain char can hold, hence the cast.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto f = CreateImageFilterByName(lower.c_str());
    ASSERT_TRUE(f) << n;
    EXPECT_EQ(f->name(), n);
    EXPECT_TRUE(f->active());
  }
  // Apart from case the match is exact: a trailing space, a prefix, a doubled space or a missing
  // hyphen all fail.
  for (const char* bad : {"", "Max Continuous", "Gain ", "Gai", "Window  Average", "FileSubtraction"})
    EXPECT_FALSE(CreateImageFilterByName(bad)) << bad;
  EXPECT_FALSE(CreateImageFilterByName(nullptr));
  auto hsm = std::static_pointer_cast<CHighSensitivityModeImageFilter>(CreateImageFilterByName("HIGH SENSITIVITY MODE (hsm)"));
  EXPECT_EQ(hsm->depth(), 5);
  EXPECT_EQ(hsm->scaleFactor(), 1.0f);
}

}  // namespace
}  // namespace zvk::ir
