// FITS recordings both ways with astropy, the header rules, the writer's output, the
// creation score and the corrupt-input table.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "../../core/FsTestSupport.h"
#include "FITSTestSupport.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {
namespace {

// Runs the FITS reader and writer against pixel values computed from one shared formula, so no
// reference images are stored. The AstropyFiles suite reads recordings that a Python run wrote
// into a common scratch folder, and a writer test goes the other way, with Python and the reader
// checking the same file. The header tests assemble bytes by hand and hand them over from memory
// or disk. ReadAll and Expected list pixels in the same order, so a whole recording compares as
// two vectors. The three sizes here all differ, which exposes swapped axes.
constexpr uint32_t kW = 5, kH = 3, kN = 2;

// Reads every frame of `file` as doubles (float views for scaled files).
std::vector<double> ReadAll(IImagerFile& file) {
  IImagerFileStream* s = file.stream(0);
  std::vector<double> values;
  TypedImage image;
  // An image that cannot be allocated, like a frame that fails below, ends in an empty vector.
  // Expected is not empty for the sizes used here, so the comparison in the caller reports the
  // failure.
  if (!image.Allocate(s->dataType(), s->width(), s->height())) return values;
  CReduceObjectArray records;
  for (unsigned f = 0; f < s->numFrames(); ++f) {
    // Starts at a value other than 0, the only preset these files are expected to report.
    uint8_t preset = 9;
    if (!s->GetFrame(image.view(), f, preset, records)) return {};
    const TypedDataSpan span{image.type, image.data, image.width * image.height};
    // The image is reused for the next frame, so its pixels are copied out as doubles first. A
    // double holds every 32-bit integer and every float exactly, so callers can compare with plain
    // equality.
    for (size_t i = 0; i < span.size; ++i) values.push_back(span.getAt(i));
  }
  return values;
}

// Applies value = formula * scale + zero, as a FITS reader does with BSCALE and BZERO. For int16
// with scale 2 and zero 32768 the first pixel is -32768 * 2 + 32768 = -32768. The loops run x
// fastest, then y, then z, which is the order ReadAll delivers.
std::vector<double> Expected(const std::string& kind, double scale = 1, double zero = 0, uint32_t n = kN) {
  std::vector<double> v;
  for (uint32_t z = 0; z < n; ++z)
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) v.push_back(Formula(kind, x, y, z) * scale + zero);
  return v;
}

class AstropyFiles : public ::testing::Test {
 protected:
  // Python runs once for the whole suite and its files are shared, so the tests must only read
  // them. A nonzero exit status is a fatal failure here.
  static void SetUpTestSuite() {
    s_dir = new CScratchDir;
    ASSERT_EQ(RunAstropy("write " + s_dir->path()), 0);
  }
  static void TearDownTestSuite() { delete s_dir; }
  static std::shared_ptr<IImagerFile> Open(const std::string& name) {
    return imagerFileFactory()->OpenImagerFile(fileSystem(), *s_dir / name, 0);
  }
  // A pointer, so the folder is created in the suite's setup and not during static initialisation,
  // and is removed as soon as the suite ends.
  static CScratchDir* s_dir;
};
CScratchDir* AstropyFiles::s_dir = nullptr;

TEST_F(AstropyFiles, EverySupportedBitpixOpensWithItsPixels) {
  // FITS has no BITPIX of its own for int8, uint16 and uint32. They are stored as the type of
  // opposite sign with an offset in BZERO, and the reader must give back the intended type, not
  // the stored one.
  const struct {
    const char* kind;
    EDataType type;
  } cases[] = {{"uint8", UInt8}, {"int8", Int8},     {"int16", Int16},     {"uint16", UInt16},
               {"int32", Int32}, {"uint32", UInt32}, {"float32", Flt32}, {"float64", Flt64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto file = Open(std::string(c.kind) + ".fits");
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->GetName(), "FITS");
    EXPECT_EQ(file->stream(0)->dataType(), c.type);
    EXPECT_EQ(file->stream(0)->width(), kW);
    EXPECT_EQ(file->stream(0)->height(), kH);
    EXPECT_EQ(file->stream(0)->numFrames(), kN);
    EXPECT_EQ(ReadAll(*file), Expected(c.kind));
  }
}

