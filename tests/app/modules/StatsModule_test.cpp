// The statistics module: its groups of tracked ROIs, the delta rows between two ROIs and
// what happens to both when ROIs disappear and documents close.

#include "modules/StatsModule.h"

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/reduce/Stats.h"

#include "document/WorkerFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The frame is 16 by 12 so that both ROIs of the recording test fit inside it; its points reach x
// 8 and y 6.
constexpr uint32_t kWidth = 16;
constexpr uint32_t kHeight = 12;

// Pixel (x, y) of every frame holds 1000 + x + 20 y.
bool writeRecording(const QString& path)
{
    zvk::file::CFITSFile writer;
    if (!writer.Create(zvk::fileSystem(), path.toStdString(), kWidth, kHeight, zvk::UInt16))
        return false;
    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = static_cast<uint16_t>(1000 + x + 20 * y);
    }
    // Pixels take two bytes, so a row is 32 bytes and a frame 384. The view points into the
    // vector, which therefore has to stay alive until the last frame is written.
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), kWidth, kHeight, 1, kWidth * 2u,
        uint64_t{kWidth} * kHeight * 2u};
    // The three frames are identical, so the expected statistics do not depend on which frame is
    // current.
    for (int frame = 0; frame < 3; ++frame) {
        if (!writer.PutFrame(view))
            return false;
    }
    // The result of closing is passed on, so a recording that could not be finished counts as a
    // failure.
    return writer.Close();
}

// Runs the event loop until the condition holds or 20 seconds have passed. Sleeping alone would
// not do, since signals queued to this thread are delivered only while its events are processed.
// The condition is called many times, and once more at the end, so it must have no side effects.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Sets just the two values the delta tests compare and leaves the other members at their defaults.
zvk::reduce::CStats stats(double mean, uint32_t numPixels)
{
    zvk::reduce::CStats result;
    result.mean = mean;
    result.numPixels = numPixels;
    return result;
}

// Fixture for modules and documents that mostly work without a recording. It owns the registry and
// the modules; the ROI, group and delta pointers its helpers return are borrowed and must not be
// used once the module or document has dropped the object.
class StatsModuleTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The modules hold a pointer to the registry and so go first. Deferred deletions are then
        // flushed by hand, as no event loop is running at this point.
        modules.clear();
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }

    StatsModule* make(DocumentModel* document, RoiModel* roi, bool useAllRois)
    {
        // The module lives until TearDown unless a test clears the list. The returned pointer
        // stays valid when the vector grows, because only the owning pointers move, not the
        // modules.
        modules.push_back(std::make_unique<StatsModule>(QStringLiteral("Stats 1"), document, roi, useAllRois, registry.get()));
        return modules.back().get();
    }
    static RoiModel* addRoi(DocumentModel* document, double mean, uint32_t numPixels)
    {
        RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
        // Statistics are handed to the ROI directly, so these tests need neither a file nor the
        // worker's calculation.
        roi->UpdateStats(stats(mean, numPixels));
        return roi;
    }
    // addDeltaMeasurement takes positions, not pointers. The tests look them up right at each
    // call, because removing a ROI or a document shifts those behind it.
    static int roiIndex(DocumentModel* document, RoiModel* roi) { return document->rois()->rois()->indexOf(roi); }
    int docIndex(DocumentModel* document) const { return registry->documents()->indexOf(document); }
    static StatsMixedDisplayModel* group(StatsModule* module, int index)
    {
        return static_cast<StatsMixedDisplayModel*>(module->statsMixedDisplayListModel()->at(index));
    }
    static StatsDeltaModel* delta(StatsModule* module, int index)
    {
        // Deltas share one group, which the module keeps behind the tracker groups, so the last
        // entry is the one to read. The casts are unchecked: a delta must have been added before
        // this is called.
        const int last = module->statsMixedDisplayListModel()->size() - 1;
        return static_cast<StatsDeltaModel*>(group(module, last)->deltaListModel()->at(index));
    }
    static QStringList trackedNames(StatsRoiTrackerModel* tracker)
    {
        QStringList names;
        for (const RoiModel* roi : tracker->roisTracked()->toList<RoiModel>())
            names << roi->name();
        return names;
    }

    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
    // Declared after the registry, so the modules are also destroyed before it if TearDown has not
    // emptied the list.
    std::vector<std::unique_ptr<StatsModule>> modules;
};

