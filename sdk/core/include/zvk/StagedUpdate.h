#pragma once
/// \file
/// Changing a stored file whose bytes may have to move, so that at any moment it is either
/// the old file or the new one, whole.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvk {

/// A stream over a stored file for one update that may insert, remove or cut bytes.
///
/// Until bytes must move, writes wait in memory (reads see them) and `Commit` writes them
/// where they belong, in place: a rewrite of the file's own bytes. The first insert,
/// removal (`InsertBytes`, `RemoveBytes`) or size change instead copies the file, with that change and the waiting
/// writes made on the way, into a staged file beside it (`CStagedFile`); everything after
/// goes to the copy, and `Commit` puts it in place of the path by one rename. The bytes
/// are those the same calls would leave in place. When the copy cannot be made (no room)
/// the call fails, the log says why and the stored file stays as it was. One thread.
class CStagedUpdate : public IFile {
 public:
  /// `file` is the stream over `path` on `fs`; the update reads it and, after a commit,
  /// reopens `path` with `reopenFlags`.
  CStagedUpdate(IFileSystem* fs, std::string path, std::unique_ptr<IFile> file, uint32_t reopenFlags);
  /// Throws away what was not committed.
  ~CStagedUpdate() override;
  CStagedUpdate(const CStagedUpdate&) = delete;
  CStagedUpdate& operator=(const CStagedUpdate&) = delete;

  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override;
  int64_t GetSize() override;
  int64_t GetPosition() override { return m_position; }
  /// Origins 1, 2 and 3; -1 for another origin or a negative position.
  int64_t Seek(int64_t offset, uint32_t origin) override;
  bool SetSize(int64_t n) override;
  void Flush() override;
  /// Throws the update away and closes the stored file's stream.
  void Close() override;
  bool flushFailed() const override;
  bool canRead() override;
  bool canWrite() override;
  /// `IFile::Insert` and `IFile::Remove` as this update makes them (`InsertBytes` and
  /// `RemoveBytes` reach them through an `IFile`).
  bool InsertGap(int64_t pos, uint64_t n);
  bool RemoveRange(int64_t pos, uint64_t n);

  /// Sends the rest of the update to a staged copy now (for changes that rewrite much of
  /// the file); false when the copy cannot be made.
  bool Stage();
  /// Whether the update goes to a staged copy.
  bool staged() const { return m_staged != nullptr; }
  /// Makes the update the stored file's content; false (logged where it happens) when it
  /// could not be, the old content then in force.
  bool Commit();
  /// Throws the update away; the stored file stays as it was.
  void Discard();
  /// The stream over the file as it stands after `Commit` or `Discard` (the new file after
  /// a commit that replaced it); null when it could not be reopened.
  std::unique_ptr<IFile> Release();

 private:
  struct SWrite {
    int64_t pos;
    std::vector<uint8_t> bytes;
  };

  bool StageSplice(int64_t pos, int64_t insert, int64_t remove);
  bool CopyRange(int64_t from, int64_t count);
  void Overlay(int64_t pos, uint8_t* data, uint32_t n) const;
  bool ApplyWaiting(IFile& to);

  IFileSystem* m_fs;
  std::string m_path;
  std::unique_ptr<IFile> m_file;
  uint32_t m_reopenFlags;
  CStagedFile m_staging;
  std::unique_ptr<IFile> m_staged;
  std::vector<SWrite> m_waiting;
  uint64_t m_waitingBytes = 0;
  int64_t m_storedSize = 0;
  int64_t m_position = 0;
};

/// `file->Insert(pos, n)`; a `CStagedUpdate` makes the gap while it copies the file.
bool InsertBytes(IFile* file, int64_t pos, uint64_t n);
/// `file->Remove(pos, n)`; a `CStagedUpdate` leaves the bytes out while it copies the file.
bool RemoveBytes(IFile* file, int64_t pos, uint64_t n);

}  // namespace zvk
