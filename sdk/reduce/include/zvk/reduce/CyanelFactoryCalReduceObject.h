#pragma once
/// \file
/// `CCyanelFactoryCalReduceObject`: the factory calibration of one preset of a Cyanel
/// camera, as a record of the recording.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// One preset's Cyanel factory calibration, registered as "CyanelFactoryCal". Reals are
/// single precision, temperatures kelvin; text fields are NUL-terminated byte arrays that
/// nothing but `Save`, `Load` and `Duplicate` touches.
///
/// Stored form: one little-endian block of 512 bytes, the block size 512 and the version
/// first, then the fields in declaration order without gaps, zero after them. A body of
/// version 0x10000 or below is the older form, the same fields without size, version or
/// padding. Not synchronised.
class CCyanelFactoryCalReduceObject : public IReduceObject {
 public:
  /// {A2E5AE0D-AB11-489B-96C6-2B1C1A62F451}
  static constexpr SGuid typeID = {0xA2E5AE0D, 0xAB11, 0x489B, {0x96, 0xC6, 0x2B, 0x1C, 0x1A, 0x62, 0xF4, 0x51}};
  static constexpr uint32_t kBlockSize = 512;

  float AtmA1 = 0.0f, AtmA2 = 0.0f, AtmB1 = 0.0f, AtmB2 = 0.0f, AtmX = 0.0f;
  /// The drift model selector; 1 enables the correction.
  uint32_t TCPModel = 0;
  float TCPGain = 0.0f, TCPR = 0.0f, TCPB = 0.0f, TCPF = 0.0f;
  float TCP0 = 0.0f, TCP1 = 0.0f, TCP2 = 0.0f, TCP3 = 0.0f, TCP4 = 0.0f, TCP5 = 0.0f, TCP6 = 0.0f;
  /// Carried into the drift parameters, never used.
  float lastDrift = 0.0f;
  /// Not used: the converter always applies the RBF correction.
  uint16_t TypeOfLCorr = 0;
  float RBFGain = 0.0f, RBFOffset = 0.0f;
  float R = 0.0f, B = 0.0f, F = 0.0f;
  float GLens = 0.0f, GeThick = 0.0f, GeAbs = 0.0f, GeK = 0.0f;
  float TMaxClip = 0.0f, TMaxWarn = 0.0f, TMinWarn = 0.0f, TMinClip = 0.0f;
  float TMax = 0.0f, TMin = 0.0f;
  /// Sensor temperatures (kelvin): `TSTemp0` to `TSTemp2` feed the drift correction, the
  /// others are carried.
  float TSTemp0 = 0.0f, TSTemp1 = 0.0f, TSTemp2 = 0.0f, TSTemp3 = 0.0f, TSTemp4 = 0.0f, TSTemp5 = 0.0f,
        TSTemp6 = 0.0f;
  // Carried, not used.
  float spareReals[3] = {};
  int16_t spareShort = 0;
  char spareText32[32] = {};
  char spareText16a[16] = {};
  char spareText16b[16] = {};
  char spareText10[6][10] = {};
  char spareTextLast[32] = {};
  float spareLast = 0.0f;

  /// Every frame and preset, stream 0, version 0x10001, not valid, every field 0.
  CCyanelFactoryCalReduceObject();
  ~CCyanelFactoryCalReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "CyanelFactoryCal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "CyanelFactoryCal"; }
  bool IsCalObj() override { return true; }
  /// The same fields and base members (not `version`); text fields up to their NUL.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Every field and the valid flag 0.
  void Default() override;
  /// `Default()`, then the block (version above 0x10000; refused unless the size word is
  /// 512 and the version word at most 0x1FFFF, leaving zeros) or the older field list
  /// (false at the first short field, keeping those read).
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 512-byte block; false when the write fails.
  bool Save(IFile* file, uint32_t flags) override;
};

/// The seven sensor temperatures `TSTemp0` to `TSTemp6`, in stored order.
inline constexpr float CCyanelFactoryCalReduceObject::* kCyanelSensorTemps[7] = {
    &CCyanelFactoryCalReduceObject::TSTemp0, &CCyanelFactoryCalReduceObject::TSTemp1,
    &CCyanelFactoryCalReduceObject::TSTemp2, &CCyanelFactoryCalReduceObject::TSTemp3,
    &CCyanelFactoryCalReduceObject::TSTemp4, &CCyanelFactoryCalReduceObject::TSTemp5,
    &CCyanelFactoryCalReduceObject::TSTemp6};

}  // namespace zvk::reduce
