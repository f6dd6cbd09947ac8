/*
 * Loads ROI lists from fixtures, from texts built in memory and from damaged input, and sends them
 * through the XML and the binary format and back. Load accepts both formats, from a path or a
 * memory file; a memory file that was just written has to be rewound first. Loaded ROIs are
 * appended behind those already present, and entry 0 stays the whole image, which is why many
 * loops start at 1. A refused file must leave the list as it was, whereas a single unusable ROI is
 * skipped and the rest kept.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../core/FsTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce {
namespace {

// ZVK_TESTDATA_DIR has to be a string literal, because it is joined to the following one at
// compile time.
std::string Fixture(const char* name) { return std::string(ZVK_TESTDATA_DIR "/reduce/roi/") + name; }

// Returns a memory file positioned at its start, ready for loading. The length comes from the
// string's size, so binary content with zero bytes arrives whole.
std::unique_ptr<CMemFile> Bytes(const std::string& text) {
  auto f = CMemFile::Create();
  f->WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
  f->SeekToBegin();
  return f;
}

// Saves the ROI at `index`, or the whole list for kAllRois, and returns the XML. A failed save
// fails the test but still returns whatever was written.
std::string SaveText(const CRoiList& list, uint32_t index) {
  auto f = CMemFile::Create();
  EXPECT_TRUE(list.SaveXml(f.get(), index));
  return std::string(reinterpret_cast<const char*>(f->data()), f->size());
}

// The temporary memory file lives until the end of the full expression, so the raw pointer stays
// valid for the whole call.
bool LoadText(CRoiList& list, const std::string& text) { return list.Load(Bytes(text).get()); }

// Compares with no tolerance, doubles included, so a file format has to carry the numbers without
// loss. The isotherm limits of the single units are left to the callers.
void ExpectSameRoi(const SRoi& a, const SRoi& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.paletteIndex, b.paletteIndex);
  EXPECT_EQ(a.imageWidth, b.imageWidth);
  EXPECT_EQ(a.imageHeight, b.imageHeight);
  EXPECT_EQ(a.drawName, b.drawName);
  EXPECT_EQ(a.namePos, b.namePos);
  EXPECT_EQ(a.emissivity, b.emissivity);
  EXPECT_EQ(a.useEmissivity, b.useEmissivity);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.useDistance, b.useDistance);
  EXPECT_EQ(a.useMin, b.useMin);
  EXPECT_EQ(a.useMax, b.useMax);
  EXPECT_EQ(a.minColor, b.minColor);
  EXPECT_EQ(a.maxColor, b.maxColor);
  EXPECT_EQ(a.minValueScaled, b.minValueScaled);
  EXPECT_EQ(a.maxValueScaled, b.maxValueScaled);
  EXPECT_EQ(a.trackMode, b.trackMode);
}

TEST(RoiListXml, FixtureLoadsSavesValidXmlAndRoundTrips) {
  CRoiList list;
  list.SetImageSize(64, 48);
  ASSERT_TRUE(list.Load(Fixture("roilist.xml")));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.activeRoiIndex(), 2u);
  EXPECT_EQ(list[0]->color, 0x302010u);
  EXPECT_EQ(list[0]->paletteIndex, -1);
  const SRoi& spot = *list[1];
  EXPECT_EQ(spot.color, 0x0080FFu);
  EXPECT_EQ(spot.namePos, ERoiNamePos::BottomRight);
  EXPECT_EQ(spot.onImageStat, ERoiOnImageStatistic::Mean);
  EXPECT_FALSE(spot.drawMinMaxMarkers);
  EXPECT_EQ(spot.emissivity, 0.92);
  EXPECT_EQ(spot.scaledPoints[1], (SPointF{20, 6}));  // 32 x 24 definition on 64 x 48
  const SRoi& hot = *list[2];
  EXPECT_EQ(hot.trackMode, EIsothermTrackMode::ByColor);
  EXPECT_TRUE(hot.invert);
  // The dirty flags are kept per unit. Here units 1 and 4 have usable limits, while unit 5 is
  // still marked for renewal.
  EXPECT_FALSE(hot.dirty[1]);
  EXPECT_FALSE(hot.dirty[4]);
  EXPECT_TRUE(hot.dirty[5]);
  EXPECT_EQ(hot.isothermMax[4], 80.25);
  EXPECT_EQ(list[3]->drawMinMaxMarkers, true);  // absent reads as its default
  EXPECT_EQ(list[3]->paletteIndex, -1);
  EXPECT_EQ(list[3]->color, 0x0000FFu);

  const auto dir = std::filesystem::temp_directory_path() / "zvk_roilist_xml";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "saved.xml").string();
  ASSERT_TRUE(list.Save(path, CRoiList::kAllRois));
  EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);

  CRoiList again;
  again.SetImageSize(64, 48);
  ASSERT_TRUE(again.Load(path));
  ASSERT_EQ(again.size(), list.size());
  // Entry 0 is left out here; the comparison of the complete texts below covers what the file says
  // about it.
  for (size_t i = 1; i < list.size(); ++i) ExpectSameRoi(*again[i], *list[i]);
  // The flag has to survive for all eight units, but limits are compared only where it is false;
  // those of a dirty unit carry no promise.
  for (uint32_t u = 0; u < 8; ++u) {
    EXPECT_EQ(again[2]->dirty[u], list[2]->dirty[u]);
    if (!list[2]->dirty[u]) {
      EXPECT_EQ(again[2]->isothermMin[u], list[2]->isothermMin[u]);
    }
  }
  // Saving the reloaded list must reproduce the text exactly. This also catches differences in
  // saved fields that ExpectSameRoi does not look at.
  EXPECT_EQ(SaveText(again, CRoiList::kAllRois), SaveText(list, CRoiList::kAllRois));
  std::filesystem::remove_all(dir);
}

TEST(RoiListXml, SingleRoiAndMissingIndex) {
  CRoiList list;
  list.SetImageSize(20, 10);
  list.AddNewRoi(ERoiType::Rect, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, nullptr);
  list.AddNewRoi(ERoiType::Cursor, {{2, 2}}, nullptr);
  // The active ROI is entry 2 of this list, yet a file holding a single ROI says 0: the list's own
  // index would point at nothing there.
  list.setActiveRoi(list[2]);
  CXMLFile xml;
  ASSERT_TRUE(xml.LoadFromString(SaveText(list, 2)));
  ASSERT_TRUE(xml.FindFirst("roiList"));
  EXPECT_EQ(xml.GetAttribute("activeRoiIndex"), "0");
  EXPECT_EQ(xml.GetAttribute("imageWidth"), "20");
  EXPECT_EQ(xml.Curr()->FindChild("rois")->NumChildren(), 1u);
  EXPECT_EQ(xml.Curr()->FindChild("rois")->FindChild("roi")->GetAttribute("name"), "Cursor 1");
  // Index 9 does not exist in a list of three. The save still succeeds and writes an empty rois
  // element.
  ASSERT_TRUE(xml.LoadFromString(SaveText(list, 9)));
  xml.FindFirst("roiList");
  EXPECT_EQ(xml.Curr()->FindChild("rois")->NumChildren(), 0u);
}

TEST(RoiListXml, NamesMadeUniqueAgainstEarlierRois) {
  const std::string file =
      "<roiList version=\"1.6\"><rois><roi name=\"A\" type=\"Cursor\"/><roi name=\"A\" type=\"Cursor\"/>"
      "</rois></roiList>";
  // Names are compared only with ROIs that were in the list before the load, so two equal names
  // within one file both stay.
  CRoiList fresh;
  ASSERT_TRUE(LoadText(fresh, file));
  EXPECT_EQ(fresh[1]->name, "A");
  EXPECT_EQ(fresh[2]->name, "A");

  CRoiList list;
  list.add(CreateRoi("A", ERoiType::Cursor, {}));
  ASSERT_TRUE(LoadText(list, file));
  // Entries 0 and 1 are the image and the A added above, so the first ROI of the file lands at 2
  // and gets the first free suffix.
  EXPECT_EQ(list[2]->name, "A (1)");
  list.removeAll();
  list.add(CreateRoi("A", ERoiType::Cursor, {}));
  // With both A and A (1) taken, the count goes on to 2. The image survives removeAll, so the
  // loaded ROI is found at 3.
  list.add(CreateRoi("A (1)", ERoiType::Cursor, {}));
  ASSERT_TRUE(LoadText(list, file));
  EXPECT_EQ(list[3]->name, "A (2)");
}

TEST(RoiListXml, VersionsAndActiveIndex) {
  // A version needs exactly two parts, and its first part decides: 1.9 and 0.3 load, 2.0 does not,
  // and neither 1 nor 1.2.3 is accepted. An element without ROIs is still a valid file.
  for (auto [version, accepted] : std::vector<std::pair<std::string, bool>>{
           {"1.6", true}, {"1.9", true}, {"0.3", true}, {"2.0", false}, {"1", false}, {"1.2.3", false}}) {
    CRoiList list;
    EXPECT_EQ(LoadText(list, "<roiList version=\"" + version + "\"/>"), accepted) << version;
  }
  CRoiList list;
  // Refused in turn: no version, another root element, and XML that ends before its tag is closed.
  EXPECT_FALSE(LoadText(list, "<roiList/>"));
  EXPECT_FALSE(LoadText(list, "<other version=\"1.6\"/>"));
  EXPECT_FALSE(LoadText(list, "<roiList version=\"1.6\""));
  EXPECT_TRUE(LoadText(list, "<roiList version=\"1.6\" activeRoiIndex=\"7\"><rois><roi name=\"x\"/></rois></roiList>"));
  EXPECT_EQ(list.activeRoiIndex(), 0u);  // no entry 7: the whole image stays active
  EXPECT_EQ(list.size(), 2u);
  // A roi element without a type reads as Image, and such an entry has no mask even when it is not
  // entry 0.
  EXPECT_EQ(list[1]->type, ERoiType::Image);
  EXPECT_FALSE(list[1]->bitmask);
}

TEST(RoiListXml, NonIsothermKeepsIsothermSettingsFromTheFile) {
  CRoiList list;
  // Isotherm settings are read for a rectangle as well. Attributes that the element lacks, such as
  // invert, keep their defaults.
  ASSERT_TRUE(LoadText(list,
                       "<roiList version=\"1.6\"><rois><roi name=\"r\" type=\"Rect\"><isothermSettings "
                       "useMin=\"false\" maxColor=\"9\"/></roi></rois></roiList>"));
  EXPECT_FALSE(list[1]->useMin);
  EXPECT_EQ(list[1]->maxColor, 9);
  EXPECT_FALSE(list[1]->invert);
}

TEST(RoiListXml, TooManyRoisAreRefused) {
  std::string text = "<roiList version=\"1.6\"><rois>";
  // With 1025 entries the file is refused as a whole; the ROIs before the excess one are not kept
  // either, so only the image remains.
  for (int i = 0; i < 1025; ++i) text += "<roi name=\"r\"/>";
  text += "</rois></roiList>";
  CRoiList list;
  EXPECT_FALSE(LoadText(list, text));
  EXPECT_EQ(list.size(), 1u);
}

// ---- Binary ---------------------------------------------------------------------------

TEST(RoiListBinary, OldVersionsLoadWithTheirRules) {
  CRoiList v02;
  v02.SetImageSize(100, 100);
  ASSERT_TRUE(v02.Load(Fixture("v0_2_rect.sroi")));
  ASSERT_EQ(v02.size(), 2u);
  EXPECT_EQ(v02[1]->points, (std::vector<SPointF>{{21, 11}, {40, 11}, {40, 30}, {21, 30}}));
  EXPECT_EQ(v02[1]->name, "Old box");
  EXPECT_EQ(v02[1]->distance, 2.5);
  EXPECT_EQ(v02[1]->imageWidth, 100u);
  EXPECT_EQ(v02[1]->paletteIndex, -1);

  CRoiList v00;
  ASSERT_TRUE(v00.Load(Fixture("v0_0_rect.sroi")));
  EXPECT_FALSE(v00[1]->useDistance);
  EXPECT_EQ(v00[1]->distance, 1.0);

  CRoiList v10;
  ASSERT_TRUE(v10.Load(Fixture("v1_0_isotherm.sroi")));
  // In this file version one pair of limits serves all units: each of the eight gets 12.5 and 40.0
  // and counts as up to date.
  for (uint32_t u = 0; u < 8; ++u) {
    EXPECT_EQ(v10[1]->isothermMin[u], 12.5);
    EXPECT_EQ(v10[1]->isothermMax[u], 40.0);
    EXPECT_FALSE(v10[1]->dirty[u]);
  }
  EXPECT_EQ(v10[1]->minValueScaled, 0.1);  // 1.2 and later only

  CRoiList v13;
  v13.SetImageSize(640, 480);
  ASSERT_TRUE(v13.Load(Fixture("v1_3_polygon.sroi")));
  EXPECT_EQ(v13[1]->points, (std::vector<SPointF>{{10, 10}, {50, 20}, {30, 60}}));
  EXPECT_EQ(v13[1]->imageWidth, 320u);
  // Defined on a width of 320 and shown on 640, the points double: (50, 20) becomes (100, 40),
  // while `points` keeps the numbers of the file.
  EXPECT_EQ(v13[1]->scaledPoints[1], (SPointF{100, 40}));
  EXPECT_EQ(v13[2]->points, (std::vector<SPointF>{{21, 11}, {40, 11}, {40, 30}, {21, 30}}));

  CRoiList v15;
  ASSERT_TRUE(v15.Load(Fixture("v1_5_two.sroi")));
  EXPECT_EQ(v15[0]->color, 0x112233u);
  EXPECT_EQ(v15[0]->paletteIndex, 4);
  // A name of 128 characters must come through uncut.
  EXPECT_EQ(v15[2]->name, std::string(128, 'A'));
  EXPECT_EQ(v15[2]->points, (std::vector<SPointF>{{5, 5}}));
  EXPECT_EQ(v15[2]->paletteIndex, 3);
}

TEST(RoiListBinary, SaveIsTheInverseOfLoad) {
  // The fixtures are of different versions, so the test compares the lists after loading and does
  // not compare the written bytes with the fixture.
  for (const char* name : {"v1_5_two.sroi", "v1_3_polygon.sroi", "v0_2_rect.sroi", "v1_0_isotherm.sroi"}) {
    SCOPED_TRACE(name);
    CRoiList first;
    first.SetImageSize(160, 120);
    ASSERT_TRUE(first.Load(Fixture(name)));
    auto bytes = CMemFile::Create();
    ASSERT_TRUE(first.SaveBinary(bytes.get()));
    bytes->SeekToBegin();
    CRoiList second;
    // The size must match that of the first list, because the scaled data and the size taken on by
    // ROIs could otherwise differ.
    second.SetImageSize(160, 120);
    ASSERT_TRUE(second.Load(bytes.get()));
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[0]->color, first[0]->color);
    for (size_t i = 1; i < first.size(); ++i) {
      ExpectSameRoi(*second[i], *first[i]);
      for (uint32_t u = 0; u < 8; ++u) EXPECT_EQ(second[i]->isothermMax[u], first[i]->isothermMax[u]);
    }
    // And written again, the same bytes.
    auto again = CMemFile::Create();
    ASSERT_TRUE(second.SaveBinary(again.get()));
    // Equal sizes have to be certain before memcmp, which reads that many bytes from both buffers.
    ASSERT_EQ(again->size(), bytes->size());
    EXPECT_EQ(std::memcmp(again->data(), bytes->data(), bytes->size()), 0);
  }
}

TEST(RoiListBinary, CorruptFilesFailAndLeaveTheList) {
  // Headers with zero bytes are built with an explicit length, since the constructor from a plain
  // literal would stop at the first zero. For example, the version 2.0 case is 4 signature bytes,
  // 2 version bytes and 4 more, together 10.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", "SROI"},
      {"wrong signature", "SRO!\x01\x05"},
      {"version 2.0", std::string("SROI\x02\x00\0\0\0\0", 10)},
      {"version 1.6", std::string("SROI\x01\x06\0\0\0\0", 10)},
      {"version 0.3", std::string("SROI\x00\x03\0\0\0\0", 10)},
      {"header cut", std::string("SROI\x01\x05\x10\0", 8)},
  };
  for (const auto& c : cases) {
    CRoiList list;
    // With this ROI the list has two entries, so a failing load that cleared the list would show
    // as clearly as one that added to it.
    list.add(CreateRoi("keep", ERoiType::Cursor, {}));
    auto f = Bytes(c.bytes);
    EXPECT_FALSE(list.LoadBinary(f.get())) << c.what;
    EXPECT_EQ(list.size(), 2u) << c.what;
  }
  for (const char* name : {"count_257.sroi", "truncated.sroi", "huge_points.sroi"}) {
    CRoiList list;
    EXPECT_FALSE(list.Load(Fixture(name))) << name;
    EXPECT_EQ(list.size(), 1u) << name;
    // 0x808080 is the colour a new list gives its image entry. A load that fails late must not
    // have applied the file's image settings already.
    EXPECT_EQ(list[0]->color, 0x808080u) << name;
  }
  CRoiList list;
  EXPECT_FALSE(list.Load(std::string("/nonexistent/roi/list.xml")));
}

// A ROI whose points are not finite, or lie so far out that the segment walk's single
// precision cannot hold their span, is skipped with a log line; the rest of the file loads.
TEST(RoiListFiles, RoisWithUnusablePointsAreSkippedAndTheRestKept) {
  // The limit lies at 2^30 = 1073741824: a coordinate of 1e9 is below it and kept, 1073741825 is
  // one above and dropped. The points of a case go into one multi line, so a single bad point
  // costs the whole ROI.
  const struct {
    const char* what;
    std::vector<SPointF> points;
    bool kept;
  } cases[] = {
      {"ordinary", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, true},
      {"far outside but usable", {{-1e9, 2}, {1e9, 3}}, true},
      {"NaN", {{1, 1}, {NAN, 2}}, false},
      {"infinite", {{1, 1}, {2, -INFINITY}}, false},
      {"span too wide for the walk", {{-1, -1}, {4.08e233, 4.08e233}}, false},
      {"just beyond the limit", {{1, 1}, {2, 1073741825.0}}, false},
  };
  CRoiList source;
  source.SetImageSize(24, 16);
  // Adding and saving accept unusable points as they are; the check belongs to loading. That lets
  // one source list produce the test files for both formats.
  for (const auto& c : cases) source.add(CreateRoi(c.what, ERoiType::MultiLine, c.points));
  auto xml = CMemFile::Create();
  ASSERT_TRUE(source.SaveXml(xml.get(), CRoiList::kAllRois));
  auto binary = CMemFile::Create();
  ASSERT_TRUE(source.SaveBinary(binary.get()));
  for (CMemFile* file : {xml.get(), binary.get()}) {
    file->SeekToBegin();
    CRoiList list;
    list.SetImageSize(24, 16);
    const std::string log = zvk::test::LogDuring([&] { EXPECT_TRUE(list.Load(file)); });
    // `at` is the entry where the next kept case should appear. It starts behind the image and
    // advances only on a match, so a skipped ROI shifts the later ones forward. Two kept cases end
    // at 3, which must equal the list's size.
    size_t at = 1;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const bool named = at < list.size() && list[at]->name == c.what;
      EXPECT_EQ(named, c.kept);
      // The log has to name a ROI exactly when it was skipped. The brackets and quotes in the
      // search text keep a name from matching by chance inside other words.
      EXPECT_EQ(log.find(std::string("(\"") + c.what + "\")") != std::string::npos, !c.kept) << log;
      at += named;
    }
    EXPECT_EQ(list.size(), at);
  }
}

// The inputs the fuzzer minimised: each loads, keeps what it can and writes nothing outside
// a bitmask (the sanitizers watch).
TEST(RoiListFiles, FuzzerFindingsLoadWithoutHarm) {
  // `rois` is the number of ROIs kept besides the image. Loading succeeds in each case, even when
  // nothing usable remains.
  const struct {
    const char* file;
    size_t rois;
  } cases[] = {
      {"ellipse_fillspan_overflow.xml", 1},
      {"rect_nan_fillspan_overflow.sroi", 0},
      {"nan_slope_polyline.sroi", 0},
      {"nan_slope_polyline_through_load.sroi", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CRoiList list;
    list.SetImageSize(24, 16);
    EXPECT_TRUE(list.Load(Fixture(c.file)));
    ASSERT_EQ(list.size(), 1 + c.rois);
    // The ellipse that is kept must cover no pixel of the 24 x 16 image, so its index list is
    // empty.
    for (size_t i = 1; i < list.size(); ++i) {
      std::vector<uint32_t> indices;
      list[i]->GetIndicies(24, 16, indices);
      EXPECT_TRUE(indices.empty());
    }
  }
}

TEST(RoiListBinary, CountOf256IsReadAndMoreIsNotWritten) {
  std::string file("SROI\x01\x05", 6);
  // Appends the number in the byte order of the machine, 4 bytes each.
  auto u32 = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  // Five numbers after the 6 bytes of signature and version make a header of 26 bytes; the last
  // number is the count of ROIs.
  u32(10), u32(10), u32(0), u32(0), u32(256);
  CRoiList source;
  source.add(CreateRoi("r", ERoiType::Cursor, {{1, 1}}));
  auto one = CMemFile::Create();
  source.SaveBinary(one.get());
  // Cuts off the 26 header bytes of a file with one ROI. What is left is a single record, which
  // can be repeated 256 times behind the header built above.
  const std::string record(reinterpret_cast<const char*>(one->data()) + 26, one->size() - 26);
  for (int i = 0; i < 256; ++i) file += record;
  CRoiList list;
  ASSERT_TRUE(LoadText(list, file));
  EXPECT_EQ(list.size(), 257u);
  // The list now has 258 entries. Without the image that is 257 ROIs, one more than the binary
  // format takes, so the save must refuse.
  list.add(CreateRoi("one more", ERoiType::Cursor, {}));
  auto out = CMemFile::Create();
  EXPECT_FALSE(list.SaveBinary(out.get()));
}

}  // namespace
}  // namespace zvk::reduce
