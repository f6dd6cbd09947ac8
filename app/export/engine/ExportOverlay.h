#pragma once
/// \file
/// The picture a rendered export writes: the palette-rendered frame placed in a canvas with
/// its ROIs, the classification banners, the timestamp and the colour bar. Plain functions
/// over values the document's worker gathers from its pipeline; any thread, since they
/// paint only into QImages.

#include "export/engine/ExportSettings.h"

#include <zvk/DateTime.h>
#include <zvk/TypedData.h>
#include <zvk/reduce/RoiList.h>
#include <zvk/reduce/Units.h>

#include <QImage>
#include <QSize>
#include <QString>

namespace exportengine {

/// Height of a classification banner and of an appended timestamp band; width of the
/// appended colour-bar column.
inline constexpr int kBannerHeight = 20;
inline constexpr int kColorBarWidth = 88;

/// What the overlay reads of the pipeline besides the rendered frame.
struct SOverlayInputs {
    const zvk::reduce::CRoiList* rois = nullptr;
    zvk::EUnit unit = zvk::COUNTS;
    /// The frame's time as the timestamp shows it ("No Time" when the frame has none).
    QString timeText;
    double levelMin = 0.0;
    double levelMax = 0.0;
    /// 257 scale boundaries: palette colour i covers scale[i] to scale[i + 1].
    const double* scale = nullptr;
    /// The 261 colours of the flattened palette (256 palette entries, then segmentation
    /// below and above, clip and warning colours).
    const zvk::SRGB* palette = nullptr;
    bool segmentation = false;
    double segmentationMin = 0.0;
    double segmentationMax = 0.0;
};

/// The canvas size for a frame rendered at `rendered` (used with `originalSize`; otherwise
/// the settings' visible rectangle, truncated), grown by the appended colour-bar column,
/// the two banners and an appended timestamp band.
QSize ExportCanvasSize(const ExportSettings& settings, QSize rendered);

/// The timestamp text of a frame time: day of year first on an IRIG clock without year
/// ("187:13:45:12.123456"), month/day/year otherwise ("7/05/2024 13:45:12.123456").
QString ExportTimeText(const zvk::CDateTime& time);

/// The colour bar's strip: 1 x 256 RGB888, row r holding palette colour 255 - r, colours
/// wholly below (above) the segmentation range blended half and half with the palette's
/// segmentation-below (above) colour.
QImage ColorBarStrip(const SOverlayInputs& inputs);

/// Draws `rendered` and the ROIs into `canvas` where the settings' visible rectangle says,
/// with the settings' `drawRois`, then the banners, timestamp and colour bar the settings ask
/// for. False, with a log line, when the canvas cannot be painted or the frame cannot be
/// drawn (no painter, a null or empty picture), so that no blank picture is written as a
/// frame.
bool ComposeExportFrame(QImage& canvas, const QImage& rendered, ExportSettings settings,
    const SOverlayInputs& inputs);

/// `image` (RGB888) as an RGB24 view over its own bits, without a copy.
zvk::TypedImageView RgbView(QImage& image);

}  // namespace exportengine
