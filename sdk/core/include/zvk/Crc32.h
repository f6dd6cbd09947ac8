#pragma once
/// \file
/// The standard CRC-32 (ISO-HDLC, IEEE 802.3, as zlib computes it) over memory blocks and
/// streams, and `CCalcCRC32File`, a write-only stream that checksums what it is given.

#include "zvk/IFile.h"

#include <cstdint>
#include <string>

namespace zvk {

class IFileSystem;

/// Rebuilds the shared CRC table for the polynomial `poly` (most significant bit first,
/// e.g. 0x04C11DB7) unless it already holds that one. The table is shared without a
/// lock: never rebuild it while another thread computes a checksum.
void InitCRC32Table(uint32_t poly);
/// The starting register, 0xFFFFFFFF.
uint32_t InitCRC32();
/// The register after running `n` bytes through `crc`, for checksums over several blocks.
uint32_t CalcMultBlockCRC32(const uint8_t* data, uint32_t n, uint32_t crc);
/// The finished checksum of a register: its bitwise complement.
uint32_t FiniCRC32(uint32_t crc);
/// The checksum of one block; 0 for no bytes.
uint32_t CalcBlockCRC32(const uint8_t* data, uint32_t n);
/// The checksum of `file` from its position to its end (callers seek first). A read
/// error ends the data early. True.
bool CalcCRC32(uint32_t& crc, IFile* file);
/// The checksum of the file `path` of `fs`; false with `crc` 0 when it cannot be opened.
bool CalcCRC32(uint32_t& crc, IFileSystem* fs, std::string path);

/// A write-only sink counting and checksumming every byte written, so that existing save
/// code yields a record's checksum without producing bytes. Reading, seeking and resizing
/// are programming errors: they are refused with a line in the process log.
class CCalcCRC32File : public IFile {
 public:
  CCalcCRC32File() = default;
  ~CCalcCRC32File() override = default;

  /// Checksums the `n` bytes; returns `n`.
  uint32_t Write(const void* data, uint32_t n) override;
  /// Refused (logged): 0.
  uint32_t Read(void* data, uint32_t n) override;
  /// The count of bytes written.
  int64_t GetSize() override { return m_count; }
  /// The count of bytes written.
  int64_t GetPosition() override { return m_count; }
  /// Refused (logged): the position stays at the count, which is returned.
  int64_t Seek(int64_t offset, uint32_t origin) override;
  /// Refused (logged), as `Read`: 0.
  uint32_t ReadAt(void* data, uint32_t n, int64_t /*offset*/) override { return Read(data, n); }
  /// Refused (logged): false.
  bool SetSize(int64_t n) override;
  void Flush() override {}
  void Close() override {}
  bool canRead() override { return false; }
  bool canWrite() override { return true; }

  /// The CRC-32 of everything written since construction or `Reset`.
  uint32_t GetCRC() const { return ~m_crc; }
  /// Starts a new checksum: register 0xFFFFFFFF, count 0.
  void Reset();

 private:
  uint32_t m_crc = 0xFFFFFFFFu;
  int64_t m_count = 0;
};

}  // namespace zvk
