#pragma once
/// \file
/// PNG files over byte streams: any PNG decoded to RGB24 and views written as 8-bit grey
/// or RGB, and 16-bit greyscale data read and written sample for sample.

#include "zvk/IFile.h"
#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

#include <cstdint>

namespace zvk {

/// Seeks to the start, reads 8 bytes and seeks to the start again; true when they are the
/// PNG signature. False for a null stream.
bool IsPNG(IFile* file);

/// Decodes any PNG (every bit depth and colour type) from the start of the stream into
/// `image`, re-allocated as RGB24: 16-bit samples keep their high byte, palettes are
/// expanded, alpha is dropped after compositing onto the file's bKGD colour or, without
/// one, onto the option "BackgroundColor" (0xBBGGRR) when given. False, with a line in
/// the process log, for a stream that is not a PNG, an image with alpha whose
/// "BackgroundColor" is not a number, a corrupt or truncated file, or one
/// whose header claims more than 2^28 pixels or more pixel data than the file can hold;
/// a failure while decoding rows leaves the re-allocated image partly filled.
bool LoadPNG(IFile* file, CPropertyArray options, TypedImage& image);

/// Width and height from the header; true only for a bit depth of 16 (the colour type is
/// not examined). The stream is left at its start.
bool GetPNG16Info(IFile* file, unsigned& width, unsigned& height);

/// Decodes a single-channel 16-bit PNG into `buffer` of `count` samples, each as PNG
/// stores it (most significant byte first). `count` is width x height, or 4 x width x
/// height, in which case every sample is doubled into a 2 x 2 block (rows of 2 x width).
/// False, with a line in the process log, for any other count, another bit depth, rows
/// that are not one sample per pixel after the file's transparency is applied (RGB,
/// grey with alpha), and corrupt or truncated files.
bool LoadPNG16(IFile* file, uint16_t* buffer, unsigned count);

/// Writes a uint8 view as an 8-bit greyscale PNG and an RGB24 view as an 8-bit RGB PNG
/// at the stream's position; `options` is not read. False for views of other element
/// types or without data, and when a write fails.
bool SavePNG(const TypedImageView& view, IFile* file, CPropertyArray options);

/// Writes `width` x `height` host-order samples as a 16-bit greyscale PNG. False for an
/// empty image and when a write fails.
bool SavePNG16(uint16_t* values, unsigned width, unsigned height, IFile* file);

}  // namespace zvk
