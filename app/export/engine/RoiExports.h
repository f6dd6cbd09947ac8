#pragma once
/// \file
/// What an export writes about a frame's ROIs besides the frame itself: the statistics
/// companion text, one mask image per ROI, and the unit-dependent text of a value. Plain
/// functions over the pipeline's ROI list; the document's worker calls them on its thread.

#include <zvk/reduce/RoiList.h>
#include <zvk/reduce/TempType.h>
#include <zvk/reduce/Units.h>

#include <QString>

#include <string>

namespace zvk {
class IFileSystem;
}

namespace exportengine {

/// The unit in brackets after a statistics row label (" [C]", " [W/(sr-cm²)]", " [counts]" …).
std::string StatisticsUnitSuffix(zvk::EUnit unit, zvk::ETempType scale);

/// The statistics text: one row per statistic, one column per ROI (the whole image first),
/// each cell padded to 30 characters, CRLF line ends.
std::string StatisticsText(const zvk::reduce::CRoiList& rois, zvk::EUnit unit, zvk::ETempType scale);

/// Writes StatisticsText to `path`, replacing an existing file only once the new one is
/// complete. False (with a log line) when it cannot be written; no partial file remains.
bool WriteStatistics(zvk::IFileSystem* fs, const std::string& path, const zvk::reduce::CRoiList& rois,
    zvk::EUnit unit, zvk::ETempType scale);

/// The mask file of a ROI beside the export `path`: "run.png" and "Spot 1" give
/// "run - Spot 1.png". The name is made one file-name component first, so a ROI name can
/// never place the file elsewhere ("../x" gives "___x").
std::string RoiMaskFileName(const std::string& path, const std::string& roiName);

/// One white-on-black PNG per ROI after the whole-image entry. Stops at the first ROI
/// whose mask cannot be written (masks written before it stay); true without such ROIs.
bool WriteRoiBitmasks(const std::string& path, const zvk::reduce::CRoiList& rois);

/// A colour-bar label: counts and colour channels without decimals, radiance as "1.234e-03",
/// every other unit with two decimals.
QString FormatValue(double value, zvk::EUnit unit);

}  // namespace exportengine
