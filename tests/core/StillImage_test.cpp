/*
 * Checks that still images survive being saved and loaded, through named files and through bare
 * memory streams. Saving picks the encoder from the file name and falls back to BMP, while loading
 * goes by the leading bytes, so a BMP named .gif still loads. The remaining tests follow a loader
 * option through to the pixels and make saves fail, to see that the earlier file stays. External
 * tools serve as independent witnesses: ImageMagick identifies the saved files and Pillow makes a
 * transparent PNG.
 */
#include "zvk/StillImage.h"

#include "ImageTestSupport.h"
#include "zvk/Bmp.h"
#include "zvk/File.h"
#include "zvk/Png.h"
#include "zvk/Tiff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::PatternImage;

// Each size test comes before the indexing it protects, so an empty file gives "?". Only the
// little-endian TIFF mark "II" is known here; a big-endian file would also give "?" and fail the
// comparison.
std::string Format(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return "BMP";
  if (bytes.size() >= 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') return "PNG";
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return "JPEG";
  if (bytes.size() >= 2 && bytes[0] == 'I' && bytes[1] == 'I') return "TIFF";
  return "?";
}

TEST(StillImage, TheExtensionPicksTheFormatAndEveryFileLoadsBack) {
  test::CTempDir dir;
  const TypedImage image = PatternImage(RGB24, 9, 6);
  // `format` is compared with the result of Format(), `identified` with the name ImageMagick
  // prints, which for these bitmaps is BMP3.
  struct SCase {
    const char* name;
    const char* format;
    const char* identified;
  } cases[] = {{"a.JPG", "JPEG", "JPEG"}, {"b.jpeg", "JPEG", "JPEG"}, {"c.Tiff", "TIFF", "TIFF"},
               {"d.tif", "TIFF", "TIFF"}, {"e.PNG", "PNG", "PNG"},    {"f.gif", "BMP", "BMP3"},
               {"g.bmp", "BMP", "BMP3"},  {"noext", "BMP", "BMP3"},   {"h.d/noext", "BMP", "BMP3"}};
  // Must exist before the loop, since a save into a missing folder fails.
  ASSERT_TRUE(fileSystem()->MakeDir(dir.file("h.d"), false));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(SaveBitmapFile(image.view(), fileSystem(), path));
    EXPECT_EQ(Format(test::ReadFileBytes(path)), c.format);
    // ImageMagick is told the format explicitly where the name carries none it knows.
    const std::string forced = std::string(c.identified == std::string("BMP3") ? "bmp:" : "") + path;
    EXPECT_EQ(test::Run(std::string(test::kIdentify) + " -format '%m %w %h' " + test::Quote(forced)).output,
              std::string(c.identified) + " 9 6");
    EXPECT_TRUE(IsImageFile(fileSystem(), path));
    TypedImage loaded;
    ASSERT_TRUE(LoadBitmapFile(fileSystem(), path, loaded));
    EXPECT_EQ(loaded.type, RGB24);
    EXPECT_EQ(loaded.width, 9u);
    EXPECT_EQ(loaded.height, 6u);
    // JPEG is lossy, so only its type and size are compared. The std::string makes this a
    // comparison of text, not of pointers.
    if (c.format != std::string("JPEG")) {
      EXPECT_TRUE(test::SamePixels(loaded.view(), image.view()));
    }
  }
}

