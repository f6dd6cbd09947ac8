// The view's overlay modes and its operations on the ROI list: the bad-pixel picker and the
// PIP editor exclude each other and start in the middle of the recording, they hide the
// ROIs but not the auto-focus rectangle, and the list operations walk and empty the list.
#include "RoiViewFixture.h"
#include "imageview/RoiImageView.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace roifixture;

namespace {

// Renders the view into an image of its own size, without a window. Nothing else drives the
// painting here, so the snapshot is taken by hand right before paint(), and each call shows the
// view as it stands after the setters above it.
QImage Paint(RoiImageView& view)
{
    view.SnapshotForPaint();
    QImage out(int(view.width()), int(view.height()), QImage::Format_ARGB32_Premultiplied);
    // A known background: what the view leaves unpainted stays black, which the check without a
    // picture counts on.
    out.fill(Qt::black);
    QPainter painter(&out);
    view.paint(&painter);
    painter.end();
    return out;
}

// Counts exact matches, so a pixel blended with its background is left out. The tests therefore
// compare drawn outlines with lower bounds and expect an exact 0 for what must be hidden.
int CountColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

}  // namespace

TEST(RoiImageViewModes, PickerAndPipEditorStartInTheMiddle)
{
    RoiImageView view;
    // Odd sizes pin the rounding: 641 / 2 gives 320 and 481 / 2 gives 240.
    view.setImage(QImage(641, 481, QImage::Format_RGB32));
    QSignalSpy cursor(&view, &RoiImageView::badPixelCursorChanged);
    view.setBadPixelPickerEnabled(true);
    EXPECT_EQ(view.badPixelCursor(), QPoint(320, 240));
    view.setBadPixelPickerEnabled(false);
    EXPECT_EQ(view.badPixelCursor(), QPoint(320, 240));
    // Two signals over switching on and off, although the position reads the same after both.
    EXPECT_EQ(cursor.count(), 2);

    RoiImageView pip;
    pip.setImage(QImage(640, 480, QImage::Format_RGB32));
    QSignalSpy changed(&pip, &RoiImageView::pipRoiChanged);
    pip.setBadPixelPickerEnabled(true);
    pip.setPipRoiEditorEnabled(true);
    EXPECT_FALSE(pip.badPixelPickerEnabled());
    // QRect corners are inclusive: 160 to 479 and 120 to 359 make 320 x 240, half the picture each
    // way with equal margins.
    EXPECT_EQ(pip.pipRoi(), QRect(QPoint(160, 120), QPoint(479, 359)));
    EXPECT_EQ(changed.count(), 1);
    pip.setPipRoi(QRect(QPoint(10, 20), QPoint(50, 60)));
    pip.setPipRoiEditorEnabled(false);
    // Reopening the editor keeps a rectangle that is already set. The middle is a starting value,
    // not a reset, so the count stays at 2.
    pip.setPipRoiEditorEnabled(true);
    EXPECT_EQ(pip.pipRoi(), QRect(QPoint(10, 20), QPoint(50, 60)));
    EXPECT_EQ(changed.count(), 2);
    // The exclusion works in the other direction too: here the picker closes the editor.
    pip.setBadPixelPickerEnabled(true);
    EXPECT_FALSE(pip.pipRoiEditorEnabled());
    // Stored as given, read normalised; assigning what is read back changes nothing.
    const QRect reversed(QPoint(70, 60), QPoint(10, 20));
    pip.setPipRoi(reversed);
    EXPECT_EQ(pip.pipRoi(), reversed.normalized());
    EXPECT_EQ(changed.count(), 3);
    pip.setPipRoi(reversed.normalized());
    EXPECT_EQ(changed.count(), 3);
}

