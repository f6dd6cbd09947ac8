// Still images as recordings: files made by ImageMagick and CharLS open with the right
// element type and pixels, radiometric JPEGs answer from their embedded recording, and
// damaged files are refused.

#include "zvk/files/ImageImagerFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "zvk/Jpeg.h"
#include "zvk/MemFile.h"
#include "zvk/RadiometricJpeg.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {
namespace {

using test::Convert;
using test::CScratchDir;
using test::EncodeJpegLs;
using test::Ramp16;

// The sides differ, so an image read with width and height swapped fails the size checks. Five RGB
// pixels make 15 bytes, not a multiple of four, so the BMP case also has padded rows to strip.
constexpr unsigned kW = 5;
constexpr unsigned kH = 3;

// Values wrap at 256: byte 14 is 241 and byte 15 is 258, stored as 2. The three channels of a
// pixel differ (the first is 3, 20, 37), so red and blue in the wrong order would show.
std::vector<uint8_t> RgbRamp(unsigned w, unsigned h) {
  std::vector<uint8_t> rgb(size_t{w} * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 17 + 3);
  return rgb;
}

// Reads frame `frame` into a packed buffer of the stream's type and size.
std::vector<uint8_t> ReadFrame(IImagerFileStream* stream, unsigned frame, bool* ok = nullptr) {
  // Rows are packed with no padding: five UInt16 pixels take 10 bytes, five RGB24 pixels 15. The
  // result can therefore be compared directly with a plain sample vector.
  const size_t rowBytes = size_t{stream->width()} * DataTypeWidth(stream->dataType());
  std::vector<uint8_t> pixels(rowBytes * stream->height());
  TypedImageView view{stream->dataType(), pixels.data(), stream->width(), stream->height(), 1, rowBytes,
                      rowBytes * stream->height()};
  // Starts at a value no image here uses, so a successful read that forgets to set the preset is
  // caught by the check below.
  uint8_t preset = 9;
  CReduceObjectArray records;
  const bool read = stream->GetFrame(view, frame, preset, records);
  // The pixels are returned even when the read fails, so a caller that expects a failure has to
  // pass `ok` and test it.
  if (ok != nullptr) *ok = read;
  // The preset is checked only after a successful read. EXPECT is used because ASSERT returns
  // without a value and cannot stand in a function that returns one.
  EXPECT_TRUE(!read || preset == 0);
  return pixels;
}

// Copies the samples in host byte order, the order in which GetFrame is expected to deliver them.
// On a little-endian host 0x0102 becomes the bytes 02 01.
std::vector<uint8_t> AsBytes(const std::vector<uint16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

TEST(ImageImagerFile, ConvertMadeImagesOpenWithTheirPixels) {
  CScratchDir dir;
  const std::vector<uint16_t> gray16 = Ramp16(kW, kH);
  const std::vector<uint8_t> rgb = RgbRamp(kW, kH);
  // The largest value is 14 * 13 = 182, so nothing wraps and all 15 samples differ.
  std::vector<uint8_t> gray8(kW * kH);
  for (size_t i = 0; i < gray8.size(); ++i) gray8[i] = static_cast<uint8_t>(i * 13);
  // Gray images of 8 bits are expected to open as RGB24, with the gray value repeated in the three
  // channels: 13 becomes 13, 13, 13.
  std::vector<uint8_t> gray8AsRgb;
  for (uint8_t v : gray8) gray8AsRgb.insert(gray8AsRgb.end(), {v, v, v});

  // `samples` only points into the vectors above, which must stay alive and unresized until the
  // loop ends, while `expected` owns its bytes.
  struct SCase {
    const char* name;
    const char* format;
    int depth;
    const void* samples;
    size_t bytes;
    const char* extra;
    EDataType type;
    EUnit unit;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"gray16.png", "gray", 16, gray16.data(), gray16.size() * 2, "", UInt16, COUNTS, AsBytes(gray16)},
      {"gray16.tif", "gray", 16, gray16.data(), gray16.size() * 2, "-compress none", UInt16, COUNTS,
       AsBytes(gray16)},
      {"gray8.png", "gray", 8, gray8.data(), gray8.size(), "", RGB24, RGB_24_BIT, gray8AsRgb},
      {"rgb.png", "rgb", 8, rgb.data(), rgb.size(), "", RGB24, RGB_24_BIT, rgb},
      {"rgb.bmp", "rgb", 8, rgb.data(), rgb.size(), "-type truecolor", RGB24, RGB_24_BIT, rgb},
      {"rgb.tif", "rgb", 8, rgb.data(), rgb.size(), "-compress lzw", RGB24, RGB_24_BIT, rgb},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    // Convert rewrites the same raw input file in the scratch folder for each case, so the cases
    // have to run one after the other.
    ASSERT_TRUE(Convert(dir, c.format, c.depth, kW, kH, c.samples, c.bytes, path, c.extra));
    ASSERT_TRUE(CImageImagerFile::CanOpen(fileSystem(), path, 0));
    // Opening through the factory rather than the class also proves that the format is registered
    // and chosen for these files. The name check below confirms which format answered.
    std::shared_ptr<IImagerFile> file = imagerFileFactory()->OpenImagerFile(fileSystem(), path, 0);
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->GetName(), "Image");
    // One image is one file, so an index past the first still gives the path.
    EXPECT_EQ(file->GetFilename(3), path);
    IImagerFileStream* stream = file->stream(0);
    EXPECT_EQ(stream->dataType(), c.type);
    EXPECT_EQ(stream->baseUnit(), c.unit);
    EXPECT_EQ(stream->width(), kW);
    EXPECT_EQ(stream->height(), kH);
    EXPECT_EQ(stream->numFrames(), 1u);
    EXPECT_EQ(ReadFrame(stream, 0), c.expected);
  }
}

