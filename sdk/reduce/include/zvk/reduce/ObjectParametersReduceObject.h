#pragma once
/// \file
/// `CObjectParametersReduceObject`: the scene between camera and object (emissivity,
/// distance, temperatures, transmissions, humidity) that converters need for object
/// temperature.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The object parameters of one stream, registered as "ObjectParameters"; one record per
/// stream, for all presets and frames.
///
/// A value type as well: copies (base members included) travel in queued signals between
/// the document worker and the interface. The body (`Save`) is 96 little-endian bytes;
/// `Load` also reads the typed value stream of version 0x10000 and below. Not
/// synchronised.
class CObjectParametersReduceObject : public IReduceObject {
 public:
  /// {616033EC-ED49-485A-B1FE-4F563DC20F52}
  static const SGuid typeID;
  /// Bytes of the current body.
  static constexpr uint32_t kBodySize = 96;
  /// The save flag that stores `source` as set (a movie file being started).
  static constexpr uint32_t kSaveAsSource = 0x10;

  /// Bits of `editableFlags`.
  enum EEditable : uint32_t {
    EDITABLE_EMISSIVITY = 1u << 0,
    EDITABLE_DISTANCE = 1u << 1,
    EDITABLE_REFLECTED_TEMP = 1u << 2,
    EDITABLE_ATMOSPHERE_TEMP = 1u << 3,
    EDITABLE_EXT_OPTICS_TEMP = 1u << 4,
    EDITABLE_EXT_OPTICS_TRANSMISSION = 1u << 5,
    EDITABLE_ATMOSPHERIC_TRANSMISSION = 1u << 6,
    EDITABLE_RELATIVE_HUMIDITY = 1u << 7,
    /// An automatic atmospheric transmission is available.
    AUTO_ATMOSPHERIC_TRANSMISSION = 1u << 8,
  };

  /// The values are the recording's own (cleared when an override replaces them).
  bool source = false;
  /// 0..1.
  float emissivity = 1.0f;
  /// Metres.
  float distance = 2.0f;
  /// Kelvin.
  float reflectedTemp = 293.15f;
  /// Kelvin.
  float atmosphereTemp = 293.15f;
  /// Kelvin.
  float extOpticsTemp = 293.15f;
  /// 0..1.
  float extOpticsTransmission = 1.0f;
  /// The user's atmospheric transmission; above 0 it replaces the automatic estimate.
  float estAtmosphericTransmission = 0.0f;
  /// The atmospheric transmission in use, reported back to the interface.
  float atmosphericTransmission = 1.0f;
  /// A fraction (0.3 is 30 %).
  float relativeHumidity = 0.3f;
  /// Which values the user may edit (`EEditable` bits).
  uint32_t editableFlags = 0xFF;

  /// Constructor values: version 0x10001, valid.
  CObjectParametersReduceObject();
  CObjectParametersReduceObject(const CObjectParametersReduceObject&) = default;
  CObjectParametersReduceObject& operator=(const CObjectParametersReduceObject&) = default;
  ~CObjectParametersReduceObject() override = default;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "ObjectParameters"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "ObjectParameters"; }
  /// A copy of everything but `version`.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// `valid` true, `source` false, every value and `editableFlags` their defaults; the
  /// other base members stay.
  void Default() override;
  /// Version above 0x10000: the 96-byte body; false, logged and with nothing changed, when
  /// it is short, its size field is not 96 or its version is above 0x1FFFF. Otherwise the
  /// typed values; false at the first that cannot be read (those before it are kept).
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// Writes the 96-byte body; with `kSaveAsSource` in `flags` `source` is stored as set.
  bool Save(IFile* file, uint32_t flags) override;

  /// True when the eight scene values (all but `atmosphericTransmission`) each differ from
  /// `other`'s by less than 1e-8; a NaN makes it false. Flags and base members are not
  /// compared.
  bool Equals(const CObjectParametersReduceObject* other) const;
  /// Copies `valid`, `frame`, `preset`, `persist`, `source`, the values and
  /// `editableFlags` into `other`; its `stream` and `version` stay.
  void CopyTo(CObjectParametersReduceObject* other) const;

 private:
  bool LoadTyped(IFile* file);
};

}  // namespace zvk::reduce
