/*
 * Holds low and high thresholds by preset number and an order of presets over eight slots, and
 * moves them to and from stored bodies. Load picks the layout by version: a field-by-field stream,
 * or a fixed-size block that is checked before the object changes. Save writes only the
 * eight-entry block, whichever layout was loaded. Preset numbers are clamped to 7 both ways
 * because they index the threshold arrays. A separate helper sorts entries by key and time.
 */
#include "zvk/reduce/AbateCfgReduceObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

const SGuid CAbateCfgReduceObject::typeID{
    0x12C99632, 0xE051, 0x4922, {0xB9, 0xA3, 0xA7, 0x25, 0x92, 0x71, 0xC9, 0x4D}};

namespace {

static_assert(std::endian::native == std::endian::little, "stored bodies are the machine's little-endian bytes");

constexpr uint32_t kCurrentVersion = 0x20000;
constexpr uint32_t kEntrySize = 32;
// A 32-byte header and four entries: 32 + 4 * 32 = 160.
constexpr uint32_t kShortBodySize = 160;
constexpr uint32_t kSaveEnabled = 0x10;
constexpr uint16_t kDefaultLow = 1000;
constexpr uint16_t kDefaultHigh = 15000;

// A preset number from the file: the merge indexes eight-entry tables with it.
uint8_t ClampPreset(uint8_t p) { return p > 7 ? 7 : p; }

// Copies bytes instead of casting the pointer, because entries hold 16-bit values at the odd
// offsets 5 and 7.
template <class T>
T GetAt(const uint8_t* body, size_t offset) {
  T value;
  std::memcpy(&value, body + offset, sizeof(T));
  return value;
}

template <class T>
void PutAt(uint8_t* body, size_t offset, T value) {
  std::memcpy(body + offset, &value, sizeof(T));
}

}  // namespace

CAbateCfgReduceObject::CAbateCfgReduceObject() {
  valid = true;
  version = kCurrentVersion;
  persist = true;
}

bool CAbateCfgReduceObject::Register() {
  return CReduceObjectFactory::Register<CAbateCfgReduceObject>("AbateCfg", typeID);
}

std::shared_ptr<IReduceObject> CAbateCfgReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CAbateCfgReduceObject>();
  *copy = *this;
  return copy;
}

void CAbateCfgReduceObject::Default() {
  valid = true;
  enabled = false;
  for (uint8_t k = 0; k < 8; ++k) {
    lowThresholds[k] = kDefaultLow;
    highThresholds[k] = kDefaultHigh;
    presetOrder[k] = k;
  }
  mode = ABATE_MODE_HIGH;
}

// Fills slots 0 to 3 only; 4 to 7 keep what they held. A failed read returns at once, with the
// fields read before it already changed.
bool CAbateCfgReduceObject::LoadStreamForm(IFile* file) {
  uint8_t flag = 0;
  uint8_t storedMode = 0;
  if (!file->GetUInt8(flag)) return false;
  enabled = flag == 1;
  if (!file->GetUInt8(storedMode)) return false;
  mode = static_cast<EAbateMode>(storedMode);
  for (int i = 0; i < 4; ++i)
    if (!file->GetUInt16(lowThresholds[i]) || !file->GetUInt16(highThresholds[i])) return false;
  for (int i = 0; i < 4; ++i) {
    uint8_t p = 0;
    if (!file->GetUInt8(p)) return false;
    presetOrder[i] = ClampPreset(p);
  }
  return true;
}

