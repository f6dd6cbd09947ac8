#pragma once
/// \file
/// `CMemFile`: a growable byte stream in memory, at most 1 GiB.

#include "zvk/IFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zvk {

/// A byte buffer used as a stream. Writes extend it (doubling its capacity) unless
/// growing is switched off; positions are clamped to [0, 1 GiB] and never fail. A buffer
/// attached without ownership is never released nor written beyond its end by growth
/// (growth moves the content into a buffer of the stream's own). One thread at a time, but
/// for `ReadAt`.
class CMemFile : public IFile {
 public:
  /// The largest size and position of a memory stream: 1 GiB.
  static constexpr int64_t kMaxSize = 0x40000000;

  CMemFile() = default;
  /// A copy of `other`'s content, position, capacity and grow flag in a buffer of its
  /// own. A copy whose buffer cannot be allocated is empty.
  CMemFile(const CMemFile& other);
  CMemFile& operator=(const CMemFile&) = delete;
  ~CMemFile() override;

  /// A new empty stream.
  static std::unique_ptr<CMemFile> Create();

  /// Copies min(n, size - position) bytes; 0 at or past the end.
  uint32_t Read(void* data, uint32_t n) override;
  /// Writes at the position, filling a gap past the end with zeros. With growing off
  /// only the bytes that fit before the end are written. A write is cut at 1 GiB;
  /// 0 when the buffer cannot grow (also when memory runs out).
  uint32_t Write(const void* data, uint32_t n) override;
  int64_t GetSize() override { return m_size; }
  int64_t GetPosition() override { return m_position; }
  /// Origins 1 start, 2 current, 3 end; any other keeps the position. The result is
  /// clamped to [0, 1 GiB], stored and returned (seeking past the end is allowed).
  int64_t Seek(int64_t offset, uint32_t origin) override;
  /// Resizes to `n` (false above 1 GiB, for a negative `n`, or when memory runs out).
  /// Shrinking keeps the capacity; bytes added by an extension are zero.
  bool SetSize(int64_t n) override;
  void Flush() override {}
  void Close() override {}
  /// Copies min(n, size - offset) bytes; several threads may call it at once.
  uint32_t ReadAt(void* data, uint32_t n, int64_t offset) override;
  bool canReadAtConcurrently() override { return true; }
  bool canRead() override { return true; }
  /// True unless the buffer was attached without ownership.
  bool canWrite() override { return m_owns; }

  unsigned char* data() { return m_data; }
  const unsigned char* data() const { return m_data; }
  size_t size() const { return static_cast<size_t>(m_size); }

  /// Releases the current buffer when owned and takes `buffer` of `length` bytes as
  /// the content (size and capacity `length`); position and grow flag are kept. With
  /// `owns` the stream frees it with `delete[]`.
  void Attach(unsigned char* buffer, size_t length, bool owns);
  /// Hands the buffer to the caller (who then owns what the stream owned) and leaves
  /// the stream empty; the position is kept.
  unsigned char* Detach();
  /// Releases the buffer when owned and leaves the stream empty; position kept.
  void Destroy();
  /// Size 0; buffer, capacity and position kept.
  void clear() { m_size = 0; }
  /// Whether writes may extend the buffer.
  void SetGrow(bool grow) { m_grow = grow; }
  /// `SetSize(0)` then `SetPosition(0)`; the capacity stays.
  void Reset();

 private:
  bool Reserve(int64_t n);

  int64_t m_position = 0;
  bool m_grow = true;
  bool m_owns = true;
  unsigned char* m_data = nullptr;
  int64_t m_size = 0;
  int64_t m_capacity = 0;
};

}  // namespace zvk
