// Deep copies, extraction and merges of Kelo files, including copies into themselves.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

// A file of `pages` pages of three points each, told apart by `seed`.
CKeloFile MakeFile(int pages, double seed) {
  CKeloFile file;
  // The band moves with the seed, so bandpassLow tells which file the settings came from: seed 2
  // gives 5 to 7.
  file.SetSpectralResponseTophat(3 + seed, 5 + seed, 0.01);
  file.SetTag("Seed", std::to_string(seed));
  file.SetFOV(seed, 2 * seed, true);
  for (int p = 0; p < pages; ++p) {
    const auto page = file.AddPage();
    for (int i = 0; i < 3; ++i) page->AddPoint(10 + 20 * i + p, 1, 1000 * seed + 500 * i, true);
    // Seed plus page number identifies a page after a merge or extraction: page 1 of seed 2
    // carries 3.
    page->tpFact = seed + p;
    page->tags.emplace_back("Page", std::to_string(p));
  }
  return file;
}

double Seed(const CKeloFile& file) {
  std::string value;
  // -1 stands for a missing tag and cannot be mistaken for a file, since the seeds used here are 0
  // or more.
  return file.GetTag("Seed", value) ? std::stod(value) : -1;
}

TEST(KeloCopy, DeepCopyIsIndependent) {
  CKeloFile source = MakeFile(2, 1);
  source.SetModtranFlags(CKeloFile::ModtranTotalTrans);
  // The curve is written straight into the fields, so AdjustModtran must run before
  // adjustedTotalTrans, compared below, reflects it.
  source.totalTrans.wavelengths = {3, 5};
  source.totalTrans.values = {0.5, 0.5};
  source.AdjustModtran(false);
  const CKeloFile copy(source);
  // The revision is not that of a new file, which is 7; a copy starts at 0.
  EXPECT_EQ(copy.revision, 0);
  ASSERT_EQ(copy.pageCount(), 2u);
  for (size_t p = 0; p < 2; ++p) {
    ASSERT_EQ(copy.page(p)->pointCount(), 3u);
    // The links back must lead to the copy. If they still led to the source, an edit of a copied
    // point would refit the wrong page.
    EXPECT_EQ(copy.page(p)->point(0)->page(), copy.page(p));
    EXPECT_EQ(copy.page(p)->owner, &copy);
    EXPECT_NE(copy.page(p), source.page(p));
    EXPECT_EQ(copy.page(p)->coeffs, source.page(p)->coeffs);
  }
  EXPECT_EQ(Seed(copy), 1);
  EXPECT_EQ(copy.adjustedTotalTrans.values, source.adjustedTotalTrans.values);
  EXPECT_TRUE(copy.totTransEnabled);
  EXPECT_EQ(copy.adjustedResponse.wavelengths.size(), source.adjustedResponse.wavelengths.size());

  const double before = source.page(0)->point(0)->temperature;
  const std::vector<double> coeffs = source.page(0)->coeffs;
  // The copy is const, yet its points can be edited, because constness does not pass through the
  // shared pointers. The edit refits the copy's page; a shared point or page would show up in the
  // source's temperature or coefficients.
  copy.page(0)->point(0)->setTemperature(55, true);
  EXPECT_EQ(source.page(0)->point(0)->temperature, before);
  EXPECT_EQ(source.page(0)->coeffs, coeffs);
}

TEST(KeloCopy, CopyCarriesAdditionalResponses) {
  CKeloFile source = MakeFile(1, 1);
  const std::string path = ::testing::TempDir() + "kelo_copy_filter.txt";
  std::ofstream(path) << "3 0.5\n4 0.7\n5 0.9\n";
  // 0 means success here, as it does in the status checked below.
  ASSERT_EQ(source.AddAdditionalResponse(path, true), 0);
  // The file is gone before the copy is made, so the curves must come from the source's memory and
  // cannot be read again from the path.
  std::remove(path.c_str());
  CKeloFile copy;
  copy = source;
  ASSERT_EQ(copy.additionalResponseCount(), 1u);
  const auto& from = *source.additionalResponse(0);
  const auto& to = *copy.additionalResponse(0);
  EXPECT_NE(copy.additionalResponse(0), source.additionalResponse(0));
  EXPECT_EQ(to.file, path);
  EXPECT_TRUE(to.enabled);
  EXPECT_EQ(to.status, 0);
  EXPECT_EQ(to.response.values, from.response.values);
  EXPECT_EQ(to.adjusted.values, from.adjusted.values);
  EXPECT_DOUBLE_EQ(copy.CalcRadiance(50, 1), source.CalcRadiance(50, 1));
}

TEST(KeloCopy, CopyIntoItselfKeepsTheFile) {
  CKeloFile file = MakeFile(2, 3);
  const auto page0 = file.page(0);
  // A copy that first emptied its target would here empty its own source.
  file.CopyFrom(file);
  CKeloFile& alias = file;
  file = alias;
  ASSERT_EQ(file.pageCount(), 2u);
  // The same pointer as before shows that the pages were left in place, not rebuilt as equal ones.
  EXPECT_EQ(file.page(0), page0);
  EXPECT_EQ(file.page(0)->pointCount(), 3u);
  EXPECT_EQ(Seed(file), 3);
}

