// The Cyanel factory-calibration record: its two stored forms, which hold the same fields
// in the same order, and its copy.
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"

#include <bit>
#include <cstring>

#include "records/NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

namespace {

// Load and Save copy the block's numbers without conversion, so the check covers both directions.
static_assert(std::endian::native == std::endian::little, "the stored block is copied as little-endian memory");

using CRecord = CCyanelFactoryCalReduceObject;
constexpr uint32_t kMaxVersion = 0x1FFFF;

// Walks the fields in their stored order; `numeric` takes each number, `text` each
// byte array. Both answer false to stop the walk.
template <class TRecord, class FNumeric, class FText>
bool VisitFields(TRecord& r, FNumeric&& numeric, FText&& text) {
  // The sequence of these calls is the layout of both stored forms, and clearing uses it too.
  // Swapping two fields of the same type would still load without an error, but with their values
  // exchanged.
  for (float* v : {&r.AtmA1, &r.AtmA2, &r.AtmB1, &r.AtmB2, &r.AtmX})
    if (!numeric(*v)) return false;
  if (!numeric(r.TCPModel)) return false;
  for (float* v : {&r.TCPGain, &r.TCPR, &r.TCPB, &r.TCPF, &r.TCP0, &r.TCP1, &r.TCP2, &r.TCP3, &r.TCP4, &r.TCP5,
                   &r.TCP6, &r.lastDrift})
    if (!numeric(*v)) return false;
  if (!numeric(r.TypeOfLCorr)) return false;
  for (float* v : {&r.RBFGain, &r.RBFOffset, &r.R, &r.B, &r.F, &r.GLens, &r.GeThick, &r.GeAbs, &r.GeK, &r.TMaxClip,
                   &r.TMaxWarn, &r.TMinWarn, &r.TMinClip, &r.TMax, &r.TMin})
    if (!numeric(*v)) return false;
  // The table holds pointers to members, so its order is part of the stored layout as well.
  for (auto field : kCyanelSensorTemps)
    if (!numeric(r.*field)) return false;
  for (float& v : r.spareReals)
    if (!numeric(v)) return false;
  if (!numeric(r.spareShort)) return false;
  // Here `sizeof` still sees the arrays and gives their full byte size. The callback receives a
  // bare pointer and has to rely on the size passed with it.
  if (!text(r.spareText32, sizeof r.spareText32) || !text(r.spareText16a, sizeof r.spareText16a) ||
      !text(r.spareText16b, sizeof r.spareText16b))
    return false;
  for (auto& field : r.spareText10)
    if (!text(field, sizeof field)) return false;
  if (!text(r.spareTextLast, sizeof r.spareTextLast)) return false;
  return numeric(r.spareLast);
}

// The older form's typed reads.
struct SFieldReader {
  IFile* file;
  bool operator()(float& v) const { return file->GetFlt32(v); }
  bool operator()(uint32_t& v) const { return file->GetUInt32(v); }
  bool operator()(uint16_t& v) const { return file->GetUInt16(v); }
  bool operator()(int16_t& v) const { return file->GetInt16(v); }
};

// Copies a text field up to and including its NUL, never past its size.
void CopyText(char* to, const char* from, size_t size) {
  const void* nul = std::memchr(from, 0, size);
  // With a size of 16 and the text "ABC", the NUL is found at 3 and 4 bytes are copied. Without a
  // NUL all 16 bytes are copied, and the result has no terminator.
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - from) + 1 : size;
  std::memcpy(to, from, n);
}

}  // namespace

CCyanelFactoryCalReduceObject::CCyanelFactoryCalReduceObject() {
  frame = -1;
  preset = 0xFF;
  stream = 0;
  version = 0x10001;
  valid = false;
}

bool CCyanelFactoryCalReduceObject::Register() {
  return CReduceObjectFactory::Register<CCyanelFactoryCalReduceObject>("CyanelFactoryCal", typeID);
}

