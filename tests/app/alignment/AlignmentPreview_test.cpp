// The alignment preview on the worker: default points, the transform and warp beside
// python's OpenCV, the recommended windows and overlap, and the fusion stage beside a
// numpy transcription and cv2.addWeighted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PythonCheck.h"
#include "alignment/AlignmentFusion.h"
#include "alignment/AlignmentPreview.h"

namespace {

// A picture with detail everywhere: channel c of pixel (x, y).
QImage Pattern(int w, int h, QImage::Format format, int seed)
{
    // The rows of a new QImage start uninitialised, and the loops fill each pixel byte but not the
    // padding at a row's end. Pixel (2, 3), channel 1, seed 4 gets 14 + 39 + 50 + 4 + 6 = 113. The
    // x * y term bends the ramp, so a box blur leaves some detail behind.
    QImage image(w, h, format);
    const int channels = format == QImage::Format_Grayscale8 ? 1 : 3;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = static_cast<uchar>((x * 7 + y * 13 + c * 50 + seed + (x * y) % 17) & 0xFF);
    }
    return image;
}

QImage Uniform(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

bool PythonHasOpenCV()
{
    // Python's error output is merged into what RunPython returns, so a failed import gives a
    // traceback instead of "ok" and the comparison is false, as it is after a timeout.
    return RunPython(QStringLiteral("import cv2; print('ok')")) == QStringLiteral("ok\n");
}

// Writes the packed rows of `image` to `path` for numpy's fromfile.
void WriteRaw(const QImage& image, const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QImage pads each scan line to a multiple of four bytes: a row of 10 RGB pixels has 30 bytes
    // in 32. Only the pixel bytes are written, since numpy's reshape needs exactly width * height
    // * channels.
    const int rowBytes = image.width() * (image.format() == QImage::Format_Grayscale8 ? 1 : 3);
    for (int y = 0; y < image.height(); ++y)
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
}

QByteArray Packed(const QImage& image)
{
    QByteArray bytes;
    const int rowBytes = image.width() * (image.format() == QImage::Format_Grayscale8 ? 1 : 3);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    return bytes;
}

// The transform maps visible points onto infrared points times two, the scale of the output. The
// defaults sit at the same fractions of both pictures, so with a visible picture of twice the
// infrared size (40, 15) goes to 2 * (20, 7.5) = (40, 15) and nothing moves.
TEST(AlignmentPreview, FirstStepPlacesDefaultPointsAndTwiceTheSizeIsTheIdentity)
{
    CAlignmentPreview preview;
    const QImage ir = Pattern(40, 30, QImage::Format_RGB888, 1);
    const QImage visible = Pattern(80, 60, QImage::Format_RGB888, 2);
    const SAlignmentPreviewResult r = preview.Update(ir, visible);
    ASSERT_TRUE(r.defaultVisiblePoints && r.defaultIRPoints);
    EXPECT_EQ(*r.defaultVisiblePoints, (QList<QPointF>{{40, 15}, {20, 45}, {60, 45}}));
    EXPECT_EQ(*r.defaultIRPoints, (QList<QPointF>{{20, 7.5}, {10, 22.5}, {30, 22.5}}));
    // Only the first two rows of the row-major 3 x 3 matrix. The last element is checked apart: it
    // is 0 for an affine record and 1 for a perspective one.
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(preview.record.transform[i], identity[i], 1e-12) << i;
    EXPECT_EQ(preview.record.transform[8], 0.0) << "an affine preview leaves the third row";
    EXPECT_EQ(preview.record.pointCount, 3);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(*r.image, visible) << "the Visible mode shows the warped picture itself";
    EXPECT_EQ(r.irWindow, QRect(0, 0, 40, 30));
    EXPECT_EQ(r.incompleteOverlap, true) << "the infrared frame reaches the visible edges exactly";
    EXPECT_EQ(r.visibleWindow, QRect(0, 0, 80, 60));

    // A frame tick without point changes: a new image, no windows.
    const SAlignmentPreviewResult tick = preview.Update(ir, visible);
    // The lists still hold the defaults placed by the first call and the settings are unchanged,
    // so the optional fields stay empty; a caller has to keep the windows of the earlier result.
    EXPECT_FALSE(tick.defaultIRPoints || tick.irWindow || tick.incompleteOverlap || tick.visibleWindow);
    EXPECT_TRUE(tick.image);

    // Four points: both lists no longer fit, the four defaults come in their order.
    preview.settings.numPoints = 4;
    const SAlignmentPreviewResult four = preview.Update(ir, visible);
    ASSERT_TRUE(four.defaultIRPoints);
    EXPECT_EQ(*four.defaultIRPoints, (QList<QPointF>{{10, 7.5}, {30, 7.5}, {10, 22.5}, {30, 22.5}}));
    EXPECT_TRUE(four.irWindow);
    EXPECT_NEAR(preview.record.transform[8], 1.0, 1e-12);
    EXPECT_TRUE(AlignmentUsable(preview.record));
}

TEST(AlignmentPreview, SameSizesScaleByTwoAndAnInnerPictureGetsASnappedWindow)
{
    CAlignmentPreview preview;
    preview.settings.irIncrement = QPoint(4, 2);
    const QImage ir = Pattern(64, 48, QImage::Format_RGB888, 1);
    QImage visible = Pattern(64, 48, QImage::Format_Grayscale8, 3);
    SAlignmentPreviewResult r = preview.Update(ir, visible);
    // The output is twice the infrared size, here also twice the visible size: (32, 12) goes to
    // (64, 24), hence the factor 2 and the 128 x 96 image.
    EXPECT_NEAR(preview.record.transform[0], 2.0, 1e-9);
    EXPECT_EQ(r.irWindow, QRect(0, 0, 64, 48));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->format(), QImage::Format_Grayscale8);
    EXPECT_EQ(r.image->size(), QSize(128, 96));

    // The visible picture at half scale about the infrared centre: the window bounds it,
    // snapped outward to (4, 2); the infrared frame then lies wholly inside the picture? No:
    // it reaches past it, so the overlap is incomplete.
    preview.irPoints = {{32, 12}, {16.5, 36}, {47.5, 36}};
    // Visible points 62 apart in x meet infrared points 31 apart, doubled to 62, so the scale is 1
    // and the transform only shifts by (32, 12). The 64 x 48 picture then covers x 32 to 96 of the
    // 128 wide output, about 16 to 48 in infrared pixels, so the window is narrower than 64.
    preview.visiblePoints = {{32, 12}, {1, 60}, {63, 60}};
    preview.dirty = true;
    r = preview.Update(ir, visible);
    ASSERT_TRUE(r.irWindow);
    EXPECT_EQ(r.irWindow->left() % 4, 0);
    EXPECT_EQ(r.irWindow->width() % 4, 0);
    EXPECT_LT(r.irWindow->width(), 64);
    EXPECT_EQ(r.incompleteOverlap, true);

    // No image for other formats, and nothing at all for an empty picture.
    visible = visible.convertToFormat(QImage::Format_ARGB32);
    preview.dirty = true;
    r = preview.Update(ir, visible);
    EXPECT_FALSE(r.image);
    EXPECT_TRUE(r.irWindow);
    r = preview.Update(ir, QImage(0, 0, QImage::Format_RGB888));
    EXPECT_FALSE(r.image || r.irWindow || r.defaultIRPoints);
}

