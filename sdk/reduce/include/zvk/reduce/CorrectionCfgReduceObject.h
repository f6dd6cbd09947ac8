#pragma once
/// \file
/// `CCorrectionCfgReduceObject`: which parts of the non-uniformity correction are applied.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// What the correction of a recording applies, registered as "CorrectionCfg": per-pixel
/// gain and offset, bad-pixel replacement and clamping of the corrected value. It has no
/// saved body (`persist` false); readers create it on demand. Not synchronised.
class CCorrectionCfgReduceObject : public IReduceObject {
 public:
  /// {191F2684-72A2-407C-8DEC-39DD57B9ABE0}
  static const SGuid typeID;

  /// Apply the per-pixel gains and offsets.
  bool applyNUC = true;
  /// Apply the bad-pixel replacement map.
  bool applyBP = true;
  /// Limit corrected values to [`clampMin`, `clampMax`].
  bool clamp = true;
  double clampMin = 0.0;
  double clampMax = 16383.0;

  /// Valid, all presets, not persistent, the defaults above.
  CCorrectionCfgReduceObject();
  ~CCorrectionCfgReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "CorrectionCfg"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "CorrectionCfg"; }
  /// A copy of the five switches and of every base member but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid, every switch on, range 0 to 16383; the scope members stay.
  void Default() override;

 private:
  CCorrectionCfgReduceObject(const CCorrectionCfgReduceObject&) = default;
  CCorrectionCfgReduceObject& operator=(const CCorrectionCfgReduceObject&) = default;
};

}  // namespace zvk::reduce