// The walk clears numbers and texts alike, so a field added to VisitFields is cleared without a
// change here. The base members other than `valid` keep their values.
void CCyanelFactoryCalReduceObject::Default() {
  valid = false;
  const auto zero = [](auto& v) {
    v = 0;
    return true;
  };
  VisitFields(*this, zero, [](char* t, size_t n) {
    std::memset(t, 0, n);
    return true;
  });
}

std::shared_ptr<IReduceObject> CCyanelFactoryCalReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CCyanelFactoryCalReduceObject>();
  // The assignment brings the source's version along, so the new record's own one is set aside and
  // put back.
  const uint32_t ownVersion = copy->version;
  *copy = *this;
  copy->version = ownVersion;
  // Text fields carry their text only: whatever follows a NUL stays behind.
  const auto retext = [](char* to, const char* from, size_t n) {
    // The assignment has already copied the whole arrays, so each one is cleared before its text
    // is written again. A field holding "AB", a NUL and then "XY" ends as "AB" followed by zeros
    // only.
    std::memset(to, 0, n);
    CopyText(to, from, n);
  };
  retext(copy->spareText32, spareText32, sizeof spareText32);
  retext(copy->spareText16a, spareText16a, sizeof spareText16a);
  retext(copy->spareText16b, spareText16b, sizeof spareText16b);
  // The bound repeats the number of entries in spareText10 and has to change together with the
  // array.
  for (size_t i = 0; i < 6; ++i) retext(copy->spareText10[i], spareText10[i], sizeof spareText10[i]);
  retext(copy->spareTextLast, spareTextLast, sizeof spareTextLast);
  return copy;
}

// Both forms use the same walk. A bodyVersion above 0x10000 means one block with a size and a
// version in front, and anything lower means the bare fields read one by one. `valid` stays false
// after either, and the record's own version is not changed.
bool CCyanelFactoryCalReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  if (bodyVersion > 0x10000) {
    unsigned char block[kBlockSize];
    if (!file->ReadBytes(block, kBlockSize)) {
      logger().WriteLine("CyanelFactoryCal: the stored block is short");
      return false;
    }
    uint32_t size = 0, stored = 0;
    std::memcpy(&size, block, 4);
    std::memcpy(&stored, block + 4, 4);
    // A different size would put the fields at other offsets, so it must match exactly. Versions
    // up to 0x1FFFF are all read with this one layout.
    if (size != kBlockSize || stored > kMaxVersion) {
      logger().WriteLine(Format("CyanelFactoryCal: a block of size {} and version {:#x} is not one this reads", size,
                                stored));
      return false;
    }
    // The first field follows the two 4-byte header values. Each callback moves `at` by the size
    // it copied, so kBlockSize has to cover 8 bytes plus the sizes of all visited fields.
    size_t at = 8;
    VisitFields(
        *this,
        [&](auto& v) {
          std::memcpy(&v, block + at, sizeof v);
          at += sizeof v;
          return true;
        },
        [&](char* t, size_t n) {
          std::memcpy(t, block + at, n);
          at += n;
          return true;
        });
    return true;
  }
  // A failed read stops the walk, so earlier fields hold what was read and the later ones keep the
  // zeros from Default.
  const bool ok = VisitFields(*this, SFieldReader{file}, [&](char* t, size_t n) {
    return file->ReadBytes(t, static_cast<uint32_t>(n));
  });
  if (!ok) logger().WriteLine("CyanelFactoryCal: the stored fields are short");
  return ok;
}

bool CCyanelFactoryCalReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  // Bytes that no field covers are written as zeros instead of whatever was on the stack.
  unsigned char block[kBlockSize] = {};
  const uint32_t size = kBlockSize;
  std::memcpy(block, &size, 4);
  std::memcpy(block + 4, &version, 4);
  size_t at = 8;
  VisitFields(
      *this,
      [&](auto& v) {
        std::memcpy(block + at, &v, sizeof v);
        at += sizeof v;
        return true;
      },
      [&](char* t, size_t n) {
        // The whole array is stored, including anything behind a NUL; only Duplicate trims that
        // away.
        std::memcpy(block + at, t, n);
        at += n;
        return true;
      });
  return file->WriteBytes(block, kBlockSize);
}

}  // namespace zvk::reduce
