#pragma once
// Private layout of SEQ-VFF records: entry types, basic-data offsets, field access in
// host order, and the in-place header and table helpers of the record updates.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/reduce/BasicData.h"

namespace zvk::file::vff {

// Entry types.
enum ETag : uint16_t {
  kTagPixels = 1,
  kTagVisual = 14,
  kTagSuperRes = 21,
  kTagBasicData = 32,
  kTagMeasure = 33,
  kTagFusion = 42,
  kTagGPS = 43,
  kTagGain = 3840,
  kTagOffset = 3841,
  kTagBadPixels = 3842,
  kTagKelo = 3843,
  kTagFOV = 3845,
  kTagWorkspace = 3846,
};

// Pixel subtypes.
constexpr uint16_t kPixelsRaw = 2;
constexpr uint16_t kPixelsPng = 3;
constexpr uint16_t kPixelsJpegLs = 4;

constexpr uint32_t kBasicSize = 2428;
constexpr uint32_t kPixelHeaderSize = 32;
constexpr uint32_t kFovBlockSize = 64;
constexpr uint32_t kFusionSize = 73;
constexpr uint32_t kGpsSize = 184;
constexpr uint32_t kSlotSize = 32;
constexpr uint32_t kHeaderSize = 64;
// Later records: the header, four slots, then basic data and pixels.
constexpr uint32_t kLaterTableEnd = 192;
// The window over the record being written, which may grow.
constexpr int64_t kGrowingWindow = 268435455;

// Basic-data offsets.
enum EBasic : uint32_t {
  kByteOrder = 0,
  kStoredWidth = 2,
  kStoredHeight = 4,
  kFirstColumn = 10,
  kLastColumn = 12,
  kFirstRow = 14,
  kLastRow = 16,
  kReplication = 22,
  kFrameCounter = 24,
  kEmissivity = 32,
  kDistance = 36,
  kReflectedTemp = 40,
  kAtmosphereTemp = 44,
  kExtOpticsTemp = 48,
  kExtOpticsTransmission = 52,
  kEstAtmTransmission = 56,
  kHumidity = 60,
  kRangeMax = 144,
  kRangeMin = 148,
  kCameraModel = 212,
  kCameraPart = 244,
  kCameraSerial = 260,
  kLens = 368,
  kLensPart = 400,
  kLensSerial = 416,
  kFilter = 492,
  kFilterPart = 524,
  kFilterSerial = 540,
  kSeconds = 900,
  kMilliseconds = 904,
  kTimeZone = 908,
  kMarksValid = 960,
  kMarkBits = 964,
  kFrameRate = 1124,
};

// FILETIME ticks of 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116444736000000000;

template <class T>
T Get(const uint8_t* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

template <class T>
void Set(uint8_t* p, size_t offset, T v) {
  std::memcpy(p + offset, &v, sizeof v);
}

// Zero-terminated text within a field of `size` bytes.
inline std::string Text(const uint8_t* p, size_t offset, size_t size) {
  const char* s = reinterpret_cast<const char*>(p + offset);
  return std::string(s, strnlen(s, size));
}

// One index entry, host order.
struct SVFFTag {
  uint16_t type = 0;
  uint16_t subType = 0;
  uint32_t version = 0;
  uint32_t id = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t extra[3] = {};
};

// One record's header and table while they are changed in place.
struct SVFFInfo {
  uint8_t header[kHeaderSize] = {};
  std::vector<SVFFTag> table;
  bool swapped = false;
  int64_t base = 0;
  uint32_t size = 0;

  uint32_t version() const { return Get<uint32_t>(header, 20); }
  uint32_t slots() const { return Get<uint32_t>(header, 28); }
  uint32_t tableOffset() const { return Get<uint32_t>(header, 24); }
};

// Reads the header and table of the record at `base`. Refuses a wrong magic, a table
// that does not follow the header directly, more than 100 slots, and entries that reach
// past the 32-bit range or overlap the table or each other.
bool vff_read(SVFFInfo& info, IFile* file, int64_t base);
void vff_update_size(SVFFInfo& info);
bool vff_write(SVFFInfo& info, IFile* file);
int vff_find_index(const SVFFInfo& info, uint16_t type, uint16_t subType);
int vff_num_open_indicies(const SVFFInfo& info);
int vff_get_open_index(const SVFFInfo& info);
uint32_t next_power_of_two(uint32_t n);
int vff_insert_index(SVFFInfo& info, uint16_t type, uint16_t subType, uint32_t version, uint32_t size);
bool vff_resize_index(SVFFInfo& info, IFile* file, int i, uint32_t n);
bool vff_remove_index(SVFFInfo& info, IFile* file, int i);
// Makes room for `entries` more entries and `bytes` more data at the record's end: a table
// without enough free slots grows to the next power of two (at most 100 slots), every
// block moving up behind it; the file's tail moves once. False when the entries cannot
// fit or the file cannot be changed.
bool vff_make_room(SVFFInfo& info, IFile* file, uint32_t entries, uint32_t bytes);

}  // namespace zvk::file::vff
