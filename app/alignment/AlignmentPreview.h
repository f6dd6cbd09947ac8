#pragma once
/// \file
/// The worker-side half of the alignment wizard: the point lists and the record the
/// preview works on, and one preview step that turns the points into a transform, warps
/// the visible picture onto the doubled infrared frame, recommends windows and fuses the
/// result for display (AlignmentFusion.h).

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

#include "formats/AlignmentFile.h"
#include "alignment/AlignmentFusion.h"
#include "zvk/imaging/FusionRenderer.h"

/// What the preview reads of the wizard, copied on the GUI thread into each request.
struct SAlignmentSettings {
    int numPoints = 3;
    int fusionMode = kAlignmentFusionVisible;
    double fusionBlend = 0.5;
    double fusionAlpha = 2.0;
    QPoint irIncrement{1, 1};
    QPoint visIncrement{1, 1};
};

/// What one preview step found; an unset member was not computed this time.
struct SAlignmentPreviewResult {
    std::optional<QList<QPointF>> defaultVisiblePoints;
    std::optional<QList<QPointF>> defaultIRPoints;
    std::optional<QRect> irWindow;
    std::optional<bool> incompleteOverlap;
    std::optional<QRect> visibleWindow;
    std::optional<QImage> image;
};

/// Same length and every point equal under QPointF's fuzzy comparison.
bool SameAlignmentPoints(const QList<QPointF>& a, const QList<QPointF>& b);

/// The default points of a w x h image for `n` pairs (3, or else 4), computed in float.
QList<QPointF> DefaultAlignmentPoints(int width, int height, int n);

/// Worker thread only (tests drive it directly).
class CAlignmentPreview {
public:
    /// The settings of the latest request; the frame-driven previews use them too.
    SAlignmentSettings settings;
    QList<QPointF> irPoints;
    QList<QPointF> visiblePoints;
    zvk::ir::AlignmentData record;
    bool dirty = false;

    /// One preview step (the default points when a list does not hold the count, the
    /// record, the windows and the overlap when the points changed, and the shown image).
    /// An empty image, or a visible picture other than Grayscale8 or RGB888, gives no
    /// image; the empty one gives nothing else either.
    SAlignmentPreviewResult Update(const QImage& infrared, const QImage& visible);

private:
    SAlignmentFusionScratch m_scratch;
    QImage m_warped;
};