bool CAbateCfgReduceObject::LoadBlockForm(IFile* file, uint32_t bodySize, uint32_t entries, uint32_t highestVersion) {
  // The zero fill matters for the short body: bytes from 160 on stay 0, so slots 4 to 7 show an
  // entry size of 0 and take the defaults below.
  uint8_t body[kBodySize] = {};
  if (!file->ReadBytes(body, bodySize)) {
    logger().WriteLine("CAbateCfgReduceObject::Load: body is truncated");
    return false;
  }
  const uint32_t storedSize = GetAt<uint32_t>(body, 0);
  const uint32_t storedVersion = GetAt<uint32_t>(body, 4);
  bool ok = storedSize == bodySize && storedVersion <= highestVersion && body[10] == entries;
  for (uint32_t k = 0; ok && k < entries; ++k) ok = GetAt<uint32_t>(body, 32 + kEntrySize * k) == kEntrySize;
  if (!ok) {
    logger().WriteLine(Format("CAbateCfgReduceObject::Load: body of size {}, version {:#x}, {} entries refused",
                              storedSize, storedVersion, body[10]));
    return false;
  }
  enabled = body[8] != 0;
  mode = static_cast<EAbateMode>(body[9]);
  for (uint8_t k = 0; k < 8; ++k) {
    const uint8_t* entry = body + 32 + kEntrySize * k;
    if (GetAt<uint32_t>(entry, 0) == 0) {
      lowThresholds[k] = kDefaultLow;
      highThresholds[k] = kDefaultHigh;
      presetOrder[k] = k;
      continue;
    }
    // Thresholds go under the preset number, the order under the slot: entry 0 with preset 3 sets
    // lowThresholds[3] and presetOrder[0] = 3.
    const uint8_t p = ClampPreset(entry[4]);
    lowThresholds[p] = GetAt<uint16_t>(entry, 5);
    highThresholds[p] = GetAt<uint16_t>(entry, 7);
    presetOrder[k] = p;
  }
  return true;
}

bool CAbateCfgReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  if (bodyVersion <= 0x10000) {
    if (LoadStreamForm(file)) return true;
    logger().WriteLine("CAbateCfgReduceObject::Load: body is truncated");
    return false;
  }
  if (bodyVersion <= 0x1FFFF) return LoadBlockForm(file, kShortBodySize, 4, 0x1FFFF);
  // Higher body versions also come here, but a version above 0x2FFFF stored in the body itself is
  // refused.
  return LoadBlockForm(file, kBodySize, 8, 0x2FFFF);
}

bool CAbateCfgReduceObject::Save(IFile* file, uint32_t flags) {
  if (file == nullptr) return false;
  uint8_t body[kBodySize] = {};
  PutAt(body, 0, kBodySize);
  PutAt(body, 4, version);
  // The flag marks the stored body enabled without changing the object's own setting.
  body[8] = (enabled || (flags & kSaveEnabled)) ? 1 : 0;
  body[9] = static_cast<uint8_t>(mode);
  body[10] = 8;
  for (uint32_t k = 0; k < 8; ++k) {
    uint8_t* entry = body + 32 + kEntrySize * k;
    // Mirrors the block load: entry k carries the thresholds of the preset in slot k, not those at
    // index k.
    const uint8_t p = ClampPreset(presetOrder[k]);
    PutAt(entry, 0, kEntrySize);
    entry[4] = p;
    PutAt(entry, 5, lowThresholds[p]);
    PutAt(entry, 7, highThresholds[p]);
  }
  return file->WriteBytes(body, kBodySize);
}

void SAbateSortHelper::Sort(std::vector<SAbateSortHelper>& entries) {
  // Keys and times come from file data; NaN would break the sort's ordering (and with it
  // the sort's bounds), so NaN sorts after every number.
  auto before = [](auto x, auto y) {
    if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
    return x < y;
  };
  // Keys ascend and equal keys put the larger intTime first: (1, 5), (1, 9), (0, 2) becomes (0,
  // 2), (1, 9), (1, 5). The swapped arguments in the last test also put a NaN time ahead of
  // numbers within one key.
  std::sort(entries.begin(), entries.end(), [&](const SAbateSortHelper& a, const SAbateSortHelper& b) {
    if (before(a.key, b.key)) return true;
    if (before(b.key, a.key)) return false;
    return before(b.intTime, a.intTime);
  });
}

}  // namespace zvk::reduce
