#pragma once
// Private helpers of the single-image format: size limits, stream slurping and the
// JPEG-LS header and decoder over CharLS.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/TypedData.h"

namespace zvk::file::priv {

/// JPEG-LS detection reads the whole file, so larger streams are not taken as JPEG-LS.
inline constexpr uint64_t kMaxJpegLsBytes = 0x400000;
/// The decoded image of one still frame: at most 2^28 pixels and 1 GiB.
inline constexpr uint64_t kMaxPixels = uint64_t{1} << 28;
inline constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 30;

/// Bytes per element of a still frame.
inline uint32_t ElementSize(EDataType type) { return DataTypeWidth(type); }

/// Reads everything from the stream's position to its end into `bytes`; false when the
/// stream holds more than `limit` bytes from there or a read falls short.
bool ReadRestOfStream(IFile* file, uint64_t limit, std::vector<uint8_t>& bytes);

struct SJpegLsHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t bitsPerSample = 0;
  int32_t components = 0;
};

/// True when CharLS reads a frame header from `bytes`.
bool ReadJpegLsHeader(const std::vector<uint8_t>& bytes, SJpegLsHeader& header);
/// Decodes the JPEG-LS image into exactly `size` bytes; false when CharLS refuses.
bool DecodeJpegLs(const std::vector<uint8_t>& bytes, void* dst, size_t size);

}  // namespace zvk::file::priv
