#include "zvk/reduce/CorrectionReduceObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>

#include "NewRecordOfKind.h"
#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/NucFile.h"

namespace zvk::reduce {

const SGuid CCorrectionReduceObject::typeID{
    0x4AD3EFCE, 0xD157, 0x4203, {0xBF, 0xC2, 0x39, 0x79, 0xEE, 0x04, 0x7F, 0xE4}};

namespace {

static_assert(std::endian::native == std::endian::little, "stored bodies are the machine's little-endian bytes");

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kCurrentVersion = 0x10001;
constexpr uint32_t kHighestHeaderVersion = 0x1FFFF;

// Bytes per pixel of the tables `bits` selects, as the body stores them.
uint64_t BytesPerPixel(uint8_t bits) {
  uint64_t bytes = 0;
  if (bits & CCorrectionReduceObject::TABLE_GAINS) bytes += sizeof(float);
  if (bits & CCorrectionReduceObject::TABLE_OFFSETS) bytes += sizeof(int16_t);
  if (bits & CCorrectionReduceObject::TABLE_BADPIXELS) bytes += sizeof(uint8_t) + sizeof(uint32_t);
  return bytes;
}

template <class T>
bool ReadTable(IFile* file, std::vector<T>& table) {
  return file->ReadBytes(table.data(), static_cast<uint32_t>(table.size() * sizeof(T)));
}

template <class T>
bool WriteTable(IFile* file, const std::vector<T>& table) {
  return file->WriteBytes(table.data(), static_cast<uint32_t>(table.size() * sizeof(T)));
}

// The tables of a frame are sized in 32 bits, and every byte of them must still be in the
// body: a corrupt size is refused before anything is allocated.
bool SizeFitsBody(IFile* file, uint32_t width, uint32_t height, uint8_t bits) {
  const uint64_t n = uint64_t{width} * height;
  if (n > std::numeric_limits<uint32_t>::max() / 4) return false;
  const int64_t remaining = file->GetRemaining();
  return remaining >= 0 && n * BytesPerPixel(bits) <= static_cast<uint64_t>(remaining);
}

}  // namespace

CCorrectionReduceObject::CCorrectionReduceObject() {
  valid = false;
  version = kCurrentVersion;
  persist = true;
}

bool CCorrectionReduceObject::Register() {
  return CReduceObjectFactory::Register<CCorrectionReduceObject>("Correction", typeID);
}

uint32_t CCorrectionReduceObject::numPixels() const {
  const uint64_t n = uint64_t{width} * height;
  return n > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(n);
}

bool CCorrectionReduceObject::CoversPixels(uint64_t n) const {
  if (uint64_t{width} * height != n) return false;
  if (!gains.empty() && gains.size() != n) return false;
  if (!offsets.empty() && offsets.size() != n) return false;
  if (badPixelFlags.size() != badPixelMap.size()) return false;
  return badPixelMap.empty() || badPixelMap.size() == n;
}

uint8_t CCorrectionReduceObject::PresentTables() const {
  uint8_t bits = 0;
  if (!gains.empty()) bits |= TABLE_GAINS;
  if (!offsets.empty()) bits |= TABLE_OFFSETS;
  if (!badPixelMap.empty() && !badPixelFlags.empty()) bits |= TABLE_BADPIXELS;
  return bits;
}

void CCorrectionReduceObject::Create(uint32_t newWidth, uint32_t newHeight, int newPreset, uint8_t newTables) {
  const uint64_t n = uint64_t{newWidth} * newHeight;
  if (n == 0) return;
  if (n > std::numeric_limits<uint32_t>::max() / 4) {
    logger().WriteLine(Format("CCorrectionReduceObject::Create: {} x {} pixels refused", newWidth, newHeight));
    return;
  }
  // The preset byte read back with its sign, so -1 matches the all-presets record.
  const int storedPreset = static_cast<int8_t>(preset);
  if (newWidth == width && newHeight == height && static_cast<int8_t>(newPreset) == storedPreset) {
    tables = static_cast<uint8_t>(tables | newTables);
  } else {
    Default();
    preset = static_cast<uint8_t>(newPreset);
    width = newWidth;
    height = newHeight;
    tables = newTables;
  }
  if ((newTables & TABLE_GAINS) && gains.empty()) gains.assign(n, 1.0f);
  if ((newTables & TABLE_OFFSETS) && offsets.empty()) offsets.assign(n, 0);
  if ((newTables & TABLE_BADPIXELS) && (badPixelMap.empty() || badPixelFlags.empty())) {
    badPixelFlags.assign(n, 0);
    badPixelMap.resize(n);
    std::iota(badPixelMap.begin(), badPixelMap.end(), 0u);
  }
}

void CCorrectionReduceObject::Init(uint8_t which) {
  if (which & TABLE_GAINS) std::fill(gains.begin(), gains.end(), 1.0f);
  if (which & TABLE_OFFSETS) std::fill(offsets.begin(), offsets.end(), int16_t{0});
  if ((which & TABLE_BADPIXELS) && !badPixelFlags.empty() && !badPixelMap.empty()) {
    std::fill(badPixelFlags.begin(), badPixelFlags.end(), uint8_t{0});
    std::iota(badPixelMap.begin(), badPixelMap.end(), 0u);
  }
}

void CCorrectionReduceObject::Default() {
  valid = false;
  gains = {};
  offsets = {};
  badPixelFlags = {};
  badPixelMap = {};
  width = height = 0;
  tables = 0;
}

std::shared_ptr<IReduceObject> CCorrectionReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CCorrectionReduceObject>();
  if (uint64_t{width} * height != 0) copy->Create(width, height, static_cast<int8_t>(preset), tables);
  CopyBaseTo(*copy);
  copy->tables = tables;
  if (tables & TABLE_GAINS) copy->gains = gains;
  if (tables & TABLE_OFFSETS) copy->offsets = offsets;
  if (tables & TABLE_BADPIXELS) {
    copy->badPixelFlags = badPixelFlags;
    copy->badPixelMap = badPixelMap;
  }
  return copy;
}

