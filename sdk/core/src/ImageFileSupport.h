#pragma once
// Shared by the still-image codecs: the size limits every reader applies before it
// allocates and the view checks every saver applies before it reads.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedFile.h"
#include "zvk/TypedData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zvk::image {

/// The most pixels a decoder allocates for: 16384 x 16384, so an RGBA scratch copy of
/// the largest image stays at 1 GiB.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;

/// True when both extents are non-zero and the image has at most kMaxImagePixels.
constexpr bool ImageSizeAllowed(uint64_t width, uint64_t height) noexcept {
  return width != 0 && height != 0 && width <= kMaxImagePixels &&
         height <= kMaxImagePixels / width;
}

/// True when `view` can be read as `rows` of `width` elements of `elementBytes` each:
/// data present, extents non-zero and within 32-bit signed range (every format here
/// stores them so), and a row stride that holds a whole row.
bool ViewReadable(const TypedImageView& view, uint64_t elementBytes) noexcept;

/// One line "<where>: <what>" in the process log.
void LogFailure(std::string_view where, std::string_view what);


}  // namespace zvk::image