TEST_F(AstropyFiles, ScaledDataIsFloatAndExtraHdusAreIgnored) {
  // Scale 2 with offset 32768 is not the plain unsigned convention, so the pixels come out as
  // floats. The results stay between -32768 and 36490, which a float holds exactly.
  auto scaled = Open("scaled16.fits");
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->stream(0)->dataType(), Flt32);
  EXPECT_EQ(ReadAll(*scaled), Expected("int16", 2, 32768));

  auto extra = Open("extra_hdus.fits");
  ASSERT_TRUE(extra);
  EXPECT_EQ(ReadAll(*extra), Expected("uint16"));

  // Without a third axis the file counts as a single frame, the one the formula gives for z = 0.
  auto flat = Open("two_axes.fits");
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->stream(0)->numFrames(), 1u);
  EXPECT_EQ(ReadAll(*flat), Expected("uint16", 1, 0, 1));
}

TEST_F(AstropyFiles, UnsupportedFilesAreRefusedWithALogLine) {
  // Each message is matched as a part of the output, so it must name the keyword and value that
  // caused the refusal.
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"bitpix64.fits", "BITPIX 64 is not supported"},
               {"table_only.fits", "NAXIS 0"},
               {"one_axis.fits", "NAXIS 1"},
               {"four_axes.fits", "NAXIS4 2 is not supported"}};
  // The log has to reach the console, since the check below reads captured standard output. The
  // switch is turned back afterwards because the logger is shared with the other tests.
  logger().setPrintConsole(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    // The reader is used directly instead of through the registry, so the refusal and its log line
    // are those of the FITS code.
    CFITSImagerFile file;
    EXPECT_FALSE(file.Open(fileSystem(), *s_dir / c.name, 0));
    // Fetching the output also ends the capture. Googletest allows one capture at a time, so each
    // pass must reach this line before the next begins.
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos);
  }
  logger().setPrintConsole(false);
}

TEST_F(AstropyFiles, StreamsOpenThroughTheRegistry) {
  std::ifstream in(*s_dir / "uint16.fits", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto stream = std::make_unique<CMemFile>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Writing leaves the position at the end, so the stream is rewound for the registry to see the
  // signature.
  stream->SeekToBegin();
  std::unique_ptr<IFile> owned = std::move(stream);
  auto file = imagerFileFactory()->OpenImagerFile(std::move(owned), 0);
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->GetName(), "FITS");
  EXPECT_EQ(ReadAll(*file), Expected("uint16"));
}

TEST_F(AstropyFiles, EachFrameCarriesItsOwnNumber) {
  auto file = Open("uint16.fits");
  ASSERT_TRUE(file);
  CReduceObjectArray records;
  uint8_t preset = 9;
  // Asks for the second frame without reading its pixels. The preset must change from 9 to 0,
  // which shows that the call sets it.
  ASSERT_TRUE(file->stream(0)->GetReduceObjectsForFrame(1, preset, records));
  EXPECT_EQ(preset, 0);
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 1u);
  // kN is the first index past the end, as frames count from 0.
  EXPECT_FALSE(file->stream(0)->GetReduceObjectsForFrame(kN, preset, records));
}

// ---- Writing -------------------------------------------------------------------------

CReduceObjectArray& Describe(CReduceObjectArray& records, EDataType type, uint32_t w, uint32_t h) {
  // Fills the source record of stream 0, from which the writer takes type and size, and returns
  // the same array so that the call can stand inside Create's argument list. The pixel type stays
  // pixelUInt16 even for the uint8 and float cases; dataType is what varies. Width and height are
  // narrowed to 16 bits, so larger sizes would wrap.
  auto info = records.GetSourceInfoForStream(0, true);
  info->dataType = type;
  info->pixelType = pixelUInt16;
  info->imageWidth = static_cast<uint16_t>(w);
  info->imageHeight = static_cast<uint16_t>(h);
  return records;
}

