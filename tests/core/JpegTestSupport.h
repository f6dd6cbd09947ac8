#pragma once
// Shared by the JPEG and radiometric JPEG tests: smooth test pictures (JPEG keeps them
// within a few levels), encoding to bytes, a marker walker written independently of the
// scanners under test, and builders for hand-made segments.

#include "zvk/Jpeg.h"
#include "zvk/MemFile.h"
#include "zvk/TypedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace zvk::test {

/// An RGB24 picture of slow ramps in each channel, so JPEG's error stays small.
inline TypedImage SmoothImage(uint64_t width, uint64_t height) {
  TypedImage image;
  EXPECT_TRUE(image.Allocate(RGB24, width, height));
  for (uint64_t y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(image.data) + y * image.rowStride;
    for (uint64_t x = 0; x < width; ++x) {
      row[3 * x + 0] = static_cast<uint8_t>(40 + 170 * x / std::max<uint64_t>(width, 2));
      row[3 * x + 1] = static_cast<uint8_t>(30 + 180 * y / std::max<uint64_t>(height, 2));
      row[3 * x + 2] = static_cast<uint8_t>(200 - 150 * (x + y) / std::max<uint64_t>(width + height, 2));
    }
  }
  return image;
}

/// The bytes SaveJPEG writes for `view` (empty when it fails).
inline std::vector<uint8_t> EncodedJpeg(const TypedImageView& view, CPropertyArray options = {}) {
  CMemFile file;
  if (!SaveJPEG(view, &file, options)) return {};
  return std::vector<uint8_t>(file.data(), file.data() + file.size());
}

/// Largest and mean absolute difference of two RGB24 pictures of one size, row by row.
struct SDiff {
  int max = 0;
  double mean = 0;
};
inline SDiff Compare(const TypedImageView& a, const TypedImageView& b) {
  SDiff d;
  uint64_t sum = 0;
  for (uint64_t y = 0; y < a.height; ++y) {
    const auto* ra = static_cast<const uint8_t*>(a.data) + y * a.rowStride;
    const auto* rb = static_cast<const uint8_t*>(b.data) + y * b.rowStride;
    for (uint64_t i = 0; i < a.width * 3; ++i) {
      const int diff = std::abs(int(ra[i]) - int(rb[i]));
      d.max = std::max(d.max, diff);
      sum += uint64_t(diff);
    }
  }
  d.mean = a.width != 0 && a.height != 0 ? double(sum) / double(a.width * a.height * 3) : 0;
  return d;
}

/// One marker segment as it stands in a file.
struct SSegment {
  uint8_t code = 0;
  size_t offset = 0;  ///< of its 0xFF
  size_t length = 0;  ///< the length field
  std::vector<uint8_t> body;
};

/// The segments from the start of image up to and including the first start of scan.
inline std::vector<SSegment> HeaderSegments(const std::vector<uint8_t>& jpeg) {
  std::vector<SSegment> segments;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    SSegment s;
    s.code = jpeg[at + 1];
    s.offset = at;
    s.length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (s.length < 2 || at + 2 + s.length > jpeg.size()) break;
    s.body.assign(jpeg.begin() + long(at) + 4, jpeg.begin() + long(at + 2 + s.length));
    segments.push_back(s);
    if (s.code == 0xDA) break;
    at += 2 + s.length;
  }
  return segments;
}

/// The segment 0xFF, `code`, length, `body`.
inline std::vector<uint8_t> Segment(uint8_t code, const std::vector<uint8_t>& body) {
  const size_t length = body.size() + 2;
  std::vector<uint8_t> s = {0xFF, code, uint8_t(length >> 8), uint8_t(length & 0xFF)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

/// A radiometric segment body: the header with the given fields, then `piece`.
inline std::vector<uint8_t> PieceBody(unsigned index, unsigned last, const std::vector<uint8_t>& piece,
                                      unsigned version = 1) {
  std::vector<uint8_t> body = {'V', 'Y', 'R', 'A', 0, uint8_t(version), uint8_t(index), uint8_t(last)};
  body.insert(body.end(), piece.begin(), piece.end());
  return body;
}

/// `jpeg` with `insert` put in at byte `at`.
inline std::vector<uint8_t> Spliced(std::vector<uint8_t> jpeg, size_t at, const std::vector<uint8_t>& insert) {
  jpeg.insert(jpeg.begin() + long(at), insert.begin(), insert.end());
  return jpeg;
}

/// Offset just after the first segment with `code` (after the start of image when none).
inline size_t OffsetAfter(const std::vector<uint8_t>& jpeg, uint8_t code) {
  for (const SSegment& s : HeaderSegments(jpeg))
    if (s.code == code) return s.offset + 2 + s.length;
  return 2;
}

/// Offset of the first segment with `code`; the size of `jpeg` when none.
inline size_t OffsetOf(const std::vector<uint8_t>& jpeg, uint8_t code) {
  for (const SSegment& s : HeaderSegments(jpeg))
    if (s.code == code) return s.offset;
  return jpeg.size();
}

/// Deterministic pseudo-random bytes.
inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  return bytes;
}

}  // namespace zvk::test
