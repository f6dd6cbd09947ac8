#pragma once
/// \file
/// `CBrackwellFactoryCalReduceObject`: the factory calibration of one preset of a
/// Brackwell camera, as a record of the recording.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// One preset's Brackwell factory calibration, registered as "BrackwellFactoryCal":
/// the count polynomial, the radiance-temperature constants R, B, F, the calibrated ranges
/// (temperatures in degrees Celsius) and two tables that nothing converts through.
///
/// Stored form: one little-endian block of 512 bytes (size 512 and version first, the table
/// length at offset 236, zeros from 240), then the two tables as raw doubles. A body of
/// version 0x10000 or below is the older field-by-field form. A stored table length below
/// 0, or one whose tables could not fit in the rest of the stream, is refused before
/// anything is allocated. Not synchronised.
class CBrackwellFactoryCalReduceObject : public IReduceObject {
 public:
  /// {7ED232C7-2ECF-4552-BB67-D406D5E87E61}
  static constexpr SGuid typeID = {0x7ED232C7, 0x2ECF, 0x4552, {0xBB, 0x67, 0xD4, 0x06, 0xD5, 0xE8, 0x7E, 0x61}};
  static constexpr uint32_t kBlockSize = 512;

  int32_t PolyOrder = 0;
  double C0 = 0.0, C1 = 0.0, C2 = 0.0, C3 = 0.0, C4 = 0.0, C5 = 0.0, C6 = 0.0;
  double BGValue = 0.0;
  double R = 0.0, B = 0.0, F = 0.0;
  /// Owned, `LutCount` doubles each, or null.
  double* LutA = nullptr;
  double* LutB = nullptr;
  int32_t LutCount = 0;
  int32_t TempPolyOrder = 0;
  double TempC0 = 0.0, TempC1 = 0.0, TempC2 = 0.0, TempC3 = 0.0, TempC4 = 0.0, TempC5 = 0.0, TempC6 = 0.0;
  double BandpassHigh = 0.0, BandpassLow = 0.0;
  double AtmX = 0.0, AtmA1 = 0.0, AtmA2 = 0.0, AtmB1 = 0.0, AtmB2 = 0.0;
  float MinTemp = 0.0f, MaxTemp = 0.0f, MinRad = 0.0f, MaxRad = 0.0f;
  uint16_t MinCounts = 0, MaxCounts = 0;

  /// Every frame and preset, stream 0, version 0x10001, not valid, every field 0, no tables.
  CBrackwellFactoryCalReduceObject();
  ~CBrackwellFactoryCalReduceObject() override;
  /// Copies every field and the base members; the tables deeply (none unless both exist).
  CBrackwellFactoryCalReduceObject(const CBrackwellFactoryCalReduceObject& other);
  CBrackwellFactoryCalReduceObject& operator=(const CBrackwellFactoryCalReduceObject& other);

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "BrackwellFactoryCal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "BrackwellFactoryCal"; }
  bool IsCalObj() override { return true; }
  /// A fresh record with the same fields and base members (its own version) and deep
  /// copies of the tables when both exist.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Every body field and the valid flag 0, no tables.
  void Default() override;
  /// `Default()`, then the block and tables (version above 0x10000) or the older field
  /// list; false on a short read, a block size other than 512, a block version above
  /// 0x1FFFF or a table length that the rest of the stream cannot hold.
  bool Load(IFile* file, uint32_t version, uint32_t flags) override;
  /// The block, then both tables; false as soon as a write fails.
  bool Save(IFile* file, uint32_t flags) override;

  /// Frees both tables; for n ≥ 1 allocates two zeroed tables of n doubles, else none.
  /// Always true.
  bool CreateLUT(int n);
  /// The table length that `Save` stores: `LutCount`, or 0 when a table is missing.
  int32_t StoredTableLength() const;
  /// Everything `operator=` copies except the tables: this record then has none, while
  /// `LutCount` keeps `other`'s length (what a calibration model holds).
  void AssignWithoutTables(const CBrackwellFactoryCalReduceObject& other);

 private:
  void FreeTables();
};

}  // namespace zvk::reduce
