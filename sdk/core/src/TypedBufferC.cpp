#include "zvk/TypedBufferC.h"

#include <new>
#include <utility>

namespace {

// The buffer a handle refers to; null for a null handle or a cell without a buffer.
zvk::ITypedBuffer* BufferOf(zvkTypedBufferHandle handle) {
  return handle != nullptr ? handle->get() : nullptr;
}

}  // namespace

extern "C" {

int zvkGetDataWidth(zvkEDataType type) { return static_cast<int>(zvk::DataTypeWidth(type)); }

zvkEDataType zvkTypedBufer_type(zvkTypedBufferHandle handle) {
  const zvk::ITypedBuffer* buffer = BufferOf(handle);
  return buffer != nullptr ? buffer->type() : zvk::InvalidDataType;
}

void* zvkTypedBuffer_data(zvkTypedBufferHandle handle) {
  const zvk::ITypedBuffer* buffer = BufferOf(handle);
  return buffer != nullptr ? buffer->data() : nullptr;
}

uint32_t zvkTypedBuffer_size(zvkTypedBufferHandle handle) {
  const zvk::ITypedBuffer* buffer = BufferOf(handle);
  return buffer != nullptr ? buffer->size() : 0;
}

uint32_t zvkTypedBuffer_sizeInBytes(zvkTypedBufferHandle handle) {
  const zvk::ITypedBuffer* buffer = BufferOf(handle);
  return buffer != nullptr ? buffer->sizeInBytes() : 0;
}

double zvkTypedBuffer_getAt(zvkTypedBufferHandle handle, uint32_t i) {
  const zvk::ITypedBuffer* buffer = BufferOf(handle);
  return buffer != nullptr ? buffer->getAt(i) : 0.0;
}

void zvkTypedBuffer_setAt(zvkTypedBufferHandle handle, uint32_t i, double v) {
  if (zvk::ITypedBuffer* buffer = BufferOf(handle)) buffer->setAt(i, v);
}

void zvkTypedBuffer_Free(zvkTypedBufferHandle handle) { delete handle; }

zvkTypedBufferHandle zvkPInvokeTypedBuffer_Alloc(zvkEDataType type, uint32_t count,
                                                 zvkPInvokeAllocFn alloc,
                                                 zvkPInvokeReleaseFn release) {
  // No exception may cross into a C caller; a buffer made before a later failure is
  // destroyed on the way out and returns its memory through `release`.
  try {
    auto buffer = std::make_shared<zvk::CPInvokeTypedBuffer>(alloc, release);
    if (!buffer->Alloc(type, count)) buffer.reset();
    return new std::shared_ptr<zvk::ITypedBuffer>(std::move(buffer));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* zvkPInvokeTypedBuffer_object(zvkTypedBufferHandle handle) {
  const auto* buffer = dynamic_cast<const zvk::CPInvokeTypedBuffer*>(BufferOf(handle));
  return buffer != nullptr ? buffer->object() : nullptr;
}

}  // extern "C"
