// The document worker's scale, palette and ROI requests on a fake recording.

#include "WorkerFixture.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiListModel.h"

#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

// Starts each test with a ten-frame recording whose frame 0 is already on show. The jump is needed
// for that, since opening a recording of several frames draws nothing by itself.
class WorkerScaleRoiTest : public WorkerTest {
protected:
    void SetUp() override
    {
        AddFakeRecording("scene.rec", 10);
        Open("scene.rec");
        worker.JumpTo(0);
        // With the set-up's requests finished here, spies created in a test see only the signals
        // of that test.
        Drain(&worker);
    }
};

TEST_F(WorkerScaleRoiTest, ABurstOfLevelAndSpanRequestsRendersOnceWithTheLastValues)
{
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    QSignalSpy levels(&worker, &DocumentModelWorker::levelAndSpanUpdated);
    QSignalSpy scales(&worker, &DocumentModelWorker::scaleUpdated);
    // The three requests wait together, so only the last one is carried out: one picture and one
    // scale, with the limits 110 and 150. Draining between them would give three of each.
    worker.SetLevelAndSpan(zvk::ir::ELevelAndSpan::Manual, 100, 120);
    worker.SetLevelAndSpan(zvk::ir::ELevelAndSpan::Manual, 105, 140);
    worker.SetLevelAndSpan(zvk::ir::ELevelAndSpan::Manual, 110, 150);
    Drain(&worker);
    EXPECT_EQ(images.count(), 1);
    ASSERT_EQ(scales.count(), 1);
    EXPECT_EQ(scales.at(0).at(0).value<QList<double>>().size(), 257);
    EXPECT_EQ(scales.at(0).at(1).value<QList<uint8_t>>().size(), 256);
    double minimum = 0, maximum = 0;
    // The limits are read straight from the pipeline, which is done only after the drain, when no
    // request is still changing it.
    worker.pipeline()->GetLevelAndSpan(minimum, maximum);
    EXPECT_DOUBLE_EQ(minimum, 110);
    EXPECT_DOUBLE_EQ(maximum, 150);

    // Ordered requests are not coalesced: each lock change rescales.
    images.clear();
    // The first and the third request ask for the same state. Merging them would leave one
    // picture, while three show that each change was carried out in turn.
    worker.SetLockScale(true);
    worker.SetLockScale(false);
    worker.SetLockScale(true);
    Drain(&worker);
    EXPECT_EQ(images.count(), 3);
}

TEST_F(WorkerScaleRoiTest, ThePaletteOffersTheImageColourAndSixteenRoiColours)
{
    // A roiColours of 0 differs from -1: an empty ROI palette is present and offers no colours,
    // whereas a missing one brings in the sixteen defaults. The list expectFirst holds only the
    // leading colours, and the total is checked apart.
    struct SCase {
        const char* name;
        int roiColours;  // -1: no "roi" special palette
        bool imageColour;
        QList<QColor> expectFirst;
    };
    const SCase cases[] = {
        {"no special colours: grey and the sixteen defaults", -1, false,
            {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)}},
        {"twenty ROI colours: the image colour and the first sixteen", 20, true,
            {QColor(10, 20, 30), QColor(0, 0, 0), QColor(1, 2, 3), QColor(2, 4, 6)}},
        {"an empty ROI palette adds nothing", 0, false, {QColor(128, 128, 128)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new palette for each case, so that special colours set for one case do not reach the
        // next.
        auto palette = QSharedPointer<zvk::reduce::CPalette>::create();
        // The colour is packed with red in the lowest byte: 10 + 20 * 256 + 30 * 65536 = 1971210,
        // which has to come back as QColor(10, 20, 30).
        if (c.imageColour)
            palette->SetSpecialColor(zvk::reduce::cSC_ImageROI, 10 | 20 << 8 | 30 << 16);
        if (c.roiColours >= 0) {
            std::vector<zvk::SRGB> colours(static_cast<size_t>(c.roiColours));
            // Colour i is (i, 2i, 3i), so each entry shows its own index and a shifted or
            // reordered list is noticed.
            for (int i = 0; i < c.roiColours; ++i)
                colours[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)};
            palette->SetSpecialPalette(zvk::reduce::cSP_ROI, colours.data(), static_cast<uint32_t>(colours.size()));
        }
        QSignalSpy spy(&worker, &DocumentModelWorker::initRoiPalette);
        worker.SetPalette(palette);
        Drain(&worker);
        ASSERT_EQ(spy.count(), 1);
        const auto colours = spy.at(0).at(0).value<QList<QColor>>();
        // One entry for the image comes first, then at most sixteen for ROIs: 17 without a ROI
        // palette, 1 + 16 = 17 for twenty colours and 1 for an empty palette.
        const qsizetype expectCount = c.roiColours < 0 ? 17 : 1 + std::min(c.roiColours, 16);
        EXPECT_EQ(colours.size(), expectCount);
        // Bounded by both lists, so a list that came out too short fails the size check above and
        // is not read past its end.
        for (qsizetype i = 0; i < c.expectFirst.size() && i < colours.size(); ++i)
            EXPECT_EQ(colours.at(i), c.expectFirst.at(i)) << "colour " << i;
        // Only the first four colours are listed in the case, so the sixteenth default, the last
        // entry, is checked here.
        if (c.roiColours < 0) {
            EXPECT_EQ(colours.last(), QColor(255, 0, 255));
        }
    }
}

