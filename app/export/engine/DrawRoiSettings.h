#pragma once
/// \file
/// `exportengine::DrawRoiSettings` (the image view's `RoiImageView::DrawRoiSettings`): the
/// image view's drawing state as a value, and the painter that draws a frame with its ROIs
/// from it, handed down to the export engine by whoever builds the export.

#include "zvk/reduce/Units.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

class QImage;
class QPainter;

namespace zvk::reduce {
class CRoiList;
}

namespace exportengine {

/// What drawing a frame with its ROIs needs without a view: a value, taken on the GUI
/// thread and read on a document's worker.
struct DrawRoiSettings {
    /// The part of the item the picture covers; its size is the picture's size.
    QRectF rect{0, 0, 0, 0};
    double zoom = 0.0;
    QPointF pan{0, 0};
    QSize realSize{0, 0};
    QSize imageSize{0, 0};
    bool effectiveHFlip = false;
    bool effectiveVFlip = false;
    bool swapAxes = false;
    bool preserveAspectRatio = true;
    bool centerWhenStretched = true;
    bool showRois = true;
    bool drawRoiNames = true;
    bool drawMinMaxMarkers = true;
    bool drawOnImageStat = true;
    float textOpacity = 0.5f;
    uint textPixelSize = 11;
    uint statTemperaturePrecision = 2;
    uint statRadiancePrecision = 3;
    uint statCountPrecision = 0;

    /// Reads the three statistic precisions from the settings store (the defaults above
    /// where a key is missing or not a number).
    DrawRoiSettings();
};

/// Draws `image` where `settings` place it and, when they show ROIs and `rois` is set, the
/// ROIs over it (the image view's `RoiImageView::DrawRois`). False, with a log line, when
/// nothing could be drawn.
using RoiPainter = bool (*)(QPainter* painter, const QImage& image, const DrawRoiSettings& settings,
    const zvk::reduce::CRoiList* rois, zvk::EUnit unit);

/// The painter a new `ExportSettings` starts with, for the exports the document's worker
/// builds itself (the radiometric JPEG of the current frame). The program installs the image
/// view's at start, before any document exists; null until then. Any thread.
void SetRoiPainter(RoiPainter painter);
RoiPainter roiPainter();

}  // namespace exportengine
