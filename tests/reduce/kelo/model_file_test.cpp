// The Kelo file model: defaults, recognition, reserved names, page-indexed access, tags,
// backgrounds, presets and the text forms of number lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "zvk/Crc32.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

// Drives CKeloFile through its public accessors, with pages addressed by index and files read from
// bytes held in memory. A typical case builds a file, adds pages and then passes a page index to
// the file's methods, which report a bad index through false, null or -1 rather than by throwing.
// Some cases write a page's fields directly, bypassing the setters, and then check what the
// getters make of lists and orders that disagree. Each test has its own file, so no state passes
// from one to the next.
TEST(KeloFileModel, NewFileDefaults) {
  CKeloFile file;
  EXPECT_EQ(file.pageCount(), 0u);
  EXPECT_EQ(file.additionalResponseCount(), 0u);
  // The list starts with an entry, so the empty result shows that GetTags replaces the caller's
  // list and does not append to it.
  std::vector<SNameValuePair> tags{{"x", "y"}};
  EXPECT_TRUE(file.GetTags(tags));
  EXPECT_TRUE(tags.empty());
  EXPECT_EQ(file.revision, 7);
  // The variables start at values other than the expected ones, so a getter that leaves its
  // outputs unwritten cannot pass.
  double low = 0, high = 0, value = 0, horz = 1, vert = 1;
  bool valid = true;
  file.GetBandpass(low, high);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 5);
  file.GetRange(value, valid);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(valid);
  valid = true;
  file.GetFOV(horz, vert, valid);
  EXPECT_EQ(horz, 0);
  EXPECT_EQ(vert, 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(file.spectralResponseStatus, 1);
  EXPECT_EQ(file.modtranStatus, 1);
  EXPECT_FALSE(file.HasCoefficients());
  EXPECT_TRUE(file.lookupUpdates);
  // Destroy does not lead back to the state of a new file: the revision becomes 0, not 7.
  file.Destroy();
  EXPECT_EQ(file.revision, 0);
}

TEST(KeloFileModel, IsKeloFileRestoresThePosition) {
  struct Case {
    std::string bytes;
    bool kelo;
  };
  // The explicit length keeps the zero bytes. Built from the bare literals, word0 would be empty
  // and word1 one byte long.
  const std::string word0("\0\0", 2), word1("\1\0", 2);
  // KELO counts at offset 4, whatever the four bytes before it, and needs two more bytes behind
  // it: 0 0 is accepted, 1 0 is not, and a file that ends after KELO is refused too. The text form
  // needs more than the five characters of <kelo.
  for (const Case& c : {Case{"<kelo revision=\"8\">", true}, Case{"abcdKELO" + word0, true},
                        Case{"____KELO" + word1, false}, Case{"____KELO", false}, Case{"<kelo", false},
                        Case{"<?xml version", false}}) {
    CMemFile mem;
    // Two filler bytes move the content to offset 2. IsKeloFile must therefore read from the
    // current position and return to it, not to the start.
    mem.Write("zz", 2);
    mem.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    mem.SetPosition(2);
    EXPECT_EQ(CKeloFile::IsKeloFile(&mem), c.kelo) << c.bytes;
    EXPECT_EQ(mem.GetPosition(), 2);
  }
  EXPECT_FALSE(CKeloFile::IsKeloFile(static_cast<IFile*>(nullptr)));

  const std::string path = ::testing::TempDir() + "kelo_model_is_kelo.bin";
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the path is examined.
  std::ofstream(path, std::ios::binary) << "____KELO" << '\0' << '\0';
  EXPECT_TRUE(CKeloFile::IsKeloFile(fileSystem(), path));
  std::remove(path.c_str());
  EXPECT_FALSE(CKeloFile::IsKeloFile(fileSystem(), path));
}

