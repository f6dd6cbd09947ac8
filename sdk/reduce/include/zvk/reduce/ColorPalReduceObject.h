#pragma once
/// \file
/// `CColorPalReduceObject`: a palette given in YCbCr, converted to a 256-entry RGB table.

#include <cstdint>
#include <memory>

#include "zvk/Guid.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

#pragma pack(push, 1)
/// A palette block as the colour palette reads it: a uint16 entry count at 0, two special
/// colours as Y, Cr, Cb at 6 and 9, and the entries as Y, Cb, Cr from offset 112. Bytes
/// not listed are not read.
struct SColorPal {
  uint16_t count;
  uint8_t unread0[4];
  uint8_t special1[3];
  uint8_t special2[3];
  uint8_t unread1[100];
  uint8_t entries[256][3];
};
#pragma pack(pop)
static_assert(sizeof(SColorPal) == 112 + 768, "the palette block keeps its stored layout");

/// Converts one YCbCr colour to RGB (computed in double, narrowed to float, clamped to
/// 0..255 and truncated).
void YCbCrtoRGB(uint8_t& y, uint8_t& cb, uint8_t& cr, uint8_t& r, uint8_t& g, uint8_t& b);

/// A palette record, registered as "ColorPal". It has no saved body, so it is not
/// persistent and never stored by the info-file container. Not synchronised.
class CColorPalReduceObject : public IReduceObject {
 public:
  /// {1D63A136-450C-466B-BC14-7492DBD6C7B4}
  static const SGuid typeID;
  /// Entries of the RGB table.
  static constexpr uint32_t kTableEntries = 256;
  /// Byte offset of the first entry in a palette block.
  static constexpr uint32_t kEntriesOffset = 112;

  /// Private `malloc` copy of the palette block; null by default.
  uint8_t* pal = nullptr;
  /// Bytes of `pal`.
  uint32_t palSize = 0;
  /// The third argument of `Init`, kept and copied.
  uint32_t palValue = 0;
  /// The RGB table (256 entries, `calloc`); null until built.
  SRGB* rgb = nullptr;
  /// Six special colours; the table building fills the first two.
  SRGB specialColors[6] = {};

  /// Constructor values: version 0x10000, not valid, not persistent.
  CColorPalReduceObject();
  ~CColorPalReduceObject() override;
  CColorPalReduceObject(const CColorPalReduceObject&) = delete;
  CColorPalReduceObject& operator=(const CColorPalReduceObject&) = delete;

  static SGuid classTypeID() { return typeID; }
  /// Registers the kind as "ColorPal"; the registry's answer.
  static bool Register();

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "ColorPal"; }
  /// A new record with only `stream` of the base members copied, and copies of the
  /// palette, `palValue`, the table (when built) and the special colours.
  std::shared_ptr<IReduceObject> Duplicate() override;
  /// Valid; nothing else.
  void Default() override;

  /// Keeps a copy of the `size` bytes of `palette` (null or 0 keeps none) and `value`. A
  /// table already built stays and is not rebuilt.
  void Init(const SColorPal* palette, uint32_t size, uint32_t value);
  /// Builds the table and the first two special colours, once. Converts at most 256
  /// entries and only those the palette's bytes hold; a palette too short for its special
  /// colours builds nothing.
  void Build256ColorPalette();
  /// Builds the table when needed and copies its 256 entries into `out`; false, writing
  /// nothing, without a palette.
  bool GetRGBPalette(SRGB* out);

 private:
  void ReleaseTable();
};

}  // namespace zvk::reduce
