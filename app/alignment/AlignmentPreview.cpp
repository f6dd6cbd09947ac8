// One alignment preview step on the worker: OpenCV's transforms from the point pairs, the
// warp onto the doubled infrared frame, and the windows that the mapped corners suggest.

#include "alignment/AlignmentPreview.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Right and bottom are edges, not last pixels: the width is right - left.
struct SBox {
    float left, top, right, bottom;
};

// Needs at least one point, since the first one seeds the box. Callers pass four mapped corners.
SBox BoundingBox(const std::vector<cv::Point2f>& points)
{
    SBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const cv::Point2f& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// Outward to multiples of the increment, in float.
SBox Snap(const SBox& b, QPoint increment)
{
    // An increment below 1 counts as 1, which keeps the divisions from dividing by zero. With a
    // step of 8, edges 13.5 and 90.2 become 8 and 96, and -3 becomes -8.
    const float ix = static_cast<float>(std::max(1, increment.x()));
    const float iy = static_cast<float>(std::max(1, increment.y()));
    return {std::floor(b.left / ix) * ix, std::floor(b.top / iy) * iy, std::ceil(b.right / ix) * ix,
        std::ceil(b.bottom / iy) * iy};
}

float ClampTo(float v, float upper)
{
    return v < 0.0f ? 0.0f : std::min(v, upper);
}

// Each edge is clamped separately, so a box wholly outside the picture collapses to zero size
// instead of going negative: 700 to 720 against a width of 640 gives 640 to 640.
QRect ClampedRect(const SBox& b, int width, int height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float l = ClampTo(b.left, w), t = ClampTo(b.top, h), r = ClampTo(b.right, w), bt = ClampTo(b.bottom, h);
    return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(bt - t));
}

// The matrix shape must match the flag: perspectiveTransform takes the 3x3 matrix and divides by
// the third coordinate, transform takes the 2x3 affine one.
std::vector<cv::Point2f> MapCorners(const cv::Mat& m, bool perspective, float w, float h)
{
    const std::vector<cv::Point2f> corners{{0, 0}, {0, h}, {w, h}, {w, 0}};
    std::vector<cv::Point2f> mapped;
    if (perspective)
        cv::perspectiveTransform(corners, mapped, m);
    else
        cv::transform(corners, mapped, m);
    return mapped;
}

std::vector<cv::Point2f> ToFloat(const QList<QPointF>& points, double scale)
{
    std::vector<cv::Point2f> out;
    for (const QPointF& p : points)
        out.emplace_back(static_cast<float>(p.x() * scale), static_cast<float>(p.y() * scale));
    return out;
}

}  // namespace

// Order counts, because points are paired by index: the same points in another order are
// different.
bool SameAlignmentPoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))  // QPointF compares fuzzily
            return false;
    return true;
}

// Any n other than 3 gives four points. For 640 x 480 and n = 3 they are (320, 120), (160, 360)
// and (480, 360).
QList<QPointF> DefaultAlignmentPoints(int width, int height, int n)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (n == 3)
        return {QPointF(w * 0.5f, h * 0.5f - h * 0.25f), QPointF(w * 0.5f - w * 0.25f, h * 0.25f + h * 0.5f),
            QPointF(w * 0.25f + w * 0.5f, h * 0.25f + h * 0.5f)};
    return {QPointF(w * 0.25f, h * 0.25f), QPointF(w * 0.75f, h * 0.25f), QPointF(w * 0.25f, h * 0.75f),
        QPointF(w * 0.75f, h * 0.75f)};
}