TEST_F(StatsModuleTest, AllRoisGroupTurnsIntoAnExplicitListAndEmpties)
{
    DocumentModel* document = registry->createDocument();
    RoiModel* a = addRoi(document, 1, 1);
    RoiModel* b = addRoi(document, 2, 1);
    RoiModel* c = addRoi(document, 3, 1);
    StatsModule* module = make(document, nullptr, true);
    EXPECT_EQ(module->kind(), ModuleKind::STATS);
    EXPECT_EQ(module->ostrixModel(), registry.get());
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 1);
    StatsRoiTrackerModel* tracker = group(module, 0)->roiTrackerModel();
    EXPECT_TRUE(tracker->useAllRoisInDocument());

    // Taking one ROI out of "all ROIs" cannot be expressed by the flag, so the tracker switches to
    // an explicit list of those that remain, here a and c.
    module->removeRoiFromStats(tracker, b);
    EXPECT_FALSE(tracker->useAllRoisInDocument());
    EXPECT_EQ(trackedNames(tracker), (QStringList{a->name(), c->name()}));
    for (RoiModel* roi : tracker->roisTracked()->toList<RoiModel>())
        module->removeRoiFromStats(tracker, roi);
    // Removing the last tracked ROI takes the whole group with it, so the tracker pointer must not
    // be used from here on.
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 0);

    // A module made with a document but neither a ROI nor all ROIs shows nothing.
    EXPECT_EQ(make(document, nullptr, false)->statsMixedDisplayListModel()->size(), 0);
}

TEST_F(StatsModuleTest, AttachingReportsDuplicatesAndSwitchesToAllRois)
{
    DocumentModel* document = registry->createDocument();
    RoiModel* a = addRoi(document, 1, 1);
    RoiModel* b = addRoi(document, 2, 1);
    StatsModule* module = make(document, a, false);
    // The ROI has been tracked since the module was made. The second attempt is reported through
    // the display message and adds nothing, which is why attaching b below brings the list to 2
    // and not 3.
    module->attachDocumentAndRoiModel(document, a);
    EXPECT_EQ(module->displayMessage(), QStringLiteral("This ROI is already being tracked"));
    module->attachDocumentAndRoiModel(document, b);
    StatsRoiTrackerModel* tracker = group(module, 0)->roiTrackerModel();
    EXPECT_EQ(tracker->roisTracked()->size(), 2);

    // A null ROI means all ROIs of the document. The flag replaces the explicit list, so the list
    // is emptied rather than filled.
    module->attachDocumentAndRoiModel(document, nullptr);
    EXPECT_TRUE(tracker->useAllRoisInDocument());
    EXPECT_EQ(tracker->roisTracked()->size(), 0);
    // Clearing the text makes sure that the message checked next comes from the next call.
    module->setDisplayMessage(QString());
    module->attachDocumentAndRoiModel(document, b);
    EXPECT_EQ(module->displayMessage(), QStringLiteral("All ROIs are already being tracked for this imagery source."));
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 1);
}

