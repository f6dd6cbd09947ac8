// Frames large enough to be read in several pieces and converted on several threads, of
// every stored type and offset convention, into views with and without row padding; each
// value checked against the header's arithmetic (value = BZERO + BSCALE x stored value)
// on the big-endian bytes. And the writer's conversion from padded views.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FITSTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/files/FITSImagerFile.h"

namespace zvk::file::test {
namespace {

// Checks frame conversion both ways against a small reference decoder kept independent of the
// reader. Expect builds one output element from big-endian stored bytes, using Stored and
// BigEndian. The reading test compares GetFrame's output with it, and the writing test decodes the
// written file with it and compares the result with the source view. Pixel data comes from a
// seeded generator, so a failure repeats with the same bytes.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  // A xorshift state of zero would stay zero for good; the constant keeps the small seeds used
  // here away from it.
  uint32_t x = 0x9E3779B9u ^ seed;
  for (auto& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(x >> 7);
  }
  return bytes;
}

// Builds the value from the most significant byte down, whatever the host's byte order: 0x12, 0x34
// gives 0x1234. A width above 8 would shift the first bytes out.
uint64_t BigEndian(const uint8_t* p, unsigned width) {
  uint64_t v = 0;
  for (unsigned k = 0; k < width; ++k) v = v << 8 | p[k];
  return v;
}

// The stored value at p as BITPIX says, as a double (exact for every stored type).
double Stored(const uint8_t* p, int bitpix) {
  const uint64_t v = BigEndian(p, static_cast<unsigned>(std::abs(bitpix) / 8));
  switch (bitpix) {
    case 8: return static_cast<double>(v);
    // The narrowing cast brings back the sign: bytes FF FE read as 65534 and become -2. BITPIX 8
    // above has no such cast, as FITS bytes are unsigned.
    case 16: return static_cast<int16_t>(v);
    case 32: return static_cast<int32_t>(v);
    case -32: {
      float f;
      const uint32_t bits = static_cast<uint32_t>(v);
      std::memcpy(&f, &bits, 4);
      return f;
    }
    // Reached for BITPIX -64; any other unlisted value would be taken for a double as well.
    default: {
      double d;
      std::memcpy(&d, &v, 8);
      return d;
    }
  }
}

// One element of the view's type from the stored bytes at p.
void Expect(const uint8_t* p, int bitpix, double bzero, double bscale, EDataType type, uint8_t* out) {
  const double value = Stored(p, bitpix) * bscale + bzero;
  switch (type) {
    case UInt8: *out = static_cast<uint8_t>(value); break;
    case Int8: *reinterpret_cast<int8_t*>(out) = static_cast<int8_t>(value); break;
    case Int16: { const int16_t v = static_cast<int16_t>(value); std::memcpy(out, &v, 2); break; }
    case UInt16: { const uint16_t v = static_cast<uint16_t>(value); std::memcpy(out, &v, 2); break; }
    case Int32: { const int32_t v = static_cast<int32_t>(value); std::memcpy(out, &v, 4); break; }
    case UInt32: { const uint32_t v = static_cast<uint32_t>(value); std::memcpy(out, &v, 4); break; }
    case Flt32: {
      // Floats stored as floats keep their bits (NaN payloads too); scaled values are
      // the arithmetic's result rounded to float.
      if (bitpix == -32 && bscale == 1 && bzero == 0) {
        const uint32_t bits = static_cast<uint32_t>(BigEndian(p, 4));
        std::memcpy(out, &bits, 4);
      } else {
        const float v = static_cast<float>(value);
        std::memcpy(out, &v, 4);
      }
      break;
    }
    // Copies the bits and ignores bzero and bscale, so this branch suits only unscaled BITPIX -64
    // data.
    case Flt64: { const uint64_t bits = BigEndian(p, 8); std::memcpy(out, &bits, 8); break; }
    default: break;
  }
}

// Each case builds a FITS file in memory and names the type the reader must choose. That choice
// depends on the scaling as well as on BITPIX: 16 with BZERO 32768 gives UInt16 when BSCALE is 1,
// but Flt32 when it is 2.
TEST(FITSFrames, LargeFramesOfEveryTypeMatchTheHeaderArithmetic) {
  const struct {
    int bitpix;
    const char* bzero;
    const char* bscale;
    uint32_t width, height;
    EDataType type;
  } cases[] = {
      {8, "0", "1", 1001, 40, UInt8},        {8, "-128", "1", 1001, 40, Int8},
      {16, "0", "1", 1001, 70, Int16},       {16, "32768", "1", 1280, 64, UInt16},
      {16, "32768", "1", 2048, 1100, UInt16},  // more than one read piece
      {32, "0", "1", 999, 33, Int32},        {32, "2147483648", "1", 999, 33, UInt32},
      {-32, "0", "1", 640, 40, Flt32},       {-64, "0", "1", 1024, 600, Flt64},
      {16, "32768", "2", 1001, 40, Flt32},   {8, "0", "0.5", 1001, 40, Flt32},
      {32, "-7.5", "0.25", 333, 70, Flt32},
  };
  // A second frame also checks the offset at which a later frame starts.
  constexpr uint32_t kFrames = 2;
  constexpr uint64_t kPadding = 24;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BITPIX " << c.bitpix << " BZERO " << c.bzero << " BSCALE " << c.bscale
                                      << " " << c.width << " x " << c.height);
    const unsigned stored = static_cast<unsigned>(std::abs(c.bitpix) / 8);
    const uint64_t frameBytes = uint64_t{c.width} * c.height * stored;
    const std::vector<uint8_t> data = RandomBytes(frameBytes * kFrames, c.width + c.height + stored);
    const std::string header =
        Header({Card("SIMPLE", "= T"), Card("BITPIX", "= " + std::to_string(c.bitpix)), Card("NAXIS", "= 3"),
                Card("NAXIS1", "= " + std::to_string(c.width)), Card("NAXIS2", "= " + std::to_string(c.height)),
                Card("NAXIS3", "= " + std::to_string(kFrames)), Card("BZERO", std::string("= ") + c.bzero),
                Card("BSCALE", std::string("= ") + c.bscale)});
    std::unique_ptr<IFile> stream = std::make_unique<CMemFile>();
    stream->Write(header.data(), static_cast<uint32_t>(header.size()));
    stream->Write(data.data(), static_cast<uint32_t>(data.size()));
    stream->SeekToBegin();
    CFITSFile file;
    ASSERT_TRUE(file.Open(stream));
    ASSERT_EQ(file.GetDaType(), c.type);
    const double bzero = std::stod(c.bzero), bscale = std::stod(c.bscale);
    const uint64_t outWidth = DataTypeWidth(c.type);
    const uint64_t rowBytes = c.width * outWidth;
    for (uint32_t f = 0; f < kFrames; ++f) {
      std::vector<uint8_t> expected(c.width * uint64_t{c.height} * outWidth);
      for (uint64_t i = 0; i < uint64_t{c.width} * c.height; ++i)
        Expect(data.data() + f * frameBytes + i * stored, c.bitpix, bzero, bscale, c.type, &expected[i * outWidth]);
      for (uint64_t padding : {uint64_t{0}, kPadding}) {
        SCOPED_TRACE(::testing::Message() << "frame " << f << " row padding " << padding);
        const uint64_t stride = rowBytes + padding;
        // The 0xEE fill marks the padding, so a conversion running past the end of a row shows up
        // in the check below.
        std::vector<uint8_t> pixels(stride * c.height, 0xEE);
        ASSERT_TRUE(file.GetFrame({c.type, pixels.data(), c.width, c.height, 1, stride, 0}, f));
        for (uint32_t y = 0; y < c.height; ++y) {
          // Bytes are compared, not values: random floats include NaNs, which never equal
          // themselves.
          ASSERT_EQ(std::memcmp(pixels.data() + y * stride, expected.data() + y * rowBytes, rowBytes), 0)
              << "row " << y;
          for (uint64_t b = rowBytes; b < stride; ++b) ASSERT_EQ(pixels[y * stride + b], 0xEE) << "row " << y;
        }
      }
    }
  }
}