TEST(KeloFileModel, ReservedTagNames) {
  // Matching ignores case and allows an index suffix such as _0 or _3. TPFact_4 in the list below
  // is past the range, TPFact_ lacks its digit and Coeff12 has one too many.
  for (const char* name : {"tpfact", "TPFact_3", "Coeff2", "coeff1_3", "TempCoeff0_2", "sltrng", "TEMPPOLYORDER_0"}) {
    EXPECT_TRUE(CKeloFile::IsReservedTagName(name)) << name;
  }
  for (const char* name : {"TPFact_4", "Coeff12", "BPFile", "TPFact_", "Coeff", ""}) {
    EXPECT_FALSE(CKeloFile::IsReservedTagName(name)) << name;
  }
}

TEST(KeloFileModel, BadPageIndexFailsWithoutChanges) {
  CKeloFile file;
  file.AddPage();
  file.AddPage();
  // A failing getter still writes its output: the order drops from 9 to 0 and the list is emptied.
  // A caller that ignores the false does not keep its earlier value.
  int order = 9;
  EXPECT_FALSE(file.GetPolyOrder(5, order));
  EXPECT_EQ(order, 0);
  order = 9;
  EXPECT_FALSE(file.GetTempPolyOrder(-1, order));
  EXPECT_EQ(order, 0);
  std::vector<double> out{1};
  EXPECT_FALSE(file.GetCoefficients(2, out));
  EXPECT_TRUE(out.empty());
  // -1 means there is no such page; a page whose table is not built gives 0 instead.
  EXPECT_EQ(file.GetLookupSize(2), -1);
  EXPECT_FALSE(file.SetTPFact(-1, 2, true));
  EXPECT_FALSE(file.SetTag(2, "a", "b"));
  EXPECT_FALSE(file.SetBackgroundValue(7, 1));
  EXPECT_EQ(file.page(2), nullptr);
  // The first index picks the source page and must exist, so 2 fails with two pages. The second is
  // the slot to fill and may lie past the end, but not without limit: the import test below fills
  // slot 5, while 8 and -1 are refused here.
  EXPECT_FALSE(file.ImportPreset(file, 2, 0));
  EXPECT_FALSE(file.ImportPreset(file, 0, 8));
  EXPECT_FALSE(file.ImportPreset(file, 0, -1));
}

TEST(KeloFileModel, EffectiveCoefficients) {
  CKeloFile file;
  file.SetSpectralResponseTophat(3, 5, 0.001);
  const auto page = file.AddPage();
  // setPolyOrder limits the order to one less than the number of points, so five points leave
  // order 3 alone, which gives 4 coefficients.
  for (double t : {10.0, 20.0, 40.0, 60.0, 80.0}) page->AddPoint(t, 1, 100 + 30 * t, true);
  page->setPolyOrder(3);
  std::vector<double> out;
  ASSERT_TRUE(file.GetCoefficients(0, out));
  EXPECT_EQ(out.size(), 4u);
  const double line[] = {0.5, 0.25};
  ASSERT_TRUE(file.SetOverrideCoefficients(0, -1, line, true));
  int order = 0;
  // While the override is valid, GetPolyOrder and GetCoefficients answer from it. The fit is kept
  // beside it, and GetCalcPolyOrder still reports order 3.
  ASSERT_TRUE(file.GetPolyOrder(0, order));
  EXPECT_EQ(order, -1);
  ASSERT_TRUE(file.GetCoefficients(0, out));
  EXPECT_EQ(out, (std::vector<double>{0.5, 0.25}));
  ASSERT_TRUE(file.GetCalcPolyOrder(0, order));
  EXPECT_EQ(order, 3);
  bool valid = false;
  ASSERT_TRUE(file.GetOverrideCoefficients(0, order, out, valid));
  EXPECT_TRUE(valid);
  EXPECT_EQ(order, -1);
  EXPECT_TRUE(file.HasCoefficients());

  // The comparison is with the fitted set, not with the override in force. Both the order and the
  // length must match: order 2 fails, and so do the first 3 of the 4 coefficients.
  EXPECT_TRUE(file.EqualCoefficients(0, 3, page->coeffs));
  EXPECT_FALSE(file.EqualCoefficients(0, 2, page->coeffs));
  EXPECT_FALSE(file.EqualCoefficients(0, 3, std::span<const double>(page->coeffs).first(3)));
}

