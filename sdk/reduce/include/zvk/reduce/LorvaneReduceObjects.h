#pragma once
/// \file
/// The three records of recordings from Lorvane cameras: the camera information of a
/// stream, the factory calibration of a preset and the header values of the current frame.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// Names, serial number and further main-header values of the camera, registered as
/// "LorvaneCameraInfo" (version 0x10001). Texts are NUL-terminated within their size.
///
/// Stored form (117 bytes, 116 for version 0x10000 and below, which end before
/// `UseHeaderClock`): the four names (20 bytes each) and the serial number (11) raw, then
/// the floats, `HeaderByte`, `HeaderInt`, `HeaderBytes` and one byte for `UseHeaderClock`
/// with the typed `IFile` helpers. Not synchronised.
class CLorvaneCameraInfoReduceObject : public IReduceObject {
 public:
  /// {B5C2E5E6-34B3-4171-9039-2270CEFEDB14}
  static constexpr SGuid typeID = {0xB5C2E5E6, 0x34B3, 0x4171, {0x90, 0x39, 0x22, 0x70, 0xCE, 0xFE, 0xDB, 0x14}};

  char CameraName[20] = {};
  char LensName[20] = {};
  char FilterName[20] = {};
  char ExtraName[20] = {};
  char SerialNumber[11] = {};
  float HeaderFloat0 = 0.0f, HeaderFloat1 = 0.0f, HeaderFloat2 = 0.0f, HeaderFloat3 = 0.0f;
  uint8_t HeaderByte = 0;
  int32_t HeaderInt = 0;
  uint8_t HeaderBytes[4] = {};
  /// True: frame headers carry clock time; false: a running 64-bit time stamp.
  bool UseHeaderClock = false;

  /// Every frame and preset, stream 0, not valid, every field zero.
  CLorvaneCameraInfoReduceObject();
  ~CLorvaneCameraInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "LorvaneCameraInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "LorvaneCameraInfo"; }
  /// The same fields and base members (not `version`); texts up to their NUL, at most 19
  /// characters (the serial number 10).
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Clears the valid flag, the floats, the bytes and `UseHeaderClock`; the texts and
  /// `HeaderInt` stay.
  void Default() override;
  /// `Default()`, then the stored form; `UseHeaderClock` only above version 0x10000, true
  /// only for a stored 1. Each text's last byte is forced to NUL. False on a short read.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the stored form; false as soon as a write fails.
  bool Save(IFile* file, uint32_t flags) override;
};

/// One preset's constants of the Ombrant calibration model with its level and temperature
/// limits, registered as "LorvaneFactoryCal" (version 0x10000). Temperatures kelvin, the
/// integration time microseconds.
///
/// Stored form (56 bytes, typed `IFile` helpers, whatever the version): the fields in
/// declaration order. Not synchronised.
class CLorvaneFactoryCalReduceObject : public IReduceObject {
 public:
  /// {82ECA642-C98D-4083-8965-E92E386BA005}
  static constexpr SGuid typeID = {0x82ECA642, 0xC98D, 0x4083, {0x89, 0x65, 0xE9, 0x2E, 0x38, 0x6B, 0xA0, 0x05}};
  static constexpr uint32_t kStoredSize = 56;

  /// The model type; the model converts with 2 and 3 only.
  uint32_t TypeID = 0;
  float A = 0.0f, B = 0.0f, C = 0.0f, D = 0.0f, E = 0.0f, F = 0.0f, StreamP2 = 0.0f;
  uint32_t Underflow = 0, Overflow = 0;
  float TMin = 0.0f, TMax = 0.0f, CameraTemp = 0.0f, IntTime = 0.0f;

  /// Every frame and preset, stream 0, not valid, every field 0.
  CLorvaneFactoryCalReduceObject();
  ~CLorvaneFactoryCalReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "LorvaneFactoryCal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "LorvaneFactoryCal"; }
  /// The same fields and base members (not `version`).
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The valid flag and every field 0.
  void Default() override;
  /// `Default()`, then the 56 bytes; false on a short read, keeping the fields read.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 56 bytes; false as soon as a write fails.
  bool Save(IFile* file, uint32_t flags) override;
};

/// The values of one frame header, registered as "LorvaneFrameInfo" (version 0x10000).
/// Refilled for every frame and never stored: the base `Load` and `Save` answer false and
/// the persist flag is false. Not synchronised.
class CLorvaneFrameInfoReduceObject : public IReduceObject {
 public:
  /// {03873FE5-59D8-4BFC-A759-85BBB1B78A48}
  static constexpr SGuid typeID = {0x03873FE5, 0x59D8, 0x4BFC, {0xA7, 0x59, 0x85, 0xBB, 0xB1, 0xB7, 0x8A, 0x48}};

  int32_t SourceKind = 0;
  int64_t TimeStamp = 0;
  int64_t FrameCounter = 0;
  uint16_t NumPresets = 0;
  uint16_t HeaderWord1 = 0, HeaderWord2 = 0, HeaderWord3 = 0;
  float DetectorTemp = 0.0f;
  float SensorTemp[4] = {};
  float ClockFrequency = 0.0f;
  int32_t IntegrationTime = 0;
  float FrameRate = 0.0f;
  uint8_t HeaderByte1 = 0, StatusBit0 = 0, StatusBit2 = 0, PageIndex = 0, StatusBit3 = 0, Spare = 0, HeaderByte2 = 0;
  uint16_t HeaderWord4 = 0;
  int32_t LockinPeriod = 0, LockinPhase = 0;
  uint8_t LockinMin = 0, LockinMax = 0, SignalNumber = 0;
  uint16_t LockinMeanValue[4] = {};
  /// Bit 2 set: the date is a day of year without a year.
  uint8_t TimeFlags = 0;
  uint16_t DayOfYear = 0;
  uint8_t Hour = 0, Minute = 0, Second = 0;
  int32_t Microsecond = 0;
  /// The year minus 2000.
  uint8_t Year = 0;

  /// Every frame and preset, stream 0, not valid, not persisted, every field 0.
  CLorvaneFrameInfoReduceObject();
  ~CLorvaneFrameInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "LorvaneFrameInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "LorvaneFrameInfo"; }
  /// The same fields and base members (not `version`).
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The valid flag and every field 0.
  void Default() override;
};

}  // namespace zvk::reduce