// Writes one padded view per type, then reads the file as plain bytes, so that an error shared by
// this class's reader and writer can't cancel out.
TEST(FITSFrames, WriterConvertsPaddedViewsOfEveryWrittenType) {
  CScratchDir dir;
  constexpr uint32_t kWidth = 1001, kHeight = 40;
  // Six is no multiple of four, so Flt32 rows are 4010 bytes apart and every second one starts off
  // a 4-byte boundary relative to the first.
  constexpr uint64_t kPadding = 6;
  for (EDataType type : {UInt16, UInt8, Flt32}) {
    SCOPED_TRACE(type);
    const uint64_t rowBytes = kWidth * DataTypeWidth(type), stride = rowBytes + kPadding;
    // The padding is random too, so padding copied into the file would shift and spoil the rows
    // after it.
    std::vector<uint8_t> source = RandomBytes(stride * kHeight, static_cast<uint32_t>(type));
    // On a little-endian host byte 3 holds the sign and the upper exponent bits. The mask clears
    // the sign and the top exponent bit, leaving values from 0 to just under 2.
    if (type == Flt32) {
      // Finite values only, so that comparing values compares bits.
      for (uint64_t y = 0; y < kHeight; ++y)
        for (uint64_t x = 0; x < kWidth; ++x) source[y * stride + x * 4 + 3] &= 0x3F;
    }
    const std::string path = dir / ("padded" + std::to_string(type) + ".fts");
    {
      CFITSFile writer;
      ASSERT_TRUE(writer.Create(fileSystem(), path, kWidth, kHeight, type));
      ASSERT_TRUE(writer.PutFrame({type, source.data(), kWidth, kHeight, 1, stride, 0}));
      ASSERT_TRUE(writer.Close());
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A lower bound, because FITS fills data up to a multiple of 2880 bytes: the 80080 bytes of
    // UInt16 pixels take 80640. It also keeps the reads below inside the string.
    ASSERT_GE(bytes.size(), 2880 + rowBytes * kHeight);
    const int bitpix = type == UInt16 ? 16 : type == UInt8 ? 8 : -32;
    // FITS has no unsigned 16-bit type, so the offset carries it: 65535 is stored as 32767.
    const double bzero = type == UInt16 ? 32768 : 0;
    for (uint64_t y = 0; y < kHeight; ++y) {
      std::vector<uint8_t> row(rowBytes);
      for (uint64_t x = 0; x < kWidth; ++x) {
        // Pixels start after one 2880-byte header block and lie without row padding, so the index
        // uses kWidth and not the stride.
        const auto* stored = reinterpret_cast<const uint8_t*>(bytes.data()) + 2880 + (y * kWidth + x) * DataTypeWidth(type);
        Expect(stored, bitpix, bzero, 1, type, &row[x * DataTypeWidth(type)]);
      }
      ASSERT_EQ(std::memcmp(row.data(), source.data() + y * stride, rowBytes), 0) << "row " << y;
    }
  }
}

}  // namespace
}  // namespace zvk::file::test