TEST(KeloFileModel, PointerGettersCopyOnlyWhatTheOrderHolds) {
  // A list longer than its order (as a damaged file may give) must not overrun an array
  // sized by the order; a shorter one is padded with zeros.
  CKeloFile file;
  const auto page = file.AddPage();
  page->overrideCoeffsValid = true;
  // Order 1 stands for 2 coefficients, so two of the 50 sevens are copied. Order 3 of the
  // temperature list stands for 4, so its single 1.0 is followed by three zeros.
  page->overrideOrder = 1;
  page->overrideCoeffs.assign(50, 7.0);
  page->overrideTempCoeffsValid = true;
  page->overrideTempOrder = 3;
  page->overrideTempCoeffs = {1.0};
  // Filled with -1 so that a slot left unwritten is not mistaken for zero padding.
  std::vector<double> two(2, -1), four(4, -1);
  ASSERT_TRUE(file.GetCoefficients(0, two.data()));
  EXPECT_EQ(two, (std::vector<double>{7, 7}));
  ASSERT_TRUE(file.GetOverrideCoefficients(0, two.data()));
  ASSERT_TRUE(file.GetTempCoefficients(0, four.data()));
  EXPECT_EQ(four, (std::vector<double>{1, 0, 0, 0}));
  ASSERT_TRUE(file.GetCalcCoefficients(0, two.data()));  // fitted list still empty
  EXPECT_EQ(two, (std::vector<double>{0, 0}));
}

TEST(KeloFileModel, LoadedOrdersAreClampedAndListsSized) {
  const std::string xml =
      "<kelo revision=\"8\"><calPages><calPage>"
      "<coeffs order=\"1000\" r2=\"0\">1,2,3</coeffs>"
      "<coeffsOverride order=\"-2\" valid=\"true\">5,6,7,8,9</coeffsOverride>"
      "<tempCoeffs order=\"0\" r2=\"0\"></tempCoeffs>"
      "<tempCoeffsOverride order=\"99\" valid=\"false\">1</tempCoeffsOverride>"
      "<lookup start=\"0\" end=\"1\" delta=\"1\" emissivity=\"1\">1,2|3,4|5</lookup>"
      "</calPage></calPages></kelo>";
  CMemFile mem;
  mem.Write(xml.data(), static_cast<uint32_t>(xml.size()));
  // Writing leaves the position at the end, so it has to go back before Load reads.
  mem.SeekToBegin();
  CKeloFile file;
  ASSERT_TRUE(file.Load(&mem, 0));
  ASSERT_EQ(file.pageCount(), 1u);
  const auto page = file.page(0);
  EXPECT_EQ(page->polyOrder, CKeloFile::MaxPolyOrder);
  // The clamped order of 4 needs five coefficients; the three in the text are kept and two zeros
  // follow.
  EXPECT_EQ(page->coeffs, (std::vector<double>{1, 2, 3, 0, 0}));
  // Order 0 is raised to 1, the lowest temperature order, and the empty list becomes two values.
  EXPECT_EQ(page->tempPolyOrder, 1);
  EXPECT_EQ(page->tempCoeffs.size(), 2u);
  // -2 is a valid order with two coefficients, so it is not clamped; 5 and 6 stay and 7, 8 and 9
  // are dropped.
  EXPECT_EQ(page->overrideCoeffs, (std::vector<double>{5, 6}));
  EXPECT_EQ(page->overrideTempOrder, CKeloFile::MaxTempPolyOrder);
  EXPECT_EQ(page->overrideTempCoeffs.size(), 7u);
  // The size follows the stored rows, not start, end and delta, which would describe two rows. The
  // incomplete last row counts as well.
  EXPECT_EQ(file.GetLookupSize(0), 3);
  std::vector<double> two(2);
  EXPECT_TRUE(file.GetCoefficients(0, two.data()));
  EXPECT_EQ(two, (std::vector<double>{5, 6}));
}

