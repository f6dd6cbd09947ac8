#pragma once
/// \file
/// `CNucFile`: the non-uniformity correction of one preset (gain, offset and bad-pixel
/// tables of one size), stored as a zip archive of norm tables or as loose norm tables.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvk {

/// The NUC table set of one preset. Each of the gain, offset and bad-pixel tables (flags and
/// replacement map together) may be absent; every present table holds `numPixels()` =
/// width x height entries, pixel index y * width + x, and every map entry is below that.
///
/// Archive form (zip, deflated members): "gain.scg", "offset.sco", "badPixel.sbp", each a
/// version 2 norm table whose subframe field holds the preset, present only for a present
/// table. Loose form: base + ".scg", ".sco", ".sbp".
///
/// Failures are false results; nothing is logged. Copying is deep; a moved-from set is
/// empty. One thread at a time.
class CNucFile {
 public:
  CNucFile() = default;
  CNucFile(const CNucFile&) = default;
  CNucFile& operator=(const CNucFile&) = default;
  CNucFile(CNucFile&& other) noexcept;
  CNucFile& operator=(CNucFile&& other) noexcept;
  ~CNucFile() = default;

  /// The first entry of each table; null when the table is absent.
  float* gains() { return Data(m_gains); }
  const float* gains() const { return Data(m_gains); }
  int16_t* offsets() { return Data(m_offsets); }
  const int16_t* offsets() const { return Data(m_offsets); }
  uint8_t* badPixelFlags() { return Data(m_badPixelFlags); }
  const uint8_t* badPixelFlags() const { return Data(m_badPixelFlags); }
  uint32_t* badPixelMap() { return Data(m_badPixelMap); }
  const uint32_t* badPixelMap() const { return Data(m_badPixelMap); }

  uint16_t width() const { return m_width; }
  uint16_t height() const { return m_height; }
  uint8_t preset() const { return m_preset; }
  void setPreset(uint8_t preset) { m_preset = preset; }
  uint32_t numPixels() const { return uint32_t{m_width} * m_height; }

  /// Empties every table; width, height and preset become 0.
  void Destroy();
  /// Sets the size and preset and sizes the chosen tables (the others become absent). With
  /// `init` the tables are filled with gains 1, offsets 0, flags 0 and the identity map;
  /// without it entries kept from before keep their values and new ones are 0.
  void Create(uint16_t width, uint16_t height, uint8_t preset, bool init, bool withGains,
              bool withOffsets, bool withBadPixels);

  /// Writes each present table as a version 2 norm table into its stream (a null stream is
  /// skipped); false at the first write that falls short.
  bool SaveTables(IFile* gainFile, IFile* offsetFile, IFile* badPixelFile) const;
  /// Empties the tables, then reads each given stream holding a norm table of its own
  /// type; a stream without one leaves that table absent. Width, height and preset follow
  /// the tables read. False when no stream is given, on a short read, on a table larger
  /// than its stream, or when the tables read differ in size: every table is then absent
  /// and width, height and preset are as before.
  bool LoadTables(IFile* gainFile, IFile* offsetFile, IFile* badPixelFile);

  /// Reads a NUC archive from the stream (which stays open). An archive without any of
  /// the members loads with every table absent. False for something that is not a zip
  /// archive or a member whose data is corrupt.
  bool Load(IFile* file);
  /// A path ending in ".scg", ".sco" or ".sbp" (any case) names a loose group by its base;
  /// an existing file is read as an archive; anything else is taken as the base of a loose
  /// group. False when no file of a loose group can be opened.
  bool Load(IFileSystem* fs, const std::string& path);
  /// Writes a NUC archive into the stream from its position. False when a table cannot be
  /// serialised (nothing reaches the stream then) or when writing the archive fails.
  bool Save(IFile* file) const;
  /// Writes the archive to `path`, replacing an existing file only once the new one is
  /// complete; false when writing fails.
  bool Save(IFileSystem* fs, const std::string& path) const;

 private:
  template <class T>
  static T* Data(std::vector<T>& v) { return v.empty() ? nullptr : v.data(); }
  template <class T>
  static const T* Data(const std::vector<T>& v) { return v.empty() ? nullptr : v.data(); }

  std::vector<float> m_gains;
  std::vector<int16_t> m_offsets;
  std::vector<uint8_t> m_badPixelFlags;
  std::vector<uint32_t> m_badPixelMap;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint8_t m_preset = 0;
};

}  // namespace zvk