TEST_F(StatsModuleTest, DeltasSubtractAndNewTrackersGoBeforeThem)
{
    DocumentModel* first = registry->createDocument();
    DocumentModel* second = registry->createDocument();
    RoiModel* a = addRoi(first, 30.5, 100);
    RoiModel* b = addRoi(second, 20.0, 250);
    StatsModule* module = make(first, a, false);
    // The first document already has a tracker group, and the delta opens a second one for the
    // differences.
    module->addDeltaMeasurement(docIndex(first), roiIndex(first, a), docIndex(second), roiIndex(second, b), false);
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 2);
    StatsDeltaModel* d = delta(module, 0);
    // Differences are first minus second: 30.5 - 20.0 = 10.5. The pixel count is signed as well,
    // 100 - 250 = -150, so it must not be held in an unsigned type.
    EXPECT_DOUBLE_EQ(d->mean(), 10.5);
    EXPECT_EQ(d->numPixels(), -150);
    EXPECT_FALSE(d->hasArea());
    EXPECT_EQ(d->area(), 0.0);
    // The last argument of addDeltaMeasurement was false, so the name holds the ROI names alone.
    // With true, each is preceded by its document's name, as the recording test shows.
    EXPECT_EQ(d->name(), QStringLiteral("[%1] - [%2]").arg(a->name(), b->name()));

    QSignalSpy deltas(d, &StatsDeltaModel::deltasChanged);
    // A change to either ROI must reach the delta. Here the second moves from 20 to 25, so the
    // mean becomes 30.5 - 25 = 5.5, with one signal for the update.
    b->UpdateStats(stats(25.0, 100));
    EXPECT_EQ(deltas.count(), 1);
    EXPECT_DOUBLE_EQ(d->mean(), 5.5);

    // Indices outside their lists add nothing.
    module->addDeltaMeasurement(5, 0, 0, 0, false);
    // Document 0 exists, so here it is the ROI index that is out of range; in the call before it
    // was the document index, 5 with two documents open.
    module->addDeltaMeasurement(0, 99, 0, 0, false);
    EXPECT_EQ(group(module, 1)->deltaListModel()->size(), 1);

    module->attachDocumentAndRoiModel(second, b);
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 3);
    // The new tracker group was put at position 1 and pushed the delta group to 2. The delta
    // helper depends on this order.
    EXPECT_EQ(group(module, 1)->roiTrackerModel()->documentModel(), second);
    EXPECT_TRUE(group(module, 2)->useDeltaListModel());

    // This was the only delta, so its group disappears with it and 3 entries become 2. The pointer
    // d is not used after this.
    module->removeDeltaFromStats(d);
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 2);
    // With a tracker group last there is no delta to remove.
    module->removeDeltaFromStats(nullptr);
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 2);
}

// A difference with a ROI left without a valid pixel has no mean, deviation, sum or extremes;
// the rows still hold a frame's statistics and the counts still subtract.
TEST_F(StatsModuleTest, ADeltaWithARoiWithoutAValidPixelHasNoPixelValues)
{
    DocumentModel* document = registry->createDocument();
    RoiModel* a = addRoi(document, 30.5, 100);
    RoiModel* b = addRoi(document, 20.0, 250);
    StatsModule* module = make(document, a, false);
    module->addDeltaMeasurement(docIndex(document), roiIndex(document, a), docIndex(document), roiIndex(document, b), false);
    StatsDeltaModel* d = delta(module, 0);
    EXPECT_TRUE(d->hasValues() && d->hasPixelValues());
    // The ROIs are emptied one after the other, the subtracted one first. Each keeps its mean and
    // loses only its pixel count, so it is the count, not the mean, that takes the pixel values
    // away. The spy is made anew in each turn and starts from zero.
    for (RoiModel* emptied : {b, a}) {
        QSignalSpy deltas(d, &StatsDeltaModel::deltasChanged);
        emptied->UpdateStats(stats(emptied->mean(), 0));
        EXPECT_EQ(deltas.count(), 1);
        EXPECT_TRUE(d->hasValues());
        EXPECT_FALSE(d->hasPixelValues());
    }
    EXPECT_EQ(d->numPixels(), 0);
    // One filled ROI is not enough: the pixel values return only when both have pixels again. The
    // count is then 1 - 4 = -3.
    b->UpdateStats(stats(20.0, 4));
    EXPECT_FALSE(d->hasPixelValues()) << "the first ROI is still empty";
    a->UpdateStats(stats(30.5, 1));
    EXPECT_TRUE(d->hasPixelValues());
    EXPECT_EQ(d->numPixels(), -3);
}

