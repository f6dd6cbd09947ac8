// The Brackwell factory-calibration record: its two stored forms, which hold the same
// fields in two orders, its tables and its copy.
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "records/NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

namespace {

// Only the block form depends on this: its numbers are copied with memcpy and no conversion, while
// the older form goes through the stream's typed reads.
static_assert(std::endian::native == std::endian::little, "the stored block is copied as little-endian memory");

using CRecord = CBrackwellFactoryCalReduceObject;
constexpr uint32_t kMaxVersion = 0x1FFFF;
// The walk over the block starts at byte 8, behind the size and the version, and the entry count
// of one table sits at this fixed place. A field that is added or changes width moves the end of
// the walk, which must stay at or below this offset: Save stores the count last and would
// overwrite the field.
constexpr size_t kTableLengthAt = 236;

enum class EForm { Block, Older };

// Walks the fields in the stored order of `form`; `numeric` takes each number and answers
// false to stop. The older form keeps R, B, F and the tables right after the background
// value; `tables` runs there and answers false to stop.
template <class TRecord, class FNumeric, class FTables>
bool VisitFields(TRecord& r, EForm form, FNumeric&& numeric, FTables&& tables) {
  if (!numeric(r.PolyOrder)) return false;
  for (double* v : {&r.C0, &r.C1, &r.C2, &r.C3, &r.C4, &r.C5, &r.C6, &r.BGValue})
    if (!numeric(*v)) return false;
  const auto planck = [&] { return numeric(r.R) && numeric(r.B) && numeric(r.F); };
  // In the older form the order is BGValue, R, B, F, tables, TempPolyOrder, and `tables` runs only
  // once the three numbers were taken. In the block form the callback is never called, and the
  // caller handles the tables after the walk.
  if (form == EForm::Older && !(planck() && tables())) return false;
  if (!numeric(r.TempPolyOrder)) return false;
  for (double* v : {&r.TempC0, &r.TempC1, &r.TempC2, &r.TempC3, &r.TempC4, &r.TempC5, &r.TempC6, &r.BandpassHigh,
                    &r.BandpassLow})
    if (!numeric(*v)) return false;
  if (form == EForm::Block && !planck()) return false;
  for (double* v : {&r.AtmX, &r.AtmA1, &r.AtmA2, &r.AtmB1, &r.AtmB2})
    if (!numeric(*v)) return false;
  for (float* v : {&r.MinTemp, &r.MaxTemp, &r.MinRad, &r.MaxRad})
    if (!numeric(*v)) return false;
  return numeric(r.MinCounts) && numeric(r.MaxCounts);
}

// The older form's typed reads.
struct SFieldReader {
  IFile* file;
  bool operator()(double& v) const { return file->GetFlt64(v); }
  bool operator()(float& v) const { return file->GetFlt32(v); }
  bool operator()(int32_t& v) const { return file->GetInt32(v); }
  bool operator()(uint16_t& v) const { return file->GetUInt16(v); }
};

// Raw table bytes in pieces that the 32-bit stream calls can carry.
bool ReadRaw(IFile* file, void* to, uint64_t n) {
  auto* at = static_cast<unsigned char*>(to);
  while (n > 0) {
    // The largest int32_t count gives 17,179,869,176 bytes per table, which go in 15 pieces of 1
    // << 30 bytes and one of 8 bytes less. With n = 0 no call is made, so a null `to` is accepted
    // for empty tables.
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(n, 1u << 30));
    if (!file->ReadBytes(at, piece)) return false;
    at += piece;
    n -= piece;
  }
  return true;
}

bool WriteRaw(IFile* file, const void* from, uint64_t n) {
  const auto* at = static_cast<const unsigned char*>(from);
  while (n > 0) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(n, 1u << 30));
    if (!file->WriteBytes(at, piece)) return false;
    at += piece;
    n -= piece;
  }
  return true;
}