TEST(KeloFileModel, LookupAccess) {
  CKeloFile file;
  file.SetSpectralResponseTophat(3, 5, 0.01);
  file.AddPage();
  // On a page without a table GetLookup returns false and empties both lists.
  std::vector<double> r{1}, t{1};
  EXPECT_FALSE(file.GetLookup(0, r, t));
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(file.GetLookupSize(0), 0);
  // Adding a page does not build its table; UpdateLookup does. The pointer form of GetLookup takes
  // no length, so the caller must size both arrays from GetLookupSize first, here 101.
  file.page(0)->UpdateLookup();
  ASSERT_EQ(file.GetLookupSize(0), 101);
  std::vector<double> pr(101), pt(101);
  ASSERT_TRUE(file.GetLookup(0, pr.data(), pt.data()));
  ASSERT_TRUE(file.GetLookup(0, r, t));
  EXPECT_EQ(pr, r);
  EXPECT_EQ(pt, t);
}

TEST(KeloFileModel, TagsIgnoreCaseAndKeepOrder) {
  CKeloFile file;
  file.AddPage();
  EXPECT_TRUE(file.SetTag("Gain", "1"));
  EXPECT_TRUE(file.SetTag("Other", "x"));
  // GAIN finds the existing Gain: the value changes, while the first spelling and the place in the
  // list stay.
  EXPECT_TRUE(file.SetTag("GAIN", "2"));
  std::vector<SNameValuePair> tags;
  file.GetTags(tags);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].name, "Gain");
  EXPECT_EQ(tags[0].value, "2");
  std::string value;
  // Index -1 addresses the tags of the file itself.
  EXPECT_TRUE(file.GetTag(-1, "gain", value));
  EXPECT_EQ(value, "2");
  EXPECT_FALSE(file.GetTag(0, "gain", value));  // page tags are their own list
  EXPECT_TRUE(file.SetTag(0, "lens", "a"));
  EXPECT_FALSE(file.RemoveTag("missing"));
  EXPECT_TRUE(file.RemoveTag("GAIN"));
  file.GetTags(tags);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].name, "Other");
  EXPECT_TRUE(file.ClearTags(0));
  EXPECT_FALSE(file.GetTag(0, "lens", value));
}

TEST(KeloFileModel, BackgroundImages) {
  CKeloFile file;
  file.AddPage();
  auto first = AllocTypedBuffer(UInt16, 6);
  auto second = AllocTypedBuffer(UInt16, 6);
  for (uint32_t i = 0; i < 6; ++i) {
    first->uint16()[i] = static_cast<uint16_t>(i);
    second->uint16()[i] = static_cast<uint16_t>(100 + i);
  }
  ASSERT_TRUE(file.AddBackgroundFile(0, 3, 2, first));
  unsigned crc = 0;
  ASSERT_TRUE(file.GetBackgroundFileCRC(0, 3, 2, crc));
  // 3 x 2 pixels of 16 bits are 12 bytes, and the checksum runs over exactly those.
  EXPECT_EQ(crc, CalcBlockCRC32(first->uint8(), 12));
  // A page holds one image per size, so a second one of 3 x 2 replaces the first.
  ASSERT_TRUE(file.AddBackgroundFile(0, 3, 2, second));
  EXPECT_EQ(file.page(0)->backgroundFiles.size(), 1u);
  ASSERT_TRUE(file.GetBackgroundFileCRC(0, 3, 2, crc));
  EXPECT_EQ(crc, CalcBlockCRC32(second->uint8(), 12));
  std::vector<double> pixels;
  ASSERT_TRUE(file.GetBackgroundFile(0, 3, 2, pixels));
  EXPECT_EQ(pixels, (std::vector<double>{100, 101, 102, 103, 104, 105}));
  EXPECT_TRUE(file.HasBackgroundFile(0, 3, 2));
  // Width and height are matched in order: 3 x 2 is not found as 2 x 3.
  EXPECT_FALSE(file.HasBackgroundFile(0, 2, 3));
  EXPECT_FALSE(file.GetBackgroundFile(0, 2, 3, pixels));
  EXPECT_TRUE(file.RemoveBackgroundFile(0, 2, 3));  // none of that size: still true
  EXPECT_TRUE(file.RemoveBackgroundFile(0, 3, 2));
  EXPECT_FALSE(file.HasBackgroundFile(0));

  ASSERT_TRUE(file.SetBackgroundType(0, CKeloFile::BackgroundFile));
  ASSERT_TRUE(file.SetBackgroundValue(0, 42));
  double value = -1;
  // With the type set to an image the getter yields 0, but the stored 42 is not lost; it returns
  // when the type is switched back.
  ASSERT_TRUE(file.GetBackgroundValueEx(0, value));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(file.SetBackgroundType(0, CKeloFile::BackgroundValue));
  ASSERT_TRUE(file.GetBackgroundValueEx(0, value));
  EXPECT_EQ(value, 42);
}