TEST_F(StatsModuleTest, UnitAgreementTable)
{
    DocumentModel* first = registry->createDocument();
    DocumentModel* second = registry->createDocument();
    RoiModel* a = addRoi(first, 1, 1);
    RoiModel* b = addRoi(second, 1, 1);
    // The delta is built directly, without a module, because only its comparison of the two
    // documents is tested.
    StatsDeltaModel d(first, a, second, b, false, nullptr);
    // The factory and user variants of a quantity agree with each other. The temperature scale
    // matters for temperatures alone: Celsius against Fahrenheit disagrees, while counts agree
    // whatever scale comes with them.
    const struct {
        zvk::EUnit first;
        zvk::ETempType firstTemp;
        zvk::EUnit second;
        zvk::ETempType secondTemp;
        bool agree;
    } cases[] = {
        {zvk::TEMPERATURE_FACTORY, zvk::Celsius, zvk::TEMPERATURE_USER, zvk::Celsius, true},
        {zvk::TEMPERATURE_FACTORY, zvk::Celsius, zvk::TEMPERATURE_FACTORY, zvk::Fahrenheit, false},
        {zvk::RADIANCE_FACTORY, zvk::Celsius, zvk::RADIANCE_USER, zvk::Kelvin, true},
        {zvk::COUNTS, zvk::Celsius, zvk::OBJECT_SIGNAL, zvk::Celsius, false},
        {zvk::COUNTS, zvk::Celsius, zvk::COUNTS, zvk::Kelvin, true},
        {zvk::RADIANCE_USER, zvk::Celsius, zvk::TEMPERATURE_USER, zvk::Celsius, false},
    };
    for (const auto& c : cases) {
        // Emitting the worker's own signal sets a document's unit without opening a file. The
        // result is read straight afterwards, with no events processed in between.
        emit first->worker()->initUnit(c.first, c.firstTemp);
        emit second->worker()->initUnit(c.second, c.secondTemp);
        EXPECT_EQ(d.hasDocUnitsAgreement(), c.agree) << c.first << " " << c.second;
    }
    // After cleanUp the delta must still answer without its ROIs and documents: no agreement, a
    // mean of zero and an empty name.
    d.cleanUp();
    EXPECT_FALSE(d.hasDocUnitsAgreement());
    EXPECT_EQ(d.mean(), 0.0);
    EXPECT_TRUE(d.name().isEmpty());
}

TEST_F(StatsModuleTest, DeletedRoisAndClosedDocumentsPruneTrackersAndDeltas)
{
    DocumentModel* first = registry->createDocument();
    DocumentModel* second = registry->createDocument();
    DocumentModel* third = registry->createDocument();
    RoiModel* a = addRoi(first, 1, 1);
    RoiModel* b = addRoi(second, 2, 1);
    RoiModel* c = addRoi(third, 3, 1);
    StatsModule* module = make(first, a, false);
    module->attachDocumentAndRoiModel(third, c);
    // The deltas are a - b and b - c, so each document takes part in at least one. The groups are
    // the trackers of first and third, then the deltas at index 2.
    module->addDeltaMeasurement(docIndex(first), roiIndex(first, a), docIndex(second), roiIndex(second, b), false);
    module->addDeltaMeasurement(docIndex(second), roiIndex(second, b), docIndex(third), roiIndex(third, c), true);
    ASSERT_EQ(group(module, 2)->deltaListModel()->size(), 2);

    // Deleting the first delta's first ROI drops that delta through the ROI-list change.
    first->rois()->removeRoi(a);
    EXPECT_EQ(group(module, 2)->deltaListModel()->size(), 1);
    // The delta went with the ROI-list change already. After this call the emptied tracker of the
    // first document is gone too, so third moves up to index 0 and the deltas to index 1.
    module->removeTrackedRoisNoLongerInDocument();
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 2);
    EXPECT_EQ(group(module, 0)->roiTrackerModel()->documentModel(), third);

    // Closing a document drops its tracker group and every delta that uses it.
    registry->deleteDocument(third);
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 0);

    // A document that only a delta used is forgotten and comes back with a new delta.
    RoiModel* d = addRoi(first, 4, 1);
    // The module tracks nothing now, so the delta group stands alone. The indices are looked up
    // again because the third document has left the registry's list.
    module->addDeltaMeasurement(docIndex(first), roiIndex(first, d), docIndex(second), roiIndex(second, b), false);
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 1);
    registry->deleteDocument(second);
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 0);
    // Deferred deletions are carried out before the next ROI is removed, so the change reaches a
    // module whose old deltas have really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->rois()->removeRoi(d);
    EXPECT_EQ(module->statsMixedDisplayListModel()->size(), 0);
}