// A stored table length is taken only when both tables fit in what is left of the stream,
// so a hostile length never reaches the allocation.
bool TableLengthFits(IFile* file, int32_t n) {
  if (n < 0) return false;
  const int64_t left = file->GetSize() - file->GetPosition();
  // Two tables of 8-byte doubles need 16 bytes per entry: with 1,600 bytes left, 100 entries pass,
  // while 101 need 1,616 and are refused. A negative `left` is ruled out first because the cast
  // would turn it into a huge unsigned number.
  return left >= 0 && uint64_t{16} * static_cast<uint64_t>(n) <= static_cast<uint64_t>(left);
}

bool LoadTables(IFile* file, CRecord& r, int32_t n) {
  if (!TableLengthFits(file, n)) {
    logger().WriteLine(Format("BrackwellFactoryCal: {} table entries do not fit in the stored body", n));
    return false;
  }
  // CreateLUT allocates whatever count it is given, so it has to come after the length test. If a
  // read below fails, the allocated tables stay in the record and only the false result tells the
  // caller.
  r.CreateLUT(n);
  const uint64_t bytes = uint64_t{8} * static_cast<uint64_t>(std::max(n, 0));
  if (ReadRaw(file, r.LutA, bytes) && ReadRaw(file, r.LutB, bytes)) return true;
  logger().WriteLine("BrackwellFactoryCal: the stored tables are short");
  return false;
}

}  // namespace

CBrackwellFactoryCalReduceObject::CBrackwellFactoryCalReduceObject() {
  frame = -1;
  preset = 0xFF;
  stream = 0;
  version = 0x10001;
  valid = false;
}

CBrackwellFactoryCalReduceObject::~CBrackwellFactoryCalReduceObject() { FreeTables(); }

// The assignment frees this record's tables before it copies, so LutA and LutB have to be null
// when the body runs.
CBrackwellFactoryCalReduceObject::CBrackwellFactoryCalReduceObject(const CBrackwellFactoryCalReduceObject& other)
    : IReduceObject(other) {
  *this = other;
}

CBrackwellFactoryCalReduceObject& CBrackwellFactoryCalReduceObject::operator=(
    const CBrackwellFactoryCalReduceObject& other) {
  // Without this test CreateLUT would free the very tables that are then to be copied.
  if (this == &other) return *this;
  AssignWithoutTables(other);
  // The length is not taken from LutCount directly, since a record filled by AssignWithoutTables
  // can hold a count with null tables. Such a source gives n = 0, and this record ends with
  // LutCount 0.
  const int32_t n = other.StoredTableLength();
  CreateLUT(n);
  if (n > 0) {
    std::copy(other.LutA, other.LutA + n, LutA);
    std::copy(other.LutB, other.LutB + n, LutB);
  }
  return *this;
}

void CBrackwellFactoryCalReduceObject::AssignWithoutTables(const CBrackwellFactoryCalReduceObject& other) {
  if (this == &other) return;
  IReduceObject::operator=(other);
  FreeTables();
  // The walker visits this record's members; each takes the member at the same offset in
  // `other`, so the field list is written once.
  auto* self = this;
  VisitFields(
      *self, EForm::Block,
      [&](auto& v) {
        // The distance of `v` from the start of this record finds the same member in `other`: a
        // member at byte 40 here is read from byte 40 there. This holds only while the walk hands
        // out members of the record itself and nothing reached through a pointer.
        const auto offset = reinterpret_cast<const char*>(&v) - reinterpret_cast<const char*>(self);
        std::memcpy(&v, reinterpret_cast<const char*>(&other) + offset, sizeof v);
        return true;
      },
      [] { return true; });
  // The count is kept although the tables are not: a source with 256 entries leaves LutCount 256
  // beside null pointers. StoredTableLength reports that as 0, so Save writes no entries for it.
  LutCount = other.LutCount;
}

bool CBrackwellFactoryCalReduceObject::Register() {
  return CReduceObjectFactory::Register<CBrackwellFactoryCalReduceObject>("BrackwellFactoryCal", typeID);
}

// LutCount is left unchanged, so a caller that keeps the record has to set it or rely on
// StoredTableLength, which checks the pointers as well.
void CBrackwellFactoryCalReduceObject::FreeTables() {
  delete[] LutA;
  delete[] LutB;
  LutA = nullptr;
  LutB = nullptr;
}