TEST(KeloCopy, ExtractOnePage) {
  const CKeloFile source = MakeFile(3, 2);
  CKeloFile target = MakeFile(1, 9);
  // Extract replaces the content of its argument: the target's own page and its seed of 9 are
  // gone, and file-wide settings come along with the page.
  ASSERT_TRUE(source.Extract(target, 1));
  ASSERT_EQ(target.pageCount(), 1u);
  EXPECT_EQ(target.page(0)->tpFact, 3);
  EXPECT_EQ(target.page(0)->tags[0].value, "1");
  EXPECT_EQ(target.page(0)->owner, &target);
  EXPECT_EQ(Seed(target), 2);
  EXPECT_EQ(target.bandpassLow, source.bandpassLow);

  CKeloFile untouched = MakeFile(1, 9);
  // The index has to be checked before the target is touched, since a refusal must leave it whole.
  // With three pages, 3 is the first bad index.
  EXPECT_FALSE(source.Extract(untouched, 3));
  EXPECT_FALSE(source.Extract(untouched, -1));
  EXPECT_EQ(Seed(untouched), 9);
  EXPECT_EQ(untouched.pageCount(), 1u);

  CKeloFile self = MakeFile(3, 4);
  // Source and target are one file, so page 2 must survive the replacement of the page list; its
  // mark is 4 + 2 = 6.
  ASSERT_TRUE(self.Extract(self, 2));
  ASSERT_EQ(self.pageCount(), 1u);
  EXPECT_EQ(self.page(0)->tpFact, 6);
}

TEST(KeloMerge, FourFilesWithBase) {
  CKeloFile f0 = MakeFile(1, 0), f1 = MakeFile(1, 1), f2 = MakeFile(1, 2), f3 = MakeFile(1, 3);
  CKeloFile merged;
  // Page i of the result comes from the i-th file, while the last argument picks the file whose
  // tags and band are taken. Base 2 gives a band starting at 3 + 2 = 5.
  ASSERT_TRUE(merged.Merge(f0, f1, f2, f3, 2));
  ASSERT_EQ(merged.pageCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(merged.page(i)->tpFact, static_cast<double>(i)) << i;
    EXPECT_EQ(merged.page(i)->owner, &merged);
  }
  EXPECT_EQ(Seed(merged), 2);
  EXPECT_EQ(merged.bandpassLow, 5);
  // A base outside 0 to 3 is not an error; it falls back to the first file, just as 0 selects it.
  for (int base : {7, -1, 0}) {
    ASSERT_TRUE(merged.Merge(f0, f1, f2, f3, base));
    EXPECT_EQ(Seed(merged), 0) << base;
  }
}

TEST(KeloMerge, EmptyFilesAndSurplusBasePages) {
  CKeloFile f0 = MakeFile(1, 0), f1 = MakeFile(0, 1), f2 = MakeFile(6, 2), f3 = MakeFile(1, 3);
  CKeloFile merged;
  ASSERT_TRUE(merged.Merge(f0, f1, f2, f3, 0));
  // One page per merged file: the five further pages of f2 are left out.
  ASSERT_EQ(merged.pageCount(), 4u);
  EXPECT_EQ(merged.page(1)->pointCount(), 0u);  // f1 has no page and the base only one
  // A default page also has the factor 1, the same as f1's seed, so it is the missing points above
  // that show the page is a default one.
  EXPECT_EQ(merged.page(1)->tpFact, 1.0);

  // The base's pages carry 2 to 7. Slot 1 keeps 2 + 1 = 3, slots 0, 2 and 3 are taken from their
  // files, and pages 4 and 5 are cut.
  ASSERT_TRUE(merged.Merge(f2, f1, f0, f3, 0));  // base with six pages
  ASSERT_EQ(merged.pageCount(), 4u);
  EXPECT_EQ(merged.page(0)->tpFact, 2);
  EXPECT_EQ(merged.page(1)->tpFact, 3);  // the base's own page 1 stays where f1 is empty
  EXPECT_EQ(merged.page(2)->tpFact, 0);
  EXPECT_EQ(merged.page(3)->tpFact, 3);
}

TEST(KeloMerge, IntoOneOfTheMergedFiles) {
  CKeloFile f0 = MakeFile(1, 0), f1 = MakeFile(1, 1), f2 = MakeFile(1, 2), f3 = MakeFile(1, 3);
  auto image = AllocTypedBuffer(UInt16, 4);
  ASSERT_TRUE(f1.AddBackgroundFile(0, 2, 2, image));
  // The target is also the second source and the base. Its old page 0 belongs in slot 1, but slot
  // 0 receives f0's page, so f1's page must be secured before anything is overwritten.
  ASSERT_TRUE(f1.Merge(f0, f1, f2, f3, 1));
  ASSERT_EQ(f1.pageCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f1.page(i)->tpFact, static_cast<double>(i)) << i;
    EXPECT_EQ(f1.page(i)->pointCount(), 3u);
    EXPECT_EQ(f1.page(i)->owner, &f1);
    EXPECT_EQ(f1.page(i)->point(0)->page(), f1.page(i));
  }
  EXPECT_EQ(Seed(f1), 1);
  // The image is shared, not duplicated: the moved page refers to the same buffer.
  EXPECT_EQ(f1.page(1)->backgroundFiles.at(0).data, image);
}

TEST(KeloMerge, EightFiles) {
  std::vector<CKeloFile> files;
  for (int i = 0; i < 8; ++i) files.push_back(MakeFile(1, i));
  CKeloFile merged;
  ASSERT_TRUE(merged.Merge(files[0], files[1], files[2], files[3], files[4], files[5], files[6], files[7], 7));
  ASSERT_EQ(merged.pageCount(), 8u);
  EXPECT_EQ(merged.page(7)->tpFact, 7);
  EXPECT_EQ(Seed(merged), 7);
  // The target again takes part, now as source and base 3, so its former page 0 must end up in
  // slot 3.
  ASSERT_TRUE(files[3].Merge(files[0], files[1], files[2], files[3], files[4], files[5], files[6], files[7], 3));
  EXPECT_EQ(files[3].pageCount(), 8u);
  EXPECT_EQ(files[3].page(3)->tpFact, 3);
}

}  // namespace
}  // namespace zvk
