#pragma once
/// \file
/// `CVectorFile`: a byte stream over a caller's byte vector, used to collect frame-header
/// configuration and per-frame header bytes in memory.

#include <cstdint>
#include <vector>

#include "zvk/IFile.h"

namespace zvk::file {

/// A stream over a vector that the caller owns and keeps alive. Contents never pass
/// `kLimit` bytes: a write is cut at the limit, a write starting above it writes nothing.
/// Not thread-safe.
class CVectorFile : public IFile {
 public:
  static constexpr uint64_t kLimit = 0x40000000;

  explicit CVectorFile(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

  /// Writes at the position, zero-filling a gap; returns the bytes written.
  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override;
  int64_t GetSize() override { return static_cast<int64_t>(m_bytes.size()); }
  int64_t GetPosition() override { return static_cast<int64_t>(m_position); }
  /// Origins 1, 2 and 3; another origin keeps the position. Clamped to 0 .. `kLimit`.
  int64_t Seek(int64_t offset, uint32_t origin) override;
  /// False above `kLimit`; new bytes are zero.
  bool SetSize(int64_t n) override;
  void Flush() override {}
  void Close() override {}
  bool canRead() override { return true; }
  bool canWrite() override { return true; }

 private:
  std::vector<uint8_t>& m_bytes;
  uint64_t m_position = 0;
};

}  // namespace zvk::file
