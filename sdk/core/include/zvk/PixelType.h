#pragma once
/// \file
/// Pixel types: how a recording stores its pixels (bytes per stored pixel), what element
/// type a decoded pixel becomes, and which more general pixel type it is a kind of.
/// Pixel types are named by GUIDs and live in one process-wide registry that starts with
/// sixteen built-in entries; camera header filters add their own at start-up.
///
/// Threading: every registry operation takes the registry's one mutex for its whole
/// duration, so registration and lookups may run on any thread at once. The fixed
/// mappings (IsBasicPixelType, DataTypeToPixelType, the old-code mappings) take no lock.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/TypedData.h"

namespace zvk {

/// One registry entry.
struct SPixelTypeInfo {
  SGuid id;              ///< the pixel type
  std::string name;      ///< display name; names may repeat, the earlier entry wins lookups
  uint8_t width = 0;     ///< bytes per pixel as stored
  EDataType dataType = InvalidDataType;  ///< element type of a decoded pixel
  SGuid baseType;        ///< the more general pixel type
};

/// The registry: entries in registration order, never removed or changed. Code that reads
/// `entries` directly must hold `mutex`.
struct SPixelTypeInfoReg {
  std::vector<SPixelTypeInfo> entries;
  std::mutex mutex;
};

/// Adds an entry; false, with nothing added, when `id` is already registered (the sixteen
/// built-in GUIDs always are). The base type is not checked.
bool RegisterPixelType(SGuid id, const std::string& name, uint8_t width, EDataType dataType,
                       SGuid baseType);

/// Bytes per stored pixel; -1 for an unregistered `id`.
int PixelWidth(SGuid id);

/// Element type of a decoded pixel; InvalidDataType (14) for an unregistered `id`.
EDataType PixelTypeToDataType(SGuid id);

/// Display name; "I AM ERROR" for an unregistered `id`.
std::string PixelTypeToString(SGuid id);

/// The more general pixel type; pixelError for an unregistered `id`.
SGuid GetPixelBaseType(SGuid id);

/// True when `id` is `base` (registered or not) or reaches `base` through base links. The
/// walk stops, false, at pixelRoot, at an unregistered GUID, and after as many steps as
/// there are entries, so base links that form a loop end it too.
bool IsPixelBaseType(SGuid id, SGuid base);

/// The pixel type of a name compared without regard to ASCII case. The older names
/// "Grayscale", "YUV" and "RGB" come first; then the first entry of that name. pixelError
/// for an empty or unknown name.
SGuid ParsePixelType(const std::string& name);

/// Appends every entry's name in registration order; `names` is not cleared first.
void GetPixelTypeNames(std::vector<std::string>& names);

/// True for the twelve basic pixel types, one per element type from Int8 to RGB48
/// (Grayscale (UInt16), RGB (24-Bit), RGB (48-Bit) and Int8 to Flt64).
bool IsBasicPixelType(SGuid id);

/// The basic pixel type of an element type; pixelError for RGBA32, RGBA64 and invalid codes.
SGuid DataTypeToPixelType(EDataType type);

/// Old one-byte codes: 0 Grayscale, 1 YUV, 2 RGB; pixelError for any other.
SGuid OldPixelTypeEnumToNewPixelType(uint8_t old);

/// Old four-character codes, first character in the lowest byte: "UI16" Grayscale, "YUY2"
/// YUV, "RGB8" RGB; pixelError for any other.
SGuid OldPixelTypeUInt32ToNewPixelType(uint32_t code);

}  // namespace zvk

/// The registry, created and filled with the built-in entries exactly once, on first use
/// (also when several threads use it first at the same moment); it lasts until the process
/// ends.
zvk::SPixelTypeInfoReg& GetPixelTypeInfoReg();

/// Base of every built-in pixel type; not itself a registry entry.
inline constexpr zvk::SGuid pixelRoot{0x1B6BF263, 0x9221, 0x4B15, {0xB2, 0x47, 0xD6, 0x6E, 0x66, 0x4A, 0x61, 0x70}};
/// No pixel type (all zero); what every lookup gives when there is none.
inline constexpr zvk::SGuid pixelError{};