TEST(AlignmentPreview, CoincidentOrCollinearPointsGiveNoUsableRecord)
{
    CAlignmentPreview preview;
    const QImage ir = Pattern(40, 30, QImage::Format_RGB888, 1);
    const QImage visible = Pattern(80, 60, QImage::Format_RGB888, 2);
    // Neither triangle has an area: from (1, 1) the other points lie at (1, 1) and (2, 2), whose
    // cross product 1 * 2 - 1 * 2 is 0, so no affine matrix can be solved. The infrared triangle
    // is a proper one, so the failure comes from the visible points alone.
    for (const QList<QPointF>& points : {QList<QPointF>{{5, 5}, {5, 5}, {5, 5}}, QList<QPointF>{{1, 1}, {2, 2}, {3, 3}}}) {
        preview.visiblePoints = points;
        preview.irPoints = {{10, 10}, {20, 10}, {10, 20}};
        preview.Update(ir, visible);
        EXPECT_FALSE(AlignmentUsable(preview.record));
    }
    zvk::ir::AlignmentData record;
    EXPECT_FALSE(AlignmentUsable(record)) << "the default record";
    // From here one condition changes at a time. Three points with 1 on the diagonal are enough
    // for a usable record although transform[8] is 0, as an affine preview leaves it.
    record.pointCount = 3;
    record.transform[0] = record.transform[4] = 1;
    EXPECT_TRUE(AlignmentUsable(record));
    record.transform[2] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(AlignmentUsable(record));
    // Put back to a finite number, so that the last check can fail only by the point count.
    record.transform[2] = 0;
    record.pointCount = 5;
    EXPECT_FALSE(AlignmentUsable(record));
}

