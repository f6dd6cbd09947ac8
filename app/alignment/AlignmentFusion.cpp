// The alignment preview's fusion. OpenCV wraps the QImage and scratch buffers, so the only
// allocation of a steady preview is the output image.

#include "alignment/AlignmentFusion.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "zvk/ParallelRanges.h"
#include "zvk/imaging/FilterKernels.h"

namespace {

// Brings `image` to `type` at w x h with back-to-back rows, keeping its memory when it
// already is so.
bool Fit(zvk::TypedImage& image, zvk::EDataType type, int width, int height)
{
    const uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
    if (image.type == type && image.width == w && image.height == h && (image.data || w == 0 || h == 0))
        return true;
    return image.Allocate(type, w, h);
}

int CvTypeOf(zvk::EDataType type)
{
    switch (type) {
    case zvk::RGB24: return CV_8UC3;
    case zvk::Int16: return CV_16SC1;
    default: return CV_8UC1;
    }
}

cv::Mat Wrap(const zvk::TypedImage& image)
{
    return cv::Mat(static_cast<int>(image.height), static_cast<int>(image.width), CvTypeOf(image.type), image.data,
        static_cast<size_t>(image.rowStride));
}

cv::Mat Wrap(const QImage& image)
{
    const int type = image.format() == QImage::Format_Grayscale8 ? CV_8UC1 : CV_8UC3;
    // constBits: the caller's image is never detached; the output is written through bits().
    return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
        static_cast<size_t>(image.bytesPerLine()));
}

uint8_t Clamp8(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Inlined into the row loop, which calls it 1.3 million times a preview.
inline void FusePixel(const uint8_t* rgb, int detail, double alpha, uint8_t* out)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const int y0 = static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b);
    const int y = std::clamp(static_cast<int>(y0 + detail * alpha), 16, 235);
    const int cr = static_cast<int>(0.5 * r - 0.41869 * g - 0.08131 * b + 128) - 128;
    const int cb = static_cast<int>(-0.16874 * r - 0.33126 * g + 0.5 * b + 128) - 128;
    out[0] = Clamp8(static_cast<int>(y + 1.402 * cr));
    out[1] = Clamp8(static_cast<int>(y - 0.34414 * cb - 0.71414 * cr));
    out[2] = Clamp8(static_cast<int>(y + 1.772 * cb));
}

// Rows in ranges of about 16k pixels on the task scheduler: the preview runs for every
// frame while the window is open.
template <typename F>
void ForRows(int width, int height, const F& rows)
{
    const size_t grain = std::max<size_t>(1, zvk::kPixelGrain / static_cast<size_t>(std::max(1, width)));
    zvk::ForEachRange(static_cast<size_t>(height),
        [&](size_t begin, size_t end) { rows(static_cast<int>(begin), static_cast<int>(end)); }, grain);
}

void ComposeKfx(const cv::Mat& infrared, const cv::Mat& grey, const cv::Mat& blurred, double alpha, QImage& out)
{
    const int w = out.width();
    ForRows(w, out.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* ir = infrared.ptr<uint8_t>(y);
            const int16_t* g = grey.ptr<int16_t>(y);
            const int16_t* b = blurred.ptr<int16_t>(y);
            uint8_t* o = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                FusePixel(ir + 3 * x, std::clamp(g[x] - b[x], -128, 127), alpha, o + 3 * x);
        }
    });
}

}  // namespace

void KfxFusePixel(const uint8_t* rgb, int detail, double alpha, uint8_t* out)
{
    FusePixel(rgb, detail, alpha, out);
}

QImage FuseAlignmentPreview(const QImage& warped, const QImage& infrared, int mode, double blend, double alpha,
    SAlignmentFusionScratch& scratch)
{
    const bool grey = warped.format() == QImage::Format_Grayscale8;
    if ((!grey && warped.format() != QImage::Format_RGB888) || infrared.format() != QImage::Format_RGB888 ||
        warped.isNull() || infrared.isNull())
        return {};
    const int w = warped.width(), h = warped.height();
    const bool blending = mode == kAlignmentFusionBlending;

    cv::Mat visible = Wrap(warped);
    if (blending && grey) {
        if (!Fit(scratch.visibleColour, zvk::RGB24, w, h))
            return {};
        cv::Mat colour = Wrap(scratch.visibleColour);
        cv::cvtColor(visible, colour, cv::COLOR_GRAY2RGB);
        visible = colour;
    } else if (!blending && !grey) {
        if (!Fit(scratch.visibleGrey, zvk::UInt8, w, h))
            return {};
        cv::Mat reduced = Wrap(scratch.visibleGrey);
        cv::cvtColor(visible, reduced, cv::COLOR_RGB2GRAY);
        visible = reduced;
    }

    cv::Mat ir = Wrap(infrared);
    if (infrared.width() != w || infrared.height() != h) {
        if (!Fit(scratch.scaledInfrared, zvk::RGB24, w, h))
            return {};
        cv::Mat scaled = Wrap(scratch.scaledInfrared);
        cv::resize(ir, scaled, scaled.size(), 0, 0, infrared.width() > w ? cv::INTER_LINEAR : cv::INTER_NEAREST);
        ir = scaled;
    }

    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull())
        return {};
    cv::Mat output(h, w, CV_8UC3, out.bits(), static_cast<size_t>(out.bytesPerLine()));
    if (blending) {
        cv::addWeighted(ir, blend, visible, 1.0 - blend, 0.0, output);
        return out;
    }

    if (!Fit(scratch.grey16, zvk::Int16, w, h) || !Fit(scratch.blurred, zvk::Int16, w, h))
        return {};
    cv::Mat grey16 = Wrap(scratch.grey16);
    visible.convertTo(grey16, CV_16S, 1.0, 0.0);
    if (!zvk::ir::BoxBlur(scratch.blurred.view(), scratch.grey16.view(), 5))
        return {};
    // The detail (grey - blur within -128..127) is formed row by row as it is used.
    ComposeKfx(ir, grey16, Wrap(scratch.blurred), alpha, out);
    return out;
}
