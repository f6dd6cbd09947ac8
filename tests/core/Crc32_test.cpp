/*
 * Checks the CRC-32 routines against the published check value and against zlib, over memory
 * blocks, streams and files by path. It also covers CCalcCRC32File, a write-only sink that counts
 * and checksums what passes through it. The lookup table is shared by the whole process, so the
 * test that swaps the polynomial has to put the standard one back for the tests that follow.
 */
#include "zvk/Crc32.h"

#include "FsTestSupport.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace zvk {
namespace {

// Nine characters without a terminating zero, which would change the checksum.
const uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// The fixed seed makes the bytes the same on each run, so a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

uint32_t ZlibCrc(const std::vector<uint8_t>& bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32, StandardCheckValueInOneAndInSeveralBlocks) {
  EXPECT_EQ(CalcBlockCRC32(kDigits, 9), 0xCBF43926u);
  EXPECT_EQ(CalcBlockCRC32(kDigits, 0), 0u);
  uint32_t reg = InitCRC32();
  // reg is a running register, not yet a checksum: it is passed from block to block and becomes
  // one only in FiniCRC32.
  reg = CalcMultBlockCRC32(kDigits, 4, reg);
  reg = CalcMultBlockCRC32(kDigits + 4, 5, reg);
  EXPECT_EQ(FiniCRC32(reg), 0xCBF43926u);
}

TEST(Crc32, MatchesZlibOnRandomData) {
  for (size_t n : {1u, 7u, 255u, 4096u, 1000003u}) {
    const auto bytes = RandomBytes(n, static_cast<unsigned>(n));
    EXPECT_EQ(CalcBlockCRC32(bytes.data(), static_cast<uint32_t>(n)), ZlibCrc(bytes)) << n;
  }
}

TEST(Crc32, StreamChecksumCoversFromThePositionToTheEnd) {
  // More than one 512 KiB read block.
  const auto bytes = RandomBytes(0x80000 * 2 + 123, 42);
  // 1048699 bytes: two full read blocks and a rest of 123.
  CMemFile f;
  f.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  f.SeekToBegin();
  // A nonzero start shows that the old value does not enter the result.
  uint32_t crc = 1;
  ASSERT_TRUE(CalcCRC32(crc, &f));
  EXPECT_EQ(crc, ZlibCrc(bytes));

  f.SetPosition(100);
  ASSERT_TRUE(CalcCRC32(crc, &f));
  EXPECT_EQ(crc, ZlibCrc(std::vector<uint8_t>(bytes.begin() + 100, bytes.end())));
}

TEST(Crc32, FileChecksumByPath) {
  test::CScratchDir dir;
  const auto bytes = RandomBytes(300000, 7);
  test::WriteAll(dir / "data.bin", std::string(bytes.begin(), bytes.end()));
  uint32_t crc = 0;
  EXPECT_TRUE(CalcCRC32(crc, fileSystem(), dir / "data.bin"));
  EXPECT_EQ(crc, ZlibCrc(bytes));

  crc = 5;
  // A file that cannot be opened returns false and also sets the checksum to 0, replacing the 5.
  EXPECT_FALSE(CalcCRC32(crc, fileSystem(), dir / "missing.bin"));
  EXPECT_EQ(crc, 0u);
}

TEST(Crc32, RebuildsTheTableForAnotherPolynomialAndBack) {
  InitCRC32Table(0x1EDC6F41u);  // CRC-32C
  EXPECT_EQ(CalcBlockCRC32(kDigits, 9), 0xE3069283u);
  InitCRC32Table(0x04C11DB7u);
  EXPECT_EQ(CalcBlockCRC32(kDigits, 9), 0xCBF43926u);
}

TEST(CalcCRC32File, CountsAndChecksumsWhatIsWritten) {
  CCalcCRC32File sink;
  EXPECT_FALSE(sink.canRead());
  EXPECT_TRUE(sink.canWrite());
  EXPECT_EQ(sink.Write(kDigits, 9), 9u);
  EXPECT_EQ(sink.GetSize(), 9);
  EXPECT_EQ(sink.GetPosition(), 9);
  EXPECT_EQ(sink.GetCRC(), CalcBlockCRC32(kDigits, 9));
  sink.Reset();
  EXPECT_EQ(sink.GetCRC(), 0u);
  EXPECT_EQ(sink.GetSize(), 0);
}

TEST(CalcCRC32File, RefusesReadingSeekingAndResizingWithALogLine) {
  CCalcCRC32File sink;
  sink.Write(kDigits, 3);
  const std::string logged = test::LogDuring([&] {
    char c;
    EXPECT_EQ(sink.Read(&c, 1), 0u);
    // The refused seek reports the unchanged position, 3 after the three bytes written.
    EXPECT_EQ(sink.Seek(0, 1), 3);
    EXPECT_FALSE(sink.SetSize(0));
    uint32_t crc = 1;
    // Succeeds although the sink holds three bytes: it gives nothing to read, so the checksum
    // covers no data.
    EXPECT_TRUE(CalcCRC32(crc, &sink));
    EXPECT_EQ(crc, 0u) << "the checksum of nothing";
  });
  EXPECT_NE(logged.find("CCalcCRC32File::Read: Not Implemented.\r\n"), std::string::npos);
  EXPECT_NE(logged.find("CCalcCRC32File::Seek: Not Implemented.\r\n"), std::string::npos);
  EXPECT_NE(logged.find("CCalcCRC32File::SetSize: Not Implemented.\r\n"), std::string::npos);
  // The refused calls, SetSize(0) among them, left the count as it was.
  EXPECT_EQ(sink.GetSize(), 3);
}

}  // namespace
}  // namespace zvk
