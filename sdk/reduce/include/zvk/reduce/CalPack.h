#pragma once
/// \file
/// `CCalPack`: a user radiometric calibration with the NUC table sets of up to eight
/// presets in one zip archive.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NucFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace zvk {

/// A calibration pack. Archive form (zip, deflated members): "cal.cal", the calibration in
/// the binary Kelo form with its background images, then for each preset k = 0 ... 7 the
/// members "ps{k}.scg", "ps{k}.sco" and "ps{k}.sbp", version 2 norm tables whose subframe
/// field holds k; members exist only for what the pack holds. A bare Kelo calibration file
/// also loads as a pack holding just the calibration.
///
/// What the pack holds is switched on by `cal(true)` and `nuc(k, true)` and recomputed by
/// `Load`. Failures are false results; nothing is logged here. One thread at a time.
class CCalPack {
 public:
  static constexpr uint8_t kNumPresets = 8;

  /// An empty pack: no calibration, no NUC sets.
  CCalPack() = default;
  ~CCalPack() = default;

  bool hasCal() const { return m_hasCal; }
  /// False for a preset above 7.
  bool hasNuc(uint8_t preset) const { return preset < kNumPresets && m_hasNuc[preset]; }

  /// With `create` the pack holds a calibration from now on and it is returned; without,
  /// the calibration when the pack holds one, else null.
  CKeloFile* cal(bool create);
  /// As `cal`, for the NUC set of `preset`; null for a preset above 7 (nothing changes).
  CNucFile* nuc(uint8_t preset, bool create);

  /// Whether `path` is a zip archive with a "cal.cal" member or any "ps{k}.*" norm-table
  /// member; false for anything else, a bare Kelo file included.
  static bool IsCalPack(IFileSystem* fs, const std::string& path);

  /// Replaces the content with the pack (or bare Kelo file) in the stream. False for
  /// something else, a corrupt member, a calibration that does not load (no preset is
  /// loaded then) or a NUC set that does not (the presets before it stay loaded).
  bool Load(IFile* file);
  /// Loads the file at `path`; false when it cannot be opened.
  bool Load(IFileSystem* fs, const std::string& path);
  /// Writes the pack as an archive into the stream. Each NUC set held takes its slot's
  /// preset number. False when a part cannot be serialised (nothing reaches the stream
  /// then) or when writing the archive fails.
  bool Save(IFile* file);
  /// Writes the archive to `path`, replacing an existing file only once the new one is
  /// complete; false when writing fails.
  bool Save(IFileSystem* fs, const std::string& path);

 private:
  bool m_hasCal = false;
  std::array<bool, kNumPresets> m_hasNuc{};
  CKeloFile m_cal;
  std::array<CNucFile, kNumPresets> m_nuc;
};

}  // namespace zvk
