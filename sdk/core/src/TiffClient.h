#pragma once
// The glue between the TIFF library and the system's byte streams, shared by the single
// page functions and the multi-page file: client procedures, the opening of a handle
// with message handlers that write to the process log, the tags every reader looks at,
// and the check of a page's strips against the stream before anything is decoded.

#include "zvk/IFile.h"
#include "zvk/TypedData.h"

#include <tiffio.h>

#include <cstdint>

// Client procedures of every TIFFClientOpen; the client data is the IFile*.
tmsize_t TIFFReadIFile(thandle_t handle, void* buffer, tmsize_t size);
tmsize_t TIFFWriteIFile(thandle_t handle, void* buffer, tmsize_t size);
toff_t TIFFSeekIFile(thandle_t handle, toff_t offset, int whence);
int TIFFCloseIFile(thandle_t handle);
toff_t TIFFSizeIFile(thandle_t handle);
int TIFFMapFileDummy(thandle_t handle, void** base, toff_t* size);
void TIFFUnmapFileDummy(thandle_t handle, void* base, toff_t size);

namespace zvk::tiffio {

/// Per-handle message state: a flood of warnings from one damaged file is cut short.
struct SMessages {
  unsigned count = 0;
};

/// True when the stream starts with a byte-order mark ("II", "EP", "MM" or "PE", as
/// stored) and the version 42 or 43 in that byte order; the stream is left at its start.
bool HasTiffSignature(IFile* file);

/// TIFFClientOpen on `file` with `mode`, the library's messages going to the process log
/// through `messages` (which must outlive the handle) and its single allocations
/// bounded. Null when the library refuses.
TIFF* Open(IFile* file, const char* mode, SMessages* messages);

/// The tags that decide a page's element type; SamplesPerPixel and SampleFormat count
/// as 1 when missing, Photometric as 0xFFFF.
struct STags {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitsPerSample = 1;
  uint16_t samplesPerPixel = 1;
  uint16_t photometric = 0xFFFF;
  uint16_t sampleFormat = 1;
};

/// Reads the current page's tags; false when width or height is missing or zero.
bool ReadTags(TIFF* tif, STags& tags);

/// True when every strip or tile of the current page lies inside the stream and the
/// stored bytes can plausibly decode to the page's size; logs under `where` otherwise.
bool PageDataPlausible(TIFF* tif, IFile* file, const char* where);

}  // namespace zvk::tiffio