TEST(ImageImagerFile, JpegDecodesAsRgbWithinItsLoss) {
  CScratchDir dir;
  // A single flat colour has no edges for the lossy coding to blur, which leaves only small
  // rounding errors. That is why a tolerance of 2 is enough below.
  std::vector<uint8_t> flat(8 * 8 * 3, 200);
  const std::string path = dir / "flat.jpg";
  ASSERT_TRUE(Convert(dir, "rgb", 8, 8, 8, flat.data(), flat.size(), path, "-quality 95"));
  CImageImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));
  EXPECT_EQ(file.dataType(), RGB24);
  EXPECT_EQ(file.baseUnit(), RGB_24_BIT);
  for (uint8_t v : ReadFrame(&file, 0)) EXPECT_NEAR(v, 200, 2);
}

TEST(ImageImagerFile, MultiPageTiffReadsPageNForFrameN) {
  CScratchDir dir;
  std::vector<std::string> pages;
  for (int p = 0; p < 3; ++p) {
    std::vector<uint16_t> samples = Ramp16(kW, kH);
    // The offset marks the page: the first sample, 258, becomes 1258 on page 1 and 2258 on page 2.
    // Sums past 65535 wrap here and in the expected values alike, because both use the same cast.
    for (uint16_t& s : samples) s = static_cast<uint16_t>(s + p * 1000);
    pages.push_back(dir / ("page" + std::to_string(p) + ".png"));
    ASSERT_TRUE(Convert(dir, "gray", 16, kW, kH, samples.data(), samples.size() * 2, pages.back()));
  }
  const std::string tiff = dir / "pages.tif";
  // The order of the names fixes the page order, on which the match of frame p with page p below
  // depends.
  const std::string command =
      "convert '" + pages[0] + "' '" + pages[1] + "' '" + pages[2] + "' -compress none '" + tiff + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  CImageImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), tiff, 0));
  EXPECT_EQ(file.numFrames(), 3u);
  EXPECT_EQ(file.dataType(), UInt16);
  for (unsigned p = 0; p < 3; ++p) {
    std::vector<uint16_t> expected = Ramp16(kW, kH);
    for (uint16_t& s : expected) s = static_cast<uint16_t>(s + p * 1000);
    EXPECT_EQ(ReadFrame(&file, p), AsBytes(expected)) << "page " << p;
  }
  // Frame 3 is the first one past the three pages. It must be refused, not answered with the last
  // page.
  bool ok = true;
  ReadFrame(&file, 3, &ok);
  EXPECT_FALSE(ok);
}

