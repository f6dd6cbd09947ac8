#include "zvk/TypedData.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace zvk {

static_assert(DataTypeWidth(RGB48) == 6);
static_assert(DataTypeWidth(InvalidDataType) == 1);

namespace {

template <typename T>
double ReadAs(const void* data, size_t i) noexcept {
  // memcpy keeps unaligned spans (views into packed file buffers) well-defined.
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(data) + i * sizeof(T), sizeof(T));
  return static_cast<double>(value);
}

}  // namespace

double TypedDataSpan::getAt(size_t i) const noexcept {
  if (data == nullptr || i >= size) return 0.0;
  switch (type) {
    case Int8: return ReadAs<int8_t>(data, i);
    case UInt8: return ReadAs<uint8_t>(data, i);
    case Int16: return ReadAs<int16_t>(data, i);
    case UInt16: return ReadAs<uint16_t>(data, i);
    case Int32: return ReadAs<int32_t>(data, i);
    case UInt32: return ReadAs<uint32_t>(data, i);
    case Int64: return ReadAs<int64_t>(data, i);
    case UInt64: return ReadAs<uint64_t>(data, i);
    case Flt32: return ReadAs<float>(data, i);
    case Flt64: return ReadAs<double>(data, i);
    default: return 0.0;
  }
}

TypedImage::~TypedImage() { std::free(data); }

TypedImage::TypedImage(TypedImage&& other) noexcept
    : type(other.type),
      data(std::exchange(other.data, nullptr)),
      width(other.width),
      height(other.height),
      depth(other.depth),
      rowStride(other.rowStride),
      planeStride(other.planeStride) {
  other.Reset();
}

TypedImage& TypedImage::operator=(TypedImage&& other) noexcept {
  if (this != &other) {
    std::free(data);
    type = other.type;
    data = std::exchange(other.data, nullptr);
    width = other.width;
    height = other.height;
    depth = other.depth;
    rowStride = other.rowStride;
    planeStride = other.planeStride;
    other.Reset();
  }
  return *this;
}

void TypedImage::Reset() noexcept {
  std::free(data);
  type = InvalidDataType;
  data = nullptr;
  width = height = depth = rowStride = planeStride = 0;
}

bool TypedImage::Allocate(EDataType newType, uint64_t newWidth, uint64_t newHeight) noexcept {
  Reset();
  if (static_cast<uint32_t>(newType) > RGBA64) return false;
  constexpr uint64_t limit = std::numeric_limits<size_t>::max();
  const uint64_t elementWidth = DataTypeWidth(newType);
  if (newWidth > limit / elementWidth) return false;
  const uint64_t stride = newWidth * elementWidth;
  if (stride != 0 && newHeight > limit / stride) return false;
  const uint64_t bytes = stride * newHeight;
  void* memory = nullptr;
  if (bytes != 0) {
    memory = std::malloc(static_cast<size_t>(bytes));
    if (memory == nullptr) return false;
  }
  type = newType;
  data = memory;
  width = newWidth;
  height = newHeight;
  depth = 1;
  rowStride = stride;
  planeStride = bytes;
  return true;
}

}  // namespace zvk
