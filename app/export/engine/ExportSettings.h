#pragma once
/// \file
/// `ExportSettings`: the value that describes one export run and the names its writers take
/// their output paths from.

#include "export/engine/DrawRoiSettings.h"
#include "export/engine/ExportTypes.h"

#include <QString>

#include <string>

/// A plain value: built by the export model, copied whole into the worker's request and read
/// there and by the export engine through a constant reference. Constructing it reads the ROI
/// statistic precisions from the settings store.
struct ExportSettings {
    ExportTypes::EEXPORT_MODE exportMode = ExportTypes::MODE_CURRENT_IMAGE;
    ExportTypes::EEXPORT_FORMAT exportFormat = ExportTypes::FORMAT_RADIOMETRIC_JPEG;
    bool originalSize = false;
    bool includeRois = false;
    bool includeColorBar = false;
    bool restrictToBounds = false;
    ExportTypes::ECOLORBAR_LOCATION colorBarLocation = ExportTypes::COLORBAR_OVERLAY;
    bool includeClassification = false;
    QString classification;
    bool includeTimestamp = false;
    ExportTypes::ETIMESTAMP_LOCATION timestampLocation = ExportTypes::TIMESTAMP_OVERLAY;
    bool exportRoiBitmasks = false;
    bool exportStats = false;
    bool includeHeader = false;
    float exportFrameRate = 30.0f;
    float exportQuality = 90.0f;
    bool twoPass = false;
    /// With "/" separators; the user's documents folder by default.
    QString outputDir;
    /// Without extension; the base name of a series.
    QString outputName;
    /// With its dot, as typed; empty means the format's default.
    QString outputExtension;
    exportengine::DrawRoiSettings drawRoiSettings;
    /// Draws the rendered frame with its ROIs into a rendered format's picture: the installed
    /// `exportengine::roiPainter()` at construction; the export model sets the image view's.
    /// A rendered export fails without it.
    exportengine::RoiPainter drawRois = exportengine::roiPainter();
    /// A successful export is also reported as a saved snapshot of the written file.
    bool snapshot = false;
    /// Multiplies the values of the scaled 16-bit data formats.
    float scaleFactor = 1.0f;

    ExportSettings();

    /// The output name followed by the extension field, with the format's default extension
    /// appended unless the text already ends with one the format accepts.
    QString outputNameWithExtension() const;
    /// The full output path (UTF-8); `frame` -1 gives no frame number, any other number is
    /// put before the extension as "_<frame>".
    std::string GetFilenameForFrame(long frame) const;
    /// The full output path with "_*" before its extension, for messages about a series.
    std::string GetMultipleFilenamePatternForDisplay() const;
};
