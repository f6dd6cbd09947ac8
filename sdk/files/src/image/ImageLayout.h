#pragma once
// Private helpers of the single-image format: size limits and stream slurping (JPEG-LS
// itself is decoded by the core's zvk/JpegLs.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/JpegLs.h"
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

}  // namespace zvk::file::priv
