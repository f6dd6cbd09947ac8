#ifndef ZVK_TYPEDBUFFERC_H
#define ZVK_TYPEDBUFFERC_H
/* Flat C interface to typed buffers, usable from C and from C++.
 *
 * A handle is a heap cell holding one shared reference to a typed buffer, possibly
 * none. Every handle is released with zvkTypedBuffer_Free. The accessors accept a null
 * handle or one without a buffer: they then read as an empty buffer of type 14 (no
 * memory, size 0, every element 0) and ignore writes.
 *
 * Element type codes: 0 int8, 1 uint8, 2 int16, 3 uint16, 4 int32, 5 uint32, 6 int64,
 * 7 uint64, 8 float, 9 double, 10 RGB24, 11 RGB48, 12 RGBA32, 13 RGBA64, 14 invalid. */

#ifdef __cplusplus
#include <cstdint>
#include <memory>

#include "zvk/TypedBuffer.h"

typedef zvk::EDataType zvkEDataType;
typedef std::shared_ptr<zvk::ITypedBuffer>* zvkTypedBufferHandle;
typedef zvk::CPInvokeTypedBuffer::AllocFn zvkPInvokeAllocFn;
typedef zvk::CPInvokeTypedBuffer::ReleaseFn zvkPInvokeReleaseFn;
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>

/* The C side of zvk::EDataType, a 32-bit enumeration. */
typedef uint32_t zvkEDataType;
typedef struct zvkTypedBufferCell* zvkTypedBufferHandle;
/* Stores memory for `count` elements of `type` into *data and an opaque pointer into
 * *object; returns true on success. */
typedef bool (*zvkPInvokeAllocFn)(zvkEDataType type, uint32_t count, void** data,
                                  void** object);
/* Receives back, once, the data and object of a successful allocation. */
typedef void (*zvkPInvokeReleaseFn)(void* data, void* object);
#endif

/* Element width in bytes: 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 3, 6, 4, 8 for codes 0 to 13,
 * and 1 for any other code. */
int zvkGetDataWidth(zvkEDataType type);

/* Element type of the handle's buffer (the name has a single "f" in "Bufer"). */
zvkEDataType zvkTypedBufer_type(zvkTypedBufferHandle handle);
/* First element, or null when the buffer has no memory. */
void* zvkTypedBuffer_data(zvkTypedBufferHandle handle);
/* Number of elements. */
uint32_t zvkTypedBuffer_size(zvkTypedBufferHandle handle);
/* Number of elements times the element width, in unsigned 32-bit arithmetic. */
uint32_t zvkTypedBuffer_sizeInBytes(zvkTypedBufferHandle handle);
/* Element i as a double; 0 past the end (see zvk::ITypedBuffer::getAt). */
double zvkTypedBuffer_getAt(zvkTypedBufferHandle handle, uint32_t i);
/* Stores v into element i, truncating toward zero into integer elements and keeping
 * the low bits; nothing is written past the end or into RGB and invalid buffers. */
void zvkTypedBuffer_setAt(zvkTypedBufferHandle handle, uint32_t i, double v);
/* Drops the handle's reference and frees the handle; null is ignored. */
void zvkTypedBuffer_Free(zvkTypedBufferHandle handle);

/* A handle to a buffer of `count` elements of `type` whose memory comes from `alloc`,
 * called once here; `release` gets the memory back when the last reference goes. When
 * `alloc` fails, is null, or count x width exceeds 32 bits, the handle holds no buffer
 * (release is never called for it). Null only when the handle itself cannot be had. */
zvkTypedBufferHandle zvkPInvokeTypedBuffer_Alloc(zvkEDataType type, uint32_t count,
                                                 zvkPInvokeAllocFn alloc,
                                                 zvkPInvokeReleaseFn release);
/* The object the allocation callback supplied; null for a handle without a buffer or
 * a buffer of another kind. */
void* zvkPInvokeTypedBuffer_object(zvkTypedBufferHandle handle);

#ifdef __cplusplus
}
#endif

#endif
