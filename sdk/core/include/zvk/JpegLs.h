#pragma once
/// \file
/// JPEG-LS through CharLS's C decoder: the frame header (after a SPIFF header when there
/// is one) and a decode into packed rows. Shared by the single-image format and the
/// frame-header filters that read JPEG-LS camera frames.
///
/// CharLS's C interface reports every failure as an error code and never throws, so a
/// corrupt stream cannot unwind through the caller; each call makes its own decoder, so
/// calls may run on any thread at once. Nothing is logged.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zvk {

/// What a JPEG-LS frame header declares.
struct SJpegLsHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t bitsPerSample = 0;
  int32_t components = 0;

  bool operator==(const SJpegLsHeader&) const = default;
};

/// True when CharLS reads a frame header from `bytes`; `header` then holds it.
bool ReadJpegLsHeader(std::span<const uint8_t> bytes, SJpegLsHeader& header);

/// Decodes the JPEG-LS stream in `bytes` into `dst` as packed rows (samples of more than 8
/// bits take two bytes), but only when its frame header equals `expected` and the
/// decoded image fits in `capacity` bytes; nothing is written otherwise. False also when
/// CharLS refuses the data (bad markers, truncated scan), in which case `dst` may hold
/// part of the image.
bool DecodeJpegLs(std::span<const uint8_t> bytes, const SJpegLsHeader& expected, void* dst, size_t capacity);

}  // namespace zvk