TEST_F(WorkerScaleRoiTest, APaletteChangeBeforeTheFirstFrameRendersNothing)
{
    // A worker of its own is needed, because the one of the fixture has already shown a frame.
    DocumentModelWorker fresh;
    AddFakeRecording("fresh.rec", 10);
    fresh.Open(QStringLiteral("fresh.rec"));
    // The open is finished before the spies exist, so the one ROI palette counted below is the
    // answer to SetPalette.
    Drain(&fresh);
    QSignalSpy images(&fresh, &DocumentModelWorker::renderedImage);
    QSignalSpy colours(&fresh, &DocumentModelWorker::initRoiPalette);
    zvk::reduce::CPalette grey;
    ASSERT_TRUE(zvk::reduce::LoadBuiltinPalette(grey, "Grayscale"));
    fresh.SetPalette(QSharedPointer<zvk::reduce::CPalette>::create(grey));
    Drain(&fresh);
    EXPECT_EQ(images.count(), 0);
    // The ROI colours do not depend on a picture and are sent at once, even though nothing is
    // drawn.
    EXPECT_EQ(colours.count(), 1);
}

TEST_F(WorkerScaleRoiTest, ARoiDrawnWithPointsMeasuresThePixelsItCovers)
{
    QSignalSpy stats(&worker, &DocumentModelWorker::statsUpdated);
    const auto roi = worker.CreateRoi(ERoiType::Polygon);
    // The four points form a rectangle from (1, 1) to (5, 4), given as a polygon so that the mask
    // comes from the general outline.
    worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(5, 1), QPointF(5, 4), QPointF(1, 4)});
    Drain(&worker);
    // More than one push is allowed here, as creating and changing the ROI may each send one. The
    // last push belongs to the final points.
    ASSERT_GE(stats.count(), 1);
    const auto values = stats.last().at(0).value<QList<StatPair>>();
    ASSERT_EQ(values.size(), 1) << "a single ROI's change pushes that ROI alone";
    EXPECT_EQ(values.at(0).first, roi);

    // The mean is that of frame 0's pixels (100 + x + 10 y) under the ROI's own mask.
    double sum = 0;
    int count = 0;
    ASSERT_TRUE(roi->bitmask);
    // Rows of the mask are bitmaskStride apart, which need not equal its width, so the index uses
    // the stride. A covered pixel (3, 2) adds 100 + 3 + 20 = 123 to the sum.
    for (uint32_t y = 0; y < roi->bitmaskHeight; ++y)
        for (uint32_t x = 0; x < roi->bitmaskWidth; ++x)
            if (roi->bitmask[y * roi->bitmaskStride + x]) {
                sum += 100.0 + x + 10.0 * y;
                ++count;
            }
    // More pixels than the four corners have to be covered; otherwise a mask holding only the
    // corner points would pass.
    ASSERT_GT(count, 4);
    EXPECT_NEAR(values.at(0).second.mean, sum / count, 1e-9);
    EXPECT_EQ(roi->points.size(), 4u);
    EXPECT_EQ(roi->imageWidth, kFixtureWidth);
}

