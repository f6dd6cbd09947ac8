// The entries of the global ROI list and their colour picker.

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"
#include "imageview/ColorPickerPopupModel.h"
#include "imageview/GlobalRoiModel.h"
#include "document/models/RoiListModel.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zvk::test::AddFakeRecording;
using zvk::test::WaitUntil;

// Follows the selected index through unselected, valid, stale and reloaded states. An index that
// names no colour in the list reads as red, so callers get a colour even from an empty picker.
TEST(ColorPickerPopupModelTest, FallbacksFirstMatchesAndTheDefaultSwatches)
{
    ColorPickerPopupModel model;
    const QColor red(255, 0, 0);
    EXPECT_EQ(model.selectedIndex(), -1);
    EXPECT_EQ(model.selectedColor(), red);
    EXPECT_EQ(model.getColor(-1), red);
    EXPECT_EQ(model.getColor(0), red);

    model.addColors({QColor(1, 2, 3), QColor(9, 9, 9), QColor(1, 2, 3)});
    // Colour {1, 2, 3} sits at index 0 and again at 2; the search stops at the first match, so
    // index 2 cannot be found by its colour.
    EXPECT_EQ(model.findIndexByColor(QColor(1, 2, 3)), 0);
    EXPECT_EQ(model.findIndexByColor(QColor(1, 2, 3, 100)), -1) << "alpha counts";
    model.setSelectedIndex(1);
    EXPECT_EQ(model.selectedColor(), QColor(9, 9, 9));
    // Three colours were added, so index 3 is one past the end and gives the fallback.
    EXPECT_EQ(model.getColor(3), red);

    QSignalSpy colours(&model, &ColorPickerPopupModel::colorsChanged);
    // Clearing leaves the selection alone: index 1 now points into an empty list, and
    // selectedColor() falls back to red.
    model.clearColors();
    model.clearColors();
    EXPECT_EQ(colours.count(), 2) << "announced even when already empty";
    EXPECT_EQ(model.selectedIndex(), 1);
    EXPECT_EQ(model.selectedColor(), red);

    QSignalSpy index(&model, &ColorPickerPopupModel::selectedIndexChanged);
    QSignalSpy colour(&model, &ColorPickerPopupModel::selectedColorChanged);
    // The index left over from before the clear is 1, so loading takes it from 1 to -1 and then to
    // 0, which makes the two signals of each spy.
    model.loadDefaultColors();
    EXPECT_EQ(model.numberOfColors(), 40);
    EXPECT_EQ(model.getColor(9), QColor(QStringLiteral("#ff6600")));
    EXPECT_EQ(model.getColor(39), QColor(QStringLiteral("#ffffff")));
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_EQ(index.count(), 2) << "unselected first, then swatch 0";
    EXPECT_EQ(colour.count(), 2);

    QSignalSpy own(&model, &ColorPickerPopupModel::userDefinedRgbColorChanged);
    // Red is already the stored value, so the first call is silent and the single signal comes
    // from the second.
    model.setUserDefinedRgbColor(red);
    model.setUserDefinedRgbColor(QColor(0, 0, 1));
    EXPECT_EQ(own.count(), 1);
}

// Opens documents on fake recordings. The catalogue of these lives outside the fixture, so it is
// emptied after each test to keep entries from leaking into the next one.
class GlobalRoiModelTest : public ::testing::Test {
protected:
    void TearDown() override { zvk::test::FakeCatalogue().clear(); }

    std::unique_ptr<DocumentModel> Open(const QString& path)
    {
        AddFakeRecording(path.toStdString(), 2);
        auto document = std::make_unique<DocumentModel>();
        document->filePlayer()->open(path);
        // The image ROI is not there as soon as open() returns, so it is waited for. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value; after a timeout the
        // document still comes back, and imageRoi() may be null.
        EXPECT_TRUE(WaitUntil([&] { return document->rois()->imageRoi() != nullptr; }));
        return document;
    }
};

TEST_F(GlobalRoiModelTest, EntriesGroupByDocumentWithTheImageRoiFirst)
{
    // The documents are declared before the entries that point at them, so the entries are
    // destroyed first.
    auto upper = Open(QStringLiteral("/fake/Bravo.rec"));
    auto lower = Open(QStringLiteral("/fake/alpha.rec"));
    RoiModel* area = upper->rois()->createRoi(RoiModel::RECT);
    area->setName(QStringLiteral("Area"));
    GlobalRoiModel image(upper->rois()->imageRoi(), upper.get(), nullptr);
    GlobalRoiModel named(area, upper.get(), nullptr);
    GlobalRoiModel other(lower->rois()->imageRoi(), lower.get(), nullptr);

    // 'B' (66) is below 'a' (97) by character code; an order that ignored case would put alpha.rec
    // first.
    EXPECT_LT(named.compareTo(&other), 0) << "upper-case file names sort before lower-case ones";
    EXPECT_LT(image.compareTo(&named), 0) << "\"Image\" comes first, though \"Area\" is earlier";
    EXPECT_GT(named.compareTo(&image), 0);
    EXPECT_EQ(image.compareTo(&image), 0);
    EXPECT_EQ(named.roiType(), RoiModel::RECT);

    // A name another ROI of the document carries is refused, and the entry says so.
    RoiModel* second = upper->rois()->createRoi(RoiModel::ELLIPSE);
    GlobalRoiModel secondEntry(second, upper.get(), nullptr);
    QSignalSpy renamed(&secondEntry, &GlobalRoiModel::roiNameChanged);
    const QString before = second->name();
    secondEntry.setRoiName(QStringLiteral("Area"));
    EXPECT_EQ(second->name(), before);
    // The name did not change here: the signal comes from the refusal, so a view showing the
    // rejected text can read the old name back.
    EXPECT_EQ(renamed.count(), 1);
    secondEntry.setRoiName(before);
    EXPECT_EQ(renamed.count(), 1) << "the same name is no change";

    // The built-in ROI palette: the image colour alone, or the 16 drawn-ROI colours from red.
    ASSERT_EQ(upper->rois()->palette().size(), 17);
    named.loadDrawnRoiColorsIntoColorPicker();
    EXPECT_EQ(named.colorPickerPopupModel()->numberOfColors(), 16);
    EXPECT_EQ(named.colorPickerPopupModel()->getColor(0), QColor(255, 0, 0));
    // Loading replaces the picker's colours: the count drops from 16 to 1 and does not grow to 17.
    named.loadOnlyImageRoiColorIntoColorPicker();
    EXPECT_EQ(named.colorPickerPopupModel()->numberOfColors(), 1);

    // Without a document the loaders leave the picker empty; a ROI that went is no ROI.
    GlobalRoiModel orphan(nullptr);
    orphan.loadDrawnRoiColorsIntoColorPicker();
    EXPECT_EQ(orphan.colorPickerPopupModel()->numberOfColors(), 0);
    upper->rois()->removeRoi(second);
    // Qt holds a deferred deletion back until control returns to the event loop, which a test body
    // does not do, so each poll delivers those events itself. From here on `second` may dangle and
    // must not be used.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return secondEntry.roiModel() == nullptr;
    }));
    EXPECT_TRUE(secondEntry.roiName().isEmpty());
}

}  // namespace