TEST(ImageImagerFile, JpegLsOf16BitsOpensAndOtherDepthsAreRefused) {
  const std::vector<uint16_t> samples = Ramp16(kW, kH);
  std::vector<uint8_t> jls = EncodeJpegLs(samples, kW, kH, 16);
  ASSERT_FALSE(jls.empty());
  auto memory = std::make_unique<CMemFile>();
  memory->Write(jls.data(), static_cast<uint32_t>(jls.size()));
  memory->Seek(0, 1);
  // Both probes only borrow the stream, so they have to run before it is moved into Open.
  EXPECT_TRUE(CImageImagerFile::IsJpegLS(memory.get()));
  EXPECT_TRUE(CImageImagerFile::CanOpenFile(memory.get(), 0));

  CImageImagerFile file;
  ASSERT_TRUE(file.Open(std::move(memory), 0));
  EXPECT_TRUE(file.GetFilename(0).empty());
  EXPECT_EQ(file.dataType(), UInt16);
  EXPECT_EQ(file.width(), kW);
  EXPECT_EQ(file.height(), kH);
  EXPECT_EQ(ReadFrame(&file, 0), AsBytes(samples));

  std::vector<uint16_t> twelve = samples;
  // Masking makes the samples fit 12 bits (0x1413 becomes 0x0413), so the encoder gets valid input
  // and the refusal below is due to the depth, not to a broken file.
  for (uint16_t& s : twelve) s &= 0x0FFF;
  jls = EncodeJpegLs(twelve, kW, kH, 12);
  ASSERT_FALSE(jls.empty());
  // Declared as a pointer to IFile on purpose. From a unique_ptr to CMemFile, the call would build
  // a temporary that takes ownership, and `refused` would be empty afterwards whatever Open did.
  std::unique_ptr<IFile> refused = std::make_unique<CMemFile>();
  refused->Write(jls.data(), static_cast<uint32_t>(jls.size()));
  CImageImagerFile other;
  EXPECT_FALSE(other.Open(std::move(refused), 0));
  EXPECT_TRUE(refused) << "a refused stream stays with the caller";
}

TEST(ImageImagerFile, FramesAndRecordsOfAPlainImage) {
  CScratchDir dir;
  const std::vector<uint16_t> samples = Ramp16(kW, kH);
  const std::string path = dir / "counts.png";
  ASSERT_TRUE(Convert(dir, "gray", 16, kW, kH, samples.data(), samples.size() * 2, path));
  CImageImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));

  std::vector<uint16_t> wide(kW * 2 * kH);
  std::vector<float> floats(kW * kH);
  uint8_t preset = 0;
  CReduceObjectArray records;
  // Wrong in its width only: type and height fit the image, and the 20-byte rows match ten 16-bit
  // samples. The refusal can then come from nothing but the width.
  TypedImageView wrongWidth{UInt16, wide.data(), kW * 2, kH, 1, kW * 4, 0};
  // Wrong in its type only: the size fits, and 20 bytes is the proper row of five floats.
  TypedImageView wrongType{Flt32, floats.data(), kW, kH, 1, kW * 4, 0};
  EXPECT_FALSE(file.GetFrame(wrongWidth, 0, preset, records));
  EXPECT_FALSE(file.GetFrame(wrongType, 0, preset, records));
  bool ok = true;
  ReadFrame(&file, 1, &ok);
  EXPECT_FALSE(ok);

  // A wider row stride leaves the padding alone.
  std::vector<uint16_t> strided(kW * 2 * kH, 0xABCD);
  // A row takes 20 bytes, or ten samples, of which the image fills the first five. Row 1 thus
  // starts at index 10, and its last pixel, index 14, is sample 9 of the packed image.
  TypedImageView view{UInt16, strided.data(), kW, kH, 1, kW * 4, 0};
  ASSERT_TRUE(file.GetFrame(view, 0, preset, records));
  EXPECT_EQ(strided[1], samples[1]);
  // Index 5 is the first padding sample of row 0, so it must still hold the fill value.
  EXPECT_EQ(strided[kW], 0xABCD);
  EXPECT_EQ(strided[kW * 2 + 4], samples[kW + 4]);
  auto frameInfo = records.GetFrameInfo(0, false);
  ASSERT_TRUE(frameInfo);
  EXPECT_TRUE(frameInfo->valid);
  EXPECT_EQ(frameInfo->frame, 0);

  // A fresh array, so the source info checked below must come from GetReduceObjects and cannot be
  // left over from the GetFrame calls.
  CReduceObjectArray described;
  ASSERT_TRUE(file.GetReduceObjects(described));
  auto info = described.GetSourceInfo(false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->camera, "Unknown Camera");
  EXPECT_EQ(info->adBits, 16);
  EXPECT_EQ(info->dataType, UInt16);
  EXPECT_EQ(info->imageWidth, kW);
  EXPECT_EQ(info->frameHeight, kH);
  // A plain image has exactly one preset, number 0, in line with the preset that ReadFrame
  // expects.
  EXPECT_TRUE(info->presets[0].available);
  EXPECT_FALSE(info->presets[1].available);
  EXPECT_EQ(file.GetNumAvailablePresets(), 1);
  EXPECT_FALSE(file.CanUpdateReduceObject(reduce::CSourceInfoReduceObject::typeID));

  // The view and frame number are those of the successful read above, so only the closed state can
  // make this read fail.
  file.Close();
  EXPECT_FALSE(file.GetFrame(view, 0, preset, records));
}

