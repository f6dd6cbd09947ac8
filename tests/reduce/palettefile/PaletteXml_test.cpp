// The "qzrPalette" element: round trip, what xmllint makes of it, and the refusals.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "zvk/XMLFile.h"
#include "zvk/reduce/PaletteFile.h"

namespace zvk::reduce {
namespace {

// Builds the XML text of one element, with colour k as r="k", g="300" and no b at all. One call
// therefore supplies an ordinary channel, one above 255 and a missing one. `more` lands after the
// palette as a sibling of it.
std::string Element(int colors, const std::string& version = "1.0",
                    const std::string& name = "qzrPalette", const std::string& more = "") {
  std::string s = "<" + name + " version=\"" + version + "\"><palette>";
  for (int k = 0; k < colors; ++k) s += "<color r=\"" + std::to_string(k) + "\" g=\"300\"/>";
  return s + "</palette>" + more + "</" + name + ">";
}

// False means either that the text did not parse or that LoadXml refused the element, and the two
// are not told apart. Root() comes first because LoadXml reads from the document's current node.
bool LoadText(CPalette& p, const std::string& text) {
  CXMLFile doc;
  if (!doc.LoadFromString(text)) return false;
  doc.Root();
  return p.LoadXml(doc);
}

TEST(PaletteXml, RoundTripsEveryList) {
  CPalette p;
  ASSERT_TRUE(LoadBuiltinPalette(p, "Rainbow HC"));
  // A negative position, to show that the sign survives the text form.
  p.stops()[2].position = -7;
  // Holds each of < > & and the double quote, so the tag comes back intact only if writer and
  // reader agree on escaping.
  p.SetTag("note", "a <b> & \"c\"");
  CXMLFile doc;
  ASSERT_TRUE(p.SaveXml(doc));
  EXPECT_EQ(doc.GetCurr()->name, "qzrPalette");
  const std::string text = doc.SaveToString();

  CPalette q;
  ASSERT_TRUE(LoadText(q, text));
  EXPECT_EQ(0, std::memcmp(p.colors(), q.colors(), 768));
  EXPECT_EQ(0, std::memcmp(p.colors4(), q.colors4(), 1024));
  ASSERT_EQ(q.stops().size(), p.stops().size());
  EXPECT_EQ(q.stops()[2].position, -7);
  ASSERT_EQ(q.specialColors().size(), p.specialColors().size());
  EXPECT_EQ(q.specialColors()[12].name, p.specialColors()[12].name);
  ASSERT_EQ(q.specialPalettes().size(), 1u);
  EXPECT_EQ(q.specialPalettes()[0].colors.size(), 16u);
  EXPECT_EQ(q.tags().size(), p.tags().size());
  std::string note;
  EXPECT_TRUE(q.GetTag("note", note));
  EXPECT_EQ(note, "a <b> & \"c\"");
  EXPECT_EQ(q.title(), "Rainbow HC");

  // The element is well-formed XML to an outside parser too.
  const std::string path = ::testing::TempDir() + "/h15_palette.xml";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // xmllint opens it. A machine without xmllint fails the check below, since the shell then
  // returns non-zero.
  std::ofstream(path) << text;
  const std::string cmd = "xmllint --noout '" + path + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << text.substr(0, 200);
}

TEST(PaletteXml, PlainPaletteWritesOnlyItsColours) {
  CPalette p;
  p.New();
  CXMLFile doc;
  ASSERT_TRUE(p.SaveXml(doc));
  CXMLFile::CNode* root = doc.GetCurr();
  ASSERT_NE(root, nullptr);
  // The single child is the palette itself: empty lists and tags must leave no empty elements
  // behind.
  EXPECT_EQ(root->NumChildren(), 1u);
  EXPECT_EQ(root->GetAttribute("version"), "1.0");
  CPalette q;
  ASSERT_TRUE(LoadText(q, doc.SaveToString()));
  EXPECT_TRUE(q.tags().empty());
  EXPECT_EQ(q.title(), "");
}

TEST(PaletteXml, RefusesWhatItCannotRead) {
  struct SCase {
    std::string text;
    bool loads;
  };
  // A version needs exactly two parts and a major number of at most 1: "1.5" and "0.9" load, while
  // "2.0", "1" and "1.0.0" do not. The colour count must be exactly 256, and the element name is
  // case-sensitive.
  const SCase cases[] = {
      {Element(256), true},
      {Element(256, "1.5"), true},
      {Element(256, "0.9"), true},
      {Element(255), false},
      {Element(257), false},
      {Element(256, "2.0"), false},
      {Element(256, "1"), false},
      {Element(256, "1.0.0"), false},
      {Element(256, "1.0", "QzrPalette"), false},
      {"<qzrPalette><palette/></qzrPalette>", false},
      {"<qzrPalette version=\"1.0\"/>", false},
  };
  for (const SCase& c : cases) {
    CPalette p;
    EXPECT_EQ(LoadText(p, c.text), c.loads) << c.text.substr(0, 60);
    // Holds for both outcomes: a refused element leaves no stops, and a loaded one has none here
    // to read.
    EXPECT_TRUE(p.stops().empty());
    if (c.loads) {
      EXPECT_EQ(p.colors()[200].r, 200);
      EXPECT_EQ(p.colors()[200].g, 255);  // saturated
      EXPECT_EQ(p.colors()[200].b, 0);    // missing attribute
    }
  }
}

TEST(PaletteXml, ChannelsAndNamesOfTheLists) {
  const std::string more =
      "<stops><stop position=\"-3\" r=\"257\" g=\"-1\"/><other/></stops>"
      "<specialColors><specialColor r=\"1\"/><specialColor name=\"a\"/>"
      "<specialColor name=\"A\"/></specialColors>"
      "<specialPalettes><specialPalette><color b=\"9\"/></specialPalette></specialPalettes>"
      "<tags><tag name=\"title\"/></tags>";
  CPalette p;
  ASSERT_TRUE(LoadText(p, Element(256, "1.0", "qzrPalette", more)));
  ASSERT_EQ(p.stops().size(), 1u);
  EXPECT_EQ(p.stops()[0].position, -3);
  // Stop channels keep their low eight bits, unlike the palette colours, which saturate: 257 gives
  // 1 and -1 gives 255. The unknown <other/> beside the stop is skipped, hence the single entry.
  EXPECT_EQ(p.stops()[0].color.r, 1);
  EXPECT_EQ(p.stops()[0].color.g, 255);
  ASSERT_EQ(p.specialColors().size(), 3u);  // equal names are not merged
  EXPECT_EQ(p.specialColors()[0].name, "none");
  ASSERT_EQ(p.specialPalettes().size(), 1u);
  EXPECT_EQ(p.specialPalettes()[0].name, "none");
  EXPECT_EQ(p.specialPalettes()[0].colors[0].b, 9);
  // A tag without a value is still stored, so its presence and its empty text are checked
  // separately.
  EXPECT_TRUE(p.HasTag("title"));
  EXPECT_EQ(p.title(), "");
}

}  // namespace
}  // namespace zvk::reduce
