#pragma once
/// \file
/// `CAFFFile`: the AFF indexed container. A 64-byte big-endian header, a table of 32-byte
/// typed index slots, and one contiguous data block per index that can grow or shrink in
/// place while the container moves everything behind it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

namespace zvk {

/// An AFF container. Header and table are big-endian (the byte-swap flag of the file is
/// set only while they are read or written); the bytes of an index belong to the format
/// that owns it. Offsets are 32-bit: growth that would put a block end or a new block
/// beyond 0xFFFFFFFF is refused, and so is a table beyond `kMaxSlots` slots, which `Open`
/// would refuse. Failures are results only; nothing is logged. Not thread-safe: the
/// container and its index views share one file and its position.
class CAFFFile {
 public:
  static constexpr uint32_t kHeaderSize = 64;
  static constexpr uint32_t kSlotSize = 32;
  /// The most slots `Open` accepts and `CreateIndex` makes.
  static constexpr uint32_t kMaxSlots = 100;
  /// The list position `FindIndex` and a refused `CreateIndex` return.
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  class CIndex;

  /// The view through which a format reads and writes one index's data: its own position
  /// and byte-swap flag over the container's file at the block's offset. Valid while the
  /// container is open; `Reopen` fails, `Flush` and `Close` do nothing.
  class CIndexDataFile : public IFile {
   public:
    explicit CIndexDataFile(CIndex* index) : m_index(index) {}
    uint32_t Write(const void* data, uint32_t n) override;
    uint32_t Read(void* data, uint32_t n) override;
    /// The data size.
    int64_t GetSize() override;
    int64_t GetPosition() override { return m_position; }
    /// Origin 1 start, 2 position, 3 data end; other origins leave the position; a
    /// negative result gives 0. Positions past the end are allowed.
    int64_t Seek(int64_t offset, uint32_t origin) override;
    /// True when the requested size took effect.
    bool SetSize(int64_t n) override;
    void Flush() override {}
    void Close() override {}
    bool canRead() override;
    bool canWrite() override;
    uint32_t GetType() const { return 0xFFFFFFFFu; }

   private:
    CIndex* m_index;
    int64_t m_position = 0;
  };

  /// One slot and its data block. The data size is authoritative while the container is
  /// open; the element fields are rewritten only as `Save` says.
  class CIndex {
   public:
    CIndex(CAFFFile* owner, uint16_t type) : type(type), m_owner(owner), m_data(this) {}
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    uint16_t type = 0;
    uint16_t subType = 0;
    uint32_t version = 0;
    uint32_t id = 0;
    uint32_t extraValue = 0;
    uint32_t elementCount = 0;
    uint32_t elementSize = 0;
    uint32_t offset = 0;
    int64_t dataSize = 0;

    uint32_t getOffset() const { return offset; }
    CAFFFile* owner() const { return m_owner; }
    /// The view of this index's data.
    CIndexDataFile* dataFile() { return &m_data; }

   private:
    CAFFFile* m_owner;
    CIndexDataFile m_data;
  };

  CAFFFile() = default;
  ~CAFFFile() { Close(); }
  CAFFFile(const CAFFFile&) = delete;
  CAFFFile& operator=(const CAFFFile&) = delete;

  /// Closes, then opens `path` (read-only: flags 0x12, else 0x32) and parses it.
  bool Open(IFileSystem* fs, const std::string& path, bool readOnly);
  /// `Open` on the local file system.
  bool Open(const std::string& path, bool readOnly);
  /// Closes, then takes `file` (read-only, not reopenable) and parses it from offset 0.
  /// When the parse fails the caller gets its file back through `file`.
  bool Open(std::unique_ptr<IFile>&& file);
  /// Parses header and table of `file`, positioned at 0, into a closed container. Only
  /// the container's own file gives readable index data; another file (a format probing)
  /// fills the index list only. `file` is never taken.
  bool DoOpen(IFile* file);
  /// Closes, creates or truncates `path` (flags 0x38) and writes the 192-byte empty file.
  bool Create(IFileSystem* fs, const std::string& path);
  bool Create(const std::string& path);
  /// Saves, closes (when reopenable) and destroys the file, destroys every index.
  void Close();
  /// Writes header and table when open, writable and holding a file. False when a write
  /// failed.
  bool Save();
  /// The file, leaving the container without one (its index list stays until `Close`).
  std::unique_ptr<IFile> ReleaseFile();
  bool IsReadOnly() const { return m_readOnly; }
  /// The size of the container's file; 0 without a file.
  int64_t GetFileSize() const { return m_file ? m_file->GetSize() : 0; }
  bool IsOpen() const { return m_open; }
  bool ReOpenForWrite();
  bool ReOpenForRead();

  /// List position of the first index at or after `start` with these keys and a version
  /// in [minVersion, maxVersion]; `kNoIndex` when none.
  uint32_t FindIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                     uint32_t start = 0) const;
  /// The index `FindIndex` finds, or null.
  CIndex* GetIndex(uint16_t type, uint16_t subType, uint32_t minVersion, uint32_t maxVersion,
                   uint32_t start = 0) const;
  /// Appends an empty index whose block starts at the end of the file; `id` 0xFFFFFFFF
  /// takes the next free id. Returns its list position, or `kNoIndex` when the table would
  /// pass `kMaxSlots`, the file is already beyond 32-bit offsets, or growing the table in
  /// the file failed (nothing then changes).
  uint32_t CreateIndex(uint16_t type, uint16_t subType, uint32_t version, uint32_t id = 0xFFFFFFFFu);
  /// Bytes read at `pos` of the index's data (clipped to its end).
  uint32_t ReadIndex(CIndex* index, int64_t pos, void* buf, uint32_t len);
  /// Bytes written at `pos`, growing the block first when needed (0 when that is refused).
  uint32_t WriteIndex(CIndex* index, int64_t pos, const void* buf, uint32_t len);
  /// Resizes the block, moving everything behind it; the data size in force afterwards.
  /// Refused (size unchanged) for a negative size, growth above 0xFFFFFFFF bytes at once,
  /// a file end beyond 0xFFFFFFFF, or a move in the file that fails.
  int64_t SetIndexSize(CIndex* index, int64_t size);
  /// Moves `indexOffset` when after `pos`, and every block at or after `pos`, by `delta`.
  void AdjustOffsets(int64_t pos, int64_t delta);

  /// The indexes in table order.
  const std::vector<std::unique_ptr<CIndex>>& indexes() const { return m_indexes; }
  uint32_t indexCount() const { return static_cast<uint32_t>(m_indexes.size()); }
  CIndex* indexAt(uint32_t n) const { return n < m_indexes.size() ? m_indexes[n].get() : nullptr; }

  uint8_t creator[16] = {};
  uint32_t formatVersion = 100;
  uint32_t indexOffset = kHeaderSize;
  uint32_t indexCapacity = 4;
  uint32_t nextId = 1;
  uint32_t spareValue = 0;

 private:
  friend class CIndexDataFile;
  bool Parse(IFile* file);
  bool WriteHeaderAndTable();
  IFile* file() const { return m_file.get(); }

  std::unique_ptr<IFile> m_file;
  std::vector<std::unique_ptr<CIndex>> m_indexes;
  IFileSystem* m_fs = nullptr;
  std::string m_path;
  bool m_open = false;
  bool m_readOnly = true;
  bool m_reopenable = false;
};

/// `seed` exclusive-ored with `count` 32-bit words in host order.
uint32_t XORChecksum(uint32_t seed, const void* words, int count);

}  // namespace zvk