inline constexpr zvk::SGuid pixelGrayscale{0x6D4A7D67, 0xC5FB, 0x4DE1, {0x99, 0x04, 0xE5, 0x6F, 0x06, 0x7A, 0xB1, 0x26}};
inline constexpr zvk::SGuid pixelUInt16 = pixelGrayscale;
inline constexpr zvk::SGuid pixelYUV{0x30983C2C, 0x6406, 0x41A5, {0x83, 0xDE, 0xC5, 0x60, 0x7B, 0x7A, 0x23, 0xA5}};
inline constexpr zvk::SGuid pixelRGB24{0xA62531FA, 0x1FB9, 0x4384, {0xA0, 0xB5, 0xE8, 0x8F, 0xE5, 0x9B, 0xB9, 0xB3}};
inline constexpr zvk::SGuid pixelRGB = pixelRGB24;
inline constexpr zvk::SGuid pixelRGB48{0x23673107, 0x061A, 0x48C7, {0xB2, 0x47, 0xBC, 0x03, 0xBD, 0x60, 0x93, 0x8A}};
inline constexpr zvk::SGuid pixelInt8{0x054C873B, 0x4F19, 0x4C9D, {0xBC, 0x75, 0x36, 0xC2, 0x82, 0x26, 0x72, 0x9E}};
inline constexpr zvk::SGuid pixelUInt8{0x8A638E14, 0x0F4F, 0x45D1, {0xB9, 0xDC, 0xC9, 0x4E, 0x7D, 0x14, 0xF8, 0x81}};
inline constexpr zvk::SGuid pixelInt16{0x39825E27, 0xFB46, 0x483F, {0x9F, 0x79, 0x92, 0xC3, 0x9D, 0xB6, 0x15, 0x64}};
inline constexpr zvk::SGuid pixelInt32{0xE697781A, 0x9F10, 0x402F, {0x9A, 0x4A, 0xC9, 0xA0, 0xF0, 0x12, 0x03, 0x75}};
inline constexpr zvk::SGuid pixelUInt32{0x1784542F, 0xCF01, 0x4AFA, {0xB0, 0x1C, 0x21, 0xEA, 0x17, 0xD3, 0x59, 0x75}};
inline constexpr zvk::SGuid pixelInt64{0x2D60A55D, 0xF831, 0x4FD6, {0xB4, 0xC9, 0xFE, 0x94, 0x35, 0x5C, 0x3C, 0xBC}};
inline constexpr zvk::SGuid pixelUInt64{0xD1B6BAE7, 0x6ED6, 0x4EB7, {0x8F, 0xD1, 0xAD, 0xE2, 0x71, 0x6C, 0x18, 0xC1}};
inline constexpr zvk::SGuid pixelFlt32{0x2BB06B21, 0x466F, 0x4162, {0xA5, 0xD7, 0x9F, 0x78, 0xEC, 0xAD, 0xCC, 0xD3}};
inline constexpr zvk::SGuid pixelFlt64{0x99877130, 0x0D2A, 0x4A2A, {0xA5, 0x81, 0xD9, 0xC2, 0xB4, 0x30, 0xDD, 0x2A}};
inline constexpr zvk::SGuid pixelUInt16PS{0xC9A533F8, 0xE252, 0x454C, {0xA6, 0xD1, 0x6E, 0x3E, 0x18, 0x28, 0x7E, 0xEC}};
inline constexpr zvk::SGuid pixelYCbCr8{0x204944C6, 0xB32B, 0x4C90, {0x87, 0xC2, 0x8A, 0x5C, 0xA6, 0x3F, 0x56, 0xAB}};
/// Raw Bayer mosaic in GRBG order, 16-bit samples; the Bayer filter registers it.
inline constexpr zvk::SGuid guidBayerGRBG{0x7525DAE9, 0x627A, 0x4550, {0x85, 0xDC, 0x23, 0xB7, 0x54, 0x1A, 0xE7, 0xCC}};

// Flat C entry points for foreign callers.
extern "C" {
/// PixelWidth(*id); -1 for a null `id`.
int zvkGetPixelWidth(const zvk::SGuid* id);
/// PixelTypeToDataType(*id); InvalidDataType for a null `id`.
zvk::EDataType zvkPixelTypeToDataType(const zvk::SGuid* id);
}