TEST(ImageImagerFile, SwitchOffRefusesPlainImages) {
  CScratchDir dir;
  const std::vector<uint8_t> rgb = RgbRamp(kW, kH);
  const std::string path = dir / "plain.png";
  ASSERT_TRUE(Convert(dir, "rgb", 8, kW, kH, rgb.data(), rgb.size(), path));
  // The switch is static and outlives this test, so it must be turned on again before the end.
  // Only EXPECT checks stand in between, because a failing ASSERT would return early and leave it
  // off for later tests.
  CImageImagerFile::setEnabled(false);
  EXPECT_FALSE(CImageImagerFile::CanOpen(fileSystem(), path, 0));
  CImageImagerFile file;
  EXPECT_FALSE(file.Open(fileSystem(), path, 0));
  CImageImagerFile::setEnabled(true);
  EXPECT_TRUE(CImageImagerFile::CanOpen(fileSystem(), path, 0));
}

// A JPEG carrying a 16-bit PNG as its payload stands in for the PNG's recording.
TEST(ImageImagerFile, RadiometricJpegAnswersFromItsEmbeddedRecording) {
  CScratchDir dir;
  constexpr unsigned kSide = 64;  // noise keeps the payload above the radiometric minimum
  std::vector<uint16_t> samples(kSide * kSide);
  uint32_t state = 12345;
  // Unsigned arithmetic wraps, and the shift keeps the upper 16 bits of the state, which fit a
  // sample exactly. The fixed seed gives the same image on each run.
  for (uint16_t& s : samples) s = static_cast<uint16_t>((state = state * 1103515245u + 12345u) >> 16);
  const std::string png = dir / "payload.png";
  ASSERT_TRUE(Convert(dir, "gray", 16, kSide, kSide, samples.data(), samples.size() * 2, png));
  CMemFile payload;
  const std::vector<uint8_t> pngBytes = test::ReadBytes(png);
  // The raw samples take 64 * 64 * 2 = 8192 bytes and noise hardly compresses, so the PNG stays
  // well above this limit. A smooth ramp could shrink below it.
  ASSERT_GT(pngBytes.size(), 3864u);
  payload.Write(pngBytes.data(), static_cast<uint32_t>(pngBytes.size()));
  payload.Seek(0, 1);

  // The visible picture is 16 x 8 RGB, unlike the 64 x 64 16-bit payload, so the type and size
  // checks below tell which of the two answered.
  std::vector<uint8_t> picture(16 * 8 * 3, 90);
  TypedImageView view{RGB24, picture.data(), 16, 8, 1, 48, 0};
  CMemFile jpeg;
  ASSERT_TRUE(SaveJPEG(view, &jpeg, &payload, CPropertyArray()));
  const std::string path = dir / "radiometric.jpg";
  test::WriteBytes(path, jpeg.data(), static_cast<size_t>(jpeg.GetSize()));

  // The switch covers plain images only: a JPEG with an embedded recording must be accepted even
  // while it is off.
  CImageImagerFile::setEnabled(false);
  EXPECT_TRUE(CImageImagerFile::CanOpen(fileSystem(), path, 0));
  CImageImagerFile::setEnabled(true);
  CImageImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));
  EXPECT_EQ(file.dataType(), UInt16);
  EXPECT_EQ(file.width(), kSide);
  EXPECT_EQ(file.baseUnit(), COUNTS);
  EXPECT_EQ(ReadFrame(&file, 0), AsBytes(samples));
}