TEST_F(StatsModuleTest, TwoRoisOverARecordingShowTheirStatisticsAndDifferences)
{
    QTemporaryDir dir;
    const QString pathA = dir.filePath(QStringLiteral("a.fts"));
    const QString pathB = dir.filePath(QStringLiteral("b.fts"));
    ASSERT_TRUE(writeRecording(pathA));
    ASSERT_TRUE(writeRecording(pathB));
    DocumentModel* first = registry->createDocument(QUrl::fromLocalFile(pathA).toString());
    DocumentModel* second = registry->createDocument(QUrl::fromLocalFile(pathB).toString());
    // Opening is asynchronous, and the ROIs below need the pixels of both recordings.
    ASSERT_TRUE(waitFor([&] { return first->filePlayer()->opened() && second->filePlayer()->opened(); }));

    // Pixels 1..3 of rows 1..2 (1000 + x + 20 y): mean 1032, 6 pixels; 2x2 at (6, 4): 1096.5, 4.
    RoiModel* spot = first->rois()->createRoi(RoiModel::RECT);
    spot->setName(QStringLiteral("Spot 1"));
    // The far edges are exclusive: x from 1 to 4 covers columns 1, 2 and 3, and y from 1 to 3
    // covers rows 1 and 2. That makes 6 pixels with a mean of 1000 + 2 + 20 x 1.5 = 1032.
    spot->setPoints({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    RoiModel* box = second->rois()->createRoi(RoiModel::RECT);
    box->setName(QStringLiteral("Box 2"));
    box->setPoints({{6, 4}, {8, 4}, {8, 6}, {6, 6}});
    // The statistics arrive some time after the points are set. The pixel counts 6 and 4 show that
    // they belong to the final outlines.
    ASSERT_TRUE(waitFor([&] { return spot->numPixels() == 6 && box->numPixels() == 4; }));

    StatsModule* module = make(first, spot, false);
    module->attachDocumentAndRoiModel(second, nullptr);
    module->addDeltaMeasurement(docIndex(first), roiIndex(first, spot), docIndex(second), roiIndex(second, box), true);
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 3);
    const RoiModel* shown = static_cast<RoiModel*>(group(module, 0)->roiTrackerModel()->roisTracked()->at(0));
    EXPECT_DOUBLE_EQ(shown->mean(), 1032.0);
    EXPECT_DOUBLE_EQ(shown->minValue(), 1021.0);
    EXPECT_DOUBLE_EQ(shown->maxValue(), 1043.0);
    EXPECT_TRUE(group(module, 1)->roiTrackerModel()->useAllRoisInDocument());

    StatsDeltaModel* d = delta(module, 0);
    EXPECT_EQ(d->name(), QStringLiteral("[a.fts].[Spot 1] - [b.fts].[Box 2]"));
    EXPECT_DOUBLE_EQ(d->mean(), 1032.0 - 1096.5);
    EXPECT_EQ(d->numPixels(), 2);
    // This subtracts one ROI's minimum from the other's, 1021 - 1086 = -65; it is not the smallest
    // difference between single pixels. The maximum works the same way, 1043 - 1107 = -64.
    EXPECT_DOUBLE_EQ(d->min(), 1021.0 - 1086.0);
    EXPECT_DOUBLE_EQ(d->max(), 1043.0 - 1107.0);
    EXPECT_TRUE(d->hasDocUnitsAgreement());

    QSignalSpy names(d, &StatsDeltaModel::nameChanged);
    // The delta builds its name from the ROI's current one, so renaming a ROI must both change the
    // text and announce it.
    spot->setName(QStringLiteral("Spot 9"));
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(d->name(), QStringLiteral("[a.fts].[Spot 9] - [b.fts].[Box 2]"));
}

TEST_F(StatsModuleTest, RowsHoldNoValuesWhileTheCurrentFrameCannotBeRead)
{
    // Twenty frames, 5 to 9 of which the reader cannot deliver; frame f holds 100 + f + x + 10 y.
    auto recording = zvk::test::AddFakeRecording("gap.rec", 20);
    // The function returns true for the frames whose reading is to fail.
    recording->at(0).faults.framesIf = [](unsigned f) { return f >= 5 && f <= 9; };
    DocumentModel* document = registry->createDocument();
    FilePlayerModel* player = document->filePlayer();
    player->open(QStringLiteral("gap.rec"));
    ASSERT_TRUE(waitFor([&] { return player->opened(); }));
    // Playback must not move on from a frame between the jump and its checks.
    player->setPlaySpeed(0);
    StatsModule* module = make(document, nullptr, true);
    ASSERT_EQ(module->statsMixedDisplayListModel()->size(), 1);
    ASSERT_GE(document->rois()->count(), 1);
    // Position 0 is taken to be the ROI that covers the whole frame; the expected means below
    // depend on that.
    auto* image = static_cast<RoiModel*>(document->rois()->rois()->at(0));
    // The ROI is subtracted from itself. The difference is of no interest here, only whether the
    // delta has values at all.
    module->addDeltaMeasurement(docIndex(document), 0, docIndex(document), 0, false);
    StatsDeltaModel* d = delta(module, 0);
    // The whole frame's mean: 100 + f + 3.5 + 10 x 2.5.
    auto frameMean = [](uint32_t f) { return 100.0 + f + 3.5 + 25.0; };

    // The order is readable, unreadable, readable, so the values must vanish and then come back.
    for (const uint32_t frame : {3u, 7u, 12u}) {
        SCOPED_TRACE(frame);
        const bool unreadable = frame >= 5 && frame <= 9;
        player->jumpTo(frame);
        // All conditions are needed together. After the jump to a readable frame the statistics
        // could still be those of an earlier one, so the mean is compared as well: 131.5 for frame
        // 3 and 140.5 for frame 12.
        ASSERT_TRUE(waitFor([&] {
            return player->frameNumber() == frame && document->frameUnreadable() == unreadable
                && image->hasStats() != unreadable && (unreadable || std::abs(image->mean() - frameMean(frame)) < 1e-6);
        }));
        EXPECT_EQ(d->hasValues(), !unreadable);
        EXPECT_EQ(document->unreadableFrame(), unreadable ? static_cast<int>(frame) : -1);
        // A readable frame's scale and spot value come in their own signals after its
        // statistics, so they are waited for; an unreadable one clears both at once.
        const auto scaleRight = [&] { return document->scaleValues().isEmpty() == unreadable; };
        const auto spotRight = [&] { return std::isnan(document->cursorValue()) == unreadable; };
        // For an unreadable frame nothing is waited for, because waiting would hide labels or a
        // spot value that are cleared too late.
        if (unreadable) {
            EXPECT_TRUE(scaleRight()) << "the colour bar has no labels";
            EXPECT_TRUE(spotRight()) << "the spot meter has no value";
        } else {
            EXPECT_TRUE(waitFor(scaleRight)) << "the colour bar shows the frame's labels";
            EXPECT_TRUE(waitFor(spotRight)) << "the spot meter shows the frame's value";
        }
    }
    // The document that has the fake recording open goes before the catalogue is cleared. The
    // module outlives the registry here, the reverse of the order in TearDown, whose own reset
    // then finds nothing left to delete.
    registry.reset();
    zvk::test::FakeCatalogue().clear();
}

}  // namespace
