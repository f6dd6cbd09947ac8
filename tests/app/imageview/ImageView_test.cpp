// The plain image item: where the picture is shown, how the node is turned into place,
// and which pixel the hovering pointer names.
#include "imageview/ImageView.h"
#include "imageview/RoiImageView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QPointF Map(const QMatrix4x4& m, QPointF p)
{
    return m.map(p);
}

}  // namespace

TEST(ImageView, DisplayRectAndNodeUnderAQuarterTurn)
{
    ImageView view;
    view.setSize(QSizeF(60, 60));
    view.setImage(QImage(640, 480, QImage::Format_RGB32));
    QSignalSpy spy(&view, &ImageView::displayRectChanged);
    view.updateDisplayRect();
    EXPECT_EQ(view.displayRect(), QRectF(0, 7.5, 60, 45));
    EXPECT_EQ(spy.count(), 1);
    view.updateDisplayRect();
    EXPECT_EQ(spy.count(), 1);

    QSignalSpy adjusted(&view, &ImageView::adjustedImageSizeChanged);
    view.setAngle(90);
    EXPECT_EQ(adjusted.count(), 1);
    EXPECT_EQ(view.adjustedImageSize(), QSize(480, 640));
    view.updateDisplayRect();
    const QRectF display = view.displayRect();
    EXPECT_EQ(display, QRectF(7.5, 0, 45, 60));
    const QRectF node = ImageView::ComputeNodeRect(view.size(), display, true);
    EXPECT_EQ(node, QRectF(0, 7.5, 60, 45));
    // The transform turns the node about (30, 30) into the display rectangle, clockwise:
    // the picture's top-left corner ends at the top-right.
    bool eh = false, ev = false, swap = false;
    FlipRotateToFlipSwap(false, false, 90, eh, ev, swap);
    const QMatrix4x4 m = ImageView::ComputeTransform(display, eh, ev, swap);
    EXPECT_EQ(Map(m, QPointF(30, 30)), QPointF(30, 30));
    EXPECT_EQ(Map(m, node.topLeft()), display.topRight());
    EXPECT_EQ(Map(m, node.bottomRight()), display.bottomLeft());

    // Without the aspect ratio the picture fills the item.
    view.setPreserveAspectRatio(false);
    view.updateDisplayRect();
    EXPECT_EQ(view.displayRect(), QRectF(0, 0, 60, 60));
}

// The transform agrees with the image view's mapping for every orientation: a corner of the
// node lands where RoiImageView's orientation puts the picture's corner.
TEST(ImageView, TransformMatchesTheViewOrientation)
{
    const QRectF display(10, 0, 40, 60);
    for (int angle : {0, 90, 180, 270}) {
        for (bool hFlip : {false, true}) {
            bool eh = false, ev = false, swap = false;
            FlipRotateToFlipSwap(hFlip, false, angle, eh, ev, swap);
            const QRectF node = ImageView::ComputeNodeRect(QSizeF(60, 60), display, swap);
            const QMatrix4x4 m = ImageView::ComputeTransform(display, eh, ev, swap);
            // Where the picture's origin is shown, by the same rule as RoiImageView::RotateFlipR.
            SImageViewGeometry g;
            g.imageSize = swap ? QSize(60, 40) : QSize(40, 60);
            g.realSize = g.imageSize;
            g.itemSize = QSizeF(60, 60);
            g.effectiveHFlip = eh;
            g.effectiveVFlip = ev;
            g.swapAxes = swap;
            const QPointF expected = g.RealToVisibleF(QPointF(0, 0));
            const QPointF shown = Map(m, node.topLeft());
            EXPECT_NEAR(shown.x(), expected.x(), 1e-4) << angle << hFlip;
            EXPECT_NEAR(shown.y(), expected.y(), 1e-4) << angle << hFlip;
        }
    }
    EXPECT_TRUE(ImageView::ComputeTransform(display, false, false, false).isIdentity());
}

TEST(ImageView, HoverNamesThePixel)
{
    ImageView view;
    view.setSize(QSizeF(60, 60));
    view.setImage(QImage(640, 480, QImage::Format_RGB32));
    view.updateDisplayRect();
    QSignalSpy entered(&view, &ImageView::entered);
    QSignalSpy exited(&view, &ImageView::exited);
    QSignalSpy cursor(&view, &ImageView::cursorPosChanged);

    view.hoverAt(QPointF(30, 30));
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(view.cursorPos(), QPoint(320, 240));
    EXPECT_EQ(view.hoverPos(), QPointF(30, 30));
    // The right edge gives the full width, not width - 1.
    view.hoverAt(QPointF(60, 7.5));
    EXPECT_EQ(view.cursorPos(), QPoint(640, 0));
    EXPECT_EQ(entered.count(), 1);
    view.hoverAt(QPointF(30, 5));  // above the letterboxed picture
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(view.cursorPos(), QPoint(640, 0));
    view.hoverLeft();
    EXPECT_EQ(exited.count(), 1);

    // Under a turn and a mirror the pixel is the recording's own.
    view.setRealSize(QSize(64, 48));
    view.setAngle(90);
    view.updateDisplayRect();  // (7.5, 0, 45, 60), showing 48 x 64
    view.hoverAt(QPointF(7.5 + 45, 0.5));  // screen top-right: the recording's top-left
    EXPECT_EQ(view.cursorPos(), QPoint(0, 0));
    view.setHFlip(true);
    view.hoverAt(QPointF(8, 0.5));  // screen top-left: now the recording's top-left
    EXPECT_EQ(view.cursorPos(), QPoint(0, 0));

    // No picture: nothing is inside.
    ImageView empty;
    empty.setSize(QSizeF(60, 60));
    empty.updateDisplayRect();
    QSignalSpy none(&empty, &ImageView::entered);
    empty.hoverAt(QPointF(30, 30));
    EXPECT_EQ(none.count(), 0);
}

TEST(ImageView, SettersCompareAndTheSameImageIsUploadedAgain)
{
    ImageView view;
    const QImage image(8, 8, QImage::Format_RGB32);
    QSignalSpy size(&view, &ImageView::imageSizeChanged);
    QSignalSpy real(&view, &ImageView::realSizeChanged);
    view.setImage(image);
    EXPECT_TRUE(view.textureDirty());
    EXPECT_EQ(size.count(), 1);
    EXPECT_EQ(real.count(), 1);
    view.setImage(image);
    EXPECT_TRUE(view.textureDirty());
    EXPECT_EQ(size.count(), 1);

    view.setRealSize(QSize(8, 8));
    EXPECT_EQ(real.count(), 2);  // the assigned size was invalid before
    view.setRealSize(QSize(8, 8));
    EXPECT_EQ(real.count(), 2);
    view.setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(real.count(), 2);  // an assigned real size no longer follows the picture
    EXPECT_EQ(view.realSize(), QSize(8, 8));

    QSignalSpy angle(&view, &ImageView::angleChanged);
    view.setAngle(-450);
    EXPECT_EQ(view.angle(), -90);
    view.setAngle(-90);
    EXPECT_EQ(angle.count(), 1);
}