TEST(FITSWriter, AstropyReadsWhatWeWriteAndSoDoWe) {
  CScratchDir dir;
  const struct {
    const char* kind;
    EDataType type;
  } cases[] = {{"uint16", UInt16}, {"uint8", UInt8}, {"float32", Flt32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string path = dir / (std::string(c.kind) + ".fts");
    {
      // The block destroys the writer before Python and the second reader open the path.
      CReduceObjectArray records;
      CFITSImagerFile writer;
      ASSERT_TRUE(writer.Create(fileSystem(), path, Describe(records, c.type, kW, kH), 0));
      // Nothing appears at the path until the file is complete.
      EXPECT_FALSE(std::filesystem::exists(path));
      // Create is given no frame count, so the 3 expected further down comes from the number of
      // PutFrame calls.
      for (uint32_t z = 0; z < 3; ++z) {
        std::vector<uint8_t> frame = FormulaFrame(c.kind, c.type, kW, kH, z);
        // Rows lie back to back, so the row stride is width times element size: 10 bytes for
        // uint16, 5 for uint8 and 20 for float32.
        TypedImageView view{c.type, frame.data(), kW, kH, 1, kW * DataTypeWidth(c.type), 0};
        ASSERT_TRUE(writer.PutFrame(view, 0, records));
      }
      writer.Close();
    }
    // The sizes are spelled out as text: 5 by 3 pixels and 3 frames. They must follow kW, kH and
    // the loop above if those change.
    EXPECT_EQ(RunAstropy(std::string("check ") + path + " " + c.kind + " 5 3 3"), 0);
    CFITSImagerFile reader;
    ASSERT_TRUE(reader.Open(fileSystem(), path, 0));
    EXPECT_EQ(reader.numFrames(), 3u);
    EXPECT_EQ(ReadAll(reader), Expected(c.kind, 1, 0, 3));
  }
}

TEST(FITSWriter, CardsAreFixedFormat) {
  CScratchDir dir;
  CReduceObjectArray records;
  CFITSImagerFile writer;
  ASSERT_TRUE(writer.Create(fileSystem(), dir / "a.fts", Describe(records, UInt16, 2, 2), 0));
  // The file appears under its name only when complete, so it has to be closed before it is read
  // back. No frame was put, hence the 0 expected in NAXIS3.
  writer.Close();
  std::ifstream in(dir / "a.fts", std::ios::binary);
  std::string header(2880, '\0');
  in.read(header.data(), 2880);
  // Cards are 80 bytes long, so a card's offset is 80 times its index: 400 is card 5 and 1280 is
  // card 16. In the fixed format numbers and logicals end in column 30, which is why the first 30
  // characters are compared, blanks included.
  EXPECT_EQ(header.substr(0, 30), "SIMPLE  =                    T");
  EXPECT_EQ(header.substr(80, 30), "BITPIX  =                   16");
  EXPECT_EQ(header.substr(400, 30), "NAXIS3  =                    0");
  // FITS stores 16-bit data as signed, so unsigned pixels need this offset.
  EXPECT_EQ(header.substr(480, 30), "BZERO   =                32768");
  EXPECT_EQ(header.substr(560, 30), "BSCALE  =         1.000000E+00");
  EXPECT_EQ(header.substr(1120, 20), "CREATOR = 'Qvor'    ");
  EXPECT_EQ(header.substr(1280, 3), "END");
}

TEST(FITSWriter, RefusesWhatItCannotWrite) {
  CScratchDir dir;
  CFITSFile file;
  // Int32 can be read but not written. The same object is used for all three calls, so a refused
  // Create must leave it able to start a valid file.
  EXPECT_FALSE(file.Create(fileSystem(), dir / "x.fts", 4, 4, Int32));
  EXPECT_FALSE(file.Create(fileSystem(), dir / "x.fts", 0, 4, UInt16));
  ASSERT_TRUE(file.Create(fileSystem(), dir / "x.fts", 4, 4, UInt16));
  std::vector<uint16_t> wrongSize(15);
  // The view is consistent in itself, 5 by 3 with 10-byte rows, but does not match the 4 by 4
  // file. The next one has the right size and the wrong type. Neither may add to the frame count.
  EXPECT_FALSE(file.PutFrame({UInt16, wrongSize.data(), 5, 3, 1, 10, 0}));
  std::vector<float> wrongType(16);
  EXPECT_FALSE(file.PutFrame({Flt32, wrongType.data(), 4, 4, 1, 16, 0}));
  EXPECT_EQ(file.numFrames(), 0u);
}

using zvk::test::CFileSizeCap;

TEST(FITSWriter, ShortWritesFailAndLeaveNoFile) {
  CScratchDir dir;
  const std::string path = dir / "short.fts";
  // Frames larger than any stream buffer, so the write that crosses the cap is the frame's own.
  constexpr uint32_t kSide = 256;
  // 256 * 256 * 2 = 131072 bytes. The 64-bit factor comes first, so the product is not formed in
  // 32 bits.
  constexpr uint64_t kFrameBytes = uint64_t{kSide} * kSide * 2;
  std::vector<uint16_t> frame(size_t{kSide} * kSide, 7);
  const TypedImageView view{UInt16, frame.data(), kSide, kSide, 1, kSide * 2, 0};
  bool put[2] = {};
  // Starts as the opposite of what is expected, so only the result of Close can satisfy the check.
  bool closed = true;
  {
    CFITSFile writer;
    ASSERT_TRUE(writer.Create(fileSystem(), path, kSide, kSide, UInt16));
    // The cap is 2880 + 131072 + 65536 = 199488 bytes: header and first frame fit, and the second
    // frame stops halfway. It is set after Create and is lifted before the writer is destroyed, as
    // locals go in reverse order. The results are checked after the block, when no cap applies.
    CFileSizeCap cap(2880 + kFrameBytes + kFrameBytes / 2);
    ASSERT_TRUE(cap.active());
    put[0] = writer.PutFrame(view);
    put[1] = writer.PutFrame(view);
    closed = writer.Close();
  }
  EXPECT_TRUE(put[0]);
  EXPECT_FALSE(put[1]) << "half a frame written is a failure";
  EXPECT_FALSE(closed);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no staging file is left";
  logger().Clear();
}

TEST(FITSWriter, CreationScoreMatchesWhatCreateAccepts) {
  // A score of 10 means the writer offers to take the recording and 0 that it declines. One source
  // record too many, a type Create cannot store or the alternative flavour flag is enough for 0.
  const struct {
    EDataType type;
    unsigned flags;
    bool secondStream;
    int score;
  } cases[] = {{UInt16, 0, false, 10}, {UInt8, 0, false, 10}, {Flt32, 0, false, 10},
               {Int32, 0, false, 0},   {Flt64, 0, false, 0},  {UInt16, kCreateAltFlavour, false, 0},
               {UInt16, 0, true, 0}};
  for (const auto& c : cases) {
    CReduceObjectArray records;
    Describe(records, c.type, 4, 4);
    // Asking for the record of stream 1 with true adds it, which turns the description into one of
    // two streams.
    if (c.secondStream) records.GetSourceInfoForStream(1, true);
    EXPECT_EQ(CFITSImagerFile::CanCreate(records, c.flags), c.score) << c.type << " " << c.flags;
  }
  CReduceObjectArray none;
  EXPECT_EQ(CFITSImagerFile::CanCreate(none, 0), 0);
}

// ---- Header rules and corrupt input ---------------------------------------------------

std::string Frame16(uint32_t w, uint32_t h, uint32_t frames) { return std::string(size_t{w} * h * 2 * frames, '\x01'); }

TEST(FITSHeader, CorruptInputTable) {
  const std::string simple = Card("SIMPLE", "=                    T");
  const std::string bitpix = Card("BITPIX", "=                   16");
  // Values follow the equals sign directly instead of ending in column 30, so every table entry
  // also relies on free-format parsing.
  const auto axes = [](const char* n1, const char* n2, const char* n3) {
    return std::vector<std::string>{Card("NAXIS", "= 3"), Card("NAXIS1", std::string("= ") + n1),
                                     Card("NAXIS2", std::string("= ") + n2), Card("NAXIS3", std::string("= ") + n3)};
  };
  auto with = [&](std::vector<std::string> cards) {
    std::vector<std::string> all{simple, bitpix};
    all.insert(all.end(), cards.begin(), cards.end());
    return Header(all);
  };
  const std::string good = with(axes("4", "2", "2")) + Frame16(4, 2, 2);
  // The frame count is the smaller of what the header claims and what the data holds. A 4 by 2
  // frame takes 16 bytes, so 4000000000 claimed frames with 16 bytes give 1, and 17 bytes for two
  // frames also give 1. With no whole frame the file is refused. The truncated header still
  // contains its END card, at byte 480, but not the full 2880-byte block. Entries without a NAXIS
  // card that open show that this card is not required.
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
    // Checked only for entries that open.
    unsigned frames;
  } cases[] = {
      {"good", good, true, 2},
      {"empty", "", false, 0},
      {"truncated header", good.substr(0, 1000), false, 0},
      {"no END", std::string(good).replace(good.find("END "), 3, "XYZ").substr(0, 2880), false, 0},
      {"wrong signature", "SIMPLX" + good.substr(6), false, 0},
      {"SIMPLE F", Header({Card("SIMPLE", "= F"), bitpix, Card("NAXIS1", "= 1"), Card("NAXIS2", "= 1")}) + "xx", false, 0},
      {"no BITPIX", Header({simple, Card("NAXIS1", "= 1"), Card("NAXIS2", "= 1")}) + "xx", false, 0},
      {"BITPIX with comment", Header({simple, Card("BITPIX", "= 16 / bits per pixel"), Card("NAXIS1", "= 1"),
                                      Card("NAXIS2", "= 1")}) + "xx", true, 1},
      {"lower case keywords", Header({simple, Card("bitpix", "= 16"), Card("naxis1", "= 1"), Card("naxis2", "= 1")}) + "xx", true, 1},
      {"free format", Header({Card("SIMPLE", "=T"), Card("BITPIX", "=16"), Card("NAXIS1", "=1"), Card("NAXIS2", "=1")}) + "xx", true, 1},
      {"zero axis", with(axes("0", "2", "2")), false, 0},
      {"zero frames", with(axes("4", "2", "0")), false, 0},
      {"negative axis", with(axes("-4", "2", "1")) + Frame16(4, 2, 1), false, 0},
      {"huge width", with(axes("100000", "2", "1")), false, 0},
      {"huge frame count", with(axes("4", "2", "4000000000")) + Frame16(4, 2, 1), true, 1},
      {"huge frame", with(axes("65535", "65535", "1")), false, 0},
      {"data cut in a frame", with(axes("4", "2", "2")) + Frame16(4, 2, 1) + "x", true, 1},
      {"no data", with(axes("4", "2", "2")), false, 0},
      {"axis not a number", with(axes("four", "2", "1")) + Frame16(4, 2, 1), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<IFile> stream = std::make_unique<CMemFile>();
    stream->Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    stream->SeekToBegin();
    CFITSFile file;
    // Open takes the pointer by reference, which lets it keep the stream on success and leave it
    // in place on refusal.
    ASSERT_EQ(file.Open(stream), c.opens);
    if (!c.opens) {
      // A refused stream stays with the caller, rewound.
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->GetPosition(), 0);
      continue;
    }
    EXPECT_EQ(file.numFrames(), c.frames);
    TypedImage image;
    ASSERT_TRUE(image.Allocate(file.GetDaType(), file.width(), file.height()));
    // Every frame that is counted must also read, and the index just past the count must fail.
    for (unsigned f = 0; f < c.frames; ++f) EXPECT_TRUE(file.GetFrame(image.view(), f));
    EXPECT_FALSE(file.GetFrame(image.view(), c.frames));
  }
}