TEST_F(WorkerScaleRoiTest, RoiRequestsForARemovedRoiDoNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.xml"));
    const auto kept = worker.CreateRoi(ERoiType::Rect);
    const auto gone = worker.CreateRoi(ERoiType::Rect);
    worker.RemoveRoi(gone);
    QSignalSpy stashed(&worker, &DocumentModelWorker::roiStashed);
    // The test still holds the removed ROI, so the pointer stays valid, but the worker's list no
    // longer contains it. Each of the three requests has to notice that when it runs.
    worker.StashRoi(gone);
    worker.SaveRoi(gone, path);
    worker.RenameRoi(gone, QStringLiteral("renamed"));
    Drain(&worker);
    EXPECT_EQ(stashed.count(), 0);
    EXPECT_FALSE(QFile::exists(path)) << "a late save must not write every ROI";
    EXPECT_NE(gone->name, "renamed");

    // The same requests with a ROI still in the list do work. This proves that the silence above
    // comes from the removal and not from the path or the request.
    worker.StashRoi(kept);
    worker.SaveRoi(kept, path);
    Drain(&worker);
    ASSERT_EQ(stashed.count(), 1);
    EXPECT_TRUE(stashed.at(0).at(0).toString().contains(QStringLiteral("roiList")));
    EXPECT_TRUE(QFile::exists(path));

    // A removed ROI as active ROI makes the whole image active.
    worker.SetActiveRoi(gone);
    Drain(&worker);
    EXPECT_EQ(worker.rois()->activeRoiIndex(), 0u);
}

TEST_F(WorkerScaleRoiTest, RoiFilesSaveAndLoadWithTheirMessagesAndAFailedReplaceKeepsTheRois)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rois.xml"));
    const auto a = worker.CreateRoi(ERoiType::Rect);
    worker.UpdateRoi(a, {QPointF(1, 1), QPointF(3, 1), QPointF(3, 3), QPointF(1, 3)});
    worker.RenameRoi(a, QStringLiteral("first"));
    const auto b = worker.CreateRoi(ERoiType::Ellipse);
    worker.UpdateRoi(b, {QPointF(2, 2), QPointF(6, 2), QPointF(6, 5), QPointF(2, 5)});
    QSignalSpy saved(&worker, &DocumentModelWorker::saveRoisResults);
    // The flag asks for a result message. Of the three saves the first succeeds, the second fails
    // because its folder does not exist, and the third writes without a message, which leaves two
    // messages.
    worker.SaveRois(path, true);
    worker.SaveRois(dir.filePath(QStringLiteral("missing/dir/rois.xml")), true);
    worker.SaveRois(path, false);
    Drain(&worker);
    ASSERT_EQ(saved.count(), 2);
    EXPECT_TRUE(saved.at(0).at(0).toBool());
    EXPECT_EQ(saved.at(0).at(1).toString(), QStringLiteral("ROIs saved successfully."));
    EXPECT_FALSE(saved.at(1).at(0).toBool());
    EXPECT_EQ(saved.at(1).at(1).toString(), QStringLiteral("ROIs failed to save."));

    QSignalSpy loaded(&worker, &DocumentModelWorker::loadRoisResults);
    QSignalSpy pushed(&worker, &DocumentModelWorker::initRois);
    // Both flags are set: replace the present ROIs and announce the outcome. The last load of this
    // test clears both.
    worker.LoadRois(dir.filePath(QStringLiteral("nothing-here.xml")), true, true);
    Drain(&worker);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_FALSE(loaded.at(0).at(0).toBool());
    EXPECT_EQ(loaded.at(0).at(1).toString(), QStringLiteral("ROIs failed to load."));
    ASSERT_EQ(pushed.count(), 1) << "the list is pushed whatever the outcome";
    // Three entries are the whole image at index 0 and the two ROIs created above. The file must
    // therefore be read successfully before the old ROIs are given up.
    EXPECT_EQ(pushed.at(0).at(0).value<QList<RoiPair>>().size(), 3) << "a failed replace keeps the ROIs";
    EXPECT_EQ(worker.rois()->IndexOf(a), 1);

    worker.LoadRois(path, true, true);
    Drain(&worker);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_TRUE(loaded.at(1).at(0).toBool());
    EXPECT_EQ(loaded.at(1).at(1).toString(), QStringLiteral("ROIs loaded successfully."));
    const auto list = pushed.last().at(0).value<QList<RoiPair>>();
    ASSERT_EQ(list.size(), 3) << "replacing: the whole image and the two ROIs of the file";
    EXPECT_EQ(list.at(1).second.name, "first");
    // Loading creates new ROI objects. The entry named "first" is back in the list, yet the old
    // pointer is not found, so a handle kept across a replacing load no longer names a listed ROI.
    EXPECT_EQ(worker.rois()->IndexOf(a), -1) << "the old ROIs are gone";

    // Without replace the file's ROIs join the present ones.
    worker.LoadRois(path, false, false);
    Drain(&worker);
    EXPECT_EQ(loaded.count(), 2);
    // The three entries present plus the two ROIs of the file; the whole image is not added a
    // second time.
    EXPECT_EQ(worker.rois()->size(), 5u);
}

