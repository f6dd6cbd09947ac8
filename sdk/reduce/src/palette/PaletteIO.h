#pragma once
// Private to the palette readers and writers: the pieces shared by the binary, text and
// XML forms of a palette.

#include <array>
#include <cstdint>
#include <string>

#include "zvk/IFile.h"
#include "zvk/reduce/Palette.h"

namespace zvk::reduce {

/// The readers' access to the palette's lists (friend of CPalette).
class CPaletteIO {
 public:
  /// Empties tags, stops, special colours and special palettes.
  static void ClearLists(CPalette& p);
  static void AppendStop(CPalette& p, int32_t position, SRGB color);
  static void AppendSpecialColor(CPalette& p, std::string name, SRGB color);
  static void AppendSpecialPalette(CPalette& p, std::string name, std::vector<SRGB> colors);
  static void AppendTag(CPalette& p, std::string name, std::string value);

  /// The binary form from the stream's position; never fails once chosen.
  static void ReadBinary(CPalette& p, IFile* f);
  /// "comma list" (`commas`) or "blank list": 256 lines from the start.
  static void ReadPlainList(CPalette& p, IFile* f, bool commas);
  /// "header list": a header of S and N, S special colour lines, N colour lines.
  static void ReadHeaderList(CPalette& p, IFile* f);
  /// The sectioned form with Y'CrCb colours.
  static void ReadSectioned(CPalette& p, IFile* f);
  /// Sets "roi" from "analysis", "isotherm1", "isotherm2" (those present), if any.
  static void SetTextRoiPalette(CPalette& p);
};

namespace palette_text {

/// Longest line the text forms take; a longer one ends the reading.
inline constexpr size_t kMaxLine = 1023;

/// Reads lines ending at LF; a CR cuts the rest of its line.
class CLineReader {
 public:
  explicit CLineReader(IFile* f) : m_file(f) {}
  enum EResult { kLine, kEnd, kTooLong };
  EResult Next(std::string& line);

 private:
  bool Fill();
  IFile* m_file;
  char m_buf[1024];
  uint32_t m_pos = 0;
  uint32_t m_len = 0;
  bool m_eof = false;
};

/// True for an empty line or one that begins with '#'.
bool IsComment(const std::string& line);

/// Scans `line` with a scanf-like `pattern` made of "%d", blanks (any run of white space,
/// also none) and literal characters; returns how many numbers were read (a number
/// beyond 32 bits saturates).
int Scan(const std::string& line, const char* pattern, int32_t* values);

/// The entry map: which colour line each of the 256 entries takes.
std::array<int64_t, 256> EntryMap(int32_t n);

/// Lower 8 bits of a number read from a text line.
inline uint8_t Low8(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF); }

}  // namespace palette_text
}  // namespace zvk::reduce
