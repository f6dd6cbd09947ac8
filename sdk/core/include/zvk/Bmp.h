#pragma once
/// \file
/// Windows bitmap files: 24-bit uncompressed bitmaps read into and written from RGB24
/// images over byte streams.

#include "zvk/IFile.h"
#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

namespace zvk {

/// Seeks to the start, reads two bytes and seeks to the start again; true when they are
/// "BM". False for a null stream.
bool IsBMP(IFile* file);

/// Reads a 24-bit uncompressed bitmap that begins at the stream's position into `image`,
/// re-allocated as RGB24 (rows top first, bytes R, G, B, no row padding). Bottom-up and
/// top-down bitmaps, padded rows and any pixel-data offset past the headers are read.
/// Header integers go through the stream's typed helpers, so `swapBytes` applies.
/// False, with a line in the process log, for another signature, bit count or
/// compression, zero or oversized extents (more than 2^28 pixels), a pixel-data offset
/// inside the headers, or pixel rows that the stream does not hold whole; the image is
/// left untouched by every check made before the pixels are read.
bool LoadBMP(IFile* file, TypedImage& image);

/// Writes an RGB24 view as a bottom-up 24-bit bitmap at the stream's position: the
/// 54-byte header, then rows padded with zeros to a multiple of 4 bytes. `options` is
/// not read. False for a view of another element type, without data, or too large for
/// the format's 32-bit sizes, and when any byte is not written.
bool SaveBMP(const TypedImageView& view, IFile* file, CPropertyArray options);

}  // namespace zvk
