#pragma once
/// \file
/// The record contract every kind of recording metadata implements, and the record array
/// that holds one recording's records.

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "zvk/Guid.h"

namespace zvk {
class IFile;
}

namespace zvk::reduce {

class CSourceInfoReduceObject;
class CFrameInfoReduceObject;
class CObjectParametersReduceObject;
class CFOVReduceObject;
class CCorrectionCfgReduceObject;
class CCorrectionReduceObject;
class CAbateCfgReduceObject;

/// One typed record of a recording: identified by a type GUID and a registered name,
/// scoped by stream, preset and frame, saving and loading its own body.
///
/// Records are not synchronised; they are shared through `std::shared_ptr`, so one that
/// was handed out stays alive after its array drops it.
class IReduceObject {
 public:
  /// Valid data is held; cleared by the base `Default`.
  bool valid = false;
  /// The frame the record applies to; -1 means every frame.
  int64_t frame = -1;
  /// The preset the record applies to; 0xFF means every preset.
  uint8_t preset = 0xFF;
  /// The stream the record belongs to.
  uint16_t stream = 0;
  /// Version of the body `Save` writes; each kind's constructor sets its own.
  uint32_t version = 0x10000;
  /// What the base `ShouldPersist` answers; kinds without a saved body set it false.
  bool persist = true;

  IReduceObject() = default;
  virtual ~IReduceObject() = default;

  /// The kind's type GUID (the same as its static `typeID`).
  virtual SGuid GetTypeID() = 0;
  /// The name the kind is registered under.
  virtual const char* GetName() = 0;
  /// True only for records holding a converter's factory calibration.
  virtual bool IsCalObj() { return false; }
  /// A new record of the same kind, created through the record registry, with the same
  /// content; which base members are copied is the kind's own rule (as a rule all but
  /// `version`). Empty when the kind is not registered.
  virtual std::shared_ptr<IReduceObject> Duplicate() = 0;
  /// Returns the kind's data to its defaults; the base clears `valid`.
  virtual void Default() { valid = false; }
  /// Reads a body written by `Save` with body version `version` from the position of
  /// `file`. The body is the bytes from the position to the end of `file`: callers hand
  /// over a stream bounded to the body, and every count read from it is checked against
  /// what remains before anything is allocated. False (with a log line) for a body that
  /// cannot be read. The base reads nothing and returns false.
  virtual bool Load(IFile* file, uint32_t version, uint32_t flags);
  /// Writes the body in the current `version`; false when a write fails. The base writes
  /// nothing and returns false: such a kind has no saved body.
  virtual bool Save(IFile* file, uint32_t flags);
  /// Whether the record belongs in a saved array; the base answers `persist`.
  virtual bool ShouldPersist(uint32_t flags);
  /// The CRC-32 and byte count of the body `Save` writes. False, with both left
  /// untouched, for a kind without a body or when `Save` fails.
  virtual bool CalcCRC(uint32_t& crc, uint64_t& size, uint32_t flags);

  /// True when `frame` is not -1.
  bool IsPerFrame() const { return frame != -1; }
  /// True when `preset` is not 0xFF.
  bool IsPerPreset() const { return preset != 0xFF; }

 protected:
  IReduceObject(const IReduceObject&) = default;
  IReduceObject& operator=(const IReduceObject&) = default;

  /// Copies `valid`, `frame`, `preset`, `stream` and `persist` of this record into
  /// `target` (not `version`): the common part of most kinds' `Duplicate`.
  void CopyBaseTo(IReduceObject& target) const;
};

/// The records of one recording, in insertion order, held by shared pointer.
///
/// No operation takes `lock`: a caller sharing an array between threads holds it shared
/// while reading and exclusively while adding, replacing or removing records. Lookups
/// are linear walks and allocate nothing unless they create a record.
///
/// Preset arguments: an int preset names the records whose preset byte is its low byte, so
/// -1 and 255 both name the all-presets record (byte 0xFF), and a record created for a
/// preset is the one later lookups for that preset find: asking twice with `create` never
/// adds a second record, all-presets or other.
class CReduceObjectArray {
 public:
  /// Reader/writer lock for the array's users; see the class comment.
  std::shared_mutex lock;

  CReduceObjectArray() = default;
  ~CReduceObjectArray() = default;
  CReduceObjectArray(const CReduceObjectArray&) = delete;
  CReduceObjectArray& operator=(const CReduceObjectArray&) = delete;

  /// Appends `object`; false for an empty pointer. No check for a record of the same
  /// kind, stream or preset.
  template <class T = IReduceObject>
  bool Add(const std::shared_ptr<T>& object) {
    return AddRecord(std::static_pointer_cast<IReduceObject>(object));
  }

  /// The number of records.
  uint32_t GetSize() const { return static_cast<uint32_t>(m_objects.size()); }
  /// The record at `index`; empty when `index` is not below the size.
  std::shared_ptr<IReduceObject> GetAt(uint32_t index) const;
  /// 0 when empty, else highest stream - lowest stream + 1.
  int numStreams() const;

