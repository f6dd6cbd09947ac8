// Plot records: what the worker refreshes and invalidates at its triggers, and how the
// document routes the results between its own plots and the measurement functions.

#include "WorkerFixture.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/engine/MeasFuncWorkerData.h"

#include <QSignalSpy>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

// The fixture opens a ten-frame recording, goes to frame 0 and drains before the test body runs,
// so spies made in a test hear nothing of the opening. Worker calls are queued requests: a count
// means something only after Drain has let them finish.
class WorkerPlotsTest : public WorkerTest {
protected:
    void SetUp() override
    {
        AddFakeRecording("plots.rec", 10);
        Open("plots.rec");
        worker.JumpTo(0);
        Drain(&worker);
    }

    // Serves the three record types of these tests, which share a roi member. The pointer comes by
    // value and is moved in, so the record becomes one more owner of the ROI. A null pointer is
    // allowed and gives a record bound to no ROI.
    template <typename Record>
    static QSharedPointer<Record> ForRoi(std::shared_ptr<zvk::reduce::SRoi> roi)
    {
        QSharedPointer<Record> record(new Record);
        record->roi = std::move(roi);
        return record;
    }
};

TEST_F(WorkerPlotsTest, ProfilesAndHistogramsAnswerOnAddAndOnEveryFrameTemporalPlotsOnlyWhenDirty)
{
    const auto roi = worker.CreateRoi(ERoiType::Rect);
    worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    Drain(&worker);
    QSignalSpy profiles(&worker, &DocumentModelWorker::lineProfileUpdated);
    QSignalSpy histograms(&worker, &DocumentModelWorker::histogramUpdated);
    QSignalSpy temporal(&worker, &DocumentModelWorker::temporalPlotUpdated);
    QSignalSpy dirty(&worker, &DocumentModelWorker::temporalPlotDirty);
    // Counts whole rounds, where the spies above count single records. It listens from before the
    // adds, so the total of 1 after the step also shows that adding a record is not a round.
    QSignalSpy rounds(&worker, &DocumentModelWorker::plotsUpdated);

    const auto profile = ForRoi<LineProfileData>(roi);
    const auto histogram = ForRoi<HistogramData>(roi);
    const auto plot = ForRoi<TemporalPlotData>(roi);
    worker.AddLineProfileData(profile);
    worker.AddHistogramData(histogram);
    worker.AddTemporalPlotData(plot);
    Drain(&worker);
    // A paused document shows its curves at once; a recording's temporal plot waits for a build.
    EXPECT_EQ(profiles.count(), 1);
    EXPECT_EQ(histograms.count(), 1);
    EXPECT_EQ(temporal.count(), 0);
    EXPECT_EQ(profiles.at(0).at(0).value<LineProfileDataPtr>(), profile);

    worker.Step(1);
    Drain(&worker);
    EXPECT_EQ(profiles.count(), 2);
    EXPECT_EQ(histograms.count(), 2);
    EXPECT_EQ(rounds.count(), 1);
    EXPECT_EQ(temporal.count(), 0) << "a recording's temporal plot changes only through a build";

    // A change of one ROI refreshes its records and marks its temporal plot dirty.
    worker.UpdateRoi(roi, {QPointF(0, 0), QPointF(3, 0), QPointF(3, 2), QPointF(0, 2)});
    Drain(&worker);
    EXPECT_EQ(profiles.count(), 3);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(dirty.at(0).at(0).value<TemporalPlotDataPtr>(), plot);
    EXPECT_EQ(rounds.count(), 1) << "a single ROI's refresh is not a round of every plot";

    // Another ROI's change touches none of them.
    const auto other = worker.CreateRoi(ERoiType::Rect);
    // This rectangle covers columns 5 to 7, clear of the first ROI's 0 to 3. Creating it and
    // moving it must both leave the counts where they were.
    worker.UpdateRoi(other, {QPointF(5, 1), QPointF(7, 1), QPointF(7, 3), QPointF(5, 3)});
    Drain(&worker);
    EXPECT_EQ(profiles.count(), 3);
    EXPECT_EQ(dirty.count(), 1);

    // Bounds and preset changes invalidate every temporal plot.
    worker.SetBounds(2, 8, true);
    Drain(&worker);
    // One temporal plot is listed, so each trigger adds exactly one notice: 1 before, 2 after the
    // bounds, 3 after the preset. Draining between the two calls ties each notice to its cause.
    EXPECT_EQ(dirty.count(), 2);
    worker.SetActivePreset(0);
    Drain(&worker);
    EXPECT_EQ(dirty.count(), 3);
}

