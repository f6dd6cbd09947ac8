// Background image files: the round trip of every element type, the corrections the
// header names (and which tables take part), the calibration members, and damaged files.

#include <gtest/gtest.h>

#include <cstring>

#include "forms_fixture.h"
#include "zvk/File.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/BackgroundFile.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NormFile.h"

namespace zvk {
namespace {

using test::CScratchDir;

// Fills the buffer byte by byte, whatever its element type, with i * 13 + seed modulo 256; seed 4
// gives 4, 17, 30. The pattern depends on nothing else, so a test can build the expected bytes
// again instead of keeping them.
std::shared_ptr<ITypedBuffer> Bytes(EDataType type, uint32_t count, uint8_t seed) {
  auto image = AllocTypedBuffer(type, count);
  auto* p = static_cast<uint8_t*>(image->data());
  for (uint32_t i = 0; i < count * DataTypeWidth(type); ++i) p[i] = static_cast<uint8_t>(i * 13 + seed);
  return image;
}

// Each tag in `tags` must bring its own line end, because DATA follows directly. The pixels are
// appended straight after the DATA line.
std::string Header(const std::string& tags) {
  return "HdSize auto\r\nKeyWrd IMG\r\n" + tags + "DATA\r\n";
}

TEST(BackgroundFile, EveryElementTypeRoundTrips) {
  CScratchDir dir;
  // Relies on the element types being numbered 0 to 13 without a gap; a new type needs a higher
  // bound here and a name in SCorrection::Image.
  for (uint32_t t = 0; t < 14; ++t) {
    const auto type = static_cast<EDataType>(t);
    auto image = Bytes(type, 5 * 3, static_cast<uint8_t>(t));
    const std::string path = dir.path() + "/t" + std::to_string(t) + ".bgimg";
    // Width and height differ, so a reader or writer that swaps them is noticed.
    ASSERT_TRUE(ExportBGFile(fileSystem(), path, 5, 3, image)) << t;
    unsigned short w = 0;
    unsigned short h = 0;
    std::shared_ptr<ITypedBuffer> back;
    ASSERT_TRUE(ImportBGFile(fileSystem(), path, w, h, back)) << t;
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    ASSERT_EQ(back->type(), type);
    ASSERT_EQ(back->size(), 15u);
    // Compares bytes and not values, since an arbitrary pattern may be a NaN in the float types,
    // which is unequal to itself.
    EXPECT_EQ(std::memcmp(back->data(), image->data(), 15 * DataTypeWidth(type)), 0) << t;
  }
  // An image that does not hold width x height elements is not written.
  EXPECT_FALSE(ExportBGFile(fileSystem(), dir.path() + "/bad.bgimg", 4, 4, Bytes(UInt16, 15, 0)));
  // The image has 15 elements where 4 x 4 needs 16. The refusal must also leave no file behind.
  EXPECT_FALSE(fileSystem()->FileExists(dir.path() + "/bad.bgimg"));
}

TEST(BackgroundFile, DamagedFiles) {
  CScratchDir dir;
  // Exactly the 8 bytes that 2 x 2 UInt16 pixels need; the "short data" case drops one and offers
  // 7.
  const std::string data4(4 * 2, '\x01');
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  };
  // The huge case asks for 65535 x 65535 = 4294836225 elements, which still fits in 32 bits. The
  // product does not wrap to something small, so the import has to fail on the data that is not
  // there.
  const Case cases[] = {
      {"case does not matter", "HdSize auto\r\nKeyWrd img\r\nxPixls 2\r\nyPixls 2\r\nDaType uint16\r\nDATA\r\n" + data4, true},
      {"zero width", Header("xPixls 0\r\nyPixls 2\r\nDaType UInt16\r\n"), true},
      {"unknown type", Header("xPixls 2\r\nyPixls 2\r\nDaType U16\r\n") + data4, false},
      {"not IMG", "HdSize auto\r\nKeyWrd POD\r\nxPixls 2\r\nyPixls 2\r\nDaType UInt16\r\nDATA\r\n" + data4, false},
      {"no yPixls", Header("xPixls 2\r\nDaType UInt16\r\n") + data4, false},
      {"short data", Header("xPixls 2\r\nyPixls 2\r\nDaType UInt16\r\n") + data4.substr(1), false},
      {"huge size, no data", Header("xPixls 65535\r\nyPixls 65535\r\nDaType Int8\r\n"), false},
      {"not SAF", "KeyWrd IMG\r\n", false},
  };
  for (const Case& c : cases) {
    unsigned short w = 0;
    unsigned short h = 0;
    std::shared_ptr<ITypedBuffer> image;
    EXPECT_EQ(ImportBGFile(fileSystem(), dir.Write("x.bgimg", c.bytes), w, h, image), c.ok) << c.what;
    if (c.ok) {
      // A zero width loads and must still give a buffer, here of 0 x 2 = 0 elements, as the
      // pointer is dereferenced. Widening w first keeps the product out of signed int.
      EXPECT_EQ(image->size(), uint32_t{w} * h) << c.what;
    } else {
      EXPECT_FALSE(image) << c.what;
    }
  }
}

// Writes the tables beside the image and reads it back corrected.
struct SCorrection {
  // The image and its tables share this folder because the header tags name the tables relative to
  // the image. A test writes the tables first and then calls Read.
  CScratchDir dir;
  // The name is fixed, so a second call replaces the earlier image. `pixels` must hold w * h
  // elements of `type`.
  std::string Image(EDataType type, uint16_t w, uint16_t h, const void* pixels, const std::string& tags) {
    const uint32_t bytes = uint32_t{w} * h * DataTypeWidth(type);
    // Indexed by the element type, so the order must follow EDataType. These are the words of the
    // file format and differ from the enumerators in places: the second entry, "Int8", is the
    // unsigned byte.
    static const char* const names[] = {"SInt8", "Int8", "Int16", "UInt16", "Int32", "UInt32", "Int64",
                                        "UInt64", "Flt32", "Flt64", "RGB24", "RGB48", "RGBA32", "RGBA64"};
    return dir.Write("img.bgimg", Header("xPixls " + std::to_string(w) + "\r\nyPixls " + std::to_string(h) +
                                          "\r\nDaType " + names[type] + "\r\n" + tags) +
                                       std::string(static_cast<const char*>(pixels), bytes));
  }
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
  // calling test runs on.
  void Gain(const std::string& name, uint16_t w, uint16_t h, float g) {
    std::vector<float> gains(size_t{w} * h, g);
    ASSERT_TRUE(CNormFile::SaveGainTable(fileSystem(), dir.path() + "/" + name, w, h, 0, gains.data()));
  }
  void Offset(const std::string& name, uint16_t w, uint16_t h, int16_t o) {
    std::vector<int16_t> offsets(size_t{w} * h, o);
    ASSERT_TRUE(CNormFile::SaveOffsetTable(fileSystem(), dir.path() + "/" + name, w, h, 0, offsets.data()));
  }
  // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value. After a
  // failed import the caller gets whatever the import left in the pointer.
  std::shared_ptr<ITypedBuffer> Read(const std::string& path) {
    unsigned short w = 0;
    unsigned short h = 0;
    std::shared_ptr<ITypedBuffer> image;
    EXPECT_TRUE(ImportBGFile(fileSystem(), path, w, h, image));
    return image;
  }
};

TEST(BackgroundFile, CorrectionsOfOnePixel) {
  struct Case {
    const char* what;
    EDataType type;
    double in;
    float gain;     // 0: no gain table
    int16_t offset;
    // Separate from `offset` because a table of zeros is a case of its own: the uint16 gain case
    // writes one.
    bool useOffset;
    double out;
  };
  // The gain multiplies first and the offset is added after it: the Flt32 case gives 3 * 0.5 + 1 =
  // 2.5, while the other order would give 2. Integer results round half away from zero (-1.5
  // becomes -2) and clip to the type's range (-200 becomes -128, 260 becomes 255).
  const Case cases[] = {
      {"uint16 offset clips at 0", UInt16, 10, 0, -20, true, 0},
      {"uint16 gain rounds half away", UInt16, 3, 0.5f, 0, true, 2},
      {"int8 gain clips", Int8, -100, 2, 0, false, -128},
      {"int16 negative half rounds away", Int16, -3, 0.5f, 0, false, -2},
      {"uint8 offset clips at 255", UInt8, 250, 0, 10, true, 255},
      {"int64 offset is exact", Int64, 9007199254740993.0, 0, 1, true, 9007199254740994.0},
      {"float keeps fractions", Flt32, 3, 0.5f, 1, true, 2.5},
      {"double", Flt64, 0.25, 4, -1, true, 0},
  };
  for (const Case& c : cases) {
    SCorrection fix;
    std::string tags;
    if (c.gain != 0) {
      fix.Gain("g.scg", 1, 1, c.gain);
      tags += "CGFile g.scg\r\n";
    }
    if (c.useOffset) {
      fix.Offset("o.sco", 1, 1, c.offset);
      tags += "COFile o.sco\r\n";
    }
    auto pixel = AllocTypedBuffer(c.type, 1);
    switch (c.type) {
      case Int8: *pixel->int8() = static_cast<int8_t>(c.in); break;
      case UInt8: *pixel->uint8() = static_cast<uint8_t>(c.in); break;
      case Int16: *pixel->int16() = static_cast<int16_t>(c.in); break;
      case UInt16: *pixel->uint16() = static_cast<uint16_t>(c.in); break;
      // 2^53 + 1 has no exact double, so c.in already holds a rounded value and the integer
      // literal is used instead.
      case Int64: *pixel->int64() = 9007199254740993LL; break;
      case Flt32: *pixel->flt32() = static_cast<float>(c.in); break;
      default: *pixel->flt64() = c.in; break;
    }
    auto image = fix.Read(fix.Image(c.type, 1, 1, pixel->data(), tags));
    ASSERT_TRUE(image) << c.what;
    double out = 0;
    switch (c.type) {
      case Int8: out = *image->int8(); break;
      case UInt8: out = *image->uint8(); break;
      case Int16: out = *image->int16(); break;
      case UInt16: out = *image->uint16(); break;
      // Compared as integers, because arithmetic in double would lose the added 1. Setting out to
      // c.out then lets the shared check below pass for this type.
      case Int64: EXPECT_EQ(*image->int64(), 9007199254740994LL) << c.what; out = c.out; break;
      case Flt32: out = *image->flt32(); break;
      default: out = *image->flt64(); break;
    }
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST(BackgroundFile, WhichTablesTakePart) {
  SCorrection fix;
  const uint16_t pixels[3] = {5, 6, 7};
  const uint8_t flags[3] = {1, 1, 1};
  // Each entry is the index of the replacement pixel, and the replacement works in place from the
  // left. Pixel 0 becomes 6 from pixel 1, and pixel 2 then copies pixel 0 and gets 6, not the
  // original 5.
  const uint32_t map[3] = {1, 1, 0};
  ASSERT_TRUE(CNormFile::SaveBadPixelTable(fileSystem(), fix.dir.path() + "/bp.sbp", 3, 1, 0, flags, map));
  auto image = fix.Read(fix.Image(UInt16, 3, 1, pixels, "BPFile bp.sbp\r\n"));
  EXPECT_EQ(std::vector<uint16_t>(image->uint16(), image->uint16() + 3), (std::vector<uint16_t>{6, 6, 6}));

  // A gain table of another size is skipped; the offset table still applies.
  fix.Gain("small.scg", 2, 1, 10);
  fix.Offset("o.sco", 3, 1, 1);
  image = fix.Read(fix.Image(UInt16, 3, 1, pixels, "CGFile small.scg\r\nCOFile o.sco\r\n"));
  // 5 + 1 = 6; had the 2 x 1 gain table taken part, the result would be 51.
  EXPECT_EQ(image->uint16()[0], 6);

  // The include file's name wins, joined to the image's folder.
  fix.Offset("inc.sco", 3, 1, 100);
  fix.dir.Write("side.inc", "HdSize auto\r\nCOFile inc.sco\r\nDATA\r\n");
  image = fix.Read(fix.Image(UInt16, 3, 1, pixels, "Include side.inc\r\nCOFile o.sco\r\n"));
  // 5 + 100 = 105 shows that only the include file's table was applied; the header's own would
  // give 6 and both together 106.
  EXPECT_EQ(image->uint16()[0], 105);

  // Colour images come back as read.
  const uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The table has the image's size, so a mismatch cannot be the reason it has no effect.
  fix.Offset("o3.sco", 3, 1, 50);
  image = fix.Read(fix.Image(RGB24, 3, 1, rgb, "COFile o3.sco\r\n"));
  EXPECT_EQ(std::memcmp(image->data(), rgb, 9), 0);

  // Names that leave the folder count as absent.
  CScratchDir outer;
  fileSystem()->MakeDir(outer.path() + "/in", false);
  // The table really exists at the place all three names lead to and fits the image. A pixel that
  // stays 5 instead of becoming 6 therefore means that the name was refused, not that the file was
  // missing.
  ASSERT_TRUE(fileSystem()->Move(fix.dir.path() + "/o.sco", outer.path() + "/o.sco"));
  for (const std::string& name : {std::string("../o.sco"), outer.path() + "/o.sco", std::string("x/../../o.sco")}) {
    const std::string path = outer.path() + "/in/img.bgimg";
    {
      CFile file;
      ASSERT_TRUE(file.Open(path, 0x28));
      const std::string bytes = Header("xPixls 3\r\nyPixls 1\r\nDaType UInt16\r\nCOFile " + name + "\r\n");
      file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      file.Write(pixels, 6);
    }
    image = fix.Read(path);
    EXPECT_EQ(image->uint16()[0], 5) << name;
  }
}

TEST(BackgroundFile, CalibrationMembers) {
  CScratchDir dir;
  CKeloFile cal;
  cal.AddPage();
  cal.AddBackgroundFile(0, 3, 2, Bytes(Int16, 6, 4));
  const std::string path = dir.path() + "/p.bgimg";
  // The size is part of what selects an image: the page holds 3 x 2, so asking for 3 x 3 finds
  // nothing and must not create the file.
  EXPECT_FALSE(cal.ExportBackgroundFile(0, 3, 3, fileSystem(), path));
  EXPECT_FALSE(fileSystem()->FileExists(path));
  // Page 1 does not exist, as only one page was added; the import into `other` below is refused
  // for the same reason.
  EXPECT_FALSE(cal.ExportBackgroundFile(1, 3, 2, fileSystem(), path));
  ASSERT_TRUE(cal.ExportBackgroundFile(0, 3, 2, fileSystem(), path));
  CKeloFile other;
  other.AddPage();
  EXPECT_FALSE(other.ImportBackgroundFile(1, fileSystem(), path));
  ASSERT_TRUE(other.ImportBackgroundFile(0, fileSystem(), path));
  std::shared_ptr<ITypedBuffer> image;
  // The import takes the size from the file's header, so the image is found under 3 x 2 although
  // `other` was never told it.
  ASSERT_TRUE(other.GetBackgroundFile(0, 3, 2, image));
  EXPECT_EQ(std::memcmp(image->data(), Bytes(Int16, 6, 4)->data(), 12), 0);
  EXPECT_FALSE(other.ImportBackgroundFile(0, fileSystem(), dir.path() + "/none.bgimg"));
}

}  // namespace
}  // namespace zvk
