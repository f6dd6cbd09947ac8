#include "zvk/reduce/ColorPalReduceObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::reduce {

const SGuid CColorPalReduceObject::typeID{0x1D63A136, 0x450C, 0x466B, {0xBC, 0x14, 0x74, 0x92, 0xDB, 0xD6, 0xC7, 0xB4}};

namespace {

constexpr uint32_t kTableBytes = CColorPalReduceObject::kTableEntries * sizeof(SRGB);
// The special colours end at byte 12; a palette shorter than that holds none.
constexpr uint32_t kSpecialsEnd = 12;

uint8_t ClampTruncate(float value) {
  if (value < 0.0f) return 0;
  if (value > 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

}  // namespace

void YCbCrtoRGB(uint8_t& y, uint8_t& cb, uint8_t& cr, uint8_t& r, uint8_t& g, uint8_t& b) {
  const double yy = y;
  const double cbOff = static_cast<double>(cb) - 128.0;
  const double crOff = static_cast<double>(cr) - 128.0;
  r = ClampTruncate(static_cast<float>(crOff * 1.4022 + yy));
  g = ClampTruncate(static_cast<float>(yy - cbOff * 0.344136 - crOff * 0.714136));
  b = ClampTruncate(static_cast<float>(cbOff * 1.772 + yy));
}

CColorPalReduceObject::CColorPalReduceObject() {
  version = 0x10000;
  valid = false;
  // No saved body: a persistent record would make every info-file save of its array fail.
  persist = false;
}

CColorPalReduceObject::~CColorPalReduceObject() {
  std::free(pal);
  ReleaseTable();
}

void CColorPalReduceObject::ReleaseTable() {
  std::free(rgb);
  rgb = nullptr;
}

bool CColorPalReduceObject::Register() {
  return CReduceObjectFactory::Register<CColorPalReduceObject>("ColorPal", typeID);
}

std::shared_ptr<IReduceObject> CColorPalReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CColorPalReduceObject>();
  copy->stream = stream;
  copy->Init(reinterpret_cast<const SColorPal*>(pal), palSize, palValue);
  copy->ReleaseTable();
  if (rgb != nullptr) {
    copy->rgb = static_cast<SRGB*>(std::malloc(kTableBytes));
    if (copy->rgb != nullptr) std::memcpy(copy->rgb, rgb, kTableBytes);
  }
  std::memcpy(copy->specialColors, specialColors, sizeof(specialColors));
  return copy;
}

void CColorPalReduceObject::Default() { valid = true; }

void CColorPalReduceObject::Init(const SColorPal* palette, uint32_t size, uint32_t value) {
  std::free(pal);
  pal = nullptr;
  palSize = 0;
  palValue = value;
  if (palette == nullptr || size == 0) return;
  pal = static_cast<uint8_t*>(std::malloc(size));
  if (pal == nullptr) {
    logger().WriteLine(Format("CColorPalReduceObject::Init: cannot allocate {} bytes", size));
    return;
  }
  std::memcpy(pal, palette, size);
  palSize = size;
}

void CColorPalReduceObject::Build256ColorPalette() {
  if (pal == nullptr || rgb != nullptr || palSize < kSpecialsEnd) return;
  rgb = static_cast<SRGB*>(std::calloc(kTableEntries, sizeof(SRGB)));
  if (rgb == nullptr) return;
  // Special colours store Cr before Cb.
  YCbCrtoRGB(pal[6], pal[8], pal[7], specialColors[0].r, specialColors[0].g, specialColors[0].b);
  YCbCrtoRGB(pal[9], pal[11], pal[10], specialColors[1].r, specialColors[1].g, specialColors[1].b);
  uint16_t declared = 0;
  std::memcpy(&declared, pal, sizeof(declared));
  // The table has 256 places, and the entries must lie inside the copy: a larger count
  // would write past the table and read past the palette.
  const uint32_t held = palSize > kEntriesOffset ? (palSize - kEntriesOffset) / 3 : 0;
  const uint32_t count = std::min<uint32_t>({declared, kTableEntries, held});
  if (declared > count)
    logger().WriteLine(
        Format("CColorPalReduceObject::Build256ColorPalette: {} entries declared, {} converted", declared, count));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* entry = pal + kEntriesOffset + 3 * i;
    YCbCrtoRGB(entry[0], entry[1], entry[2], rgb[i].r, rgb[i].g, rgb[i].b);
  }
}

bool CColorPalReduceObject::GetRGBPalette(SRGB* out) {
  if (rgb == nullptr) Build256ColorPalette();
  if (rgb == nullptr || out == nullptr) return false;
  std::memcpy(out, rgb, kTableBytes);
  return true;
}

}  // namespace zvk::reduce
