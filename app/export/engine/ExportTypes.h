#pragma once
/// \file
/// The export vocabulary: what is exported, in which format, where the timestamp and the
/// colour bar go, which formats carry measured values or the rendered picture, and the names
/// they are stored under. It sits below the export model so that the export engine and the
/// document's worker read it without the model and its view.

#include <QObject>
#include <QString>

#include <cstdint>

/// The enumerations of an export and what the format table says of a format. `ExportModel`
/// derives from it, so QML reads them as `ExportModel.FORMAT_TIFF` and C++ as
/// `ExportModel::FORMAT_TIFF`; it holds no state.
class ExportTypes : public QObject {
    Q_OBJECT

public:
    enum EEXPORT_MODE : int32_t {
        MODE_CURRENT_IMAGE = 0,
        MODE_MULTIPLE_IMAGES = 1,
        MODE_MOVIE = 2,
        MODE_QZR_PLAYER = 3,
    };
    Q_ENUM(EEXPORT_MODE)

    enum EEXPORT_FORMAT : int32_t {
        FORMAT_JPEG = 0,
        FORMAT_RADIOMETRIC_JPEG = 1,
        FORMAT_PNG = 2,
        FORMAT_PNG_DATA_COUNTS = 3,
        FORMAT_PNG_DATA_SCALED = 4,
        FORMAT_TIFF = 5,
        FORMAT_TIFF_DATA_COUNTS = 6,
        FORMAT_TIFF_DATA_SCALED = 7,
        FORMAT_TIFF_DATA = 8,
        FORMAT_CSV = 9,
        FORMAT_MP4 = 10,
        FORMAT_WEBM = 11,
        FORMAT_QZR = 12,
        FORMAT_BMP = 13,
        FORMAT_AVI = 14,
    };
    Q_ENUM(EEXPORT_FORMAT)

    enum ETIMESTAMP_LOCATION : int32_t {
        TIMESTAMP_OVERLAY = 0,
        TIMESTAMP_APPEND = 1,
        TIMESTAMP_MERGE_WITH_CLASSIFICATION = 2,
    };
    Q_ENUM(ETIMESTAMP_LOCATION)

    enum ECOLORBAR_LOCATION : int32_t {
        COLORBAR_OVERLAY = 0,
        COLORBAR_APPEND = 1,
    };
    Q_ENUM(ECOLORBAR_LOCATION)

    /// The format carries measured values (counts, scaled or float data, CSV numbers, the
    /// radiometric block); false for a value outside the enumeration.
    static bool IsDataFormat(EEXPORT_FORMAT format);
    /// The format carries the palette-rendered picture with its overlays; false for a value
    /// outside the enumeration.
    static bool IsRenderedFormat(EEXPORT_FORMAT format);
    /// The format a file name's ending names; `FORMAT_PNG` for anything unknown. Every test
    /// but ".png" ignores case.
    static EEXPORT_FORMAT FormatFromExtension(const QString& name);
    /// The format's default extension with its dot; empty for a value outside the enumeration.
    static QString DefaultExtension(EEXPORT_FORMAT format);

protected:
    explicit ExportTypes(QObject* parent) : QObject(parent) {}
};

/// The stored name of a format ("Png16", "Tiff32" …), "Unk" for a value without one.
QString ExportFormatToString(ExportTypes::EEXPORT_FORMAT format);
QString TimestampLocationToString(ExportTypes::ETIMESTAMP_LOCATION location);
QString ColorBarLocationToString(ExportTypes::ECOLORBAR_LOCATION location);

/// The value of a stored name, compared with case; unmatched text gives
/// `FORMAT_RADIOMETRIC_JPEG`, `TIMESTAMP_OVERLAY` and `COLORBAR_OVERLAY`.
ExportTypes::EEXPORT_FORMAT ParseExportFormat(const QString& name);
ExportTypes::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& name);
ExportTypes::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& name);
