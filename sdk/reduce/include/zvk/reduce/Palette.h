#pragma once
/// \file
/// `CPalette`: the colour palette of the renderers and of the ROI list: 256 colours, the
/// gradient stops they are drawn from, named special colours, named special palettes and
/// name/value tags ("title" is the display name).

#include <cstdint>
#include <string>
#include <vector>

#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

namespace zvk {
class CXMLFile;
class IFile;
class IFileSystem;
}  // namespace zvk

namespace zvk::reduce {

/// Name of the special palette holding the colours given to ROIs one after another.
inline constexpr const char* cSP_ROI = "roi";
/// Name of the special colour of the whole-image ROI.
inline constexpr const char* cSC_ImageROI = "imageROI";

/// Number of colours of a flattened palette: 256 palette colours and five special slots.
inline constexpr uint32_t kFlattenedPaletteSize = 261;

/// A colour palette. A plain value: copyable, movable, one thread at a time.
///
/// Names of special colours, special palettes and tags compare ASCII case-insensitively;
/// lookups take the first match, setting a present name changes it in place, setting an
/// absent one appends. A colour passed as one number is 0x00BBGGRR (bits 24 to 31 ignored
/// when setting, 0 when getting).
class CPalette {
 public:
  /// One gradient stop: the colour index it sits at and its colour.
  struct SStop {
    int32_t position = 0;
    SRGB color;
  };
  struct SSpecialColor {
    std::string name;
    SRGB color;
  };
  struct SSpecialPalette {
    std::string name;
    std::vector<SRGB> colors;
  };

  /// The default palette: "Grayscale", black at 0 to white at 255.
  CPalette();
  CPalette(const CPalette&) = default;
  CPalette& operator=(const CPalette&) = default;
  /// Takes over the source's lists (left empty) and copies its colours.
  CPalette(CPalette&& other) noexcept;
  CPalette& operator=(CPalette&& other) noexcept;
  ~CPalette() = default;

  /// Removes tags, special colours and palettes; two stops (0 black, 255 white), grey
  /// colours, title "Grayscale". Always true.
  bool Default();
  /// Removes stops, special colours, special palettes and tags; grey colours.
  void New();
  /// Writes the 256 colours and the five special slots (segmentationBelow,
  /// segmentationAbove, clipUnderflow, clipOverflow, clipWarning, or their defaults).
  bool Flatten(SRGB* out) const;
  /// The inverse of Flatten: colours from slots 0 to 255, the five special colours from
  /// slots 256 to 260. Stops, tags and the four-byte colours stay as they are.
  bool Expand(const SRGB* flattened);
  /// Draws the colours from the stops; false, changing nothing, with fewer than two.
  bool Rasterize();
  /// Reverses the colours and mirrors the stops, then rasterises (false with < 2 stops).
  bool Invert();
  /// Spaces the inner stops evenly, then rasterises; false, changing nothing, with < 2.
  bool DistributeStops();
  /// Rebuilds the four-byte colours (red, green, blue, 255) from the colours.
  void AddAlpha();
  /// True with at least two stops.
  bool IsEditable() const { return m_stops.size() >= 2; }

  // Palette files and the XML element.

  /// Reads a palette file (".pal"/".rpal": the binary form or one of the four text forms,
  /// told apart by content) from the stream's start; `name` is the file name or path (it
  /// picks the ".rpal" shortcut and gives the title when the file has none). Replaces the
  /// tags, stops, special colours and palettes. False only when no form fits and fewer
  /// than 768 bytes are there; the lists are then empty, the colours unchanged.
  bool Load(IFile* stream, const std::string& name);
  /// Opens `path` on `fs` and loads it; false when it cannot be opened.
  bool Load(IFileSystem* fs, const std::string& path);
  /// Rasterises, then writes the binary form with its extension; the file at `path` is
  /// replaced only once the new one is complete. False when any write fails.
  bool Save(IFileSystem* fs, const std::string& path);
  /// Inserts the "qzrPalette" element at the document's cursor (which moves onto it).
  bool SaveXml(CXMLFile& doc) const;
  /// Reads the "qzrPalette" element at the document's cursor; false when it is not one,
  /// its version is unknown or it has not exactly 256 colours.
  bool LoadXml(CXMLFile& doc);

  bool GetSpecialColor(const std::string& name, uint32_t& color) const;
  bool SetSpecialColor(const std::string& name, uint32_t color);
  bool HasSpecialColor(const std::string& name) const;
  bool UnsetSpecialColor(const std::string& name);

  bool HasSpecialPalette(const std::string& name) const;
  bool GetSpecialPaletteSize(const std::string& name, uint32_t& size) const;
  /// False, with `color` untouched, for an absent name or an index at or past the size.
  bool GetSpecialPaletteColor(const std::string& name, uint32_t index, SRGB& color) const;
  /// On entry `count` is the capacity of `colors`; copies min(capacity, size) colours.
  bool GetSpecialPalette(const std::string& name, SRGB* colors, uint32_t& count) const;
  bool SetSpecialPalette(const std::string& name, const SRGB* colors, uint32_t count);
  bool UnsetSpecialPalette(const std::string& name);

  bool HasTag(const std::string& name) const;
  bool GetTag(const std::string& name, std::string& value) const;
  bool SetTag(const std::string& name, const std::string& value);
  bool UnsetTag(const std::string& name);
  /// The tag "title", or empty.
  std::string title() const;
  void setTitle(const std::string& text);

  std::vector<SStop>& stops() { return m_stops; }
  const std::vector<SStop>& stops() const { return m_stops; }
  SRGB* colors() { return m_colors; }
  const SRGB* colors() const { return m_colors; }
  /// 256 four-byte colours, red first, alpha 255 (0xFFBBGGRR as little-endian words).
  const uint8_t* colors4() const { return m_colors4; }
  const std::vector<SSpecialColor>& specialColors() const { return m_specialColors; }
  const std::vector<SSpecialPalette>& specialPalettes() const { return m_specialPalettes; }
  const std::vector<SNameValuePair>& tags() const { return m_tags; }

 private:
  // The file and XML readers fill the lists directly (they append
  // without merging equal names).
  friend class CPaletteIO;

  std::vector<SStop> m_stops;
  SRGB m_colors[256];
  uint8_t m_colors4[256 * 4];
  std::vector<SSpecialColor> m_specialColors;
  std::vector<SSpecialPalette> m_specialPalettes;
  std::vector<SNameValuePair> m_tags;
};

/// Decimal text of a number, as the palette files write it.
std::string to_string_c(int value);
std::string to_string_c(unsigned char value);

}  // namespace zvk::reduce
