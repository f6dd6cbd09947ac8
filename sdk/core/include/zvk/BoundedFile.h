#pragma once
/// \file
/// `CBoundedFile`: a window onto a byte range of a shared stream.

#include "zvk/IFile.h"

#include <cstdint>
#include <memory>

namespace zvk {

/// Serves the bytes [start, start + length) of a shared underlying stream as a stream of
/// its own. It never reads or writes outside the window and never grows; each transfer
/// positions the underlying stream first, so several windows may share one stream (used
/// by one thread at a time). A transfer whose positioning fails transfers nothing.
class CBoundedFile : public IFile {
 public:
  CBoundedFile() = default;
  /// The window [start, start + length) over `file`; a negative length counts as 0.
  CBoundedFile(std::shared_ptr<IFile> file, int64_t start, int64_t length);
  ~CBoundedFile() override = default;

  /// Re-targets the window (releasing the previous stream) and rewinds it.
  void Create(std::shared_ptr<IFile> file, int64_t start, int64_t length);
  /// Offset of the window in the underlying stream.
  int64_t GetStartPos() const { return m_start; }

  /// Up to `n` bytes from the window; 0 at its end or without an underlying stream.
  uint32_t Read(void* data, uint32_t n) override;
  /// Up to `n` bytes into the window; 0 at its end or without an underlying stream.
  uint32_t Write(const void* data, uint32_t n) override;
  int64_t GetSize() override { return m_length; }
  int64_t GetPosition() override { return m_position; }
  /// Origins 1 start, 2 current, 3 end; any other keeps the position. Clamped to
  /// [0, length].
  int64_t Seek(int64_t offset, uint32_t origin) override;
  /// Up to `n` bytes from `offset` in the window, through the underlying stream's
  /// `ReadAt`: neither position moves. 0 past the window's end or without a stream.
  uint32_t ReadAt(void* data, uint32_t n, int64_t offset) override;
  /// The underlying stream's answer; false without one.
  bool canReadAtConcurrently() override;
  /// Refused: a window has a fixed length.
  bool SetSize(int64_t n) override;
  void Flush() override;
  /// Does nothing: the shared stream stays open for its other users.
  void Close() override {}
  /// The underlying stream's answer; false without one.
  bool canRead() override;
  /// The underlying stream's answer; false without one.
  bool canWrite() override;

 private:
  uint32_t Prepare(uint32_t n);

  std::shared_ptr<IFile> m_file;
  int64_t m_start = 0;
  int64_t m_length = 0;
  int64_t m_position = 0;
};

}  // namespace zvk