TEST(FITSHeader, OffsetConventionsAndScaling) {
  // Offsets of -128, 32768 and 2147483648 with scale 1 only switch the sign of the type. Other
  // pairs make the data scaled floats, unless they lie close to 0 and 1: 0.00005 with 1.00005
  // still counts as unscaled Int32.
  const struct {
    const char* bitpix;
    const char* bzero;
    const char* bscale;
    EDataType type;
    bool scaled;
  } cases[] = {{"8", "-128", "1", Int8, false},        {"16", "32768", "1.0", UInt16, false},
               {"16", "32768", "2", Flt32, true},       {"32", "2147483648", "1", UInt32, false},
               {"32", "0.00005", "1.00005", Int32, false}, {"8", "0", "0.5", Flt32, true},
               {"-32", "1", "1", Flt32, true},          {"-64", "0", "1", Flt64, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bitpix) + " " + c.bzero + " " + c.bscale);
    const std::string bytes = Header({Card("SIMPLE", "= T"), Card("BITPIX", std::string("= ") + c.bitpix),
                                      Card("NAXIS", "= 2"), Card("NAXIS1", "= 1"), Card("NAXIS2", "= 1"),
                                      Card("BZERO", std::string("= ") + c.bzero),
                                      Card("BSCALE", std::string("= ") + c.bscale)}) +
                              std::string(8, '\0');
    // The 8 zero bytes after the header cover one pixel of the widest type, BITPIX -64. Narrower
    // types leave some over, which must not matter.
    std::unique_ptr<IFile> stream = std::make_unique<CMemFile>();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->SeekToBegin();
    CFITSFile file;
    ASSERT_TRUE(file.Open(stream));
    EXPECT_EQ(file.GetDaType(), c.type);
    // For BITPIX -32 the type is Flt32 with or without scaling, so this flag alone shows that the
    // offset of 1 was noticed.
    EXPECT_EQ(file.scaled(), c.scaled);
  }
}

