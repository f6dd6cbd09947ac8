#pragma once
/// \file
/// `CVFFFile`: one VFF record, a 64-byte header, a table of typed 32-byte index slots and
/// one data block per index, read in either byte order and written big-endian. A SEQ-VFF
/// file is a run of such records, each opened on a window of the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

namespace zvk {

/// The VFF container. Not synchronised: the container and the views of its indexes are
/// used by one thread at a time, and every view operation seeks before it transfers, so
/// views may be used alternately. Failures are results; nothing is logged.
class CVFFFile {
 public:
  /// Bytes of the header.
  static constexpr uint32_t kHeaderSize = 64;
  /// Bytes of one index slot.
  static constexpr uint32_t kSlotSize = 32;
  /// The most slots a table may have: more are refused on reading and never created.
  static constexpr uint32_t kMaxSlots = 100;
  /// `subType` of the lookups that matches every subtype.
  static constexpr uint16_t kAnySubType = 0xFFFF;
  /// What the lookups answer when nothing matches.
  static constexpr uint32_t kNotFound = 0xFFFFFFFF;

  class CIndex;

  /// The data block of one index as a stream of its own: positions start at the block's
  /// first byte, writes past the end grow the block, and its own `swapBytes` governs the
  /// typed helpers. Valid while its container is open.
  class CIndexDataFile : public IFile {
   public:
    explicit CIndexDataFile(CIndex* index) : m_index(index) {}
    uint32_t Write(const void* data, uint32_t n) override;
    uint32_t Read(void* data, uint32_t n) override;
    /// The data size.
    int64_t GetSize() override;
    int64_t GetPosition() override { return m_position; }
    /// Origins 1 start, 2 current, 3 data end; others keep the position. A negative result
    /// sets the position to 0 and returns 0; positions beyond the end are allowed.
    int64_t Seek(int64_t offset, uint32_t origin) override;
    /// True when the block took the requested size.
    bool SetSize(int64_t n) override;
    void Flush() override {}
    void Close() override {}
    bool canRead() override;
    bool canWrite() override;
    /// Views have no type of their own.
    uint32_t GetType() const { return 0xFFFFFFFF; }

   private:
    CIndex* m_index;
    int64_t m_position = 0;
  };

  /// One index: its slot fields and its view. Owned by the container.
  class CIndex {
   public:
    CIndex(CVFFFile* owner) : container(owner), data(this) {}
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    uint16_t type = 0;
    uint16_t subType = 0;
    uint32_t version = 0;
    uint32_t id = 0;
    /// Offset of the data block within the record.
    uint32_t offset = 0;
    /// Stored size; refreshed from `dataSize` by every save.
    uint32_t size = 0;
    uint32_t extraValue = 0;
    uint32_t extraValue2 = 0;
    /// The authoritative size while the container is open.
    int64_t dataSize = 0;
    CVFFFile* container;
    CIndexDataFile data;
  };

  CVFFFile() = default;
  CVFFFile(const CVFFFile&) = delete;
  CVFFFile& operator=(const CVFFFile&) = delete;
  ~CVFFFile();

  /// Parses header and table from `file`, whose position 0 is the record's first byte
  /// (the magic is read at the current position, the rest at absolute offsets), in the
  /// byte order of the word at 36 (1: little-endian, else big-endian). Fails, closing the
  /// container, on a wrong magic or more than 100 slots. Does not take `file`: a probe
  /// lists the indexes but cannot read their data unless `file` is the container's own.
  bool ReadHeader(IFile* file);
  /// Closes, takes `file` and parses it; the caller keeps `file` when parsing fails.
  bool Open(std::unique_ptr<IFile>&& file, bool readOnly);
  /// Opens `path` on `fs` (read, or read and write) and parses it; reopenable on success.
  bool Open(IFileSystem* fs, const std::string& path, bool readOnly);
  /// The same on the local file system.
  bool Open(const std::string& path, bool readOnly);
  /// Starts an empty record in `file` (header and four empty slots, 192 bytes, written
  /// from position 0).
  bool Create(std::unique_ptr<IFile>&& file);
  /// Creates (or truncates) `path` on `fs` and starts an empty record in it.
  bool Create(IFileSystem* fs, const std::string& path);
  bool Create(const std::string& path);
  /// Saves, releases the file and the indexes; closed and read-only afterwards.
  void Close();
  /// Writes header and table (big-endian) when open, writable and holding a file; false
  /// when a write falls short.
  bool Save();
  bool IsReadOnly() const { return m_readOnly; }
  bool IsOpen() const { return m_open; }
  /// Switches to writing (reopening the path when the container came from a path).
  bool ReOpenForWrite();
  /// Switches to reading (reopening the path when the container came from a path).
  bool ReOpenForRead();

  /// List position of the first index from `start` on with `type`, `subType` (0xFFFF: any)
  /// and a version in [minVersion, maxVersion]; `kNotFound` when none.
  uint32_t FindIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                     uint32_t start = 0) const;
  /// The index `FindIndex` finds, or null.
  CIndex* GetIndex(uint16_t type, uint16_t subType, uint32_t minVersion = 0, uint32_t maxVersion = 0xFFFFFFFF,
                   uint32_t start = 0) const;
  /// Appends an empty index whose block starts behind the block that starts highest (or
  /// behind the table when the list was empty); `id` 0xFFFFFFFF takes the next id. Grows
  /// the table by up to 4 slots and saves when the slots run out. `kNotFound` when the
  /// table would pass 100 slots or could not grow.
  uint32_t CreateIndex(uint16_t type, uint16_t subType, uint32_t version, uint32_t id = 0xFFFFFFFF);
  /// Bytes read from the block at `pos` (clipped to its end).
  uint32_t ReadIndex(CIndex* index, int64_t pos, void* buf, uint32_t len);
  /// Bytes written at `pos`; the block grows first when the write passes its end, and 0 is
  /// written when it cannot.
  uint32_t WriteIndex(CIndex* index, int64_t pos, const void* buf, uint32_t len);
  /// Resizes a block in place, moving what follows; the size in force afterwards.
  int64_t SetIndexSize(CIndex* index, int64_t size);
  /// Moves the table when it starts after `pos` and every block starting at or after it.
  void AdjustOffsets(int64_t pos, int64_t delta);

  size_t numIndexes() const { return m_indexes.size(); }
  CIndex* indexAt(size_t i) const { return i < m_indexes.size() ? m_indexes[i].get() : nullptr; }
  /// The offset just past the record's last byte: its length in a SEQ file.
  int64_t endOffset() const { return m_endOffset; }
  uint32_t formatVersion() const { return m_formatVersion; }
  uint32_t indexOffset() const { return m_indexOffset; }
  uint32_t indexCapacity() const { return m_indexCapacity; }
  uint32_t nextId() const { return m_nextId; }
  /// The 16 creator bytes; written by every save.
  uint8_t creator[16] = {};

 private:
  bool ParseHeader(IFile* file);
  bool Adopt(std::unique_ptr<IFile>&& file, bool readOnly);
  bool GrowTable();
  std::unique_ptr<IFile> OpenPath(uint32_t flags);

  std::unique_ptr<IFile> m_file;
  std::vector<std::unique_ptr<CIndex>> m_indexes;
  IFileSystem* m_fs = nullptr;
  std::string m_path;
  uint32_t m_formatVersion = 100;
  uint32_t m_indexOffset = kHeaderSize;
  uint32_t m_indexCapacity = 4;
  uint32_t m_nextId = 1;
  int64_t m_endOffset = 0;
  bool m_open = false;
  bool m_readOnly = true;
  bool m_reopenable = false;
};

}  // namespace zvk
