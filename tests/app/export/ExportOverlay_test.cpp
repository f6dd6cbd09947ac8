// The export picture: canvas sizes by overlay, the frame placed below the top banner, the
// banner, timestamp and colour-bar colours, the strip as the palette reversed (blended
// outside the segmentation range), tick labels by bar height, and the timestamp texts.

#include "export/engine/ExportOverlay.h"

#include "imageview/RoiImageView.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <array>
#include <chrono>

#include <gtest/gtest.h>

namespace {

using M = ExportTypes;
using exportengine::ExportCanvasSize;

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

ExportSettings original()
{
    ExportSettings s;
    s.originalSize = true;
    s.drawRois = &RoiImageView::DrawRois;
    return s;
}

TEST(ExportOverlayTest, CanvasSizesFollowTheAppendedParts)
{
    struct Case {
        bool bar;
        M::ECOLORBAR_LOCATION barAt;
        bool classification;
        bool timestamp;
        M::ETIMESTAMP_LOCATION timeAt;
        QSize size;
    };
    const Case cases[] = {
        {true, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_APPEND, {728, 540}},
        {true, M::COLORBAR_APPEND, true, true, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION, {728, 520}},
        {true, M::COLORBAR_APPEND, false, true, M::TIMESTAMP_MERGE_WITH_CLASSIFICATION, {728, 500}},
        {true, M::COLORBAR_OVERLAY, false, true, M::TIMESTAMP_OVERLAY, {640, 480}},
        {false, M::COLORBAR_APPEND, true, false, M::TIMESTAMP_APPEND, {640, 520}},
    };
    for (const Case& c : cases) {
        ExportSettings s = original();
        s.includeColorBar = c.bar;
        s.colorBarLocation = c.barAt;
        s.includeClassification = c.classification;
        s.includeTimestamp = c.timestamp;
        s.timestampLocation = c.timeAt;
        EXPECT_EQ(ExportCanvasSize(s, {640, 480}), c.size) << c.size.width() << " x " << c.size.height();
    }
    // Without the original size the view's picture sets it, truncated.
    ExportSettings view;
    view.drawRoiSettings.rect = QRectF(37.5, 12.25, 300.9, 200.7);
    view.includeClassification = true;
    EXPECT_EQ(ExportCanvasSize(view, {640, 480}), QSize(300, 240));
}

TEST(ExportOverlayTest, TimestampsNameTheDayOfYearOnAnIrigClockAndTheDateOtherwise)
{
    using namespace std::chrono;
    const int64_t irig = ((187LL * 86400 + 13 * 3600 + 45 * 60 + 12) * 1000000) + 123456;
    EXPECT_EQ(exportengine::ExportTimeText(zvk::CDateTime::FromTimestampNoYear(irig, zvk::CDateTime::Utc, {})),
        "187:13:45:12.123456");
    const system_clock::time_point t = sys_days{year{2024} / 7 / 5} + hours{13} + minutes{45} + seconds{12}
        + microseconds{123456};
    EXPECT_EQ(exportengine::ExportTimeText(zvk::CDateTime(t)), "7/05/2024 13:45:12.123456");
}

// A grey 64 x 48 frame composed at its own size with every part the settings ask for, over
// a palette where entry i is (i, 255 - i, 7) and scale boundaries 0, 1, …, 256.
class ComposedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 256; ++i)
            palette[i] = {uint8_t(i), uint8_t(255 - i), 7};
        palette[256] = {0, 0, 255};
        palette[257] = {255, 255, 255};
        for (int i = 0; i < 257; ++i)
            scale[i] = i;
        inputs.scale = scale.data();
        inputs.palette = palette.data();
        inputs.levelMin = 0;
        inputs.levelMax = 256;
        inputs.timeText = "7/05/2024 13:45:12.123456";
        frame.fill(QColor(90, 90, 90));
        settings = original();
        settings.drawRoiSettings.imageSize = frame.size();
        settings.drawRoiSettings.realSize = frame.size();
    }

    QImage compose()
    {
        // The worker places the picture below the top banner.
        settings.drawRoiSettings.rect = QRectF(0, settings.includeClassification ? 20 : 0, 64, 48);
        QImage canvas(ExportCanvasSize(settings, frame.size()), QImage::Format_RGB888);
        canvas.fill(Qt::black);
        EXPECT_TRUE(exportengine::ComposeExportFrame(canvas, frame, settings, inputs));
        return canvas;
    }

    std::array<zvk::SRGB, 261> palette;
    std::array<double, 257> scale;
    exportengine::SOverlayInputs inputs;
    QImage frame{64, 48, QImage::Format_RGB888};
    ExportSettings settings;
};

