#pragma once
/// \file
/// `CSourceInfoReduceObject`: where a stream of a recording comes from and how its pixels
/// are laid out; stored as a fixed 2048-byte body.

#include <cstdint>
#include <memory>
#include <string>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"
#include "zvk/PixelType.h"
#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/reduce/GPSData.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

/// The source information of one stream, registered as "SourceInfo": camera, lens and
/// filter identities, eight preset slots, geometry, pixel and element type, base unit and
/// temperature scale, time, bandpass, field of view and GPS.
///
/// Members are public; format readers fill them and everything else reads them. The body
/// (`Save`) is 2048 little-endian bytes at fixed offsets; `Load` also reads the two older
/// forms (1536 bytes for record versions 0x10001-0x1FFFF, a typed value stream for 0x10000
/// and below). Not synchronised: used by the thread that owns its record array.
class CSourceInfoReduceObject : public IReduceObject {
 public:
  /// {344ED254-76DC-4B4C-B47B-3548A6837C26}
  static const SGuid typeID;
  /// Bytes of the current body.
  static constexpr uint32_t kBodySize = 2048;
  /// Bytes of the body of record versions 0x10001-0x1FFFF (four preset slots).
  static constexpr uint32_t kShortBodySize = 1536;
  /// The number of preset slots.
  static constexpr int kMaxPresets = 8;

  /// One preset slot.
  struct SPresetInfo {
    bool available = false;
    /// Integration time in milliseconds.
    double intTime = 0.0;
    bool intTimeValid = false;
    /// Frame rate in hertz.
    float frameRate = 1.0f;
    bool frameRateValid = false;
    uint32_t numFrames = 0;
    /// `minTemp`/`maxTemp` hold a calibrated range.
    bool calibrated = false;
    /// Calibrated range in kelvin.
    double minTemp = 0.0;
    double maxTemp = 0.0;

    SPresetInfo() = default;
    /// Returns the slot to the values above.
    void Default() { *this = SPresetInfo(); }
  };

  int32_t adBits = 16;
  std::string camera = "Unknown Camera";
  bool presetSequencing = false;
  bool superframing = false;
  /// Frames are merged superframes that carry a per-pixel preset map.
  bool abated = false;
  uint8_t numPresets = 4;
  SPresetInfo presets[kMaxPresets];
  EDataType dataType = UInt16;
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  SRect offset;
  bool interlaced = false;
  SGuid pixelType = pixelUInt16;
  int32_t adBitShift = 0;
  EUnit baseUnit = COUNTS;
  ETempType baseTempType = Celsius;
  uint16_t frameWidth = 0;
  uint16_t frameHeight = 0;
  uint16_t packetWidth = 0;
  uint16_t packetHeight = 0;
  uint16_t numFramesPerPacket = 0;
  CDateTime time;
  bool timeValid = false;
  std::string cameraModel;
  std::string cameraPartNumber;
  std::string cameraSerial;
  std::string lens;
  std::string lensPartNumber;
  std::string lensSerial;
  std::string filter;
  std::string filterPartNumber;
  std::string filterSerial;
  std::string lensFilter;
  std::string lensFilterPartNumber;
  std::string lensFilterSerial;
  std::string classification;
  double bandpassStart = 0.0;
  double bandpassEnd = 0.0;
  bool bandpassValid = false;
  /// Instantaneous horizontal and vertical field of view.
  double iHFov = 0.0;
  double iVFov = 0.0;
  bool fovValid = false;
  SGPSData gps;
  /// Set by format readers and the file player; not part of the body, not duplicated.
  bool kfxFusionSupported = false;

  /// Constructor values: version 0x20000, valid, slot 0 available, the empty time.
  CSourceInfoReduceObject();
  ~CSourceInfoReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "SourceInfo"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "SourceInfo"; }
  /// A copy of everything but `kfxFusionSupported` (false in the copy) and `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// The constructor values, except that the time is now (UTC), and `offset`,
  /// `interlaced`, `pixelType` and `kfxFusionSupported` are kept.
  void Default() override;
  /// Reads the form that `version` selects (see the class comment). False, logged, on a
  /// short body, a size field that does not match the form, a body version above the
  /// form's range or a preset count above 8; the members are then unchanged, except in
  /// the typed form, where those read before the failure keep their new values. Never
  /// touches `gps`, `kfxFusionSupported` or the base members.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 2048-byte body in one write; `flags` is not used.
  bool Save(IFile* file, uint32_t flags) override;

  /// Patches the frame counts of the first `count` slots of a stored 2048-byte body.
  /// Unless the body's `abated` byte is set, each patched slot's `available` byte becomes
  /// whether its count is non-zero. False, changing nothing, for a null body, a body below
  /// 2048 bytes or `count` above 8.
  static bool UpdateNumFrames(uint8_t* body, uint32_t size, const uint32_t* numFrames, uint8_t count);
  /// Patches packet width, height and frames per packet of a stored 2048-byte body.
  /// False, changing nothing, for a null body or one below 2048 bytes.
  static bool UpdatePacketing(uint8_t* body, uint32_t size, uint16_t packetWidth, uint16_t packetHeight,
                              uint16_t numFramesPerPacket);

 private:
  CSourceInfoReduceObject(const CSourceInfoReduceObject&) = default;
  CSourceInfoReduceObject& operator=(const CSourceInfoReduceObject&) = default;

  void DecodeBody(const uint8_t* body);
  bool LoadTyped(IFile* file, uint32_t version);
  bool LoadTypedStrings(IFile* file);
  bool LoadTypedPresets(IFile* file);
};

}  // namespace zvk::reduce
