// The temporal plot's x axis over a real document: the data range, following the current
// frame, the window's span, panning, reset and the carry-over between units, checked
// against a Python reference of the window rule.

#include "OstrixModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/PlotDocuments.h"
#include "plots/TemporalPlotModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// Drives a TemporalPlotModel through its x-axis setters and checks the window, target and follow
// flag it reports. The fixture lets a worker build one real curve; SetSamples() then overwrites
// that curve's record with chosen frames, and GoTo() moves the current frame the window follows.
// One test replays a table of operations and hands the same starting states to a Python script for
// comparison, while the others assert numbers that can be worked out by hand. The last test has no
// fixture and goes through the registry, where the active document decides the target.
constexpr uint32_t kAxisFrames = 1000;

// One document, one ROI and one finished curve, with the axis in frame units. Tests that change
// the unit or need a second curve do so themselves.
class TemporalAxisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddFakeRecording("/fake/axis/a.rec", kAxisFrames);
        doc = OpenFakeDocument("/fake/axis/a.rec");
        RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
        roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
        model->setAxisUnit(TemporalPlotItemModel::AXIS_FRAME);
        item = model->addPlot(doc.get(), roi, 2);
        ASSERT_NE(item, nullptr);
        // The build must be over and its updates delivered before a test calls SetSamples(), which
        // writes the very record the worker fills; late results would mix with the test's samples.
        ASSERT_TRUE(WaitUntil([&] { return !item->building(); }));
        ASSERT_TRUE(Settle(*doc));
        QCoreApplication::processEvents();
    }
    // The model goes first because its curve was made from the document and its ROI. Deferred
    // deletions are run by hand, since no event loop runs between tests, and the fake recordings
    // go last.
    void TearDown() override
    {
        model.reset();
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeCatalogue().clear();
    }

    /// The curve's samples become frames `frames` (ticks `period` apart from `base`), and the
    /// model takes them as new samples.
    void SetSamples(const QList<uint64_t>& frames, uint64_t period = kFakePeriodTicks,
        uint64_t base = kFakeFirstTicks, TemporalPlotItemModel* of = nullptr)
    {
        // A null `of` stands for the fixture's own curve.
        TemporalPlotItemModel* target = of ? of : item;
        // The record is fetched after reset(), so what gets filled is the one the curve holds from
        // then on.
        target->reset();
        const TemporalPlotDataPtr record = target->ref();
        {
            // The worker shares this record, hence its mutex. The block ends before the model is
            // told, because QMutex is not recursive and a reader locking the record there would
            // deadlock.
            QMutexLocker lock(&record->mutex);
            // Only x positions matter to these tests, so each sample has the same value.
            record->values = QList<float>(frames.size(), 1.0f);
            record->frameNumbers = frames;
            record->times.clear();
            for (const uint64_t f : frames)
                record->times.append((f - frames.front()) * period);
            // Frame n is stamped base + n * period wherever the list starts: for frames 100 to 110
            // the base time is base + 100 periods and the times run from 0 to 10 periods. The list
            // must not be empty, since front() is read.
            record->baseTime = base + frames.front() * period;
        }
        model->temporalPlotUpdatedFunc(record);
    }

    // The jump is done by the worker, so the new frame number is awaited, and pending events are
    // then run to let the plot follow. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    void GoTo(uint32_t frame)
    {
        doc->filePlayer()->jumpTo(frame);
        ASSERT_TRUE(WaitUntil([&] { return doc->frameInfo()->frameNumber() == frame; }));
        QCoreApplication::processEvents();
    }

    // Both ends are included: Frames(0, 9) holds ten frames and spans 9. With first above last the
    // list is empty, which SetSamples() cannot take.
    static QList<uint64_t> Frames(uint64_t first, uint64_t last)
    {
        QList<uint64_t> frames;
        for (uint64_t f = first; f <= last; ++f)
            frames.append(f);
        return frames;
    }

    // Declared before the model, so that even without TearDown() the document would be destroyed
    // after it.
    std::unique_ptr<DocumentModel> doc;
    std::unique_ptr<TemporalPlotModel> model = std::make_unique<TemporalPlotModel>();
    // Not owned here; it must not be used once the model is gone.
    TemporalPlotItemModel* item = nullptr;
};

