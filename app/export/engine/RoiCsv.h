#pragma once
/// \file
/// The numeric data of one ROI as CSV text: the pixel values inside the ROI's mask over the
/// mask's bounding box (empty cells outside it), or the whole frame for a ROI without mask.

#include <zvk/TypedData.h>
#include <zvk/reduce/Roi.h>
#include <zvk/reduce/TempType.h>
#include <zvk/reduce/Units.h>

#include <string>

namespace zvk {
class IFile;
}

namespace exportengine {

/// The "Units = ..." line of an export CSV header, with its CRLF.
std::string CsvUnitsLine(zvk::EUnit unit, zvk::ETempType scale);

/// Writes the data rows ("{:e}" cells, CRLF line ends). A ROI with its own converted values
/// takes them in row-major order of its mask; otherwise the values come from `frame`
/// (element types 0 to 9; others give 0). The mask is scanned at its own size. False (with
/// a log line) when a write fails, when the own values run out before the mask does, or
/// when an inside pixel lies outside `frame`.
bool WriteRoiCsvRows(zvk::IFile& file, const zvk::reduce::SRoi& roi, const zvk::TypedImageView& frame);

/// The whole frame, one row per image row, as WriteRoiCsvRows writes it for a ROI without
/// mask. False (with a log line) when a write fails.
bool WriteFrameCsvRows(zvk::IFile& file, const zvk::TypedImageView& frame);

}  // namespace exportengine