// The picker and the PIP editor hide the ROIs; the auto-focus rectangle shows in every mode
// and not at all without a picture.
TEST(RoiImageViewModes, OverlaysHideRoisButNotTheAutoFocusRectangle)
{
    const QColor roiColour(0, 255, 0), focusColour(255, 242, 0);
    RoiImageView view;
    SRoiList rois{100, 100};
    auto record = MakeRecord(ERoiType::Rect, Box(10, 10, 40, 40), 100, 100);
    // Green is the middle byte, so this value equals roiColour whether the bytes are read as RGB
    // or BGR.
    record->color = 0x0000FF00;
    rois.Add(record);
    rois.Push();
    view.setSize(QSizeF(100, 100));
    QImage frame(100, 100, QImage::Format_RGB32);
    frame.fill(Qt::black);
    view.setImage(frame);
    view.setRois(&rois.list);
    view.showAutoFocusRoi(60, 60, 20, 20);

    // The outline of a 30 x 30 box is about 120 pixels long; the bound of 100 leaves room for
    // pixels drawn over or blended.
    EXPECT_GT(CountColour(Paint(view), roiColour), 100);
    EXPECT_GT(CountColour(Paint(view), focusColour), 60);
    // One entry for each flag value, painted in different colours below, and one at x = 500,
    // beyond the 100 pixel wide picture, which must not disturb the painting.
    view.setBadPixels({{5, 5, true}, {6, 5, false}, {500, 5, true}});
    view.setBadPixelPickerEnabled(true);
    const QImage picker = Paint(view);
    EXPECT_EQ(CountColour(picker, roiColour), 0);
    EXPECT_GT(CountColour(picker, focusColour), 60);
    // View and picture are both 100 x 100, so a recording pixel has the same coordinates in the
    // painted image.
    EXPECT_EQ(QColor(picker.pixel(5, 5)), QColor(255, 128, 0));
    EXPECT_EQ(QColor(picker.pixel(6, 5)), QColor(0, 0, 255));
    view.setPipRoiEditorEnabled(true);
    const QImage pip = Paint(view);
    EXPECT_EQ(CountColour(pip, roiColour), 0);
    EXPECT_GT(CountColour(pip, focusColour), 60);
    view.setPipRoiEditorEnabled(false);
    view.hideAutoFocusRoi();
    EXPECT_EQ(CountColour(Paint(view), focusColour), 0);

    // Shown again first, so that the missing picture, not the hidden rectangle, is what leaves the
    // output empty.
    view.showAutoFocusRoi(60, 60, 20, 20);
    // A QImage with a zero width is a null image, even though its height is 100.
    view.setImage(QImage(0, 100, QImage::Format_RGB32));
    const QImage blank = Paint(view);
    EXPECT_EQ(CountColour(blank, QColor(Qt::black)), 100 * 100);
}

TEST(RoiImageViewModes, ListOperations)
{
    RoiImageView view;
    view.deleteAllRois();
    view.selectNextRoi();  // nothing without a list

    SRoiList rois{100, 100};
    // Boxes from x = 10 to 25, 30 to 45 and 50 to 65. They become models 1 to 3, since index 0 is
    // the whole-image ROI.
    for (int i = 0; i < 3; ++i)
        rois.Add(MakeRecord(ERoiType::Rect, Box(10 + 20 * i, 10, 25 + 20 * i, 30), 100, 100));
    rois.Push(3);
    QSignalSpy changed(&view, &RoiImageView::roisChanged);
    view.setRois(&rois.list);
    // Setting the same list again must not signal, hence the count of 1.
    view.setRois(&rois.list);
    EXPECT_EQ(changed.count(), 1);

    view.selectNextRoi();  // the last one is active: around to the whole-image ROI
    EXPECT_EQ(rois.list.activeRoi(), rois.model(0));
    EXPECT_TRUE(rois.model(0)->isSelected());
    view.selectNextRoi();
    EXPECT_EQ(rois.list.activeRoi(), rois.model(1));
    EXPECT_TRUE(rois.model(1)->isSelected());
    // Stepping moves the selection along with the active ROI instead of adding to it.
    EXPECT_FALSE(rois.model(0)->isSelected());

    rois.list.setActiveRoi(nullptr);
    view.selectNextRoi();  // nothing active: index 1
    EXPECT_EQ(rois.list.activeRoi(), rois.model(1));

    view.deleteAllRois();
    // The whole-image ROI survives deleting all, so the list never drops to zero entries here.
    EXPECT_EQ(rois.list.count(), 1);
    view.selectNextRoi();  // a single entry: itself
    EXPECT_EQ(rois.list.activeRoi(), rois.model(0));
}