TEST_F(WorkerPlotsTest, ASegmentationChangeMarksEveryTemporalPlotButARangeMovedWhileOffDoesNot)
{
    const auto roi = worker.CreateRoi(ERoiType::Rect);
    Drain(&worker);
    const auto plot = ForRoi<TemporalPlotData>(roi);
    // Samples put in by hand, so that the check at the end can tell a plot that was merely marked
    // from one that was emptied.
    plot->values = {1.0f, 2.0f};
    plot->frameNumbers = {0, 1};
    // A record without a ROI has to be marked as well, which is why a real change below counts 2
    // notices and not 1.
    const auto functionPlot = ForRoi<TemporalPlotData>(nullptr);
    worker.AddTemporalPlotData(plot);
    worker.AddTemporalPlotData(functionPlot);
    Drain(&worker);
    QSignalSpy dirty(&worker, &DocumentModelWorker::temporalPlotDirty);

    struct Step {
        const char* what;
        bool enabled;
        double minimum;
        double maximum;
        int dirtied;
    };
    // The rows run in order on one worker, and each starts from the state the row before left.
    // Switching on keeps 10 to 20 and still dirties, because the range starts to apply; repeating
    // it dirties nothing. Reordering the rows changes the expected counts.
    const Step steps[] = {
        {"a range moved while off", false, 10.0, 20.0, 0},
        {"switched on", true, 10.0, 20.0, 2},
        {"the same range again", true, 10.0, 20.0, 0},
        {"the range moved", true, 10.0, 30.0, 2},
        {"switched off", false, 10.0, 30.0, 2},
    };
    for (const Step& step : steps) {
        dirty.clear();
        worker.SetSegmentation(step.enabled, step.minimum, step.maximum);
        Drain(&worker);
        EXPECT_EQ(dirty.count(), step.dirtied) << step.what;
    }
    EXPECT_EQ(plot->values.size(), 2) << "a recording keeps its samples until it is built again";
}

TEST_F(WorkerPlotsTest, ARemovedRecordIsNoLongerRefreshedAndTheStatisticChangeStartsOver)
{
    const auto roi = worker.CreateRoi(ERoiType::Rect);
    Drain(&worker);
    QSignalSpy profiles(&worker, &DocumentModelWorker::lineProfileUpdated);
    QSignalSpy dirty(&worker, &DocumentModelWorker::temporalPlotDirty);
    const auto profile = ForRoi<LineProfileData>(roi);
    worker.AddLineProfileData(profile);
    // Listed twice on purpose. Had the single remove taken out one entry, the step below would
    // refresh the other and the count would be 3 instead of 2.
    worker.AddLineProfileData(profile);
    worker.RemoveLineProfileData(profile);
    Drain(&worker);
    EXPECT_EQ(profiles.count(), 2) << "each add answers, even for a record listed twice";
    worker.Step(1);
    Drain(&worker);
    EXPECT_EQ(profiles.count(), 2) << "a remove takes every entry of the record out";

    worker.AddLineProfileData(profile);
    worker.SetLineProfileSettings(profile, kThickProfileVertical, kThickProfileStdDev);
    Drain(&worker);
    EXPECT_EQ(profile->thickProfileType, kThickProfileVertical);
    EXPECT_EQ(profile->thickProfileStat, kThickProfileStdDev);
    // Two signals on top of the earlier 2: one for adding the record again, one for its new
    // settings.
    EXPECT_EQ(profiles.count(), 4);

    const auto plot = ForRoi<TemporalPlotData>(roi);
    plot->values = {1.0f, 2.0f};
    plot->frameNumbers = {0, 1};
    worker.AddTemporalPlotData(plot);
    // The mean is what a new record starts with, so this request changes nothing. The maximum
    // further down is a real change: it empties values and frameNumbers together, as one belongs
    // to the other, and reports the plot dirty once.
    worker.SetTemporalPlotSettings(plot, kTemporalMean);
    Drain(&worker);
    EXPECT_EQ(dirty.count(), 0) << "the same statistic keeps the samples";
    worker.SetTemporalPlotSettings(plot, kTemporalMax);
    Drain(&worker);
    EXPECT_EQ(plot->stat, kTemporalMax);
    EXPECT_TRUE(plot->values.isEmpty());
    EXPECT_TRUE(plot->frameNumbers.isEmpty());
    EXPECT_EQ(dirty.count(), 1);
}

// ---- Routing on the document -------------------------------------------------------------------