TEST(KeloFileModel, BackgroundImagesThatCannotFillTheirSizeAreRefused) {
  CKeloFile file;
  file.AddPage();
  struct Case {
    EDataType type;
    uint32_t count;
  };
  // Adding succeeds for these three; the refusal comes on reading. Five values cannot fill 3 x 2 =
  // 6 pixels, and RGB24 and UInt64 are refused even with six elements.
  for (const Case c : {Case{UInt16, 5}, Case{RGB24, 6}, Case{UInt64, 6}}) {
    ASSERT_TRUE(file.AddBackgroundFile(0, 3, 2, AllocTypedBuffer(c.type, c.count)));
    std::vector<double> pixels{9};
    EXPECT_FALSE(file.GetBackgroundFile(0, 3, 2, pixels)) << c.type;
    // A failed read leaves the caller's pixels alone, unlike GetCoefficients and GetLookup, which
    // empty their lists.
    EXPECT_EQ(pixels, std::vector<double>{9});
  }
  // A null buffer is accepted as an entry, and its checksum is 0.
  ASSERT_TRUE(file.AddBackgroundFile(0, 3, 2, nullptr));
  unsigned crc = 1;
  EXPECT_TRUE(file.GetBackgroundFileCRC(0, 3, 2, crc));
  EXPECT_EQ(crc, 0u);
}

TEST(KeloFileModel, ImportPresetExtendsWithDefaultPages) {
  CKeloFile source;
  source.SetSpectralResponseTophat(3, 5, 0.01);
  const auto from = source.AddPage();
  from->AddPoint(20, 1, 1000, true);
  from->AddPoint(60, 1, 2000, true);
  from->SetLookup(0, 50, 1, 1);

  CKeloFile target;
  // The band differs from the source's, so radiances merely copied over would not match the
  // target's CalcRadiance.
  target.SetSpectralResponseTophat(8, 12, 0.01);
  target.AddPage();
  target.AddPage();
  // The target has two pages, so slots 2 to 4 are filled with default pages and the preset lands
  // in slot 5, giving six pages.
  ASSERT_TRUE(target.ImportPreset(source, 0, 5));
  ASSERT_EQ(target.pageCount(), 6u);
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(target.page(i)->pointCount(), 0u) << i;
  const auto page = target.page(5);
  EXPECT_EQ(page->owner, &target);
  ASSERT_EQ(page->pointCount(), 2u);
  // Recomputed with the target's own response.
  EXPECT_DOUBLE_EQ(page->point(0)->radiance, target.CalcRadiance(20, 1));
  ASSERT_EQ(page->lookupTemperature.size(), 51u);
  EXPECT_DOUBLE_EQ(page->lookupRadiance.back(), target.CalcRadiance(50, 1));
  // A preset of the same file.
  ASSERT_TRUE(target.ImportPreset(target, 5, 0));
  EXPECT_EQ(target.page(0)->pointCount(), 2u);
}