// An embedded recording of the test's own: signature "EMBD", one 1 x 1 frame; each record
// update appends one byte "U" to its stream, so the rewritten JPEG shows what it carries.
class CEmbeddedRecording : public IImagerFile, public IImagerFileStream {
 public:
  static bool Register() {
    // The static local makes registration happen once per process; later calls return the first
    // result.
    static const bool ok = imagerFileFactory()->Register<CEmbeddedRecording>("EmbedTest", {nullptr, &CanOpenFile});
    return ok;
  }
  // Rewinds first, so the answer does not depend on where the caller left the stream. A stream
  // shorter than four bytes fails in ReadBytes and is refused.
  static bool CanOpenFile(IFile* file, unsigned) {
    char magic[4] = {};
    return file->Seek(0, 1) == 0 && file->ReadBytes(magic, 4) && std::memcmp(magic, "EMBD", 4) == 0;
  }
  const char* GetName() override { return "EmbedTest"; }
  std::string GetFilename(int) override { return {}; }
  bool Open(IFileSystem*, const std::string&, unsigned) override { return false; }
  // Ownership is taken only after the signature check, so a refused stream stays with the caller.
  // A null pointer is refused before it is used.
  bool Open(std::unique_ptr<IFile>&& file, unsigned) override {
    if (!file || !CanOpenFile(file.get(), 0)) return false;
    m_file = std::move(file);
    return true;
  }
  IFile* file() override { return m_file.get(); }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  void Close() override { m_file.reset(); }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool CanUpdateReduceObject(SGuid) override { return true; }
  // Seeks to the end and appends one byte without looking at the record, so the number of updates
  // can be read from the payload's length.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject>) override {
    return m_file->Seek(0, 3) >= 0 && m_file->WriteBytes("U", 1);
  }
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return 1; }
  unsigned height() override { return 1; }
  unsigned numFrames() override { return 1; }

 private:
  // Null before a successful Open and again after Close; UpdateReduceObject may be called only in
  // between.
  std::unique_ptr<IFile> m_file;
};

TEST(ImageImagerFile, RecordUpdateRewritesTheRadiometricJpeg) {
  // Has to come before the Open below, which can recognise the "EMBD" payload only once the format
  // is registered.
  ASSERT_TRUE(CEmbeddedRecording::Register());
  CScratchDir dir;
  // The size stays above the 3864 bytes checked in the previous test. The filler 0x5A differs from
  // 'U' (0x55), so the appended byte cannot be mistaken for it.
  std::vector<uint8_t> payloadBytes(4004, 0x5A);
  std::memcpy(payloadBytes.data(), "EMBD", 4);
  CMemFile payload;
  payload.Write(payloadBytes.data(), static_cast<uint32_t>(payloadBytes.size()));
  payload.Seek(0, 1);
  std::vector<uint8_t> picture(16 * 8 * 3, 90);
  TypedImageView view{RGB24, picture.data(), 16, 8, 1, 48, 0};
  CMemFile jpeg;
  ASSERT_TRUE(SaveJPEG(view, &jpeg, &payload, CPropertyArray()));
  const std::string path = dir / "embedded.jpg";
  test::WriteBytes(path, jpeg.data(), static_cast<size_t>(jpeg.GetSize()));

  auto record = std::make_shared<reduce::CSourceInfoReduceObject>();
  {
    // The inner scope destroys the file before the JPEG is read back from disk.
    CImageImagerFile file;
    ASSERT_TRUE(file.Open(fileSystem(), path, 0));
    EXPECT_EQ(file.width(), 1u) << "answers come from the embedded recording";
    EXPECT_TRUE(file.CanUpdateReduceObject(reduce::CSourceInfoReduceObject::typeID));
    ASSERT_TRUE(file.UpdateReduceObject(record));
  }
  CMemFile rewritten;
  ASSERT_TRUE(ExtractRadiometricJpeg(fileSystem(), path, &rewritten));
  // One update adds one byte to the 4004 of the payload, so the new byte sits at index 4004. Any
  // other size would mean a lost or repeated update.
  ASSERT_EQ(rewritten.GetSize(), 4005);
  EXPECT_EQ(rewritten.data()[4004], 'U');
  CImageImagerFile reopened;
  ASSERT_TRUE(reopened.Open(fileSystem(), path, 0)) << "still a radiometric JPEG";

  // From a stream that cannot be written, nothing is rewritten.
  std::unique_ptr<IFile> readOnly = fileSystem()->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  CImageImagerFile fromStream;
  ASSERT_TRUE(fromStream.Open(std::move(readOnly), 0));
  // The embedded recording itself always agrees to updates, so this refusal comes from
  // CImageImagerFile and the stream it cannot write.
  EXPECT_FALSE(fromStream.CanUpdateReduceObject(reduce::CSourceInfoReduceObject::typeID));
  EXPECT_FALSE(fromStream.UpdateReduceObject(record));
}

