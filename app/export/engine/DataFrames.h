#pragma once
/// \file
/// The data formats of an export: the frame's values as 16-bit counts, as 16-bit scaled
/// values or as 32-bit floats, written as a 16-bit greyscale PNG, a one-page TIFF or CSV
/// text. Plain functions over a frame view; the document's worker calls them on its thread.

#include "export/engine/ExportTypes.h"

#include <zvk/TypedData.h>

#include <cstdint>
#include <string>

namespace exportengine {

/// Each element times `factor`, truncated toward zero and clipped to the 16-bit range:
/// products above 65535 give 65535, negative ones 0 (-0.5 at a factor of 100 gives 0), NaN
/// gives 0. Element types int8 to float64 (float64 with the factor widened to double);
/// nothing is written for others.
/// Dispatches once per call; spreads a long array over the task scheduler.
void ScaleArray(uint16_t* out, zvk::STypedData in, unsigned count, float factor);

/// Lets the AVX2 loops for float frames (ScaleArray's and the counts formats' clamp) run
/// (true, the default, where the processor has AVX2) or holds them to the portable loops
/// (false), so that tests can compare both on one machine.
void EnableScaleArrayAvx2(bool enable);

/// The samples a data format writes for `frame`: for the scaled formats ScaleArray with
/// `factor`; otherwise the frame converted to uint16 (float for `FORMAT_TIFF_DATA`), float
/// frames first clamped to the uint16 range. The frame itself when it already has the
/// target type and packed rows; otherwise `scratch`, (re)allocated only when its size or
/// type differs. False for a format that is not one of the five 16-bit and float formats,
/// an empty frame or a failed allocation.
bool DataSamples(ExportTypes::EEXPORT_FORMAT format, const zvk::TypedImageView& frame, float factor,
    zvk::TypedImage& scratch, zvk::TypedImageView& samples);

/// A 16-bit greyscale PNG of uint16 `samples` with packed rows, replacing `path` only once
/// complete. False (with a log line) when it cannot be written.
bool WriteDataPng(const std::string& path, const zvk::TypedImageView& samples);

/// A one-page classic TIFF of `samples` (uint16 or float), appearing at `path` only once
/// complete. False (with a log line) when it cannot be written.
bool WriteDataTiff(const std::string& path, const zvk::TypedImageView& samples);

/// `header` followed by one CSV row per image row ("{:e}" cells, CRLF), written in one
/// piece and replacing `path` only once complete. False (with a log line) on failure.
bool WriteFrameCsv(const std::string& path, const std::string& header, const zvk::TypedImageView& frame);

}  // namespace exportengine