TEST(FITSHeader, AFileCutShortAfterOpeningFailsToRead) {
  CScratchDir dir;
  const std::string path = dir / "cut.fts";
  // Frames larger than any stream buffer, so the cut is seen by the read.
  WriteFile(path, Header({Card("SIMPLE", "= T"), Card("BITPIX", "= 16"), Card("NAXIS", "= 3"),
                          Card("NAXIS1", "= 8192"), Card("NAXIS2", "= 2"), Card("NAXIS3", "= 2")}) +
                      Frame16(8192, 2, 2));
  CFITSImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));
  // Cut behind the back of the open reader, which has already taken its frame count from the full
  // file. A frame is 8192 * 2 * 2 = 32768 bytes, so frame 0 stays whole and frame 1 keeps 4 bytes.
  std::filesystem::resize_file(path, 2880 + 32768 + 4);
  std::vector<int16_t> pixels(8192 * 2);
  CReduceObjectArray records;
  uint8_t preset = 0;
  TypedImageView view{Int16, pixels.data(), 8192, 2, 1, 16384, 0};
  EXPECT_TRUE(file.GetFrame(view, 0, preset, records));
  EXPECT_FALSE(file.GetFrame(view, 1, preset, records));
}

TEST(FITSHeader, DisabledFormatRecognisesNothing) {
  CScratchDir dir;
  WriteFile(dir / "a.fts", Header({Card("SIMPLE", "= T"), Card("BITPIX", "= 8"), Card("NAXIS1", "= 1"),
                                   Card("NAXIS2", "= 1")}) + "x");
  EXPECT_TRUE(CFITSImagerFile::CanOpen(fileSystem(), dir / "a.fts", 0));
  // The switch is static and acts on the whole process. The checks up to the line that turns it on
  // again are non-fatal, so a failure cannot leave the format disabled for later tests.
  CFITSImagerFile::setEnabled(false);
  EXPECT_FALSE(CFITSImagerFile::CanOpen(fileSystem(), dir / "a.fts", 0));
  CFITSImagerFile file;
  EXPECT_FALSE(file.Open(fileSystem(), dir / "a.fts", 0));
  CFITSImagerFile::setEnabled(true);
  EXPECT_TRUE(file.Open(fileSystem(), dir / "a.fts", 0));
}

TEST(FITSRecords, SourceInformationDescribesTheStream) {
  CScratchDir dir;
  // The 24 data bytes are exactly one frame: 3 * 2 pixels of 4 bytes.
  WriteFile(dir / "a.fts", Header({Card("SIMPLE", "= T"), Card("BITPIX", "= -32"), Card("NAXIS1", "= 3"),
                                   Card("NAXIS2", "= 2")}) + std::string(24, '\0'));
  CFITSImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), dir / "a.fts", 0));
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto info = records.GetSourceInfoForStream(0, false);
  ASSERT_TRUE(info);
  // BITPIX is -32 for floats, and the record holds the width without the sign.
  EXPECT_EQ(info->adBits, 32);
  EXPECT_EQ(info->dataType, Flt32);
  EXPECT_EQ(info->imageWidth, 3);
  EXPECT_EQ(info->frameHeight, 2);
  EXPECT_TRUE(info->presets[0].available);
  EXPECT_FALSE(info->presets[1].available);
  // The last argument is false, so the frame record must have been put there by GetReduceObjects
  // and is not made by this call.
  EXPECT_TRUE(records.GetFrameInfoForStream(0, 0, false));
}

}  // namespace
}  // namespace zvk::file::test