TEST(StillImage, SignaturesDecideAndOtherStreamsAreLeftAlone) {
  const TypedImage image = PatternImage(RGB24, 4, 3);
  CMemFile bmp, png, tiff;
  ASSERT_TRUE(SaveBMP(image.view(), &bmp, {}));
  ASSERT_TRUE(SavePNG(image.view(), &png, {}));
  ASSERT_TRUE(SaveTIFF(image.view(), &tiff, {}));
  for (CMemFile* file : {&bmp, &png, &tiff}) {
    // Saving leaves the position behind the written bytes.
    file->SeekToBegin();
    EXPECT_TRUE(IsImageFile(file));
    // Probing must not consume the signature: the load below follows without another seek.
    EXPECT_EQ(file->GetPosition(), 0);
    TypedImage loaded;
    ASSERT_TRUE(LoadBitmapFile(file, loaded));
    EXPECT_TRUE(test::SamePixels(loaded.view(), image.view()));
  }
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        std::vector<uint8_t>(100, 0)}) {
    auto file = test::MemFileOf(bytes);
    EXPECT_FALSE(IsImageFile(file.get()));
    // A failed load must leave the caller's image alone; an unchanged buffer address shows that it
    // was not reallocated.
    TypedImage kept = PatternImage(RGB24, 2, 2);
    const void* data = kept.data;
    EXPECT_FALSE(LoadBitmapFile(file.get(), kept));
    EXPECT_EQ(kept.data, data);
  }
  EXPECT_FALSE(IsImageFile(nullptr));
  EXPECT_FALSE(IsImageFile(fileSystem(), "/nonexistent/a.png"));
  TypedImage none;
  EXPECT_FALSE(LoadBitmapFile(fileSystem(), "/nonexistent/a.png", none));
}

TEST(StillImage, OptionsReachThePngLoader) {
  test::CTempDir dir;
  const std::string path = dir.file("clear.png");
  const test::SCommandResult made = test::RunPython(
      "import sys\nfrom PIL import Image\nImage.new('RGBA', (3, 2), (10, 20, 30, 0)).save(sys.argv[1])",
      {path});
  ASSERT_EQ(made.status, 0) << made.output;
  CPropertyArray options;
  // The source pixels have alpha 0, so the background must replace their colour 10, 20, 30
  // completely.
  options["BackgroundColor"] = 0x00FF00;  // green
  TypedImage image;
  ASSERT_TRUE(LoadBitmapFile(fileSystem(), path, options, image));
  // Six pixels of three bytes, read as packed rows: i = 3 is byte 9, the start of the second row.
  for (uint64_t i = 0; i < 6; ++i) {
    const uint8_t* p = static_cast<uint8_t*>(image.data) + 3 * i;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 0);
  }
}

TEST(StillImage, AFileIsReplacedOnlyBySuccessfulSaves) {
  test::CTempDir dir;
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  const TypedImage rgb = PatternImage(RGB24, 4, 4);
  const TypedImage grey16 = PatternImage(UInt16, 4, 4);
  test::CForwardingFileSystem other;
  for (IFileSystem* fs : {static_cast<IFileSystem*>(fileSystem()), static_cast<IFileSystem*>(&other)}) {
    for (const char* name : {"x.png", "x.tif", "x.bmp", "x.jpg"}) {
      SCOPED_TRACE(std::string(name) + (fs == &other ? " (other file system)" : ""));
      const std::string path = dir.file(name);
      ASSERT_TRUE(test::WriteFileBytes(path, old));
      // `other` is shared by all passes, so its record is cleared to cover just the refused save.
      other.written.clear();
      EXPECT_FALSE(SaveBitmapFile(grey16.view(), fs, path));  // no saver takes uint16
      EXPECT_EQ(test::ReadFileBytes(path), old);
      EXPECT_TRUE(other.written.empty());
      ASSERT_TRUE(SaveBitmapFile(rgb.view(), fs, path));
      EXPECT_NE(test::ReadFileBytes(path), old);
      TypedImage loaded;
      EXPECT_TRUE(LoadBitmapFile(fs, path, loaded));
      // With the target gone, anything still listed in the folder was left by a save.
      fileSystem()->RemoveFile(path);
      EXPECT_TRUE(dir.entries().empty()) << "staged files left behind";
    }
  }
  EXPECT_FALSE(SaveBitmapFile(rgb.view(), fileSystem(), dir.file("missing/x.png")));
  EXPECT_FALSE(SaveBitmapFile(rgb.view(), nullptr, dir.file("x.png")));
}

}  // namespace
}  // namespace zvk