TEST(AlignmentPreview, MatricesAndWarpsEqualPythonOpenCV)
{
    if (!PythonHasOpenCV())
        GTEST_SKIP() << "python3 has no cv2 (python3-opencv)";
    QTemporaryDir dir;
    // Twice 24 x 18 is 48 x 36, the output size written into the script and also the size of the
    // visible picture; the three have to change together.
    const QImage ir = Pattern(24, 18, QImage::Format_RGB888, 1);
    struct SCase {
        QList<QPointF> visible, infrared;
        QImage::Format format;
    };
    // Three points take the affine path and four the perspective path, with one picture format
    // each. The coordinates are short binary fractions such as 20.5 and 29.25, so neither the text
    // form nor python's float32 changes them.
    const SCase cases[] = {
        {{{20.5, 8}, {6, 30}, {41, 29.25}}, {{11, 3.5}, {2, 14}, {21, 15}}, QImage::Format_RGB888},
        {{{5, 4}, {40, 6}, {7, 33}, {43, 35}}, {{3, 2}, {20, 3}, {2, 16}, {22, 17}}, QImage::Format_Grayscale8},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.visible.size());
        const QImage visible = Pattern(48, 36, c.format, 5);
        CAlignmentPreview preview;
        preview.settings.numPoints = static_cast<int>(c.visible.size());
        preview.visiblePoints = c.visible;
        preview.irPoints = c.infrared;
        const SAlignmentPreviewResult r = preview.Update(ir, visible);
        ASSERT_TRUE(r.image);
        WriteRaw(visible, dir.filePath("visible.raw"));
        QString points;
        for (qsizetype i = 0; i < c.visible.size(); ++i)
            points += QStringLiteral("%1,%2,%3,%4;")
                          .arg(c.visible[i].x())
                          .arg(c.visible[i].y())
                          .arg(c.infrared[i].x())
                          .arg(c.infrared[i].y());
        // The script doubles the infrared points before solving, to aim at the same target as the
        // preview. With -c, sys.argv[0] is the option itself, so the arguments start at 1. The
        // picture is RGB where OpenCV expects BGR, which does not matter to a warp that treats
        // each channel alike.
        const QString script = QStringLiteral(R"(
import sys, numpy as np, cv2
raw, out, channels, pts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
p = np.array([[float(v) for v in s.split(',')] for s in pts.strip(';').split(';')], dtype=np.float32)
src, dst = p[:, :2].copy(), p[:, 2:] * np.float32(2)
img = np.fromfile(raw, dtype=np.uint8).reshape((36, 48, channels) if channels == 3 else (36, 48))
if len(p) == 3:
    m = cv2.getAffineTransform(src, dst)
    w = cv2.warpAffine(img, m, (48, 36), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT, borderValue=0)
else:
    m = cv2.getPerspectiveTransform(src, dst, cv2.DECOMP_LU)
    w = cv2.warpPerspective(img, m, (48, 36), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT, borderValue=0)
w.tofile(out)
print(' '.join(repr(float(v)) for v in m.flatten()))
)");
        const QString printed = RunPython(script,
            {dir.filePath("visible.raw"), dir.filePath("warped.raw"), c.format == QImage::Format_RGB888 ? "3" : "1",
                points});
        const QStringList numbers = printed.trimmed().split(' ');
        // An exception in the script lands in the same text and normally gives another count of
        // words; it is stopped here, before the loop indexes the transform by that count.
        ASSERT_EQ(numbers.size(), c.visible.size() == 3 ? 6 : 9) << printed.toStdString();
        // Exact equality is meant: repr prints a double with enough digits to read back as the
        // same value.
        for (qsizetype i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(preview.record.transform[i], numbers[i].toDouble()) << i;
        QFile warped(dir.filePath("warped.raw"));
        ASSERT_TRUE(warped.open(QIODevice::ReadOnly));
        EXPECT_EQ(Packed(*r.image), warped.readAll());
    }
}

