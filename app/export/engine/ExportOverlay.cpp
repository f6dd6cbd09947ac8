/*
 * Composes the picture a rendered export writes by painting layers onto one canvas.
 * ExportCanvasSize works out the room that bands and colour-bar column need; ComposeExportFrame
 * then draws frame and ROIs, banners, timestamp and colour bar, in that order. The helpers place
 * bands and bar from the canvas edges, so a canvas must be sized with the same settings it is
 * composed with. Sizing and colour bar share timestampAtBottom, so both reserve the same band.
 */
#include "export/engine/ExportOverlay.h"

#include "export/engine/RoiExports.h"

#include <zvk/Log.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace exportengine {

namespace {

using M = ExportTypes;

const QColor kBandColor(17, 17, 17);
const QColor kTextColor(250, 250, 250);
constexpr int kFontPixelSize = 13;
constexpr double kBoxRadius = 4.0;

// A timestamp band below the image: appended, or merged while there is no bottom banner.
bool timestampAtBottom(const ExportSettings& s)
{
    return s.includeTimestamp
        && (s.timestampLocation == M::TIMESTAMP_APPEND
            || (s.timestampLocation == M::TIMESTAMP_MERGE_WITH_CLASSIFICATION && !s.includeClassification));
}

// Integer rectangles are inclusive; a box is drawn on half pixels so its one-pixel outline
// falls on whole pixels.
void drawBox(QPainter& painter, const QRect& box, bool outlined)
{
    // Pen, brush and opacity are restored at the end, so text drawn over a half-transparent box
    // comes out fully opaque.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::black);
    if (outlined) {
        painter.setPen(QPen(Qt::white, 1.0));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setOpacity(0.5);
    }
    painter.drawRoundedRect(QRectF(box.left() + 0.5, box.top() + 0.5, box.width(), box.height()), kBoxRadius,
        kBoxRadius, Qt::AbsoluteSize);
    painter.restore();
}

void drawText(QPainter& painter, const QRect& box, int flags, const QString& text)
{
    painter.setPen(kTextColor);
    painter.drawText(box, flags, text);
}

void drawBanners(QPainter& painter, const ExportSettings& s)
{
    const int w = painter.device()->width(), h = painter.device()->height();
    const QRect top(0, 0, w, kBannerHeight);
    const QRect bottom(0, h - kBannerHeight, w, kBannerHeight);
    painter.fillRect(top, kBandColor);
    painter.fillRect(bottom, kBandColor);
    drawText(painter, top, Qt::AlignCenter, s.classification);
    if (s.includeTimestamp && s.timestampLocation == M::TIMESTAMP_MERGE_WITH_CLASSIFICATION) {
        const QRect inner = bottom.adjusted(8, 0, -8, 0);
        drawText(painter, inner, Qt::AlignLeft | Qt::AlignVCenter, s.classification);
        drawText(painter, inner, Qt::AlignRight | Qt::AlignVCenter, s.classification);
    } else {
        drawText(painter, bottom, Qt::AlignCenter, s.classification);
    }
}

// The box of a timestamp laid over the picture, centred at its bottom; empty for one in a band.
QRect overlaidTimestampBox(const QPainter& painter, const ExportSettings& s, const QString& time)
{
    if (!s.includeTimestamp || s.timestampLocation != M::TIMESTAMP_OVERLAY)
        return QRect();
    const QRectF& r = s.drawRoiSettings.rect;
    // The strip ends four rows above the picture's lower edge: a picture at y 0 and 480 high gives
    // rows 456 to 475.
    const QRect strip(int(r.x()), int(r.y() + r.height() - 24), int(r.width()), kBannerHeight);
    // Measured with the painter's current font, so the 13-pixel font must be set before this runs.
    // Text of 100 by 15 gives a box of 112 by 19, with its top at 457 in a strip that starts at
    // 456.
    const QRect text = painter.fontMetrics().boundingRect(time);
    const int bw = text.width() + 12, bh = text.height() + 4;
    return QRect(strip.left() + strip.width() / 2 - bw / 2, strip.top() + strip.height() / 2 - bh / 2, bw, bh);
}

void drawTimestamp(QPainter& painter, const ExportSettings& s, const QString& time)
{
    const int w = painter.device()->width(), h = painter.device()->height();
    QRect strip;
    switch (s.timestampLocation) {
    case M::TIMESTAMP_APPEND:
        strip = s.includeClassification ? QRect(0, h - 2 * kBannerHeight, w, kBannerHeight)
                                        : QRect(0, h - kBannerHeight, w, kBannerHeight);
        painter.fillRect(strip, kBandColor);
        break;
    case M::TIMESTAMP_MERGE_WITH_CLASSIFICATION:
        strip = QRect(0, h - kBannerHeight, w, kBannerHeight);
        // With banners on, drawBanners has already filled this band and written the classification
        // at its ends, which a second fill would erase.
        if (!s.includeClassification)
            painter.fillRect(strip, kBandColor);
        break;
    default: {
        const QRectF& r = s.drawRoiSettings.rect;
        strip = QRect(int(r.x()), int(r.y() + r.height() - 24), int(r.width()), kBannerHeight);
        drawBox(painter, overlaidTimestampBox(painter, s, time), false);
        break;
    }
    }
    drawText(painter, strip, Qt::AlignCenter, time);
}

void drawColorBar(QPainter& painter, const ExportSettings& s, const SOverlayInputs& in)
{
    const int w = painter.device()->width(), h = painter.device()->height();
    const bool appended = s.colorBarLocation == M::COLORBAR_APPEND;
    const int left = w - kColorBarWidth;
    const int top = s.includeClassification ? kBannerHeight : 0;
    // Last row of the bar's column, inclusive: 519 on a canvas 540 high with banners, 499 when a
    // timestamp band is appended as well.
    int bottom = s.includeClassification ? h - kBannerHeight - 1 : h - 1;
    if (timestampAtBottom(s))
        bottom -= kBannerHeight;
    // A timestamp over the picture that reaches into the bar's column (a narrow picture) would
    // hide the minimum's box: the bar ends above it.
    const QRect stamp = overlaidTimestampBox(painter, s, in.timeText);
    if (!stamp.isEmpty() && stamp.right() >= left + 4)
        bottom = std::min(bottom, stamp.top() - 3);
    if (appended)
        painter.fillRect(QRect(QPoint(left, top), QPoint(w - 1, bottom)), kBandColor);

    const QRect maxBox(QPoint(left + 4, top + 4), QPoint(left + 83, top + 31));
    const QRect minBox(QPoint(left + 4, bottom - 32), QPoint(left + 83, bottom - 5));
    drawBox(painter, maxBox, appended);
    drawText(painter, maxBox, Qt::AlignCenter, FormatValue(in.levelMax, in.unit));
    drawBox(painter, minBox, appended);
    drawText(painter, minBox, Qt::AlignCenter, FormatValue(in.levelMin, in.unit));

    // The bar runs between the two value boxes: top 0 and bottom 479 give rows 39 to 440. Where
    // bottom - top is 77 or less no row is left, and only the boxes are drawn.
    const QRect frame(QPoint(w - 23, top + 39), QPoint(w - 6, bottom - 39));
    if (frame.height() <= 0 || frame.width() <= 0)
        return;
    painter.fillRect(frame, Qt::white);
    if (appended && in.scale) {
        const int barHeight = frame.height();
        // One label for about every 30 rows, showing the value at the label's middle row. A bar of
        // 402 rows gets 13 labels; the first covers rows 39 to 68, its middle 53 gives k = 9, and
        // it shows scale[247], since the scale index falls from top to bottom.
        const int ticks = barHeight / 30;
        const double step = ticks > 0 ? double(barHeight) / ticks : 0.0;
        for (int i = 0; i < ticks; ++i) {
            const int labelTop = int(frame.top() + i * step);
            const int labelBottom = labelTop + int(step) - 1;
            const int middle = (labelTop + labelBottom) / 2;
            const long k = std::clamp(std::lround(double(middle - frame.top()) / barHeight * 256.0), 0L, 256L);
            drawText(painter, QRect(QPoint(left + 4, labelTop), QPoint(left + 57, labelBottom)),
                Qt::AlignRight | Qt::AlignVCenter, FormatValue(in.scale[256 - k], in.unit));
        }
    }
    // Inset by one pixel, so the white fill stays visible as a border; the 256-row strip is
    // stretched to the bar's height.
    if (in.palette && in.scale)
        painter.drawImage(QRectF(frame.left() + 1, frame.top() + 1, frame.width() - 2, frame.height() - 2),
            ColorBarStrip(in));
}

}  // namespace