TEST_F(ComposedFrame, BannersBandsAndTheAppendedBarUseTheirColours)
{
    settings.includeClassification = true;
    settings.classification = "UNCLASSIFIED";
    settings.includeTimestamp = true;
    settings.timestampLocation = M::TIMESTAMP_APPEND;
    settings.includeColorBar = true;
    settings.colorBarLocation = M::COLORBAR_APPEND;
    const QImage c = compose();
    ASSERT_EQ(c.size(), QSize(152, 108));
    const QRgb band = rgb(17, 17, 17);
    // Corners of the banners and of the timestamp band lie outside their centred texts.
    for (const QPoint p : {QPoint(0, 0), QPoint(151, 19), QPoint(0, 88), QPoint(151, 107), QPoint(0, 68), QPoint(2, 87)})
        EXPECT_EQ(c.pixel(p), band) << p.x() << "," << p.y();
    // The frame starts right below the top banner, at the left edge.
    EXPECT_EQ(c.pixel(0, 20), rgb(90, 90, 90));
    EXPECT_EQ(c.pixel(63, 67), rgb(90, 90, 90));
    // The column between the banners and above the timestamp band.
    EXPECT_EQ(c.pixel(64, 20), band);
    EXPECT_EQ(c.pixel(151, 47), band);
}

TEST_F(ComposedFrame, TheStripIsThePaletteReversedInAWhiteFrame)
{
    frame = QImage(64, 400, QImage::Format_RGB888);
    frame.fill(QColor(90, 90, 90));
    settings.drawRoiSettings.imageSize = settings.drawRoiSettings.realSize = frame.size();
    settings.includeColorBar = true;
    settings.colorBarLocation = M::COLORBAR_APPEND;
    settings.drawRoiSettings.rect = QRectF(0, 0, 64, 400);
    QImage c(ExportCanvasSize(settings, frame.size()), QImage::Format_RGB888);
    c.fill(Qt::black);
    ASSERT_TRUE(exportengine::ComposeExportFrame(c, frame, settings, inputs));
    const int w = c.width();
    // Bar frame: x from w - 23 to w - 6, y from 39 to 399 - 39; white at its edges.
    const int top = 39, bottom = 360, left = w - 23;
    EXPECT_EQ(c.pixel(left, top), rgb(255, 255, 255));
    EXPECT_EQ(c.pixel(w - 6, bottom), rgb(255, 255, 255));
    EXPECT_EQ(c.pixel(left + 8, top), rgb(255, 255, 255));
    // Inside: the highest colour at the top, the lowest at the bottom, 256 rows over 320.
    for (int y = top + 1; y < bottom; y += 7) {
        const int index = 255 - int((y - top - 1) * 256.0 / (bottom - top - 1));
        const QColor seen(c.pixel(left + 8, y));
        EXPECT_NEAR(seen.red(), index, 1) << "row " << y;
        EXPECT_NEAR(seen.green(), 255 - index, 1) << "row " << y;
        EXPECT_EQ(seen.blue(), 7) << "row " << y;
    }
}

TEST_F(ComposedFrame, SegmentationBlendsTheColoursOutsideItsRange)
{
    inputs.segmentation = true;
    inputs.segmentationMin = 100;
    inputs.segmentationMax = 199;
    const QImage strip = exportengine::ColorBarStrip(inputs);
    ASSERT_EQ(strip.size(), QSize(1, 256));
    // Row r holds palette colour 255 - r.
    EXPECT_EQ(strip.pixel(0, 255 - 98), rgb(98 / 2, (157 + 0) / 2, (7 + 255) / 2));  // upper boundary 99 < 100
    EXPECT_EQ(strip.pixel(0, 255 - 99), rgb(99, 156, 7));                            // 100 is not below
    EXPECT_EQ(strip.pixel(0, 255 - 199), rgb(199, 56, 7));                           // lower boundary 199
    EXPECT_EQ(strip.pixel(0, 255 - 200), rgb((200 + 255) / 2, (55 + 255) / 2, (7 + 255) / 2));
}

// Light text pixels inside the tick labels' column, left of the bar.
int lightPixels(const QImage& c, int top, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = c.width() - 84; x <= c.width() - 31; ++x)
            count += QColor(c.pixel(x, y)).red() > 120;
    return count;
}