// The cases run first and collect their inputs and results; the script is then started once for
// all of them, and entry i of each list belongs to cases[i].
TEST_F(TemporalAxisTest, WindowOperationsMatchTheReference)
{
    enum class EOp { Span, Pan, Reset, Unit, Restore };
    struct Case {
        const char* name;
        uint64_t first, last;  // the curve's frames
        uint32_t target;
        bool follow;
        double lo, hi;  // the window before, when not following
        EOp op;
        // The meaning depends on the operation: a span uses p1 as the new width, a pan uses p1 and
        // p2 as the scaled ends, and the others ignore both.
        double p1 = 0.0, p2 = 0.0;
    } const cases[] = {
        {"span 200 near the end", 0, 1000, 990, true, 0, 1000, EOp::Span, 200},
        {"span 200 near the start", 0, 1000, 50, true, 0, 1000, EOp::Span, 200},
        {"span wider than the data", 0, 1000, 500, true, 0, 1000, EOp::Span, 5000},
        {"span without following", 0, 1000, 990, false, 100, 300, EOp::Span, 50},
        {"pan a quarter", 0, 1000, 10, false, 0, 1000, EOp::Pan, 0.25, 0.5},
        {"pan while following", 0, 1000, 10, true, 0, 1000, EOp::Pan, 0.0, 0.1},
        {"reset in the middle", 0, 999, 500, false, 0, 10, EOp::Reset},
        {"reset at the end", 0, 999, 990, false, 0, 10, EOp::Reset},
        {"reset of a short curve", 100, 120, 110, true, 100, 120, EOp::Reset},
        {"second half into time", 0, 1000, 10, false, 500, 1000, EOp::Unit},
        {"following into time", 0, 1000, 700, true, 0, 1000, EOp::Unit},
        {"stash and restore", 0, 400, 0, false, 100, 200, EOp::Restore},
    };
    QJsonArray inputs;
    QList<QList<double>> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Unit and Restore cases leave the model in time units, so each case has to go back to
        // frames first.
        model->setAxisUnit(TemporalPlotItemModel::AXIS_FRAME);
        SetSamples(Frames(c.first, c.last));
        GoTo(c.target);
        // Following is off while the two ends are set, so that the window is the case's own and
        // not one placed around the target.
        model->setFollow(false);
        model->setXViewMin(c.lo);
        model->setXViewMax(c.hi);
        model->setFollow(c.follow);
        // The state is read back from the model and not copied from the table, because turning
        // following on may already have moved the window. The reference thus starts exactly where
        // the model does.
        QJsonObject in{{"a", model->xDataMin()}, {"b", model->xDataMax()}, {"t", model->xTarget()},
            {"follow", model->follow()}, {"lo", model->xViewMin()}, {"hi", model->xViewMax()}};
        // In time units the curve's x values are its frames' offsets from the first one.
        const double period = double(kFakePeriodTicks);
        // The same range and target in time units, for the operations that change the unit. Frames
        // 100 to 120 with target 110 give 0, 20 periods and 10 periods. The operands become
        // doubles before the subtraction, so a target before the first frame would turn negative
        // instead of wrapping.
        in["a1"] = 0.0;
        in["b1"] = double(c.last - c.first) * period;
        in["t1"] = (double(c.target) - double(c.first)) * period;
        QList<double> xs;
        for (const uint64_t f : Frames(c.first, c.last))
            xs.append(double(f));
        switch (c.op) {
        case EOp::Span:
            in["op"] = "span";
            in["span"] = c.p1;
            model->setXViewSpan(c.p1);
            break;
        case EOp::Pan:
            in["op"] = "pan";
            in["f1"] = c.p1;
            in["f2"] = c.p2;
            model->panViewXScaled(c.p1, c.p2);
            break;
        case EOp::Reset:
            in["op"] = "reset";
            in["x"] = QJsonArray::fromVariantList(QVariantList(xs.cbegin(), xs.cend()));
            model->resetView();
            break;
        case EOp::Unit:
            in["op"] = "unit";
            model->setAxisUnit(TemporalPlotItemModel::AXIS_REL_TIME);
            break;
        case EOp::Restore:
            in["op"] = "restore";
            // The stash is taken in frames and restored in time units, so the case checks the
            // carry-over between units and not a plain save and reload.
            model->stashSpan();
            model->setAxisUnit(TemporalPlotItemModel::AXIS_REL_TIME);
            model->restoreSpan();
            break;
        }
        inputs.append(in);
        // The follow flag travels as 1.0 or 0.0 so that a row fits one list of doubles.
        results.append({model->xViewMin(), model->xViewMax(), model->follow() ? 1.0 : 0.0});
    }

    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
        {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/plots/temporal_axis_reference.py"),
            QString::fromUtf8(QJsonDocument(inputs).toJson(QJsonDocument::Compact))});
    // False if Python did not start or needed more than 30 seconds.
    ASSERT_TRUE(python.waitForFinished(30000));
    const QJsonArray expected = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // A script that fails prints no valid JSON, which parses to an empty array, so the size check
    // catches it and shows its error text. It also keeps cases[i] below within bounds.
    ASSERT_EQ(expected.size(), qsizetype(std::size(cases))) << python.readAllStandardError().toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QJsonArray e = expected[i].toArray();
        EXPECT_DOUBLE_EQ(results[i][0], e[0].toDouble());
        EXPECT_DOUBLE_EQ(results[i][1], e[1].toDouble());
        EXPECT_EQ(results[i][2] != 0.0, e[2].toBool());
    }
}

