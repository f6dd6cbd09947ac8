#pragma once
/// \file
/// The alignment window's own fusion of the warped visible picture with the infrared
/// image: a weighted blend, the infrared colours with the visible fine detail in their
/// luminance (KFX), or the visible picture alone.

#include <QImage>

#include "zvk/TypedData.h"

constexpr int kAlignmentFusionBlending = 0;
constexpr int kAlignmentFusionKfx = 1;
constexpr int kAlignmentFusionVisible = 2;

/// The work images kept between previews, so that a steady size allocates nothing.
struct SAlignmentFusionScratch {
    zvk::TypedImage scaledInfrared;  // RGB24, the visible view's size
    zvk::TypedImage visibleColour;   // RGB24, a grey warped picture in colour (blending)
    zvk::TypedImage visibleGrey;     // UInt8, a colour warped picture in grey (KFX)
    zvk::TypedImage grey16;          // Int16
    zvk::TypedImage blurred;         // Int16, 5 x 5 box mean
};

/// Fuses `warped` (Grayscale8 or RGB888) with `infrared` (RGB888, resized to the warped
/// size) into a new RGB888 image of the warped size; any mode other than blending and
/// visible is KFX. A null image for other formats, empty images or a failed allocation.
QImage FuseAlignmentPreview(const QImage& warped, const QImage& infrared, int mode, double blend, double alpha,
    SAlignmentFusionScratch& scratch);

/// The KFX step for one pixel: infrared colour (r, g, b) with visible detail `detail`.
void KfxFusePixel(const uint8_t* rgb, int detail, double alpha, uint8_t* out);