SAlignmentPreviewResult CAlignmentPreview::Update(const QImage& infrared, const QImage& visible)
{
    SAlignmentPreviewResult result;
    // An empty picture gives nothing to place points on or to warp.
    if (infrared.isNull() || visible.isNull() || infrared.width() == 0 || visible.width() == 0)
        return result;
    // Taken only after the empty-picture return, so a pending recompute survives until both images
    // are there.
    bool recompute = dirty;
    dirty = false;
    const int n = settings.numPoints == 4 ? 4 : 3;
    const int wi = infrared.width(), hi = infrared.height(), wv = visible.width(), hv = visible.height();

    // A list of the wrong length, such as after a change of point count, is replaced whole, and
    // the defaults go back in the result so that the caller can show them.
    if (visiblePoints.size() != n) {
        visiblePoints = DefaultAlignmentPoints(wv, hv, n);
        result.defaultVisiblePoints = visiblePoints;
        recompute = true;
    }
    if (irPoints.size() != n) {
        irPoints = DefaultAlignmentPoints(wi, hi, n);
        result.defaultIRPoints = irPoints;
        recompute = true;
    }

    // The record keeps the points in plain image pixels, but its transform leads from visible
    // pixels to the doubled infrared frame.
    record.pointCount = n;
    for (int i = 0; i < n; ++i) {
        record.infraredPoints[i] = {irPoints[i].x(), irPoints[i].y()};
        record.visiblePoints[i] = {visiblePoints[i].x(), visiblePoints[i].y()};
    }
    // The doubling happens here: an infrared point (160, 120) becomes the destination (320, 240).
    const std::vector<cv::Point2f> source = ToFloat(visiblePoints, 1.0), destination = ToFloat(irPoints, 2.0);
    const bool perspective = n == 4;
    cv::Mat m, mi;
    if (perspective) {
        m = cv::getPerspectiveTransform(source, destination, cv::DECOMP_LU);
        cv::invert(m, mi, cv::DECOMP_LU);
    } else {
        // A 2x3 matrix is not square and cannot go through the LU inversion, so the inverse comes
        // from solving the swapped pairs.
        m = cv::getAffineTransform(source, destination);
        mi = cv::getAffineTransform(destination, source);
    }
    // Row by row: i = 5 is row 1, column 2. OpenCV returns both matrices as doubles, as at<double>
    // requires.
    for (int i = 0; i < (perspective ? 9 : 6); ++i)
        record.transform[i] = m.at<double>(i / 3, i % 3);

    const std::vector<cv::Point2f> visibleCorners = MapCorners(m, perspective, static_cast<float>(wv), static_cast<float>(hv));
    const std::vector<cv::Point2f> irCorners =
        MapCorners(mi, perspective, static_cast<float>(2 * wi), static_cast<float>(2 * hi));

    // Other formats skip the warp and leave the image null; the record and the windows are still
    // computed.
    const bool grey = visible.format() == QImage::Format_Grayscale8;
    QImage warped;
    if (grey || visible.format() == QImage::Format_RGB888) {
        // Kept between steps: in the fused modes nobody else holds it, so its pixels are
        // reused; one that was shown (and so is shared) is replaced, not copied.
        if (m_warped.size() != QSize(2 * wi, 2 * hi) || m_warped.format() != visible.format() ||
            !m_warped.isDetached())
            m_warped = QImage(2 * wi, 2 * hi, visible.format());
        // Moving leaves m_warped without a reference, so bits() below finds a sole owner and makes
        // no deep copy.
        warped = std::move(m_warped);
        if (!warped.isNull()) {
            const int type = grey ? CV_8UC1 : CV_8UC3;
            // Both headers wrap Qt's memory without copying, so the row stride must be passed:
            // QImage pads rows to 4 bytes, and 321 RGB pixels take 964 bytes, not 963. The
            // const_cast only satisfies the constructor; the source is just read.
            const cv::Mat src(hv, wv, type, const_cast<uchar*>(visible.constBits()), static_cast<size_t>(visible.bytesPerLine()));
            // Size and type already match what the warp produces, so OpenCV writes into this
            // buffer; on a mismatch it would allocate its own and the QImage would stay unwritten.
            cv::Mat dst(warped.height(), warped.width(), type, warped.bits(), static_cast<size_t>(warped.bytesPerLine()));
            if (perspective)
                cv::warpPerspective(src, dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
            else
                cv::warpAffine(src, dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        }
    }

    if (recompute) {
        // Back from the doubled frame to infrared pixels before snapping to the sensor's
        // increment.
        std::vector<cv::Point2f> halved = visibleCorners;
        for (cv::Point2f& p : halved)
            p *= 0.5f;
        result.irWindow = ClampedRect(Snap(BoundingBox(halved), settings.irIncrement), wi, hi);
        const SBox snapped = Snap(BoundingBox(irCorners), settings.visIncrement);
        // Tested on the unclamped box, since clamping would hide any overhang.
        result.incompleteOverlap = snapped.left < 0.0f || snapped.top < 0.0f ||
            snapped.right >= static_cast<float>(wv) || snapped.bottom >= static_cast<float>(hv);
        result.visibleWindow = ClampedRect(snapped, wv, hv);
    }

    if (!warped.isNull()) {
        if (settings.fusionMode == kAlignmentFusionVisible)
            result.image = warped;
        else
            result.image = FuseAlignmentPreview(warped, infrared.convertToFormat(QImage::Format_RGB888),
                settings.fusionMode, settings.fusionBlend, settings.fusionAlpha, m_scratch);
        // In visible mode the result now shares these pixels; if it is still held at the next
        // step, isDetached() is false and a new buffer is made, so the shown image is not
        // overwritten.
        m_warped = std::move(warped);
    }
    return result;
}
