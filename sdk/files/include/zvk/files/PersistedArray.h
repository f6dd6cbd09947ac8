#pragma once
/// \file
/// `TPersistedArray<T>`: an array of fixed-size records kept in a side file, with a window
/// of 512 KiB in memory, so that millions of records cost no more memory than a few.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

namespace zvk {

/// The record-size-agnostic part of `TPersistedArray`. Records are reached only through
/// `GetItemBytes`, which slides the window over the side file; records that leave the
/// window are written back first. The record size is a run-time value. Not thread-safe:
/// even reading a record may move the window. Side-file read and write results are not
/// reported: a record never written holds whatever its window slot held (callers
/// initialise appended records). The window's memory is taken at the first record asked
/// for and cleared only as far as records are used; a temporary side file is made only
/// when records first have to leave the window (or are written back on request), so an
/// array that stays within its window touches no file.
class CPersistedArrayBase {
 public:
  /// Memory budget of the window in bytes.
  static constexpr uint32_t kWindowBytes = 524288;

  /// An empty array of `recordSize`-byte records (at least 1), its temporary side file made
  /// when first needed. A record larger than the budget gets a window of one record.
  explicit CPersistedArrayBase(uint32_t recordSize);
  /// When the array owns the side file's length, writes the window back and cuts the file
  /// to `count() * recordSize()` bytes; then closes the side file.
  virtual ~CPersistedArrayBase();
  CPersistedArrayBase(const CPersistedArrayBase&) = delete;
  CPersistedArrayBase& operator=(const CPersistedArrayBase&) = delete;

  /// The record at `index`, brought into the window; valid until the next call that can
  /// move the window. At or beyond `count()`, the count becomes `index + 1`. Null for index
  /// 0xFFFFFFFF (the count would not fit) and when the window must move but no side file
  /// can be made.
  uint8_t* GetItemBytes(uint32_t index);
  /// Writes the records of the window (those below `count()`) back to the side file.
  void PersistCache();
  /// Transfers the records `first` to `last`, all inside the window, to the side file
  /// (`write`) or from it.
  void PersistCache(uint32_t first, uint32_t last, bool write);
  /// Changes the size of every stored record, converting the side file (growing pads with
  /// zero bytes, shrinking keeps each record's first bytes); returns the old size. A size
  /// of 0 is refused and returns the old size unchanged. A file given to `UseFile` is
  /// converted beside itself and replaced only when whole; when that cannot be done the
  /// size stays (check `recordSize()`).
  uint32_t SetElementSize(uint32_t size);
  /// Replaces the side file by `path` on `fs` (its records kept, a missing file created),
  /// or by a new temporary file when `fs` is null or `path` empty, and takes its records.
  /// A file that can be read but not written is copied into a temporary file, so the array
  /// stays writable while the stored file is left as it is (`isDetachedCopy()`). False when
  /// the file cannot be opened at all; the array then continues, empty, in a temporary file.
  bool UseFile(IFileSystem* fs, const std::string& path);
  /// Removes record `index` and closes the gap; false when `index` is not below `count()`.
  /// A file given to `UseFile` is rewritten beside itself and replaced only when whole;
  /// when that cannot be done (no room) it stays as it was and the result is false.
  bool RemoveItem(uint32_t index);
  /// Writes back (cutting an owned side file to its records), then empties the array.
  void Reset();

  uint32_t count() const { return m_count; }
  uint32_t recordSize() const { return m_recordSize; }
  uint32_t capacity() const { return m_capacity; }
  /// Index of the first and last record of the window and the slot of the first.
  uint64_t windowStart() const { return m_start; }
  uint64_t windowEnd() const { return m_end; }
  uint32_t ringOffset() const { return m_ring; }
  /// The array owns the side file's length (set by `UseFile`).
  bool sizeOwned() const { return m_sizeOwned; }
  /// `UseFile` could only read its file, and works on a temporary copy of it.
  bool isDetachedCopy() const { return m_detached; }
  /// The side file; null while none was needed or when none could be made.
  IFile* sideFile() const { return m_file.get(); }

 private:
  void Transfer(uint64_t first, uint64_t count, bool write);
  void LoadWindow(uint64_t start);
  void TrimOwnedFile();
  void AttachTemporary();
  bool EnsureFile();
  void ResizeWindow();
  void EnsureBuffer();
  void Define(uint64_t bytes);
  uint8_t* Slot(uint64_t index);
  bool BeginStoredChange(bool wholeFile);
  bool EndStoredChange(bool ok);

  uint32_t m_count = 0;
  uint32_t m_recordSize = 1;
  std::unique_ptr<IFile> m_file;
  uint32_t m_capacity = 1;
  uint64_t m_start = 0;
  uint64_t m_end = 0;
  uint32_t m_ring = 0;
  /// The window's slots, `m_capacity` records, allocated at first use.
  std::unique_ptr<uint8_t[]> m_buffer;
  /// Bytes at the start of the buffer that hold records or zeros; those beyond were never
  /// touched.
  uint64_t m_defined = 0;
  bool m_sizeOwned = false;
  bool m_detached = false;
  // The file `UseFile` opened, replaced whole by changes that move its records.
  IFileSystem* m_storedFs = nullptr;
  std::string m_storedPath;
};

/// A persisted array whose records are `T` (trivially copyable); the record size starts
/// at `sizeof(T)` unless given.
template <class T>
class TPersistedArray : public CPersistedArrayBase {
 public:
  TPersistedArray() : CPersistedArrayBase(static_cast<uint32_t>(sizeof(T))) {}
  explicit TPersistedArray(uint32_t recordSize) : CPersistedArrayBase(recordSize) {}

  /// `GetItemBytes` as a `T`; see there.
  T* GetItem(uint32_t index) { return reinterpret_cast<T*>(GetItemBytes(index)); }
};

}  // namespace zvk
