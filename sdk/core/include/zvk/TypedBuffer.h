#pragma once
/// \file
/// Shared typed buffers: the interface every frame buffer is handled through, the owning
/// buffer and the buffer whose memory a foreign caller supplies.
///
/// Buffers hold no lock: references may be taken and dropped on any thread, the elements
/// are guarded by whoever owns the buffer.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zvk/TypedData.h"

namespace zvk {

/// A typed element buffer, always held by std::shared_ptr<ITypedBuffer>. Everything but
/// the three virtual operations is built on them.
class ITypedBuffer {
 public:
  virtual ~ITypedBuffer() = default;
  /// Element type of the buffer.
  virtual EDataType type() const = 0;
  /// First element; null when the buffer has no memory.
  virtual void* data() const = 0;
  /// Number of elements.
  virtual uint32_t size() const = 0;

  /// The memory viewed as one element type. Nothing is checked: a view that does not
  /// match type() reinterprets the same memory; null when there is no memory.
  int8_t* int8() const { return static_cast<int8_t*>(data()); }
  uint8_t* uint8() const { return static_cast<uint8_t*>(data()); }
  int16_t* int16() const { return static_cast<int16_t*>(data()); }
  uint16_t* uint16() const { return static_cast<uint16_t*>(data()); }
  int32_t* int32() const { return static_cast<int32_t*>(data()); }
  uint32_t* uint32() const { return static_cast<uint32_t*>(data()); }
  int64_t* int64() const { return static_cast<int64_t*>(data()); }
  uint64_t* uint64() const { return static_cast<uint64_t*>(data()); }
  float* flt32() const { return static_cast<float*>(data()); }
  double* flt64() const { return static_cast<double*>(data()); }
  SRGB* rgb24() const { return static_cast<SRGB*>(data()); }
  SRGBA* rgba32() const { return static_cast<SRGBA*>(data()); }

  /// {type(), data(), size()}; converts to the STypedData that kernels take.
  TypedDataSpan typedData() const { return {type(), data(), size()}; }

  /// A view of the memory as `height` rows of `width` back-to-back elements (depth 1).
  /// width x height is not compared with size().
  TypedImageView typedImage(size_t width, size_t height) const;

  /// Element `i` as a double: scalars by value (64-bit integers rounded to the nearest
  /// double), RGB24 and RGBA32 as the mean of red, green and blue, every other type 0.
  /// 0 when there is no memory or `i` is not below size().
  double getAt(uint32_t i) const;

  /// Stores `v` into element `i` of a scalar buffer (codes 0 to 9): integers get the low
  /// bits of DoubleToIntegerBits(v) (truncation toward zero, no saturation; NaN and
  /// infinities store 0), Flt32 the nearest float, Flt64 `v`. Nothing is written for the
  /// RGB and invalid types, without memory, or when `i` is not below size().
  void setAt(uint32_t i, double v);

  /// size() x the element width of type(), in unsigned 32-bit arithmetic.
  uint32_t sizeInBytes() const { return size() * DataTypeWidth(type()); }
};

/// The owning buffer; its memory comes from array new and is released on destruction.
class CTypedBuffer : public ITypedBuffer {
 public:
  /// An empty buffer: type 14, no memory, size 0.
  CTypedBuffer() = default;
  ~CTypedBuffer() override;
  CTypedBuffer(const CTypedBuffer&) = delete;
  CTypedBuffer& operator=(const CTypedBuffer&) = delete;

  EDataType type() const override { return m_type; }
  void* data() const override { return m_data; }
  uint32_t size() const override { return m_size; }

  /// Replaces the memory with `count` uninitialised elements of `type`. False, with the
  /// buffer unchanged, when `type` is above 13, when `count` x width does not fit in 32
  /// bits (sizeInBytes() could not state it) or when the memory cannot be had.
  bool Alloc(EDataType type, uint32_t count);

 private:
  EDataType m_type = InvalidDataType;
  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

/// A new shared CTypedBuffer of `count` elements of `type`; an empty pointer when the
/// allocation is refused (type above 13, byte size beyond 32 bits, no memory).
std::shared_ptr<ITypedBuffer> AllocTypedBuffer(EDataType type, uint32_t count);

/// A buffer whose memory a foreign caller supplies through two callbacks. The buffer
/// frees nothing itself: its destructor hands (data, object) to the release callback
/// once, when there is memory.
class CPInvokeTypedBuffer : public ITypedBuffer {
 public:
  /// Stores memory for `count` elements of `type` into `*data` and an opaque pointer of
  /// its choice into `*object`; true on success.
  using AllocFn = bool (*)(EDataType type, uint32_t count, void** data, void** object);
  /// Receives back the memory and the object of a successful AllocFn.
  using ReleaseFn = void (*)(void* data, void* object);

  /// A buffer without memory (type 14, size 0, no object) that will use the callbacks.
  CPInvokeTypedBuffer(AllocFn alloc, ReleaseFn release) noexcept
      : m_alloc(alloc), m_release(release) {}
  ~CPInvokeTypedBuffer() override;
  CPInvokeTypedBuffer(const CPInvokeTypedBuffer&) = delete;
  CPInvokeTypedBuffer& operator=(const CPInvokeTypedBuffer&) = delete;

  EDataType type() const override { return m_type; }
  void* data() const override { return m_data; }
  uint32_t size() const override { return m_size; }
  /// The opaque pointer the allocation callback supplied; null before.
  void* object() const { return m_object; }

  /// Calls the allocation callback once and takes `type` and `count` when it succeeds.
  /// False without calling it when the buffer already called it, there is no allocation
  /// callback, or `count` x width does not fit in 32 bits; false with data and object
  /// cleared when the callback fails.
  bool Alloc(EDataType type, uint32_t count);

 private:
  EDataType m_type = InvalidDataType;
  void* m_data = nullptr;
  uint32_t m_size = 0;
  void* m_object = nullptr;
  AllocFn m_alloc = nullptr;
  ReleaseFn m_release = nullptr;
  bool m_allocCalled = false;
};

}  // namespace zvk