TEST(RoiImageViewModes, DefaultsOnNewRois)
{
    RoiImageView view;
    view.setDefaultNamePos(RoiModel::BOTTOM);
    view.setDefaultOnImageStat(RoiModel::STAT_MAXIMUM);
    SRoiList rois{50, 50};
    rois.Add(MakeRecord(ERoiType::Rect, Box(1, 1, 5, 5), 50, 50));
    rois.Add(MakeRecord(ERoiType::Cursor, {{3, 3}}, 50, 50));
    rois.Add(MakeRecord(ERoiType::Crosshair, {{3, 3}}, 50, 50));
    rois.Push();
    for (int i = 1; i <= 3; ++i)
        view.setDefaultsOnRoi(rois.model(i));
    // A null ROI must be accepted without effect.
    view.setDefaultsOnRoi(nullptr);
    EXPECT_EQ(rois.model(1)->namePos(), RoiModel::BOTTOM);
    EXPECT_EQ(rois.model(1)->onImageStat(), RoiModel::STAT_MAXIMUM);
    // The cursor and the crosshair consist of one point; with a default of maximum they end up
    // with the mean.
    EXPECT_EQ(rois.model(2)->onImageStat(), RoiModel::STAT_MEAN);
    EXPECT_EQ(rois.model(3)->onImageStat(), RoiModel::STAT_MEAN);
    view.setDefaultOnImageStat(RoiModel::STAT_NONE);
    view.setDefaultsOnRoi(rois.model(2));
    // STAT_NONE is not replaced by the mean: switching the statistic off applies to a cursor as
    // well.
    EXPECT_EQ(rois.model(2)->onImageStat(), RoiModel::STAT_NONE);
}

// Every writable property signals once for a new value and not again for the same one, so
// repeated bindings cause no repaint.
TEST(RoiImageViewModes, SettersSignalOnlyOnAChange)
{
    RoiImageView view;
    view.setImage(QImage(64, 48, QImage::Format_RGB32));
    // A value must differ from what the property holds when its turn comes, or the first count is
    // 0. The rows share one view, so the order matters: enabling the PIP editor may give pipRoi a
    // starting rectangle before the last row sets it.
    const std::pair<const char*, QVariant> values[] = {
        {"preserveAspectRatio", false}, {"zoom", 2.0}, {"showRois", false}, {"centerWhenStretched", false},
        {"mode", int(RoiImageView::ROTATE)}, {"autoEditAfterAdd", false}, {"drawMinMaxMarkers", true},
        {"drawRoiNames", true}, {"drawOnImageStat", false}, {"statTemperaturePrecision", 5u},
        {"statRadiancePrecision", 1u}, {"statCountPrecision", 3u}, {"defaultNamePos", int(RoiModel::RIGHT)},
        {"defaultOnImageStat", int(RoiModel::STAT_SUM)}, {"hFlip", true}, {"vFlip", true}, {"angle", 180},
        {"realSize", QSize(32, 24)}, {"textOpacity", 0.25f}, {"textPixelSize", 14u},
        {"badPixelPickerEnabled", true}, {"pipRoiEditorEnabled", true}, {"pipRoi", QRect(1, 2, 3, 4)},
    };
    const QMetaObject* meta = view.metaObject();
    for (const auto& [name, value] : values) {
        // An unknown name gives index -1 and an invalid property, so a renamed property stops the
        // test with its name.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        ASSERT_TRUE(property.isValid()) << name;
        // The leading "2" is the code that Qt's SIGNAL() macro puts before a signature, and the
        // string form of QSignalSpy requires it. A new spy for each row keeps signals caused by
        // earlier rows out of the count.
        QSignalSpy spy(&view, QByteArray("2" + property.notifySignal().methodSignature()).constData());
        ASSERT_TRUE(view.setProperty(name, value)) << name;
        EXPECT_EQ(spy.count(), 1) << name;
        // The repeated assignment must leave the count at 1; a setter that signals without
        // comparing would make it 2.
        view.setProperty(name, value);
        EXPECT_EQ(spy.count(), 1) << name;
    }
}
