#pragma once
/// \file
/// `CAbateCfgReduceObject`: how the superframe merge chooses a preset per pixel, and
/// `SAbateSortHelper`, with which format readers build the preset order.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// Merge mode: 0 walks the order from its first entry against the high thresholds; any
/// other value behaves as 1, which walks from the last entry against the low thresholds.
enum EAbateMode : uint32_t { ABATE_MODE_HIGH = 0, ABATE_MODE_LOW = 1 };

/// The superframe-merge configuration of a recording, registered as "AbateCfg". The
/// body (`Save`, version 0x20000) is 288 little-endian bytes; `Load` also reads the
/// 160-byte body of versions 0x10001..0x1FFFF and the value-by-value form up to 0x10000.
/// Every `presetOrder` entry it stores is within 0..7. Not synchronised.
class CAbateCfgReduceObject : public IReduceObject {
 public:
  /// {12C99632-E051-4922-B9A3-A7259271C94D}
  static const SGuid typeID;
  /// Bytes of the current body.
  static constexpr uint32_t kBodySize = 288;

  /// Merge flag of the recording; set by the readers, not consulted by the merge.
  bool enabled = false;
  /// Per preset: in mode 1 a preset qualifies where its value is at or above this.
  uint16_t lowThresholds[8] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  /// Per preset: in mode 0 a preset qualifies where its value is at or below this.
  uint16_t highThresholds[8] = {15000, 15000, 15000, 15000, 15000, 15000, 15000, 15000};
  /// The presets in the order the merge tries them.
  uint8_t presetOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EAbateMode mode = ABATE_MODE_HIGH;

  /// Valid, all presets, version 0x20000, persistent, the defaults above.
  CAbateCfgReduceObject();
  ~CAbateCfgReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "AbateCfg"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "AbateCfg"; }
  /// A copy of every field and every base member, `version` included.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid, not enabled, thresholds 1000 and 15000, order 0 to 7, mode 0.
  void Default() override;
  /// Reads a body of `version`; nothing is reset first. False (logged) for a short body or
  /// a wrong size, count or version; the block forms then change nothing.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 288-byte body in one write; flag 0x10 stores `enabled` as set.
  bool Save(IFile* file, uint32_t flags) override;

 private:
  CAbateCfgReduceObject(const CAbateCfgReduceObject&) = default;
  CAbateCfgReduceObject& operator=(const CAbateCfgReduceObject&) = default;

  bool LoadStreamForm(IFile* file);
  bool LoadBlockForm(IFile* file, uint32_t bodySize, uint32_t entries, uint32_t highestVersion);
};

/// One preset with the ranking a format reader gives it, to sort the merge order.
struct SAbateSortHelper {
  uint8_t preset = 0;
  float key = 0.0f;
  double intTime = 0.0;

  /// Sorts by ascending `key`, then by descending `intTime`; equal entries in any order.
  static void Sort(std::vector<SAbateSortHelper>& entries);
};

}  // namespace zvk::reduce