QSize ExportCanvasSize(const ExportSettings& s, QSize rendered)
{
    // A 640 by 480 frame at original size with appended colour bar, banners and appended timestamp
    // needs 728 by 540. Overlaid parts add nothing.
    QSize size = s.originalSize ? rendered
                                : QSize(int(s.drawRoiSettings.rect.width()), int(s.drawRoiSettings.rect.height()));
    if (s.includeColorBar && s.colorBarLocation == M::COLORBAR_APPEND)
        size.rwidth() += kColorBarWidth;
    if (s.includeClassification)
        size.rheight() += 2 * kBannerHeight;
    if (timestampAtBottom(s))
        size.rheight() += kBannerHeight;
    return size;
}

QString ExportTimeText(const zvk::CDateTime& time)
{
    const char* pattern
        = time.clock() == zvk::CDateTime::IrigNoYear ? "%j:%H:%M:%S.%T%U" : "%n/%D/%Y %H:%M:%S.%T%U";
    return QString::fromStdString(time.Format(pattern));
}

QImage ColorBarStrip(const SOverlayInputs& in)
{
    QImage strip(1, 256, QImage::Format_RGB888);
    // The palette must be non-null here, and with segmentation the scale too; drawColorBar checks
    // both before it calls.
    const zvk::SRGB below = in.palette[256], above = in.palette[257];
    for (int i = 0; i < 256; ++i) {
        zvk::SRGB c = in.palette[i];
        const auto blend = [&c](const zvk::SRGB& with) {
            c = {uint8_t((c.r + with.r) / 2), uint8_t((c.g + with.g) / 2), uint8_t((c.b + with.b) / 2)};
        };
        if (in.segmentation) {
            // A colour counts by its whole interval: with a range of 20 to 30, one covering 18 to
            // 19 is blended with below, while one covering 19 to 21 stays plain. The negated test
            // also sends a NaN lower boundary that got past the first test to above.
            if (in.scale[i + 1] < in.segmentationMin)
                blend(below);
            else if (!(in.scale[i] <= in.segmentationMax))
                blend(above);
        }
        uchar* row = strip.scanLine(255 - i);
        row[0] = c.r;
        row[1] = c.g;
        row[2] = c.b;
    }
    return strip;
}

