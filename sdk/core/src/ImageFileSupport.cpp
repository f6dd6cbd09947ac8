/*
 * Checks that an image view can be read row by row, and writes failures to the log.
 */
#include "ImageFileSupport.h"

#include "zvk/File.h"
#include "zvk/Log.h"

#include <cstdint>
#include <limits>
#include <string>

namespace zvk::image {

bool ViewReadable(const TypedImageView& view, uint64_t elementBytes) noexcept {
  constexpr uint64_t kMaxExtent = std::numeric_limits<int32_t>::max();
  if (view.data == nullptr || view.width == 0 || view.height == 0) return false;
  if (view.width > kMaxExtent || view.height > kMaxExtent) return false;
  // The extent cap above keeps this product from wrapping for ordinary element sizes; 100 elements
  // of 3 bytes need a stride of at least 300.
  return view.rowStride >= view.width * elementBytes;
}

void LogFailure(std::string_view where, std::string_view what) {
  std::string line;
  line.reserve(where.size() + 2 + what.size());
  line.append(where).append(": ").append(what);
  logger().WriteLine(line);
}

}  // namespace zvk::image
