#pragma once
/// \file
/// `CNormFile`: one per-pixel correction table of a detector image (gain ".scg", offset
/// ".sco" or bad pixels ".sbp") with its header, and the static operations that read and
/// write such tables straight from and into caller buffers.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvk {

/// One norm table in memory. Files are little-endian: a 419-byte header (version 2 and
/// above) or a 26-byte one (version 0 or 1), then width x height elements; a bad-pixel
/// table of version 2 and above also carries its replacement map. Pixel index i is
/// y * width + x.
///
/// Bad-pixel flags: 0 a good pixel that may stand in for others, 1 a bad pixel to be
/// replaced, any other value neither. The map names for every pixel the pixel whose value
/// stands in for it (itself when kept); a map from a file is checked, and one with an entry
/// outside the table is rebuilt from the flags, so every entry a loader hands out is below
/// width x height.
///
/// Failures are false results; nothing is logged. A `CNormFile` owns its tables, is not
/// copied, and is used by one thread at a time.
class CNormFile {
 public:
  /// Table kinds (`GetType`).
  enum ETableType : uint8_t { kGain = 0, kOffset = 1, kBadPixels = 2, kEmpty = 3 };

  static constexpr uint32_t kLongHeaderSize = 419;   ///< version 2 and above
  static constexpr uint32_t kShortHeaderSize = 26;   ///< version 0 and 1
  static constexpr uint32_t kTimeStampSize = 18;     ///< text and its terminating zero
  static constexpr uint32_t kReservedBlockSize = 128;

  /// The header as a plain structure. A version 0 or 1 header ends after `timeStamp`: the
  /// fields below it are neither read nor written then.
  struct SFileHeader {
    uint8_t version = 2;
    uint8_t type = kEmpty;
    uint16_t xPixels = 0;
    uint16_t yPixels = 0;
    uint16_t subframe = 0;
    char timeStamp[kTimeStampSize] = {};
    uint8_t calType = 0;
    uint8_t reserved[2] = {1, 1};
    uint16_t numAvg = 0;
    float bpTol = 0.0f;
    uint8_t reservedBlocks[3][kReservedBlockSize] = {};
  };

  /// The flag table and the replacement map of a bad-pixel table (both null otherwise).
  struct SBadPixelInfo {
    uint8_t* flags = nullptr;
    uint32_t* map = nullptr;
  };
  /// The empty record `GetBadPixels` gives for a table of another kind.
  static const SBadPixelInfo NULL_BPINFO;

  /// An empty object (type `kEmpty`).
  CNormFile() = default;
  CNormFile(const CNormFile&) = delete;
  CNormFile& operator=(const CNormFile&) = delete;
  ~CNormFile() = default;

  /// A fresh version 2 table stamped with the local time: gains all 1, offsets all 0, or
  /// bad-pixel flags all 0 with the identity map. Another type empties the object and
  /// gives false.
  bool New(uint8_t type, uint16_t width, uint16_t height, uint16_t subframe, uint8_t calType,
           uint16_t numAvg, float bpTol);
  /// Reads a header and the table of its type from the stream's position. False when the
  /// stream ends early, when the table would be larger than what remains of the stream,
  /// or for an unknown type (the header then stays as read, without tables); otherwise
  /// on failure the object is empty. A version 0 or 1 file keeps the object's previous
  /// header fields beyond the time stamp and gets its map built from the flags.
  bool Load(IFile* file);
  /// Empties the object and loads the file at `path`; false when it cannot be opened.
  bool Load(IFileSystem* fs, const std::string& path);
  /// Writes the header of the object's version and its table (the map only for version 2
  /// and above). False when a write falls short or for a type without a table.
  bool Save(IFile* file) const;
  /// Writes the table to `path`, replacing an existing file only once the new one is
  /// complete. False for an empty object (nothing is created) or when writing fails.
  bool Save(IFileSystem* fs, const std::string& path) const;
  /// Frees the table and makes the object empty (type `kEmpty`).
  void Destroy();

  uint8_t GetType() const { return m_header.type; }
  uint8_t version() const { return m_header.version; }
  uint16_t xPixels() const { return m_header.xPixels; }
  uint16_t yPixels() const { return m_header.yPixels; }
  uint16_t subframe() const { return m_header.subframe; }
  uint8_t calType() const { return m_header.calType; }
  uint16_t numAvg() const { return m_header.numAvg; }
  float bpTol() const { return m_header.bpTol; }
  const SFileHeader& header() const { return m_header; }

