#pragma once
/// \file
/// Base64 with the standard alphabet and '=' padding, as the calibration files use it to
/// keep binary blocks inside XML element values.

#include <string>

namespace zvk {

/// Encodes `size` bytes of `data`. With `singleLine` false, a CR LF precedes every
/// 19th group of three bytes, so lines hold 76 characters; with `singleLine` true the text
/// is one line. The text always ends with one CR LF (empty or null input gives just CR LF).
std::string Base64Encode(const unsigned char* data, unsigned int size, bool singleLine);

/// The number of bytes Base64Decode will produce from `text` (read up to its first zero
/// character): characters outside the alphabet and '=' are skipped, every complete group
/// of four counts 1, 2 or 3 bytes by its padding, and an incomplete last group counts none.
unsigned int Base64DecodedSize(const std::string& text);

/// Decodes `text` into `out` by the same walk as Base64DecodedSize, writing at most
/// `outSize` bytes: decoding stops silently before the first group that does not fit.
/// Padding does not end decoding; groups after a padded one are decoded as well.
void Base64Decode(const std::string& text, unsigned char* out, unsigned int outSize);

}  // namespace zvk
