#pragma once
/// \file
/// `CCorrectionReduceObject`: the non-uniformity correction tables of one preset.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk {
class IFileSystem;
class CNucFile;
}  // namespace zvk

namespace zvk::reduce {

/// The correction tables of one stream and preset, registered as "Correction": per-pixel
/// gains, offsets, bad-pixel flags and the bad-pixel replacement map, each either absent
/// (an empty vector) or exactly `width` x `height` elements in row-major order. The flags
/// and the map exist together. Writers fill the tables directly after `Create`.
///
/// Loading refuses tables that do not fit the bytes that remain and maps with an entry
/// that names no pixel, so a loaded record is always safe to hand to the kernels. Not
/// synchronised.
class CCorrectionReduceObject : public IReduceObject {
 public:
  /// {4AD3EFCE-D157-4203-BFC2-3979EE047FE4}
  static const SGuid typeID;

  /// Bits of `tables`.
  enum ETables : uint8_t { TABLE_GAINS = 1, TABLE_OFFSETS = 2, TABLE_BADPIXELS = 4, TABLE_ALL = 7 };

  uint32_t width = 0;
  uint32_t height = 0;
  /// Gain per pixel; neutral 1.0.
  std::vector<float> gains;
  /// Offset per pixel; neutral 0.
  std::vector<int16_t> offsets;
  /// 1 marks a bad pixel; neutral 0. Not used by the correction itself.
  std::vector<uint8_t> badPixelFlags;
  /// Index of the pixel whose value pixel i takes; neutral i.
  std::vector<uint32_t> badPixelMap;
  /// Which tables exist (`ETables` bits).
  uint8_t tables = 0;

  /// Empty, not valid, version 0x10001.
  CCorrectionReduceObject();
  ~CCorrectionReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "Correction"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "Correction"; }

  /// width x height as the tables hold it (0 when any table would not fit memory).
  uint32_t numPixels() const;
  /// True when every present table holds exactly `n` elements and `n` is the table size.
  bool CoversPixels(uint64_t n) const;

  /// Sizes the record for `width` x `height` and `preset` (-1 is all presets) and adds the
  /// `tables` that are missing with neutral values. The same size and preset keep the
  /// existing tables; any other size or preset starts from an empty record. A zero size
  /// changes nothing.
  void Create(uint32_t width, uint32_t height, int preset, uint8_t tables);
  /// Writes neutral values over the requested tables that exist; allocates nothing.
  void Init(uint8_t tables);
  /// Not valid, no tables, size 0.
  void Default() override;
  /// Copies of every table and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;

  /// Reads a body: the 32-byte header form above version 0x10000, else the header-less
  /// form. False (logged) for a short body, a header size other than 32, a header version
  /// above 0x1FFFF, tables larger than the bytes that remain or a map entry that names no
  /// pixel.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 32-byte header and the present tables; false at the first failed write.
  bool Save(IFile* file, uint32_t flags) override;

  /// Loads the norm-table triple named after `path` (".scg", ".sco", ".sbp"); missing
  /// files are skipped. False, with the record unchanged, for a wrong table type, unequal
  /// sizes or no file at all.
  bool Load(IFileSystem* fs, std::string path);
  /// Writes each present table to its file of the triple; the AND of the writes (true
  /// without tables).
  bool Save(IFileSystem* fs, std::string path);

  /// Takes size, preset and tables from a NUC table set; an empty set changes nothing.
  void CreateFromNucFile(const CNucFile& nuc);
  /// Writes the tables into a NUC table set; false for an empty record.
  bool WriteToNucFile(CNucFile& nuc);

  /// The gain, offset and bad-pixel paths of the triple named after `path`.
  static void TriplePaths(const std::string& path, std::string& gainPath, std::string& offsetPath,
                          std::string& badPixelPath);

 private:
  CCorrectionReduceObject(const CCorrectionReduceObject&) = default;
  CCorrectionReduceObject& operator=(const CCorrectionReduceObject&) = default;

  uint8_t PresentTables() const;
  bool ReadTables(IFile* file, uint8_t bits);
};

}  // namespace zvk::reduce