TEST_F(ComposedFrame, TickLabelsComeOnePerThirtyPixelsOfBarOnlyWhenAppended)
{
    settings.includeColorBar = true;
    settings.colorBarLocation = M::COLORBAR_APPEND;
    struct Case {
        int height;
        int ticks;
    };
    // Bar height = canvas height - 78; label i spans 30 rows from 39 + 30 i.
    for (const Case c : {Case{168, 3}, Case{107, 0}}) {
        frame = QImage(64, c.height, QImage::Format_RGB888);
        frame.fill(QColor(90, 90, 90));
        settings.drawRoiSettings.imageSize = settings.drawRoiSettings.realSize = frame.size();
        settings.drawRoiSettings.rect = QRectF(0, 0, 64, c.height);
        QImage canvas(ExportCanvasSize(settings, frame.size()), QImage::Format_RGB888);
        canvas.fill(Qt::black);
        ASSERT_TRUE(exportengine::ComposeExportFrame(canvas, frame, settings, inputs));
        // A bar below 30 pixels has none; the first label's rows are clear of the minimum box.
        for (int i = 0; i < std::max(c.ticks, 1); ++i) {
            const int lit = lightPixels(canvas, 39 + 30 * i, 39 + 30 * i + 29);
            if (i < c.ticks)
                EXPECT_GT(lit, 0) << "label " << i << " of a " << c.height << " high canvas";
            else
                EXPECT_EQ(lit, 0) << "label " << i << " of a " << c.height << " high canvas";
        }
    }
    // Overlaid, the bar has no labels and nothing behind it but the picture.
    settings.colorBarLocation = M::COLORBAR_OVERLAY;
    frame = QImage(64 + 88, 168, QImage::Format_RGB888);
    frame.fill(QColor(90, 90, 90));
    settings.drawRoiSettings.imageSize = settings.drawRoiSettings.realSize = frame.size();
    settings.drawRoiSettings.rect = QRectF(0, 0, frame.width(), 168);
    QImage canvas(ExportCanvasSize(settings, frame.size()), QImage::Format_RGB888);
    canvas.fill(Qt::black);
    ASSERT_TRUE(exportengine::ComposeExportFrame(canvas, frame, settings, inputs));
    EXPECT_EQ(lightPixels(canvas, 39, 128), 0);
    EXPECT_EQ(canvas.pixel(canvas.width() - 88, 60), rgb(90, 90, 90));
}

// On a picture too narrow for the timestamp beside the bar, the minimum's box and text stand
// above the timestamp's box instead of under it; on a wide one the bar keeps its length.
TEST_F(ComposedFrame, AnOverlaidTimestampLeavesTheMinimumLabelInSight)
{
    settings.includeColorBar = true;
    settings.colorBarLocation = M::COLORBAR_OVERLAY;
    settings.includeTimestamp = true;
    settings.timestampLocation = M::TIMESTAMP_OVERLAY;
    inputs.levelMin = -123456.7;
    QFont font;
    font.setPixelSize(13);
    const int stampWidth = QFontMetrics(font).boundingRect(inputs.timeText).width() + 12;
    struct Case {
        int width;
        bool lifted;
    };
    for (const Case c : {Case{240, true}, Case{640, false}}) {
        frame = QImage(c.width, 168, QImage::Format_RGB888);
        frame.fill(QColor(90, 90, 90));
        settings.drawRoiSettings.imageSize = settings.drawRoiSettings.realSize = frame.size();
        settings.drawRoiSettings.rect = QRectF(0, 0, c.width, 168);
        QImage canvas(ExportCanvasSize(settings, frame.size()), QImage::Format_RGB888);
        canvas.fill(Qt::black);
        ASSERT_TRUE(exportengine::ComposeExportFrame(canvas, frame, settings, inputs));
        // The timestamp's box spans rows 144 to 163; the minimum's text is light and lies
        // right of the timestamp's text in the bar's column.
        const int from = std::max(c.width / 2 + stampWidth / 2 + 1, c.width - 84);
        int lowest = -1;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = from; x <= c.width - 5; ++x) {
                if (QColor(canvas.pixel(x, y)).red() > 200)
                    lowest = y;
            }
        }
        ASSERT_GE(lowest, 0) << "the minimum's text shows right of the timestamp, " << c.width << " wide";
        if (c.lifted)
            EXPECT_LT(lowest, 144) << "the minimum stands above the timestamp's box";
        else
            EXPECT_GE(lowest, 144) << "a wide picture's bar keeps its full length";
    }
}

TEST_F(ComposedFrame, AnEmptyFrameOrCanvasIsRefused)
{
    QImage canvas(64, 48, QImage::Format_RGB888);
    EXPECT_FALSE(exportengine::ComposeExportFrame(canvas, QImage(), settings, inputs));
    QImage none;
    EXPECT_FALSE(exportengine::ComposeExportFrame(none, frame, settings, inputs));
}

}  // namespace