// The view's load without keeping the old ROIs hands the replacement to the worker, so a
// file that fails to load leaves the list, and the view's models, as they were.
TEST_F(WorkerScaleRoiTest, AViewLoadThatFailsKeepsTheRois)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rois.xml"));
    // Declared before the view, which holds a pointer to it: locals are destroyed in reverse
    // order, so the view goes first.
    RoiListModel list{&worker, nullptr};
    RoiImageView view;
    view.setRois(&list);
    const auto a = worker.CreateRoi(ERoiType::Rect);
    worker.UpdateRoi(a, {QPointF(1, 1), QPointF(3, 1), QPointF(3, 3), QPointF(1, 3)});
    // Saved before the ellipse is created, so the file holds the rectangle alone. That tells a
    // replaced list, with 2 entries, from a kept one with 3.
    worker.SaveRois(path, false);
    worker.CreateRoi(ERoiType::Ellipse);
    Drain(&worker);

    view.loadRois(dir.filePath(QStringLiteral("nothing-here.xml")), false);
    Drain(&worker);
    // The worker's list and the model's are separate, so both are checked; a view that cleared its
    // model before the load would differ from the worker.
    EXPECT_EQ(worker.rois()->size(), 3u);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(worker.rois()->IndexOf(a), 1);

    view.loadRois(path, false);
    Drain(&worker);
    EXPECT_EQ(worker.rois()->size(), 2u) << "a load that works replaces";
    EXPECT_EQ(list.count(), 2);
    view.loadRois(path, true);
    Drain(&worker);
    EXPECT_EQ(list.count(), 3) << "keeping the old ROIs appends";
}

TEST_F(WorkerScaleRoiTest, AnIsothermChangeIsStoredForTheCurrentUnitAndRepaints)
{
    const auto iso = worker.CreateRoi(ERoiType::Isotherm);
    // Creating the isotherm may draw as well, so that work is finished before pictures are
    // counted.
    Drain(&worker);
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    worker.UpdateIsotherm(iso, true, 105, true, 130, false);
    Drain(&worker);
    const auto unit = static_cast<uint32_t>(
        zvk::reduce::DataUnitToIsothermUnit(worker.pipeline()->unit(), worker.pipeline()->temperatureType()));
    // Checked before the value is used as an index into the arrays of limits.
    ASSERT_LT(unit, zvk::reduce::kIsothermUnitCount);
    EXPECT_DOUBLE_EQ(iso->isothermMin[unit], 105);
    EXPECT_DOUBLE_EQ(iso->isothermMax[unit], 130);
    // The limits 105 and 130 were given in the current unit, so its entry is up to date. Those of
    // the other units no longer fit and are marked dirty.
    for (uint32_t u = 0; u < zvk::reduce::kIsothermUnitCount; ++u)
        EXPECT_EQ(iso->dirty[u], u != unit) << "unit " << u;
    EXPECT_EQ(images.count(), 1) << "an isotherm that is not the active ROI repaints";
}

}  // namespace
}  // namespace zvk::test