  /// The gains of a gain table, else null.
  float* GetGains();
  /// The offsets of an offset table, else null.
  int16_t* GetOffsets();
  /// Flags and map of a bad-pixel table, else `NULL_BPINFO`.
  SBadPixelInfo GetBadPixels();
  /// Rebuilds the map of a bad-pixel table from its flags; false for another kind.
  bool SetupBPSubs();

  // ---- Tables in caller buffers ---------------------------------------------------------
  // The buffers hold width x height elements (the map as many 32-bit entries). A failed
  // load may leave them partly written.

  /// Reads a header of either version; false when the stream ends before it is complete.
  /// Fields a short header lacks keep the values `header` had.
  static bool ReadHeader(IFile* file, SFileHeader& header);
  /// Writes `header` in the layout of its version; false when a write falls short.
  static bool WriteHeader(IFile* file, const SFileHeader& header);
  /// A version 2 header stamped with the local time: calType 3, numAvg 10, bpTol 0.5.
  static bool NewHeader(SFileHeader& header, uint8_t type, uint16_t width, uint16_t height,
                        uint16_t subframe);

  /// Reads the first `height` rows of a gain table whose width is `width` and whose height
  /// is at least `height`; false for another type or size, or a short read.
  static bool LoadGainTable(IFile* file, uint16_t width, uint16_t height, float* gains);
  /// As `LoadGainTable`, for an offset table.
  static bool LoadOffsetTable(IFile* file, uint16_t width, uint16_t height, int16_t* offsets);
  /// As `LoadGainTable`, for the flags of a bad-pixel table; the map is read (version 2 and
  /// above) or built from the flags, and rebuilt when an entry is outside the table.
  static bool LoadBadPixelTable(IFile* file, uint16_t width, uint16_t height, uint8_t* flags,
                                uint32_t* map);
  /// Writes a `NewHeader` header and the table; false when a write falls short.
  static bool SaveGainTable(IFile* file, uint16_t width, uint16_t height, uint16_t subframe,
                            const float* gains);
  static bool SaveOffsetTable(IFile* file, uint16_t width, uint16_t height, uint16_t subframe,
                              const int16_t* offsets);
  static bool SaveBadPixelTable(IFile* file, uint16_t width, uint16_t height, uint16_t subframe,
                                const uint8_t* flags, const uint32_t* map);

  // The same with a path: loads open it for reading, saves replace it only once the new
  // file is complete. False when the path cannot be opened.
  static bool LoadGainTable(IFileSystem* fs, const std::string& path, uint16_t width,
                            uint16_t height, float* gains);
  static bool LoadOffsetTable(IFileSystem* fs, const std::string& path, uint16_t width,
                              uint16_t height, int16_t* offsets);
  static bool LoadBadPixelTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                uint16_t height, uint8_t* flags, uint32_t* map);
  static bool SaveGainTable(IFileSystem* fs, const std::string& path, uint16_t width,
                            uint16_t height, uint16_t subframe, const float* gains);
  static bool SaveOffsetTable(IFileSystem* fs, const std::string& path, uint16_t width,
                              uint16_t height, uint16_t subframe, const int16_t* offsets);
  static bool SaveBadPixelTable(IFileSystem* fs, const std::string& path, uint16_t width,
                                uint16_t height, uint16_t subframe, const uint8_t* flags,
                                const uint32_t* map);

  /// Builds the whole map from the flags: every pixel flagged 1 takes the first pixel
  /// flagged 0 among its eight neighbours (up, left, down, right, then the diagonals
  /// up-left, up-right, down-left, down-right), else on the rings of radius 2 to 20 around
  /// it (walked clockwise from beside the top-left corner, cells of the outer border of
  /// the table left out); every other pixel, and one with no such pixel, maps to itself.
  /// Allocates nothing; the flags are only read.
  static void SetupBPSubs(const uint8_t* flags, uint32_t* map, uint16_t width, uint16_t height);

 private:
  SFileHeader m_header;
  std::vector<float> m_gains;
  std::vector<int16_t> m_offsets;
  std::vector<uint8_t> m_flags;
  std::vector<uint32_t> m_map;
};

}  // namespace zvk