TEST(ImageImagerFile, CorruptFilesAreRefused) {
  CScratchDir dir;
  const std::vector<uint16_t> samples = Ramp16(16, 16);
  const std::string png = dir / "good.png";
  ASSERT_TRUE(Convert(dir, "gray", 16, 16, 16, samples.data(), samples.size() * 2, png));
  const std::vector<uint8_t> goodPng = test::ReadBytes(png);
  const std::vector<uint8_t> goodJls = EncodeJpegLs(samples, 16, 16, 16);
  ASSERT_FALSE(goodJls.empty());

  // IHDR width and height (big-endian at offsets 16 and 20) say 100000 x 100000.
  std::vector<uint8_t> hugePng = goodPng;
  // 100000 is 0x000186A0, written with its highest byte first. The fields start at 16 because the
  // signature takes 8 bytes and the chunk's length and type 4 each.
  for (int at : {16, 20}) {
    hugePng[at] = 0x00, hugePng[at + 1] = 0x01, hugePng[at + 2] = 0x86, hugePng[at + 3] = 0xA0;
  }
  // A JPEG-LS frame header (SOF55, 0xFFF7) claiming 65535 x 65535 samples.
  std::vector<uint8_t> hugeJls = goodJls;
  // Writing the bound as i + 8 keeps the last byte patched below inside the vector and avoids an
  // unsigned underflow on short data.
  for (size_t i = 0; i + 8 < hugeJls.size(); ++i) {
    if (hugeJls[i] == 0xFF && hugeJls[i + 1] == 0xF7) {
      // After the two marker bytes come two of length and one of precision, so the height is at i
      // + 5 and the width at i + 7, two bytes each.
      hugeJls[i + 5] = hugeJls[i + 6] = hugeJls[i + 7] = hugeJls[i + 8] = 0xFF;
      break;
    }
  }
  std::vector<uint8_t> wrongSignature = goodPng;
  wrongSignature[1] = 'Q';

  // The header case keeps 30 bytes, which ends inside the checksum of IHDR: that chunk runs from
  // byte 8 to byte 33.
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x89}},
      {"png truncated in its header", std::vector<uint8_t>(goodPng.begin(), goodPng.begin() + 30)},
      {"png truncated in its data", std::vector<uint8_t>(goodPng.begin(), goodPng.end() - 20)},
      {"png wrong signature", wrongSignature},
      {"png huge size", hugePng},
      {"jpeg-ls truncated", std::vector<uint8_t>(goodJls.begin(), goodJls.begin() + goodJls.size() / 2)},
      {"jpeg-ls huge size", hugeJls},
      {"zeros", std::vector<uint8_t>(4096, 0)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto memory = std::make_unique<CMemFile>();
    // The empty case writes nothing, since data() of an empty vector may be null.
    if (!c.bytes.empty()) memory->Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CImageImagerFile file;
    EXPECT_FALSE(file.Open(std::move(memory), 0));
    // A failed Open must leave the object without frames, so a caller that loops over numFrames
    // reads nothing.
    EXPECT_EQ(file.numFrames(), 0u);
  }
}

}  // namespace
}  // namespace zvk::file