TEST_F(TemporalAxisTest, SpansAndScaledEndsAndTheirSignals)
{
    // A data range of 0 to 1000 makes the scaled ends easy to read: 250 is 0.25 and 500 is 0.5.
    SetSamples(Frames(0, 1000));
    model->setFollow(false);
    model->setXViewMin(250.0);
    model->setXViewMax(500.0);
    EXPECT_DOUBLE_EQ(model->xViewMinScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model->xViewMaxScaled(), 0.5);
    // The spies start after the window is set, so they count only what the steps below cause.
    QSignalSpy minChanged(model.get(), &TemporalPlotModel::xViewMinChanged);
    QSignalSpy spanChanged(model.get(), &TemporalPlotModel::xViewSpanChanged);
    QSignalSpy followChanged(model.get(), &TemporalPlotModel::followChanged);
    model->panViewXScaled(0.25, 0.5);
    EXPECT_EQ(minChanged.count(), 0) << "the same window again emits nothing";
    EXPECT_EQ(followChanged.count(), 0);

    model->setXViewMaxScaled(0.6);
    EXPECT_DOUBLE_EQ(model->xViewMax(), 600.0);
    model->setXViewMin(300.7);
    model->setXViewSpan(99.7);
    // The frame count drops the fraction: a span of 99.7 counts as 99 frames.
    EXPECT_EQ(model->frameCountViewSpan(), 99u);
    // Seconds are turned into ticks of 1e-7 s even though the axis shows frames here: 2.5e-5 s
    // gives a span of 250.
    model->setTimeViewSpanInSeconds(2.5e-5);
    EXPECT_DOUBLE_EQ(model->xViewSpan(), 250.0);
    EXPECT_DOUBLE_EQ(model->timeViewSpanInSeconds(), 2.5e-5);
    model->setFrameCountViewSpan(120);
    EXPECT_DOUBLE_EQ(model->xViewSpan(), 120.0);
    // The pan to the same window adds nothing. The five changes are 250 to 350 by the scaled end,
    // to 299.3 by the new minimum, then 99.7, 250 and 120.
    EXPECT_EQ(spanChanged.count(), 5);
    EXPECT_FALSE(model->follow()) << "a span never changes following";

    // One instant: the range is empty, and nothing divides by it.
    SetSamples({7});
    EXPECT_EQ(model->xDataMin(), 7.0);
    EXPECT_EQ(model->xDataMax(), 7.0);
    EXPECT_EQ(model->xViewMinScaled(), 0.0);
    EXPECT_EQ(model->xViewMaxScaled(), 1.0);
    // Carrying a window over as a fraction of the range would be 0 / 0 here, so both ends must
    // still come out finite.
    model->stashSpan();
    model->setAxisUnit(TemporalPlotItemModel::AXIS_REL_TIME);
    model->restoreSpan();
    EXPECT_TRUE(std::isfinite(model->xViewMin()));
    EXPECT_TRUE(std::isfinite(model->xViewMax()));
}