  /// A record of `type` on `stream` (with `valid` set when `validOnly`) exists; preset
  /// and frame are ignored.
  bool HasObjectOfTypeForStream(SGuid type, uint16_t stream, bool validOnly) const;
  /// `HasObjectOfTypeForStream` on stream 0.
  bool HasObjectOfType(SGuid type, bool validOnly) const;

  /// The first record of `type` on `stream` whose preset byte is the low byte of `preset`
  /// (-1 and 255 give 0xFF). Without an exact match: with `create` false the last
  /// all-presets record of that type and stream, else empty; with `create` true a new
  /// record from the record registry (stream and preset byte set, appended), or empty,
  /// with the array unchanged, when the type is not registered.
  std::shared_ptr<IReduceObject> GetObjectOfTypeForStream(SGuid type, uint16_t stream, int preset, bool create);
  /// `GetObjectOfTypeForStream` on stream 0.
  std::shared_ptr<IReduceObject> GetObjectOfType(SGuid type, int preset, bool create);

  /// Removes the first record of `type` on `stream` whose preset byte is the low byte of
  /// `preset` (-1 names the all-presets record).
  void RemoveObjectOfTypeForStream(SGuid type, uint16_t stream, int preset);
  /// `RemoveObjectOfTypeForStream` on stream 0.
  void RemoveObjectOfType(SGuid type, int preset);
  /// Removes every record of `type` on `stream`.
  void RemoveAllObjectsOfTypeForStream(SGuid type, uint16_t stream);
  /// Removes every record of `type` on stream 0 (other streams keep theirs).
  void RemoveAllObjectsOfType(SGuid type);
  /// Removes every record on `stream`.
  void RemoveAllObjectsForStream(uint16_t stream);
  /// Releases every record.
  void Reset() { m_objects.clear(); }
  /// Empties `target`, then appends the `Duplicate()` of every record, in order (a kind
  /// whose duplicate cannot be made is left out).
  void Duplicate(CReduceObjectArray& target) const;

  /// The record of kind `T` on `stream` for `preset`, looked up as
  /// `GetObjectOfTypeForStream`; empty when none, or when the record found is not a `T`.
  template <class T>
  std::shared_ptr<T> GetObjectByTypeForStream(uint16_t stream, int preset, bool create) {
    return std::dynamic_pointer_cast<T>(GetObjectOfTypeForStream(T::classTypeID(), stream, preset, create));
  }
  /// `GetObjectByTypeForStream<T>` on stream 0.
  template <class T>
  std::shared_ptr<T> GetObjectByType(int preset, bool create) {
    return GetObjectByTypeForStream<T>(0, preset, create);
  }

  // Named getters of the kinds with their own classes. The 8-bit presets are 0..255, with
  // 0xFF the all-presets key.

  /// The source information of stream 0 (all presets).
  std::shared_ptr<CSourceInfoReduceObject> GetSourceInfo(bool create);
  /// The source information of `stream` (all presets).
  std::shared_ptr<CSourceInfoReduceObject> GetSourceInfoForStream(uint16_t stream, bool create);
  /// The frame information of stream 0 for `preset`.
  std::shared_ptr<CFrameInfoReduceObject> GetFrameInfo(uint8_t preset, bool create);
  /// The frame information of `stream` for `preset`.
  std::shared_ptr<CFrameInfoReduceObject> GetFrameInfoForStream(uint16_t stream, uint8_t preset, bool create);
  /// The object parameters of stream 0 (all presets).
  std::shared_ptr<CObjectParametersReduceObject> GetObjectParameters(bool create);
  /// The object parameters of `stream` (all presets).
  std::shared_ptr<CObjectParametersReduceObject> GetObjectParametersForStream(uint16_t stream, bool create);
  /// The field of view of stream 0 (all presets).
  std::shared_ptr<CFOVReduceObject> GetFOV(bool create);
  /// The field of view of `stream` (all presets).
  std::shared_ptr<CFOVReduceObject> GetFOVForStream(uint16_t stream, bool create);
  /// The correction configuration of stream 0 (all presets).
  std::shared_ptr<CCorrectionCfgReduceObject> GetCorrectionCfg(bool create);
  /// The correction of stream 0 for `preset` (without an exact match and `create` false,
  /// the all-presets correction).
  std::shared_ptr<CCorrectionReduceObject> GetCorrection(uint8_t preset, bool create);
  /// The superframe-merge configuration of stream 0 (all presets).
  std::shared_ptr<CAbateCfgReduceObject> GetAbateCfg(bool create);

 private:
  bool AddRecord(std::shared_ptr<IReduceObject> object);

  std::vector<std::shared_ptr<IReduceObject>> m_objects;
};

}  // namespace zvk::reduce