// Holds a document's worker in one request until the gate goes (before the document, which
// waits for its worker): records handed to the worker after the gate keep what this thread
// gave them until then, and this thread may read them.
class WorkerGate {
public:
    explicit WorkerGate(DocumentModelWorker* worker)
    {
        // The lambda holds its own share of the state, so the mutex and the condition outlive the
        // gate while the worker is still waking up.
        worker->run([state = m_state] {
            std::unique_lock lock(state->mutex);
            // The predicate covers a gate opened before the worker gets here, whose notification
            // would otherwise be missed, and wakeups without a notification.
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~WorkerGate()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }
    // A copy would share the state, and the first of the two to go would open the gate for both.
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

private:
    struct SState {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<SState> m_state = std::make_shared<SState>();
};

TEST(DocumentPlotsTest, NewRecordsStartAsDocumentedAndResultsGoToTheirOwners)
{
    OstrixModel registry;
    // Declared before the gate, because locals are destroyed in reverse order: the gate opens
    // first, and the document's wait for its worker can end. The other way round the test would
    // hang.
    DocumentModel document(&registry, &registry);
    // The worker computes a histogram or a line profile as soon as it takes the record.
    WorkerGate gate(document.worker());
    const auto roi = std::make_shared<zvk::reduce::SRoi>();

    const LineProfileDataPtr profile = document.CreateLineProfileData(roi);
    EXPECT_EQ(profile->roi, roi);
    EXPECT_FALSE(profile->lengthValid);
    EXPECT_EQ(profile->thickProfileType, kThickProfileHorizontal);
    EXPECT_EQ(profile->thickProfileStat, kThickProfileMean);
    const HistogramDataPtr histogram = document.CreateHistogramData(roi, 64);
    EXPECT_EQ(histogram->numClasses, 64);
    // Still empty only because the gate holds the worker back from computing it.
    EXPECT_TRUE(histogram->counts.isEmpty());
    const TemporalPlotDataPtr plot = document.CreateTemporalPlotData(roi);
    EXPECT_EQ(plot->stat, kTemporalMean);
    EXPECT_EQ(plot->baseTime, 0u);
    EXPECT_FALSE(plot->building);
    EXPECT_TRUE(plot->func.isNull());
    ASSERT_TRUE(plot->mutex.tryLock()) << "the lock starts unlocked";
    plot->mutex.unlock();

    TemporalPlotDataPtr functionPlot(new TemporalPlotData);
    // A set func is what makes this record a function's plot; the document's own plot above has a
    // null one. The routing below turns on that difference.
    functionPlot->func = QSharedPointer<MeasFuncWorkerData>::create();

    MeasurementFunctionsModel* functions = registry.measurementFunctions();
    ASSERT_NE(functions, nullptr);
    QSignalSpy ownUpdates(&document, &DocumentModel::temporalPlotUpdated);
    QSignalSpy functionUpdates(functions, &MeasurementFunctionsModel::temporalPlotUpdated);
    QSignalSpy functionDirty(functions, &MeasurementFunctionsModel::temporalPlotDirty);
    QSignalSpy functionBuilt(functions, &MeasurementFunctionsModel::temporalPlotBuilt);
    QSignalSpy ownProfiles(&document, &DocumentModel::lineProfileUpdated);

    // Emitted here, on the document's own thread, the worker's signals reach it at once.
    DocumentModelWorker* worker = document.worker();
    // Each temporal signal goes out twice, once per kind of record. A count of 1 on a side
    // therefore shows both that its own record arrived and that the other one was kept away.
    emit worker->temporalPlotUpdated(plot);
    emit worker->temporalPlotUpdated(functionPlot);
    emit worker->temporalPlotDirty(plot);
    emit worker->temporalPlotDirty(functionPlot);
    emit worker->temporalPlotBuilt(plot, true);
    emit worker->temporalPlotBuilt(functionPlot, true);
    emit worker->lineProfileUpdated(profile);

    ASSERT_EQ(ownUpdates.count(), 1);
    // The document puts itself in front of the record, so the record is argument 1 here and
    // argument 0 in the functions' signal.
    EXPECT_EQ(ownUpdates.at(0).at(0).value<DocumentModel*>(), &document);
    EXPECT_EQ(ownUpdates.at(0).at(1).value<TemporalPlotDataPtr>(), plot);
    ASSERT_EQ(functionUpdates.count(), 1);
    EXPECT_EQ(functionUpdates.at(0).at(0).value<TemporalPlotDataPtr>(), functionPlot);
    EXPECT_EQ(functionDirty.count(), 1) << "a plain ROI record's dirty notice is the plot's own business";
    EXPECT_EQ(functionBuilt.count(), 1);
    EXPECT_EQ(ownProfiles.count(), 1);
}

}  // namespace
}  // namespace zvk::test
