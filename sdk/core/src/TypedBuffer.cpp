/*
 * Implements typed element buffers with two kinds of storage: memory the buffer allocates itself,
 * and memory obtained and released through callbacks. Element access in ITypedBuffer works on
 * either through data(), type() and size(). Both Alloc methods apply the same 32-bit limit on the
 * byte size and update type and count only once memory has been obtained.
 */
#include "zvk/TypedBuffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace zvk {

static_assert(std::numeric_limits<float>::is_iec559,
              "double to float must round to nearest and overflow to infinity");

namespace {

// Byte size of `count` elements of `type` when it fits in 32 bits, which sizeInBytes()
// must be able to state; -1 otherwise.
int64_t CheckedByteSize(EDataType type, uint32_t count) {
  // Multiplied in 64 bits so that the limit can be tested: 536,870,912 Flt64 elements take
  // 4,294,967,296 bytes and give -1, while one element fewer still fits.
  const uint64_t bytes = uint64_t{count} * DataTypeWidth(type);
  if (bytes > std::numeric_limits<uint32_t>::max()) return -1;
  return static_cast<int64_t>(bytes);
}

template <typename T>
void StoreAs(void* data, uint32_t i, T value) {
  // Caller-supplied memory need not be aligned for the element type.
  std::memcpy(static_cast<unsigned char*>(data) + uint64_t{i} * sizeof(T), &value, sizeof(T));
}

double MeanOfRGB(const void* data, uint32_t i, uint32_t pixelBytes) {
  const auto* pixel = static_cast<const uint8_t*>(data) + uint64_t{i} * pixelBytes;
  return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
}

}  // namespace

TypedImageView ITypedBuffer::typedImage(size_t width, size_t height) const {
  // Describes the buffer as tightly packed rows without copying, so the view is valid only as long
  // as the memory; width * height must not exceed size().
  const uint64_t rowStride = uint64_t{width} * DataTypeWidth(type());
  return {type(), data(), width, height, 1, rowStride, uint64_t{height} * rowStride};
}

double ITypedBuffer::getAt(uint32_t i) const {
  const void* memory = data();
  if (memory == nullptr || i >= size()) return 0.0;
  switch (type()) {
    case RGB24: return MeanOfRGB(memory, i, 3);
    case RGBA32: return MeanOfRGB(memory, i, 4);
    default: return typedData().getAt(i);
  }
}

void ITypedBuffer::setAt(uint32_t i, double v) {
  void* memory = data();
  if (memory == nullptr || i >= size()) return;
  switch (type()) {
    case Int8: StoreAs(memory, i, DoubleToInteger<int8_t>(v)); break;
    case UInt8: StoreAs(memory, i, DoubleToInteger<uint8_t>(v)); break;
    case Int16: StoreAs(memory, i, DoubleToInteger<int16_t>(v)); break;
    case UInt16: StoreAs(memory, i, DoubleToInteger<uint16_t>(v)); break;
    case Int32: StoreAs(memory, i, DoubleToInteger<int32_t>(v)); break;
    case UInt32: StoreAs(memory, i, DoubleToInteger<uint32_t>(v)); break;
    case Int64: StoreAs(memory, i, DoubleToInteger<int64_t>(v)); break;
    case UInt64: StoreAs(memory, i, DoubleToInteger<uint64_t>(v)); break;
    case Flt32: StoreAs(memory, i, static_cast<float>(v)); break;
    case Flt64: StoreAs(memory, i, v); break;
    // Pixel types are left unchanged: getAt can average their channels, but a single value does
    // not determine them.
    default: break;
  }
}

CTypedBuffer::~CTypedBuffer() { delete[] m_data; }

bool CTypedBuffer::Alloc(EDataType type, uint32_t count) {
  if (static_cast<uint32_t>(type) > RGBA64) return false;
  const int64_t bytes = CheckedByteSize(type, count);
  if (bytes < 0) return false;
  // The old block is released only after the new one exists, so a failed call keeps the previous
  // contents. A count of 0 still yields a non-null block.
  auto* memory = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
  if (memory == nullptr) return false;
  delete[] m_data;
  m_data = memory;
  m_type = type;
  m_size = count;
  return true;
}

std::shared_ptr<ITypedBuffer> AllocTypedBuffer(EDataType type, uint32_t count) {
  auto buffer = std::make_shared<CTypedBuffer>();
  if (!buffer->Alloc(type, count)) return {};
  return buffer;
}

CPInvokeTypedBuffer::~CPInvokeTypedBuffer() {
  if (m_data != nullptr && m_release != nullptr) m_release(m_data, m_object);
}

bool CPInvokeTypedBuffer::Alloc(EDataType type, uint32_t count) {
  // Allows one request to the callback per buffer. An oversized request is refused before the flag
  // is set and does not use it up; a failing callback does.
  if (m_allocCalled || m_alloc == nullptr || CheckedByteSize(type, count) < 0) return false;
  m_allocCalled = true;
  void* memory = nullptr;
  void* object = nullptr;
  if (!m_alloc(type, count, &memory, &object)) {
    // What a failing callback left in its outputs is not ours to release.
    m_data = nullptr;
    m_object = nullptr;
    return false;
  }
  m_data = memory;
  m_object = object;
  m_type = type;
  m_size = count;
  return true;
}

}  // namespace zvk