bool CCorrectionReduceObject::ReadTables(IFile* file, uint8_t bits) {
  if ((bits & TABLE_GAINS) && !ReadTable(file, gains)) return false;
  if ((bits & TABLE_OFFSETS) && !ReadTable(file, offsets)) return false;
  if (bits & TABLE_BADPIXELS) {
    if (!ReadTable(file, badPixelFlags) || !ReadTable(file, badPixelMap)) return false;
    const uint32_t n = numPixels();
    if (std::any_of(badPixelMap.begin(), badPixelMap.end(), [n](uint32_t j) { return j >= n; })) {
      // A map entry naming no pixel would make every correction read past the frame.
      logger().WriteLine("CCorrectionReduceObject::Load: bad-pixel map names a pixel outside the table");
      Default();
      return false;
    }
  }
  return true;
}

bool CCorrectionReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  Default();
  uint32_t newWidth = 0;
  uint32_t newHeight = 0;
  uint8_t bits = 0;
  if (bodyVersion > 0x10000) {
    uint8_t header[kHeaderSize];
    if (!file->ReadBytes(header, kHeaderSize)) {
      logger().WriteLine("CCorrectionReduceObject::Load: body is truncated");
      return false;
    }
    uint32_t storedSize = 0;
    uint32_t storedVersion = 0;
    std::memcpy(&storedSize, header, 4);
    std::memcpy(&storedVersion, header + 4, 4);
    if (storedSize != kHeaderSize || storedVersion > kHighestHeaderVersion) {
      logger().WriteLine(Format("CCorrectionReduceObject::Load: header of size {} and version {:#x} refused",
                                storedSize, storedVersion));
      return false;
    }
    std::memcpy(&newWidth, header + 8, 4);
    std::memcpy(&newHeight, header + 12, 4);
    bits = header[16];
  } else if (!file->GetUInt32(newWidth) || !file->GetUInt32(newHeight) || !file->GetUInt8(bits)) {
    logger().WriteLine("CCorrectionReduceObject::Load: body is truncated");
    return false;
  }
  bits &= TABLE_ALL;
  if (uint64_t{newWidth} * newHeight == 0) {
    width = newWidth;
    height = newHeight;
    tables = bits;
    // A zero-sized record carries no tables, whatever its bits say.
    return true;
  }
  if (!SizeFitsBody(file, newWidth, newHeight, bits)) {
    logger().WriteLine(Format("CCorrectionReduceObject::Load: {} x {} tables do not fit the body", newWidth,
                              newHeight));
    return false;
  }
  Create(newWidth, newHeight, static_cast<int8_t>(preset), bits);
  if (!ReadTables(file, bits)) {
    logger().WriteLine("CCorrectionReduceObject::Load: tables are truncated or corrupt");
    return false;
  }
  tables = bits;
  return true;
}

bool CCorrectionReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  uint8_t header[kHeaderSize] = {};
  std::memcpy(header, &kHeaderSize, 4);
  std::memcpy(header + 4, &version, 4);
  std::memcpy(header + 8, &width, 4);
  std::memcpy(header + 12, &height, 4);
  const uint8_t bits = PresentTables();
  header[16] = bits;
  if (!file->WriteBytes(header, kHeaderSize)) return false;
  if ((bits & TABLE_GAINS) && !WriteTable(file, gains)) return false;
  if ((bits & TABLE_OFFSETS) && !WriteTable(file, offsets)) return false;
  if (bits & TABLE_BADPIXELS) return WriteTable(file, badPixelFlags) && WriteTable(file, badPixelMap);
  return true;
}

}  // namespace zvk::reduce