bool ComposeExportFrame(QImage& canvas, const QImage& rendered, ExportSettings s, const SOverlayInputs& inputs)
{
    QPainter painter;
    if (canvas.isNull() || !painter.begin(&canvas)) {
        zvk::logger().WriteLine("Export: the export picture cannot be painted");
        return false;
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = painter.font();
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    if (!s.drawRois) {
        zvk::logger().WriteLine("Export: the export names no painter for the frame and its ROIs");
        return false;
    }
    // On failure the canvas may already be partly painted, so a false result means it must not be
    // written.
    if (!s.drawRois(&painter, rendered, s.drawRoiSettings, inputs.rois, inputs.unit))
        return false;
    font.setPixelSize(kFontPixelSize);
    painter.setFont(font);
    if (s.includeClassification) {
        // The banners come before the timestamp, which in the merged case is written onto the
        // bottom one. The settings are a by-value copy, so moving the rectangle does not reach the
        // caller.
        drawBanners(painter, s);
        // The picture starts below the top banner: an overlaid timestamp follows it.
        s.drawRoiSettings.rect.moveTop(kBannerHeight);
    }
    if (s.includeTimestamp)
        drawTimestamp(painter, s, inputs.timeText);
    if (s.includeColorBar)
        drawColorBar(painter, s, inputs);
    painter.end();
    return true;
}

// The view borrows the image's pixels, so it is valid only while the image lives and keeps its
// buffer. bits() first detaches the image from copies that share its data.
zvk::TypedImageView RgbView(QImage& image)
{
    zvk::TypedImageView view;
    if (image.isNull())
        return view;
    const qsizetype line = image.bytesPerLine();
    view.type = zvk::RGB24;
    view.data = image.bits();
    view.width = uint64_t(image.width());
    view.height = uint64_t(image.height());
    view.depth = 1;
    view.rowStride = line > 0 ? uint64_t(line) : 3 * view.width;
    view.planeStride = view.rowStride * view.height;
    return view;
}

}  // namespace exportengine
