#pragma once
/// \file
/// `CQuarnelCameraInfoReduceObject`: the housekeeping temperatures of a Quarnel camera.

#include <cstdint>
#include <memory>
#include <mutex>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// Six camera temperatures, registered as "QuarnelCameraInfo", which the Quarnel
/// frame-header filter copies into each frame's information while holding `mutex`. The
/// record's own operations do not take it. The body is the six values as typed float32.
class CQuarnelCameraInfoReduceObject : public IReduceObject {
 public:
  /// {84E9B7D2-502D-4473-17AF-E82144312F01}
  static const SGuid typeID;

  /// Guards the six values while a reader copies them.
  std::mutex mutex;
  /// Degrees Celsius.
  float calibrationTemp = 0.0f;
  /// Degrees Celsius.
  float lensTemp = 0.0f;
  /// Kelvin.
  float fpaTemp = 0.0f;
  /// Degrees Celsius.
  float coreTemp = 0.0f;
  /// Degrees Celsius.
  float carrierTemp = 0.0f;
  /// Degrees Celsius.
  float cpuTemp = 0.0f;

  /// Constructor values: version 0x10000, not valid.
  CQuarnelCameraInfoReduceObject();
  ~CQuarnelCameraInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "QuarnelCameraInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "QuarnelCameraInfo"; }
  /// A copy of the six values and of every base member but `version` (not the mutex).
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Not valid; the six values 0.
  void Default() override;
  /// `Default()`, then the six values in order; a short body keeps those read and zeros
  /// the rest, and returns false.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the six values; false at the first failed write.
  bool Save(IFile* file, uint32_t flags) override;
};

}  // namespace zvk::reduce
