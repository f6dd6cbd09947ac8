/*
 * Computes table-driven CRC-32 values over memory, files and data written to a CCalcCRC32File. A
 * calculation starts with InitCRC32, feeds blocks through CalcMultBlockCRC32 and ends with
 * FiniCRC32, so input may be split anywhere without changing the result. The lookup table is
 * shared by the whole program, and changing its polynomial in the middle of a calculation mixes
 * two different CRCs.
 */
#include "zvk/Crc32.h"

#include "zvk/IFileSystem.h"
#include "zvk/Log.h"

#include <array>
#include <memory>

namespace zvk {
namespace {

constexpr uint32_t kStandardPolynomial = 0x04C11DB7u;
constexpr uint32_t kStreamBlock = 0x80000;

constexpr uint32_t ReverseBits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return r;
}

// The reflected table: each entry is computed most-significant-bit first on the reversed
// index and then reversed back, which is what least-significant-bit-first CRCs need.
constexpr std::array<uint32_t, 256> BuildTable(uint32_t poly) {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t reg = ReverseBits(i, 8) << 24;
    for (int step = 0; step < 8; ++step) reg = (reg & 0x80000000u) ? (reg << 1) ^ poly : reg << 1;
    table[i] = ReverseBits(reg, 32);
  }
  return table;
}

// Built at compile time, so a CRC taken during static initialisation already finds a full table.
constinit std::array<uint32_t, 256> g_table = BuildTable(kStandardPolynomial);
constinit uint32_t g_tablePolynomial = kStandardPolynomial;

}  // namespace

// The polynomial is given most significant bit first, like kStandardPolynomial.
void InitCRC32Table(uint32_t poly) {
  if (g_tablePolynomial == poly) return;
  g_table = BuildTable(poly);
  g_tablePolynomial = poly;
}

uint32_t InitCRC32() { return 0xFFFFFFFFu; }

uint32_t CalcMultBlockCRC32(const uint8_t* data, uint32_t n, uint32_t crc) {
  for (uint32_t i = 0; i < n; ++i) crc = (crc >> 8) ^ g_table[(crc ^ data[i]) & 0xFFu];
  return crc;
}

uint32_t FiniCRC32(uint32_t crc) { return ~crc; }

uint32_t CalcBlockCRC32(const uint8_t* data, uint32_t n) {
  return FiniCRC32(CalcMultBlockCRC32(data, n, InitCRC32()));
}

bool CalcCRC32(uint32_t& crc, IFile* file) {
  // An earlier InitCRC32Table call may have left another polynomial in the table.
  InitCRC32Table(kStandardPolynomial);
  uint32_t reg = InitCRC32();
  // A null file counts as empty input: the register stays 0xFFFFFFFF, its complement 0 is stored
  // and the call succeeds.
  if (file) {
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kStreamBlock);
    for (uint32_t got; (got = file->Read(buffer.get(), kStreamBlock)) != 0;)
      reg = CalcMultBlockCRC32(buffer.get(), got, reg);
  }
  crc = FiniCRC32(reg);
  return true;
}

bool CalcCRC32(uint32_t& crc, IFileSystem* fs, std::string path) {
  std::unique_ptr<IFile> file = fs ? fs->OpenFile(path, 0x12) : nullptr;
  if (!file) {
    crc = 0;
    return false;
  }
  return CalcCRC32(crc, file.get());
}

uint32_t CCalcCRC32File::Write(const void* data, uint32_t n) {
  // m_crc holds the running register without the final complement, which lets the next write carry
  // on from it.
  m_crc = CalcMultBlockCRC32(static_cast<const uint8_t*>(data), n, m_crc);
  m_count += n;
  return n;
}

uint32_t CCalcCRC32File::Read(void*, uint32_t) {
  zvkLogWrite("CCalcCRC32File::Read: Not Implemented.\n");
  return 0;
}

int64_t CCalcCRC32File::Seek(int64_t, uint32_t) {
  zvkLogWrite("CCalcCRC32File::Seek: Not Implemented.\n");
  return m_count;
}

bool CCalcCRC32File::SetSize(int64_t) {
  zvkLogWrite("CCalcCRC32File::SetSize: Not Implemented.\n");
  return false;
}

void CCalcCRC32File::Reset() {
  m_crc = InitCRC32();
  m_count = 0;
}

}  // namespace zvk
