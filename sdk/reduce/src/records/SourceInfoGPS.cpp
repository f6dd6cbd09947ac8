/*
 * Reads and writes a GPS block that is kept as raw bytes, with each value found by its fixed
 * offset. The accessors copy bytes in the machine's own order, so a block for which isSwapped
 * holds must go through swap before its numbers mean anything.
 */
#include <algorithm>
#include <cstring>

#include "zvk/reduce/GPSData.h"

namespace zvk {

namespace {

struct SField {
  uint8_t offset;
  uint8_t width;
};

// Every multi-byte field of the block; the single bytes and byte strings between them
// keep their order when the block is swapped.
constexpr SField kSwappedFields[] = {
    {0, 4},    {16, 8},   {24, 8},   {32, 4},   {36, 4},   {64, 4},   {74, 2},  {76, 4},  {80, 4},
    {84, 4},   {116, 4},  {120, 8},  {128, 8},  {136, 4},  {140, 4},  {176, 2}, {178, 2}, {180, 4},
};
constexpr uint8_t kFloatFields[] = {32, 64, 76, 80, 84, 136, 140};
constexpr uint8_t kDoubleFields[] = {16, 24, 120, 128};
constexpr size_t kMapDatumOffset = 88;
constexpr size_t kMapDatumWidth = 28;
constexpr size_t kMarkerOffset = 178;

// Copying with memcpy avoids reading through a cast pointer, which would break the aliasing and
// alignment rules.
template <class T>
T ReadAt(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

template <class T>
void WriteAt(uint8_t* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof(T));
}

}  // namespace

bool SGPSData::isValid() const { return validity() != 0; }

// 0x3500 is 0x0035 with its two bytes exchanged.
bool SGPSData::isSwapped() const { return byteOrderMarker() == 0x3500; }

// Reversing twice restores the block, so call this only when isSwapped holds. The marker at 178 is
// in the table and turns along with the rest.
void SGPSData::swap() {
  for (const SField& field : kSwappedFields) {
    std::reverse(bytes + field.offset, bytes + field.offset + field.width);
  }
}

// The clearing must come first: it sets validity to 0, so isValid turns false, and it leaves zeros
// after the five datum letters.
void SGPSData::invalidate() {
  std::memset(bytes, 0, kSize);
  for (uint8_t offset : kFloatFields) WriteAt(bytes, offset, -1.0f);
  for (uint8_t offset : kDoubleFields) WriteAt(bytes, offset, -1.0);
  std::memcpy(bytes + kMapDatumOffset, "WGS84", 5);
  WriteAt(bytes, kMarkerOffset, kByteOrderMarker);
}

uint32_t SGPSData::validity() const { return ReadAt<uint32_t>(bytes, 0); }
void SGPSData::setValidity(uint32_t value) { WriteAt(bytes, 0, value); }
double SGPSData::latitude() const { return ReadAt<double>(bytes, 16); }
void SGPSData::setLatitude(double degrees) { WriteAt(bytes, 16, degrees); }
double SGPSData::longitude() const { return ReadAt<double>(bytes, 24); }
void SGPSData::setLongitude(double degrees) { WriteAt(bytes, 24, degrees); }

std::string SGPSData::mapDatum() const {
  const char* text = reinterpret_cast<const char*>(bytes + kMapDatumOffset);
  // A datum that fills all 28 bytes has no terminator, hence the bounded length.
  return std::string(text, strnlen(text, kMapDatumWidth));
}

uint16_t SGPSData::byteOrderMarker() const { return ReadAt<uint16_t>(bytes, kMarkerOffset); }

bool operator==(const SGPSData& a, const SGPSData& b) { return std::memcmp(a.bytes, b.bytes, SGPSData::kSize) == 0; }

}  // namespace zvk
