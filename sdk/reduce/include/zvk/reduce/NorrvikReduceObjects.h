#pragma once
/// \file
/// The three records of recordings with a Norrvik factory calibration: the camera
/// information with its basic-data block, the factory calibration and the fusion
/// calibration (built, never registered, so no such record exists in a recording).

#include <cstdint>
#include <memory>
#include <optional>

#include "zvk/Guid.h"
#include "zvk/reduce/BasicData.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The recording's basic-data block and frame-header values, registered as
/// "NorrvikCameraInfo" (version 0x10001).
///
/// Stored form (2471 bytes; 2462 for version 0x10000, which ends after `headerBlockValid`):
/// `basicData` (2428) raw in host byte order, `basicDataFlag`, `headerBlock` (32) raw,
/// `headerBlockValid`, the present flag of `overrideValue` and its double (0.0 when
/// absent). Booleans are one byte, true only for 1; typed fields swap with the stream.
/// Other versions are refused. Not synchronised.
class CNorrvikCameraInfoReduceObject : public IReduceObject {
 public:
  /// {6471D16E-323A-4B50-92F9-5A76FAAA64FC}
  static constexpr SGuid typeID = {0x6471D16E, 0x323A, 0x4B50, {0x92, 0xF9, 0x5A, 0x76, 0xFA, 0xAA, 0x64, 0xFC}};
  static constexpr uint32_t kStoredSize = 2471;
  static constexpr uint32_t kStoredSize10000 = 2462;

  SBasicData basicData;
  /// True when the K415 family's frame-header filter filled the record.
  bool basicDataFlag = false;
  uint8_t headerBlock[32] = {};
  bool headerBlockValid = false;
  /// Replaces one basic-data value while the K415 family's filter parses a frame.
  std::optional<double> overrideValue;

  /// Every frame and preset, stream 0, not valid, every field zero.
  CNorrvikCameraInfoReduceObject();
  ~CNorrvikCameraInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "NorrvikCameraInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "NorrvikCameraInfo"; }
  /// The same fields and base members (the new record's own version); empty when the
  /// registry does not know the kind.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The valid flag and every field zero, `overrideValue` absent.
  void Default() override;
  /// `Default()`, then the stored form of 0x10000 or 0x10001; false for another version or
  /// a short read.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 0x10001 form; false as soon as a write fails.
  bool Save(IFile* file, uint32_t flags) override;
};

/// The count law, the signal-temperature law, the atmosphere constants and the limit
/// temperatures (kelvin) of the measurement model, registered as "NorrvikFactoryCal"
/// (version 0x10000).
///
/// Stored form (78 bytes, typed `IFile` helpers, version 0x10000 only): `nonLinCoeff`,
/// `nonLinRef`, `offset`, `gain`, `nonLinear`, `minCounts`, `maxCounts`, then the floats in
/// declaration order. Not synchronised.
class CNorrvikFactoryCalReduceObject : public IReduceObject {
 public:
  /// {245A5CD5-2F58-4D08-90AC-FB6E78C7EC41}
  static constexpr SGuid typeID = {0x245A5CD5, 0x2F58, 0x4D08, {0x90, 0xAC, 0xFB, 0x6E, 0x78, 0xC7, 0xEC, 0x41}};
  static constexpr uint32_t kStoredSize = 78;

  float nonLinCoeff = 0.0f;
  int32_t nonLinRef = 0;
  int32_t offset = 0;
  float gain = 0.0f;
  uint16_t nonLinear = 0;
  uint16_t minCounts = 0, maxCounts = 0;
  float R = 0.0f, B = 0.0f, F = 0.0f;
  float atmAlpha1 = 0.0f, atmAlpha2 = 0.0f, atmBeta1 = 0.0f, atmBeta2 = 0.0f, atmX = 0.0f;
  float hardUpperLimit = 0.0f, softUpperLimit = 0.0f, softLowerLimit = 0.0f, hardLowerLimit = 0.0f;
  /// Carried to the model, which does not use them.
  float extraValue1 = 0.0f, extraValue2 = 0.0f;

  /// Every frame and preset, stream 0, not valid, every field 0.
  CNorrvikFactoryCalReduceObject();
  ~CNorrvikFactoryCalReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "NorrvikFactoryCal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "NorrvikFactoryCal"; }
  /// The same fields and base members (the new record's own version); empty when the
  /// registry does not know the kind.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The valid flag and every field 0.
  void Default() override;
  /// `Default()`, then the 78 bytes; false for a version other than 0x10000 or a short read.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 78 bytes; false as soon as a write fails.
  bool Save(IFile* file, uint32_t flags) override;
};

/// Shift and zoom of the visible image against the infrared one, registered (when ever) as
/// "NorrvikFusionCal" (version 0x10000). The start-up registration leaves it out, so no
/// such record is loaded or created. Stored form: the seven floats, 28 bytes.
class CNorrvikFusionCalReduceObject : public IReduceObject {
 public:
  /// {0BFC712B-E876-4902-A556-7FD4E8CE6E11}
  static constexpr SGuid typeID = {0x0BFC712B, 0xE876, 0x4902, {0xA5, 0x56, 0x7F, 0xD4, 0xE8, 0xCE, 0x6E, 0x11}};
  static constexpr uint32_t kStoredSize = 28;

  float distanceOffset = 0.0f, parallaxX = 0.0f, parallaxY = 0.0f, offsetX = 0.0f, offsetY = 0.0f, scale = 0.0f,
        scaleDistance = 0.0f;

  CNorrvikFusionCalReduceObject();
  ~CNorrvikFusionCalReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "NorrvikFusionCal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "NorrvikFusionCal"; }
  /// Empty while the kind is not registered.
  std::shared_ptr<IReduceObject> Duplicate() override;
  void Default() override;
  /// `Default()`, then the 28 bytes; false for a version other than 0x10000 or a short read.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  bool Save(IFile* file, uint32_t flags) override;
};

}  // namespace zvk::reduce