TEST_F(TemporalAxisTest, AFreshFollowingPlotShowsItsFirstFiftySamplesWholeThenKeepsItsWidth)
{
    model->resetView();
    SetSamples(Frames(0, 9));
    EXPECT_EQ(model->xViewMin(), 0.0);
    EXPECT_EQ(model->xViewMax(), 9.0);
    SetSamples(Frames(0, 49));
    // Fifty samples span 49, the distance from frame 0 to frame 49.
    EXPECT_EQ(model->xViewMax() - model->xViewMin(), 49.0);
    GoTo(50);
    SetSamples(Frames(0, 50));
    // With 51 samples the width stays 49. Centred on frame 50 the window would be 25.5 to 74.5, so
    // it is pushed back to end at the last sample: 1 to 50.
    EXPECT_EQ(model->xViewMin(), 1.0);
    EXPECT_EQ(model->xViewMax(), 50.0);
    EXPECT_EQ(model->xTarget(), 50.0);
    GoTo(25);
    EXPECT_EQ(model->xViewMin(), 0.5) << "it moves with the current frame";
    EXPECT_EQ(model->xViewMax(), 49.5);
}

// A plot reset before its first samples, as a workspace opens it, whose built samples then
// come all at once, as to a busy thread: following, it shows the reset's window (the first
// fifty samples' span about the current frame); not following, the window set before.
TEST_F(TemporalAxisTest, SamplesArrivingAtOnceAfterAnEarlyResetGetAWindow)
{
    // The frame is chosen before the plots exist. Fifty samples span 49, so the window expected
    // around it is 500 - 24.5 to 500 + 24.5.
    GoTo(500);
    struct SCase {
        const char* what;
        bool follow;
        double lo, hi;
    } const cases[] = {
        {"following", true, 475.5, 524.5},
        {"not following", false, 0.0, 13.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a model of its own, since the fixture's curve already has its samples
        // and could not show a reset that comes before them.
        TemporalPlotModel reopened;
        reopened.setAxisUnit(TemporalPlotItemModel::AXIS_FRAME);
        TemporalPlotItemModel* curve = reopened.addPlot(doc.get(), item->roi(), 2);
        ASSERT_NE(curve, nullptr);
        reopened.resetView();
        reopened.setFollow(c.follow);
        if (!c.follow) {
            reopened.setXViewMin(0.0);
            reopened.setXViewMax(13.0);
        }
        // The worker builds every frame before this thread takes the first of its updates.
        const TemporalPlotDataPtr record = curve->ref();
        QDeadlineTimer deadline(30000);
        const auto built = [&] {
            QMutexLocker lock(&record->mutex);
            return !record->building && record->values.size() == qsizetype(kAxisFrames);
        };
        // Sleeping instead of WaitUntil() is the point: no events run on this thread, so the
        // updates stay queued. For the same reason the record is read directly under its mutex, as
        // the curve's own state would not change meanwhile.
        while (!built() && !deadline.hasExpired())
            QThread::usleep(500);
        ASSERT_TRUE(built());
        // Only now are the queued updates taken, with all the frames already in the record.
        ASSERT_TRUE(WaitUntil([&] { return !curve->building(); }));
        ASSERT_EQ(curve->xList().size(), qsizetype(kAxisFrames));
        EXPECT_EQ(reopened.follow(), c.follow);
        EXPECT_DOUBLE_EQ(reopened.xViewMin(), c.lo);
        EXPECT_DOUBLE_EQ(reopened.xViewMax(), c.hi);
        EXPECT_GT(reopened.frameCountViewSpan(), 0u);
        if (c.follow) {
            GoTo(700);
            EXPECT_DOUBLE_EQ(reopened.xViewMin(), 675.5) << "it moves with the current frame";
            EXPECT_DOUBLE_EQ(reopened.xViewMax(), 724.5);
            // The next case counts on frame 500 again.
            GoTo(500);
        }
    }
}

TEST_F(TemporalAxisTest, TimeCurvesAreShiftedByTheirBaseTimesAndTheTargetMayLieBeforeThem)
{
    RoiModel* other = doc->rois()->createRoi(RoiModel::RECT);
    TemporalPlotItemModel* later = model->addPlot(doc.get(), other, 2);
    // SetSamples() replaces this curve's record too, so its build has to be finished as well.
    ASSERT_TRUE(WaitUntil([&] { return !later->building(); }));
    ASSERT_TRUE(Settle(*doc));
    QCoreApplication::processEvents();
    model->setAxisUnit(TemporalPlotItemModel::AXIS_REL_TIME);
    SetSamples(Frames(100, 110));
    // Five seconds later, 50,000,000 ticks to the right.
    SetSamples(Frames(100, 110), kFakePeriodTicks, kFakeFirstTicks + 50000000, later);
    EXPECT_EQ(model->xDataMin(), 0.0);
    // The earlier curve starts at 0. The later one is moved by the difference of the base times,
    // and its last sample lies 10 periods further on.
    EXPECT_EQ(model->xDataMax(), 50000000.0 + 10 * double(kFakePeriodTicks));
    // Frame 3 is stamped before the earliest sample (frame 100): left of the data, not at
    // a wrapped count near 1.8e19.
    GoTo(3);
    model->updateTarget();
    EXPECT_EQ(model->xTarget(), -97.0 * double(kFakePeriodTicks));
}

// The registry's plots: the reference line and the following window go to the current frame
// of whichever of the plot's recordings becomes the active one, with no frame step.
TEST(TemporalAxisRegistry, TheTargetFollowsTheActiveDocument)
{
    AddFakeRecording("/fake/axis/first.rec", 20);
    AddFakeRecording("/fake/axis/second.rec", 20);
    {
        // The inner block destroys the registry before the deferred deletions are run and the fake
        // recordings cleared; there is no fixture to do that here.
        OstrixModel registry;
        // Opening, jumping and settling are awaited one after the other, so each document rests on
        // its own frame before a plot is made. Frames 3 and 12 differ so that the target tells
        // which document it came from.
        auto openAt = [&](const char* path, uint32_t frame) {
            DocumentModel* document = registry.createDocument();
            document->filePlayer()->open(QString::fromLatin1(path));
            EXPECT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
            document->filePlayer()->jumpTo(frame);
            EXPECT_TRUE(WaitUntil([&] { return document->frameInfo()->frameNumber() == frame; }));
            EXPECT_TRUE(Settle(*document));
            return document;
        };
        DocumentModel* first = openAt("/fake/axis/first.rec", 3);
        DocumentModel* second = openAt("/fake/axis/second.rec", 12);
        TemporalPlotModel* plot = registry.createTemporalPlot(first, first->rois()->roiAt(0), 2,
            TemporalPlotItemModel::AXIS_FRAME);
        TemporalPlotItemModel* other = plot->addPlot(second, second->rois()->roiAt(0), 2);
        ASSERT_NE(other, nullptr);
        plot->buildAll();
        // Both conditions are needed: the plot must have stopped building and the second curve
        // must hold all its 20 frames.
        ASSERT_TRUE(WaitUntil([&] { return !plot->building() && other->valueList().size() == 20; }));
        QCoreApplication::processEvents();
        plot->setXViewSpan(4);
        ASSERT_TRUE(plot->follow());
        // No events are processed between this call and the checks, so the plot has to move within
        // it. With a span of 4 the window is the target plus and minus 2: 1 to 5 for frame 3, 10
        // to 14 for frame 12.
        registry.setActiveDocument(first);
        EXPECT_EQ(plot->xTarget(), 3.0);
        EXPECT_EQ(plot->xViewMin(), 1.0);
        EXPECT_EQ(plot->xViewMax(), 5.0);
        registry.setActiveDocument(second);
        EXPECT_EQ(plot->xTarget(), 12.0) << "the second recording's current frame";
        EXPECT_EQ(plot->xViewMin(), 10.0);
        EXPECT_EQ(plot->xViewMax(), 14.0);
        registry.setActiveDocument(first);
        EXPECT_EQ(plot->xTarget(), 3.0);
        EXPECT_TRUE(registry.deleteTemporalPlot(plot));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FakeCatalogue().clear();
}

}  // namespace
}  // namespace zvk::test