TEST(KeloFileModel, PageList) {
  CKeloFile file;
  const auto a = file.AddPage();
  const auto b = file.AddPage();
  const auto c = file.AddPage();
  EXPECT_EQ(file.indexOf(b), 1);
  file.RemovePage(b);
  // The shared pointer keeps the removed page alive, but it no longer has an index. Later pages
  // move down, c from 2 to 1, so an index kept across a removal points at another page.
  EXPECT_EQ(b->index(), -1);
  EXPECT_EQ(c->index(), 1);
  file.RemovePage(b);
  EXPECT_EQ(file.pageCount(), 2u);
  file.RemovePageAt(0);
  EXPECT_EQ(file.page(0), c);
  EXPECT_EQ(file.indexOf(a), -1);
  // A positive order n has n + 1 coefficients. The special orders -1 and -2 are lines with 2, and
  // 0 or anything below -2 has none.
  EXPECT_EQ(CKeloFile::GetNumCoeffsForOrder(3), 4);
  EXPECT_EQ(CKeloFile::GetNumCoeffsForOrder(-1), 2);
  EXPECT_EQ(CKeloFile::GetNumCoeffsForOrder(-2), 2);
  EXPECT_EQ(CKeloFile::GetNumCoeffsForOrder(0), 0);
  EXPECT_EQ(CKeloFile::GetNumCoeffsForOrder(-3), 0);
}

TEST(KeloFileModel, CameraWideSettings) {
  CKeloFile file;
  file.SetOverrideBandpass(7.5, 13, true);
  double low = 0, high = 0;
  file.GetBandpass(low, high);
  EXPECT_EQ(low, 7.5);
  file.GetCalcBandpass(low, high);
  EXPECT_EQ(low, 3);
  bool valid = false;
  EXPECT_TRUE(file.GetBandpassOverridden(valid));
  EXPECT_TRUE(valid);
  // The comparison uses the calculated band of 3 to 5, not the override, and has a tolerance: 1e-9
  // off still matches, 0.001 off does not.
  EXPECT_TRUE(file.EqualBandpass(3, 5 + 1e-9));
  EXPECT_FALSE(file.EqualBandpass(3, 5.001));
  file.SetFOV(24, 18, true);
  double h = 0, v = 0;
  file.GetFOV(h, v, valid);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(v, 18);
}

TEST(KeloFileModel, ParseValuesAndXY) {
  std::vector<double> values{5};
  ParseValues(" 1.5, 2 ,3e2 ", values);
  EXPECT_EQ(values, (std::vector<double>{1.5, 2, 300}));
  ParseValues("  ", values);
  EXPECT_TRUE(values.empty());
  // An empty field becomes 0 instead of vanishing, so the values after it keep their positions.
  ParseValues("1,,2", values);
  EXPECT_EQ(values, (std::vector<double>{1, 0, 2}));

  std::vector<double> x, y;
  ParseXY("\r\n1,2|\r\n3,4\r\n", x, y);
  EXPECT_EQ(x, (std::vector<double>{1, 3}));
  EXPECT_EQ(y, (std::vector<double>{2, 4}));
  x.clear();
  y.clear();
  // The row without a comma keeps its place but not its number: both lists get 0, and the 3 is
  // lost.
  ParseXY("1,2|3", x, y);
  EXPECT_EQ(x, (std::vector<double>{1, 0}));
  EXPECT_EQ(y, (std::vector<double>{2, 0}));
  // Both lists still hold two entries from the previous call, so empty text clears them.
  ParseXY("", x, y);
  EXPECT_TRUE(x.empty());
  EXPECT_TRUE(y.empty());
}

}  // namespace
}  // namespace zvk