TEST(AlignmentFusion, KfxKeepsTheInfraredColoursThroughYCbCr)
{
    SAlignmentFusionScratch scratch;
    struct SCase {
        QColor infrared;
        int expected[3];
    };
    // Red traced: luminance 76, cr = 255 - 128 = 127, cb = 84 - 128 = -44. Red is 76 + 178.05, cut
    // to 254; green 76 + 15.14 - 90.70 = 0.45 becomes 0; blue falls below 0 and is clamped. White
    // and black stop at the luminance limits 235 and 16, and grey 128 loses one because the
    // weighted sum lands just under 128 before it is truncated.
    const SCase cases[] = {
        {QColor(255, 255, 255), {235, 235, 235}},
        {QColor(0, 0, 0), {16, 16, 16}},
        {QColor(128, 128, 128), {127, 127, 127}},
        {QColor(255, 0, 0), {254, 0, 0}},
    };
    // A uniform visible picture has no detail (away from the borders and at them too,
    // since the blur of a constant is the constant).
    QImage visible(16, 12, QImage::Format_Grayscale8);
    visible.fill(90);
    for (const SCase& c : cases) {
        const QImage out = FuseAlignmentPreview(visible, Uniform(8, 6, c.infrared), kAlignmentFusionKfx, 0.5, 2.0, scratch);
        ASSERT_EQ(out.size(), QSize(16, 12));
        const uchar* p = out.constScanLine(5) + 3 * 7;
        EXPECT_EQ(p[0], c.expected[0]) << c.infrared.name().toStdString();
        EXPECT_EQ(p[1], c.expected[1]);
        EXPECT_EQ(p[2], c.expected[2]);
    }
    uint8_t out[3];
    const uint8_t black[3] = {0, 0, 0};
    // Black has luminance 0, and detail 10 times 2.0 gives 20, above the lower limit of 16. White
    // with detail -128 at gain 6 comes to 255 - 768 = -513 and is raised to 16.
    KfxFusePixel(black, 10, 2.0, out);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[2], 20);
    const uint8_t white[3] = {255, 255, 255};
    KfxFusePixel(white, -128, 6.0, out);
    EXPECT_EQ(out[0], 16);
}

