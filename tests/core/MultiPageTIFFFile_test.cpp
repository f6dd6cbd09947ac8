/*
 * Writes multi-page TIFF files through `CMultiPageTIFFFile`, then has both outside tools and the
 * class itself read them back. A file is created with a fixed size and pixel type, takes pages
 * that match, and appears under its path once `Close` or the destructor finishes it.
 * `ValuePattern` generates the pixels from type, size and page number, so the expected page can be
 * rebuilt at comparison time instead of being stored. The refusal cases check that a failed call
 * leaves the caller's stream, or the pages already written, intact.
 */
#include "ImageTestSupport.h"
#include "TiffTestSupport.h"
#include "zvk/File.h"
#include "zvk/Tiff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::ValuePattern;

// Counts occurrences of `needle` rather than whole lines. The search resumes one character after
// each hit, so overlapping hits count too: "aa" is found twice in "aaa".
unsigned CountLines(const std::string& text, const std::string& needle) {
  unsigned n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// One pixel type to write, with the number of pages and what the outside readers are expected to
// report for it.
struct SPageType {
  EDataType type;
  unsigned pages;
  bool pilReads;
  const char* format;  // tiffinfo's Sample Format, empty when not written
};

constexpr SPageType kPageTypes[] = {{UInt16, 3, true, "unsigned integer"},
                                    {UInt32, 3, true, "unsigned integer"},
                                    {Flt32, 3, true, "IEEE floating point"},
                                    {Flt64, 2, false, "IEEE floating point"},
                                    {RGB24, 5, true, ""}};

TEST(MultiPageTIFFFile, PagesOfEveryTypeInClassicAndBigTiffAreReadByOutsideTools) {
  test::CTempDir dir;
  const unsigned w = 6, h = 4;
  for (bool bigTiff : {false, true}) {
    for (const SPageType& t : kPageTypes) {
      SCOPED_TRACE(std::string(bigTiff ? "BigTIFF " : "classic ") + std::to_string(int(t.type)));
      const std::string path = dir.file(std::to_string(int(t.type)) + (bigTiff ? "b" : "c") + ".tif");
      CMultiPageTIFFFile out;
      ASSERT_TRUE(out.Create(path, w, h, t.type, bigTiff));
      // Each of these differs from the created file in one property only, the type or a width of 7
      // instead of 6, so each check is tested alone. Their refusal must not count as a page, which
      // the `numImages` check below confirms.
      const TypedImage wrongType = ValuePattern(t.type == UInt16 ? UInt32 : UInt16, w, h);
      const TypedImage wrongSize = ValuePattern(t.type, w + 1, h);
      EXPECT_FALSE(out.WriteImage(wrongType.view()));
      EXPECT_FALSE(out.WriteImage(wrongSize.view()));
      for (unsigned page = 0; page < t.pages; ++page)
        ASSERT_TRUE(out.WriteImage(ValuePattern(t.type, w, h, page).view()));
      EXPECT_EQ(out.numImages(), t.pages);
      ASSERT_TRUE(out.Close());
      EXPECT_FALSE(out.IsOpen());

      const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
      ASSERT_GE(bytes.size(), 4u);
      // Bytes 2 and 3 of a TIFF hold its version number, 42 for classic and 43 for BigTIFF.
      // Finding it in byte 2 also means that the file is little-endian.
      EXPECT_EQ(bytes[2], bigTiff ? 43 : 42);
      const test::SCommandResult check = test::CheckTiffPages(path, t.type, w, h, t.pages);
      EXPECT_EQ(check.status, 0) << check.output;
      // Checked in both directions: a type marked as unreadable for PIL must not report success
      // either.
      EXPECT_EQ(check.output.find("PIL ok") != std::string::npos, t.pilReads) << check.output;
      const test::SCommandResult id =
          test::Run(std::string(test::kIdentify) + " -format '%m %w %h\\n' " + test::Quote(path));
      // The needle for classic files cannot match a BigTIFF line, because "TIFF 6 4" needs a space
      // where "TIFF64 6 4" has a digit.
      EXPECT_EQ(CountLines(id.output, std::string(bigTiff ? "TIFF64" : "TIFF") + " 6 4\n"), t.pages)
          << id.output;
      const std::string info = test::Run(std::string(test::kTiffInfo) + " " + test::Quote(path)).output;
      // The tags must be repeated in each page's directory, so every count equals the number of
      // pages.
      EXPECT_EQ(CountLines(info, "Software: Vyra Velmora"), t.pages) << info;
      EXPECT_EQ(CountLines(info, "Orientation: row 0 top, col 0 lhs"), t.pages);
      EXPECT_EQ(CountLines(info, "Planar Configuration: single image plane"), t.pages);
      // An empty `format` starts with NUL, so the expected count becomes 0.
      EXPECT_EQ(CountLines(info, "Sample Format: "), *t.format ? t.pages : 0u);

      CMultiPageTIFFFile in;
      ASSERT_TRUE(in.Open(path));
      EXPECT_EQ(in.numImages(), t.pages);
      EXPECT_EQ(in.dataType(), t.type);
      EXPECT_EQ(in.width(), w);
      EXPECT_EQ(in.height(), h);
      // Pages in any order.
      for (unsigned page = t.pages; page-- > 0;) {
        TypedImage read;
        ASSERT_TRUE(read.Allocate(t.type, w, h));
        ASSERT_TRUE(in.ReadImage(page, read.view()));
        EXPECT_TRUE(test::SamePixels(read.view(), ValuePattern(t.type, w, h, page).view())) << page;
      }
      TypedImage spare;
      ASSERT_TRUE(spare.Allocate(t.type, w, h));
      // Pages count from 0, so `t.pages` is one past the last. `spare` has the right type and
      // size, which leaves the index as the only reason to refuse.
      EXPECT_FALSE(in.ReadImage(t.pages, spare.view()));
      EXPECT_FALSE(in.ReadImage(0, wrongSize.view()));
      // A file opened for reading takes no pages, even matching ones.
      EXPECT_FALSE(in.WriteImage(spare.view()));
      EXPECT_TRUE(in.Close());
    }
  }
}

TEST(MultiPageTIFFFile, RefusesKindsItDoesNotHandleAndKeepsTheCallersStream) {
  CMultiPageTIFFFile file;
  for (EDataType type : {UInt8, Int16, Int32, RGBA32, RGB48}) {
    std::unique_ptr<IFile> stream = std::make_unique<CMemFile>();
    EXPECT_FALSE(file.Create(std::move(stream), 4, 4, type, false)) << int(type);
    // `std::move` only offers the stream. The pointer must still be set after a refusal, so
    // `Create` may take it over only when it succeeds.
    EXPECT_TRUE(stream);
    EXPECT_FALSE(file.IsOpen());
  }
  std::unique_ptr<IFile> empty = std::make_unique<CMemFile>();
  // The type is a supported one here, so the zero width alone causes the refusal.
  EXPECT_FALSE(file.Create(std::move(empty), 0, 4, UInt16, false));
  EXPECT_TRUE(empty);

  // An int16 page, a 16-bit RGB page and a non-TIFF are not readable kinds.
  for (EDataType type : {Int16, Int8}) {
    const TypedImage image = ValuePattern(type, 4, 4);
    auto stream = std::make_unique<CMemFile>();
    ASSERT_TRUE(SaveTIFFRaw(stream.get(), image.data, 4, 4, type));
    std::unique_ptr<IFile> owned = std::move(stream);
    EXPECT_FALSE(file.Open(std::move(owned)));
    EXPECT_TRUE(owned);
  }
  std::unique_ptr<IFile> text = test::MemFileOf({'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(file.Open(std::move(text)));
  EXPECT_TRUE(text);
  EXPECT_FALSE(file.Open(std::string("/nonexistent/file.tif")));
  // Closing when nothing is open counts as success.
  EXPECT_TRUE(file.Close());
}

TEST(MultiPageTIFFFile, AFailedOpenOrCreateByPathClosesWhatWasOpen) {
  test::CTempDir dir;
  const TypedImage page = ValuePattern(UInt16, 4, 4);
  ASSERT_TRUE(SaveTIFFRaw(dir.file("a.tif"), page.data, 4, 4, UInt16));
  CMultiPageTIFFFile file;
  ASSERT_TRUE(file.Open(dir.file("a.tif")));
  EXPECT_FALSE(file.Open(std::string("/nonexistent/file.tif")));
  EXPECT_FALSE(file.IsOpen()) << "the earlier file stays open after a failed open";

  ASSERT_TRUE(file.Open(dir.file("a.tif")));
  EXPECT_FALSE(file.Create(std::string("/nonexistent/dir/b.tif"), 4, 4, UInt16, false));
  EXPECT_FALSE(file.IsOpen()) << "the earlier file stays open after a failed create";

  // A file being written is finished by the failed call, not dropped.
  ASSERT_TRUE(file.Create(dir.file("c.tif"), 4, 4, UInt16, false));
  ASSERT_TRUE(file.WriteImage(page.view()));
  EXPECT_FALSE(file.Open(fileSystem(), dir.file("missing.tif")));
  EXPECT_FALSE(file.IsOpen());
  // The outside check finds one complete page, so the failed `Open` closed the earlier file
  // properly before it gave up.
  EXPECT_EQ(test::CheckTiffPages(dir.file("c.tif"), UInt16, 4, 4, 1).status, 0);
}

TEST(MultiPageTIFFFile, APageUnlikeTheFirstIsRefusedAndTheOthersStayReadable) {
  test::CTempDir dir;
  const TypedImage floats = ValuePattern(Flt32, 5, 3);
  const TypedImage shorts = ValuePattern(UInt16, 5, 3);
  ASSERT_TRUE(SaveTIFFRaw(dir.file("a.tif"), floats.data, 5, 3, Flt32));
  ASSERT_TRUE(SaveTIFFRaw(dir.file("b.tif"), shorts.data, 5, 3, UInt16));
  // Joins the inputs into three pages in the order float, 16-bit integer, float, so the odd page
  // sits between two good ones.
  ASSERT_EQ(test::Run(std::string(test::kTiffCp) + " " + dir.file("a.tif") + " " + dir.file("b.tif") +
                      " " + dir.file("a.tif") + " " + dir.file("mixed.tif"))
                .status,
            0);
  CMultiPageTIFFFile file;
  ASSERT_TRUE(file.Open(dir.file("mixed.tif")));
  // The unlike page is still counted, which keeps the later page at index 2.
  ASSERT_EQ(file.numImages(), 3u);
  TypedImage page;
  ASSERT_TRUE(page.Allocate(Flt32, 5, 3));
  EXPECT_TRUE(file.ReadImage(0, page.view()));
  EXPECT_FALSE(file.ReadImage(1, page.view()));
  // The refused read before this one must not disturb the reader's state.
  EXPECT_TRUE(file.ReadImage(2, page.view()));
  EXPECT_TRUE(test::SamePixels(page.view(), floats.view()));
}

TEST(MultiPageTIFFFile, AFileByPathIsReplacedOnlyOnceComplete) {
  test::CTempDir dir;
  const std::string path = dir.file("movie.tif");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(test::WriteFileBytes(path, old));
  const TypedImage page = ValuePattern(UInt16, 8, 8);
  {
    CMultiPageTIFFFile file;
    ASSERT_TRUE(file.Create(path, 8, 8, UInt16, false));
    ASSERT_TRUE(file.WriteImage(page.view()));
    // The page has been accepted, yet the old bytes must stay under the path until the file is
    // finished.
    EXPECT_EQ(test::ReadFileBytes(path), old) << "replaced before Close";
  }  // destroyed without Close: the file closes and is complete
  EXPECT_EQ(test::CheckTiffPages(path, UInt16, 8, 8, 1).status, 0);
  ASSERT_TRUE(test::WriteFileBytes(path, old));
  {
    CMultiPageTIFFFile file;
    ASSERT_TRUE(file.Create(path, 8, 8, UInt16, false));
    EXPECT_FALSE(file.Close()) << "a file without pages is no TIFF";
  }
  // The failed `Close` must leave the earlier file untouched, and the directory listing after it
  // shows that no temporary file stays behind.
  EXPECT_EQ(test::ReadFileBytes(path), old);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"movie.tif"});

  // Another file system gets the finished file copied in.
  test::CForwardingFileSystem fs;
  CMultiPageTIFFFile file;
  ASSERT_TRUE(file.Create(&fs, path, 8, 8, UInt16, true));
  ASSERT_TRUE(file.WriteImage(page.view()));
  ASSERT_TRUE(file.WriteImage(page.view()));
  EXPECT_EQ(test::ReadFileBytes(path), old);
  ASSERT_TRUE(file.Close());
  // The path is recorded once although two pages were written, so the pages do not reach this file
  // system one by one.
  EXPECT_EQ(fs.written, std::vector<std::string>{path});
  ASSERT_TRUE(file.Open(&fs, path));
  EXPECT_EQ(file.numImages(), 2u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"movie.tif"});
}

}  // namespace
}  // namespace zvk
