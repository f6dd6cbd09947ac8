#include "zvk/PixelType.h"

#include <cstddef>
#include <utility>

#include "zvk/Ascii.h"

namespace zvk {

namespace {

// Must be called with the registry's mutex held.
const SPixelTypeInfo* FindEntry(const SPixelTypeInfoReg& reg, const SGuid& id) {
  for (const SPixelTypeInfo& entry : reg.entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

std::vector<SPixelTypeInfo> BuiltInEntries() {
  return {
      {pixelGrayscale, "Grayscale (UInt16)", 2, UInt16, pixelRoot},
      {pixelYUV, "YUV (YUY2)", 2, RGB24, pixelRoot},
      {{0xCCE3A62A, 0x6630, 0x4A42, {0x8B, 0xBB, 0xE9, 0xB0, 0xEF, 0x44, 0x3F, 0xA6}},
       "YUV (UYVY)", 2, RGB24, pixelRoot},
      {pixelRGB24, "RGB (24-Bit)", 3, RGB24, pixelRoot},
      {pixelRGB48, "RGB (48-Bit)", 6, RGB48, pixelRoot},
      {pixelInt8, "Int8", 1, Int8, pixelRoot},
      {pixelUInt8, "UInt8", 1, UInt8, pixelRoot},
      {pixelInt16, "Int16", 2, Int16, pixelRoot},
      {pixelInt32, "Int32", 4, Int32, pixelRoot},
      {pixelUInt32, "UInt32", 4, UInt32, pixelRoot},
      {pixelInt64, "Int64", 8, Int64, pixelRoot},
      {pixelUInt64, "UInt64", 8, UInt64, pixelRoot},
      {pixelFlt32, "Flt32", 4, Flt32, pixelRoot},
      {pixelFlt64, "Flt64", 8, Flt64, pixelRoot},
      {pixelUInt16PS, "UInt16 PS", 2, UInt16, pixelGrayscale},
      {pixelYCbCr8, "YCbCr8", 3, RGB24, pixelRoot},
  };
}

// Element types 0 to 11 in code order.
constexpr SGuid kBasicPixelTypes[] = {
    pixelInt8,  pixelUInt8, pixelInt16, pixelGrayscale, pixelInt32, pixelUInt32,
    pixelInt64, pixelUInt64, pixelFlt32, pixelFlt64,    pixelRGB24, pixelRGB48,
};

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

}  // namespace

bool RegisterPixelType(SGuid id, const std::string& name, uint8_t width, EDataType dataType,
                       SGuid baseType) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  if (FindEntry(reg, id) != nullptr) return false;
  reg.entries.push_back({id, name, width, dataType, baseType});
  return true;
}

int PixelWidth(SGuid id) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  const SPixelTypeInfo* entry = FindEntry(reg, id);
  return entry != nullptr ? entry->width : -1;
}

EDataType PixelTypeToDataType(SGuid id) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  const SPixelTypeInfo* entry = FindEntry(reg, id);
  return entry != nullptr ? entry->dataType : InvalidDataType;
}

std::string PixelTypeToString(SGuid id) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  const SPixelTypeInfo* entry = FindEntry(reg, id);
  return entry != nullptr ? entry->name : std::string("I AM ERROR");
}

SGuid GetPixelBaseType(SGuid id) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  const SPixelTypeInfo* entry = FindEntry(reg, id);
  return entry != nullptr ? entry->baseType : pixelError;
}

bool IsPixelBaseType(SGuid id, SGuid base) {
  if (id == base) return true;
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  // Base types are not checked at registration, so links may form a loop; a chain that
  // does not end within one step per entry must be going round one.
  SGuid current = id;
  for (size_t step = 0; step < reg.entries.size(); ++step) {
    if (current == pixelRoot) return false;
    const SPixelTypeInfo* entry = FindEntry(reg, current);
    if (entry == nullptr) return false;
    current = entry->baseType;
    if (current == base) return true;
  }
  return false;
}

SGuid ParsePixelType(const std::string& name) {
  if (name.empty()) return pixelError;
  static constexpr std::pair<const char*, SGuid> kOlderNames[] = {
      {"Grayscale", pixelGrayscale}, {"YUV", pixelYUV}, {"RGB", pixelRGB}};
  for (const auto& [older, id] : kOlderNames) {
    if (ascii_case_equals(name, older)) return id;
  }
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  for (const SPixelTypeInfo& entry : reg.entries) {
    if (ascii_case_equals(name, entry.name)) return entry.id;
  }
  return pixelError;
}

void GetPixelTypeNames(std::vector<std::string>& names) {
  SPixelTypeInfoReg& reg = GetPixelTypeInfoReg();
  std::lock_guard lock(reg.mutex);
  names.reserve(names.size() + reg.entries.size());
  for (const SPixelTypeInfo& entry : reg.entries) names.push_back(entry.name);
}

bool IsBasicPixelType(SGuid id) {
  for (const SGuid& basic : kBasicPixelTypes) {
    if (basic == id) return true;
  }
  return false;
}

SGuid DataTypeToPixelType(EDataType type) {
  const uint32_t code = static_cast<uint32_t>(type);
  return code < std::size(kBasicPixelTypes) ? kBasicPixelTypes[code] : pixelError;
}

SGuid OldPixelTypeEnumToNewPixelType(uint8_t old) {
  switch (old) {
    case 0: return pixelGrayscale;
    case 1: return pixelYUV;
    case 2: return pixelRGB;
    default: return pixelError;
  }
}

SGuid OldPixelTypeUInt32ToNewPixelType(uint32_t code) {
  switch (code) {
    case FourCC('U', 'I', '1', '6'): return pixelGrayscale;
    case FourCC('Y', 'U', 'Y', '2'): return pixelYUV;
    case FourCC('R', 'G', 'B', '8'): return pixelRGB;
    default: return pixelError;
  }
}

}  // namespace zvk

zvk::SPixelTypeInfoReg& GetPixelTypeInfoReg() {
  // A function-local static is initialised exactly once even under concurrent first use;
  // it is never destroyed, so lookups stay valid during static destruction of other units.
  static zvk::SPixelTypeInfoReg* const registry = [] {
    auto* reg = new zvk::SPixelTypeInfoReg;
    reg->entries = zvk::BuiltInEntries();
    return reg;
  }();
  return *registry;
}

int zvkGetPixelWidth(const zvk::SGuid* id) { return id != nullptr ? zvk::PixelWidth(*id) : -1; }

zvk::EDataType zvkPixelTypeToDataType(const zvk::SGuid* id) {
  return id != nullptr ? zvk::PixelTypeToDataType(*id) : zvk::InvalidDataType;
}
