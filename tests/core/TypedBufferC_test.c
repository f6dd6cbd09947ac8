/* Uses the typed-buffer interface from C, to keep its header valid C. */
#include "zvk/TypedBufferC.h"

#include <stdlib.h>
#include <string.h>

int zvkTypedBufferCChecks(void);

/* The counters are never reset, so the checks compare running totals: one allocation after the
   first buffer, two after the second. */
static int allocCalls;
static int releaseCalls;
static int objectTag;

static bool CAlloc(zvkEDataType type, uint32_t count, void** data, void** object) {
  ++allocCalls;
  *data = calloc(count, (size_t)zvkGetDataWidth(type));
  *object = &objectTag;
  return *data != NULL;
}

/* Counting only when the object pointer comes back unchanged lets the releaseCalls checks also
   prove that the value set by CAlloc reached the release callback. */
static void CRelease(void* data, void* object) {
  if (object == &objectTag) ++releaseCalls;
  free(data);
}

#define CHECK(condition) \
  do {                   \
    if (!(condition)) return __LINE__; \
  } while (0)

/* 0 when every check holds, otherwise the line of the first that fails. */
int zvkTypedBufferCChecks(void) {
  /* Indexed by type code; codes 14 and 15 have a width of 1. */
  static const int widths[16] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 3, 6, 4, 8, 1, 1};
  zvkTypedBufferHandle handle;
  unsigned char* bytes;
  uint32_t code;

  for (code = 0; code < 16; ++code) CHECK(zvkGetDataWidth(code) == widths[code]);

  handle = zvkPInvokeTypedBuffer_Alloc(12 /* RGBA32 */, 3, CAlloc, CRelease);
  CHECK(handle != NULL);
  CHECK(allocCalls == 1);
  CHECK(zvkTypedBufer_type(handle) == 12);
  CHECK(zvkTypedBuffer_size(handle) == 3);
  CHECK(zvkTypedBuffer_sizeInBytes(handle) == 12);
  CHECK(zvkPInvokeTypedBuffer_object(handle) == &objectTag);
  bytes = (unsigned char*)zvkTypedBuffer_data(handle);
  CHECK(bytes != NULL);
  /* Element 1 of a 4-byte type starts at byte 4. Its colours are 30, 60 and 90, so the mean is 60;
     counting the 255 would give 108.75. */
  memcpy(bytes + 4, "\x1e\x3c\x5a\xff", 4);
  CHECK(zvkTypedBuffer_getAt(handle, 1) == 60.0);
  zvkTypedBuffer_setAt(handle, 1, 5.0); /* RGB elements are never written */
  CHECK(bytes[4] == 0x1e);
  zvkTypedBuffer_Free(handle);
  CHECK(releaseCalls == 1);

  handle = zvkPInvokeTypedBuffer_Alloc(0 /* Int8 */, 2, CAlloc, CRelease);
  CHECK(handle != NULL);
  /* 200 is 0xC8 in eight bits, which reads back signed as 200 - 256 = -56. */
  zvkTypedBuffer_setAt(handle, 0, 200.0);
  CHECK(zvkTypedBuffer_getAt(handle, 0) == -56.0);
  zvkTypedBuffer_Free(handle);
  CHECK(allocCalls == 2);
  CHECK(releaseCalls == 2);

  zvkTypedBuffer_Free(NULL);
  return 0;
}
