#pragma once
// The FITS header as this reader sees it: 80-character cards in 2880-byte blocks, each a
// keyword, an optional value and an optional comment, and the writer's fixed-format cards.

#include <cstdint>
#include <string>

namespace zvk::file::fits {

inline constexpr uint32_t kCardBytes = 80;
inline constexpr uint32_t kBlockBytes = 2880;
inline constexpr uint32_t kCardsPerBlock = kBlockBytes / kCardBytes;
// A header longer than this many blocks is not an image header anyone writes.
inline constexpr uint32_t kMaxHeaderBlocks = 4096;

/// One parsed card. `keyword` is upper case; `value` is the value field without its
/// comment: a string's text without quotes (doubled quotes undone, trailing blanks cut),
/// or the trimmed number or logical.
struct SCard {
  std::string keyword;
  std::string value;
  bool hasValue = false;
};

/// Parses one card (80 bytes). The standard form has "= " in columns 9 and 10; a card
/// without it is split at its first "=" (older writers), except commentary cards
/// (COMMENT, HISTORY, blank keyword), which never carry a value.
SCard ParseCard(const char* card);

/// Splits `line` at its first "=": name before, value after, both trimmed. 0 for an empty
/// name, 1 for a name without "=", 2 for a name and a value.
int SAF_ScanLine(const std::string& line, std::string& name, std::string& value);

/// Whole-text integer; false for anything else (a fraction, trailing text, overflow).
bool ParseInteger(const std::string& text, int64_t& value);
/// Whole-text real number, with the standard's "D" exponent accepted.
bool ParseReal(const std::string& text, double& value);

/// A fixed-format card: keyword in columns 1-8, "= " in 9-10, `value` right-aligned in
/// columns 11-30 (numbers and logicals) or starting in column 11 (strings), then blanks.
std::string FixedCard(const char* keyword, const std::string& value, bool isString);

}  // namespace zvk::file::fits