bool CBrackwellFactoryCalReduceObject::CreateLUT(int n) {
  FreeTables();
  if (n <= 0) {
    LutCount = 0;
    return true;
  }
  // If the second allocation throws, LutA is set and LutB is still null. StoredTableLength then
  // gives 0, and the next FreeTables releases LutA.
  LutCount = n;
  LutA = new double[static_cast<size_t>(n)]();
  LutB = new double[static_cast<size_t>(n)]();
  return true;
}

int32_t CBrackwellFactoryCalReduceObject::StoredTableLength() const {
  return (LutCount > 0 && LutA != nullptr && LutB != nullptr) ? LutCount : 0;
}

void CBrackwellFactoryCalReduceObject::Default() {
  valid = false;
  VisitFields(
      *this, EForm::Block,
      [](auto& v) {
        v = 0;
        return true;
      },
      [] { return true; });
  CreateLUT(0);
}

std::shared_ptr<IReduceObject> CBrackwellFactoryCalReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CBrackwellFactoryCalReduceObject>();
  const uint32_t ownVersion = copy->version;
  *copy = *this;
  copy->version = ownVersion;
  return copy;
}

// A bodyVersion above 0x10000 selects the block with the tables behind it, and anything lower the
// older form with the tables in the middle. Default runs first, so fields a failed load did not
// reach are zero, and `valid` is false even after a successful load.
bool CBrackwellFactoryCalReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  if (bodyVersion > 0x10000) {
    unsigned char block[kBlockSize];
    if (!file->ReadBytes(block, kBlockSize)) {
      logger().WriteLine("BrackwellFactoryCal: the stored block is short");
      return false;
    }
    uint32_t size = 0, stored = 0;
    std::memcpy(&size, block, 4);
    std::memcpy(&stored, block + 4, 4);
    // The size must match exactly, while the version only has an upper limit: 0x10002 is read with
    // this same layout and 0x20000 is refused. The stored version is checked but not taken over
    // into the record.
    if (size != kBlockSize || stored > kMaxVersion) {
      logger().WriteLine(Format("BrackwellFactoryCal: a block of size {} and version {:#x} is not one this reads",
                                size, stored));
      return false;
    }
    size_t at = 8;
    VisitFields(
        *this, EForm::Block,
        [&](auto& v) {
          std::memcpy(&v, block + at, sizeof v);
          at += sizeof v;
          return true;
        },
        [] { return true; });
    int32_t n = 0;
    std::memcpy(&n, block + kTableLengthAt, 4);
    return LoadTables(file, *this, n);
  }
  // The typed reads move through the stream in walk order, so the count and both tables must be
  // consumed inside the callback, before TempPolyOrder is read.
  const bool ok = VisitFields(*this, EForm::Older, SFieldReader{file}, [&] {
    int32_t n = 0;
    return file->GetInt32(n) && LoadTables(file, *this, n);
  });
  if (!ok) logger().WriteLine("BrackwellFactoryCal: the stored fields are short or refused");
  return ok;
}

// This writes the block form whatever `version` holds. The value goes into the block's header,
// where Load refuses one above kMaxVersion.
bool CBrackwellFactoryCalReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  unsigned char block[kBlockSize] = {};
  const uint32_t size = kBlockSize;
  std::memcpy(block, &size, 4);
  std::memcpy(block + 4, &version, 4);
  size_t at = 8;
  VisitFields(
      *this, EForm::Block,
      [&](auto& v) {
        std::memcpy(block + at, &v, sizeof v);
        at += sizeof v;
        return true;
      },
      [] { return true; });
  const int32_t n = StoredTableLength();
  std::memcpy(block + kTableLengthAt, &n, 4);
  if (!file->WriteBytes(block, kBlockSize)) return false;
  const uint64_t bytes = uint64_t{8} * static_cast<uint64_t>(n);
  // Without tables n is 0, so the null pointers are never read and the body ends with the block.
  return WriteRaw(file, LutA, bytes) && WriteRaw(file, LutB, bytes);
}

}  // namespace zvk::reduce