TEST(AlignmentFusion, KfxAndBlendEqualNumpyAndAddWeighted)
{
    QTemporaryDir dir;
    SAlignmentFusionScratch scratch;
    const QImage ir = Pattern(10, 8, QImage::Format_RGB888, 9);
    const QImage warped = Pattern(20, 16, QImage::Format_RGB888, 4);
    WriteRaw(ir, dir.filePath("ir.raw"));
    WriteRaw(warped, dir.filePath("vis.raw"));
    const QImage kfx = FuseAlignmentPreview(warped, ir, kAlignmentFusionKfx, 0.5, 2.5, scratch);
    // Twice, so that the second run reuses the scratch images.
    const QImage blend = FuseAlignmentPreview(warped, ir, kAlignmentFusionBlending, 0.3, 2.5, scratch);
    ASSERT_EQ(FuseAlignmentPreview(warped, ir, kAlignmentFusionBlending, 0.3, 2.5, scratch), blend);
    // Weight 1 leaves the visible picture with weight 0, so even a grey one must give the full
    // infrared colours.
    const QImage greyBlend = FuseAlignmentPreview(warped.convertToFormat(QImage::Format_Grayscale8), ir,
        kAlignmentFusionBlending, 1.0, 2.5, scratch);
    // Blend 1 is the infrared image, each pixel a 2 x 2 block.
    EXPECT_EQ(greyBlend, ir.scaled(20, 16));

    // numpy: the grey of OpenCV's RGB2GRAY (fixed point, rounded), a 5 x 5 box mean with
    // the image filters' mirrored border, the detail, and the per-pixel KFX in doubles.
    const QString script = QStringLiteral(R"(
import sys, numpy as np
d = sys.argv[1]
ir = np.fromfile(d + '/ir.raw', dtype=np.uint8).reshape(8, 10, 3)
vis = np.fromfile(d + '/vis.raw', dtype=np.uint8).reshape(16, 20, 3).astype(np.int64)
big = ir.repeat(2, axis=0).repeat(2, axis=1).astype(np.float64)
kfx = np.fromfile(d + '/kfx.raw', dtype=np.uint8).reshape(16, 20, 3)
blend = np.fromfile(d + '/blend.raw', dtype=np.uint8).reshape(16, 20, 3)
# OpenCV's 8-bit RGB2GRAY: weights 4899, 9617, 1868 over 2^14, rounded.
grey = (vis[..., 0] * 4899 + vis[..., 1] * 9617 + vis[..., 2] * 1868 + 8192) >> 14
# Blend: saturate(round(a * 0.3 + b * 0.7)).
want = np.clip(np.rint(big * 0.3 + vis.astype(np.float64) * 0.7), 0, 255).astype(np.uint8)
assert np.abs(want.astype(int) - blend.astype(int)).max() <= 1, 'blend'
# KFX in the interior (the blur's border and its last-bit rounding are the image filters'
# own: allow one grey level of blur, that is alpha levels of luminance).
pad = np.pad(grey, 2, mode='edge')
blur = sum(pad[dy:dy + 16, dx:dx + 20] for dy in range(5) for dx in range(5)) / 25.0
detail = np.clip(grey - np.rint(blur), -128, 127)
R, G, B = big[..., 0], big[..., 1], big[..., 2]
y0 = np.trunc(0.299 * R + 0.587 * G + 0.114 * B)
Y = np.clip(np.trunc(y0 + detail * 2.5), 16, 235)
cr = np.trunc(0.5 * R - 0.41869 * G - 0.08131 * B + 128) - 128
cb = np.trunc(-0.16874 * R - 0.33126 * G + 0.5 * B + 128) - 128
out = np.stack([np.trunc(Y + 1.402 * cr), np.trunc(Y - 0.34414 * cb - 0.71414 * cr), np.trunc(Y + 1.772 * cb)], -1)
out = np.clip(out, 0, 255)
diff = np.abs(out[2:-2, 2:-2] - kfx[2:-2, 2:-2].astype(np.float64)).max()
assert diff <= 4, diff
print('ok')
)");
    // The script opens these files by fixed names in the directory, so both have to be written and
    // closed, which flushes them, before it runs.
    QFile k(dir.filePath("kfx.raw")), b(dir.filePath("blend.raw"));
    ASSERT_TRUE(k.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    k.write(Packed(kfx));
    b.write(Packed(blend));
    k.close();
    b.close();
    // A failed assert prints a traceback in place of ok and shows up here. The KFX limit of 4
    // covers one grey level of blur, worth 2.5 of luminance at this gain, with room for
    // truncation; the outer two pixels are left out because the 5 x 5 box reaches past the picture
    // there.
    EXPECT_EQ(RunPython(script, {dir.path()}), QStringLiteral("ok\n"));
}

}  // namespace
