/* Uses the imager-file interface from C, to keep its header valid C: opens a recording,
 * steps through its frames with a buffer allocator of its own and reads the buffers. */
#include "zvk/imaging/ImagerFileC.h"

#include <stdlib.h>

int zvkImagerFileCChecks(const char* path, unsigned width, unsigned height, unsigned frames);

static int allocCalls;
static int releaseCalls;
static int objectTag;

static bool CAlloc(zvkEDataType type, uint32_t count, void** data, void** object) {
  *data = calloc(count, (size_t)zvkGetDataWidth(type));
  *object = &objectTag;
  return *data != NULL;
}

static void CRelease(void* data, void* object) {
  if (object == &objectTag) ++releaseCalls;
  free(data);
}

static zvkTypedBufferHandle FacadeAlloc(zvkEDataType type, uint32_t count) {
  ++allocCalls;
  return zvkPInvokeTypedBuffer_Alloc(type, count, CAlloc, CRelease);
}

#define CHECK(condition) \
  do {                   \
    if (!(condition)) return __LINE__; \
  } while (0)

/* 0 when every check holds, otherwise the line of the first that fails. `path` holds
 * `frames` uint16 frames whose pixel (x, y) of frame f is 1000 f + 10 y + x. */
int zvkImagerFileCChecks(const char* path, unsigned width, unsigned height, unsigned frames) {
  zvkfileImagerFileHandle file = zvkfileImagerFile_Alloc();
  zvkTypedBufferHandle final;
  zvkTypedBufferHandle original;
  zvkEUnit unit = 99;
  zvkETempType scale = 99;
  unsigned frame = 0;
  unsigned seen = 0;
  unsigned i;
  bool atEnd = true;
  bool flags[10];

  CHECK(file != NULL);
  CHECK(zvkfileImagerFile_dataType(file) == 14);
  CHECK(zvkfileImagerFile_baseUnit(file) == 12);
  CHECK(!zvkfileImagerFile_FirstFrame(file, -1, &frame, &atEnd, 0) && !atEnd);
  zvkfileImagerFile_setAllocator(file, FacadeAlloc);
  CHECK(zvkfileImagerFile_Open(file, path, 2));
  CHECK(zvkfileImagerFile_width(file) == width && zvkfileImagerFile_height(file) == height);
  CHECK(zvkfileImagerFile_numFrames(file) == frames);
  CHECK(zvkfileImagerFile_dataType(file) == 3 && zvkfileImagerFile_baseUnit(file) == 0);
  CHECK(zvkfileImagerFile_GetAvailablePresets(file, flags, 10));
  CHECK(flags[0] && !flags[8] && !flags[9]);
  CHECK(zvkfileImagerFile_GetUnit(file, &unit, &scale) && unit == 0);

  CHECK(zvkfileImagerFile_FirstFrame(file, -1, &frame, &atEnd, 0) && frame == 0);
  do {
    CHECK(zvkfileImagerFile_GetFrame(file, frame));
    CHECK(zvkfileImagerFile_frameNumber(file) == (int)frame);
    final = zvkfileImagerFile_final(file);
    CHECK(zvkTypedBufer_type(final) == 3 && zvkTypedBuffer_size(final) == width * height);
    for (i = 0; i < width * height; ++i)
      CHECK(zvkTypedBuffer_getAt(final, i) == 1000.0 * frame + 10.0 * (i / width) + i % width);
    /* Memory from the caller's allocator. */
    CHECK(zvkPInvokeTypedBuffer_object(final) == &objectTag);
    zvkTypedBuffer_Free(final);
    ++seen;
  } while (zvkfileImagerFile_NextFrame(file, frame, -1, &frame, &atEnd, 0));
  CHECK(atEnd && seen == frames);

  /* A cell taken before Close keeps the last frame. */
  original = zvkfileImagerFile_original(file);
  zvkfileImagerFile_Close(file);
  CHECK(!zvkfileImagerFile_isOpen(file) && !zvkfileImagerFile_hasFrame(file));
  CHECK(zvkTypedBuffer_getAt(original, 1) == 1000.0 * (frames - 1) + 1.0);
  zvkTypedBuffer_Free(original);
  zvkfileImagerFile_Free(file);
  CHECK(allocCalls > 0 && releaseCalls == allocCalls);
  return 0;
}
