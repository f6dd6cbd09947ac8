// Function plots as the registry places them: on the one document's worker, with nobody
// between builds over several recordings, or kept here (a constant); their worker data
// copied in evaluation order with function indices and ROI records, moved when the
// function changes and taken back when the plot goes.
#include "RegistryFixture.h"

#include "document/DocumentModelWorker.h"
#include "zvk/reduce/Roi.h"

#include <cmath>

namespace {

using registrytest::RegistryTest;

class FunctionPlotsTest : public RegistryTest {
protected:
    void SetUp() override
    {
        a = openDocument("a");
        ra = addRoi(a, "R1");
        b = openDocument("b");
        addRoi(b, "R1");
    }
    static bool holds(DocumentModel* document, const TemporalPlotDataPtr& data)
    {
        QFuture<bool> held = document->worker()->HoldsTemporalPlotData(data);
        held.waitForFinished();
        return held.result();
    }
    // Where the plot is now: "a", "b", "live" or "" (nobody).
    QString owner(const TemporalPlotDataPtr& data)
    {
        QStringList owners;
        if (holds(a, data))
            owners.append("a");
        if (holds(b, data))
            owners.append("b");
        if (registry->isLiveTemporalPlot(data))
            owners.append("live");
        return owners.join(',');
    }
    DocumentModel* a = nullptr;
    DocumentModel* b = nullptr;
    RoiModel* ra = nullptr;
};

TEST_F(FunctionPlotsTest, EachPlotGoesWhereItsDocumentsSay)
{
    struct SCase {
        const char* expression;
        const char* owner;
        size_t documents;
        bool allFiles;
    };
    const SCase cases[] = {
        {"doc[a].roi[R1].mean", "a", 1, true},
        {"doc[b].roi[R1].max - doc[b].roi[R1].min", "b", 1, true},
        {"doc[a].roi[R1].mean + doc[b].roi[R1].mean", "", 2, true},
        {"2 * 21", "live", 0, false},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.expression);
        MeasurementFunctionModel* func = create(QString("F%1").arg(++n), c.expression);
        ASSERT_TRUE(func->valid());
        const TemporalPlotDataPtr data = func->CreateTemporalPlotData(kAlignAbsoluteTime);
        ASSERT_TRUE(data->func);
        EXPECT_FALSE(data->roi);
        EXPECT_EQ(data->stat, kTemporalMean);
        EXPECT_EQ(data->func->align, kAlignAbsoluteTime);
        EXPECT_EQ(data->func->function, func);
        EXPECT_TRUE(data->func->enabled);
        EXPECT_EQ(data->func->documents.size(), c.documents);
        EXPECT_EQ(data->func->allFiles, c.allFiles);
        EXPECT_EQ(owner(data), c.owner);

        // A build of a plot kept here changes nothing; removal leaves it nowhere.
        registry->BuildTemporalPlot(data);
        registry->RemoveTemporalPlotData(data);
        EXPECT_EQ(owner(data), "");
    }
}

TEST_F(FunctionPlotsTest, AConstantIsKeptButNeverSampled)
{
    MeasurementFunctionModel* func = create("K", "7");
    const TemporalPlotDataPtr data = func->CreateTemporalPlotData(kAlignFrame);
    QSignalSpy updated(registry.get(), &MeasurementFunctionsModel::temporalPlotUpdated);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(func->evaluate());
    EXPECT_TRUE(registry->isLiveTemporalPlot(data));
    EXPECT_TRUE(data->values.isEmpty());
    EXPECT_EQ(updated.count(), 0);
}

TEST_F(FunctionPlotsTest, TheDiamondIsCopiedInOrderAndEvaluatesThroughItsIndices)
{
    // Two symbols on one ROI give the context one ROI record.
    create("D", "doc[a].roi[R1].mean + doc[a].roi[R1].max");
    create("B", "meas[D] + 1");
    create("C", "meas[D] * 2");
    MeasurementFunctionModel* top = create("A", "meas[B] + meas[C]");
    const TemporalPlotDataPtr data = top->CreateTemporalPlotData(kAlignFrame);
    MeasFuncWorkerData& worker = *data->func;
    ASSERT_EQ(worker.functions.size(), 4u);
    QStringList order;
    for (const zvk::SFunction& f : worker.functions)
        order.append(f.name);
    EXPECT_EQ(order, (QStringList{"D", "B", "C", "A"}));
    auto indexOf = [&](size_t record, const QString& name) {
        for (const zvk::SSymbol& s : worker.functions[record].symbols) {
            if (s.type == zvk::SSymbol::Function && s.name == name)
                return s.funcIndex;
        }
        return uint64_t(999);
    };
    EXPECT_EQ(indexOf(1, "D"), 0u);
    EXPECT_EQ(indexOf(2, "D"), 0u);
    EXPECT_EQ(indexOf(3, "B"), 1u);
    EXPECT_EQ(indexOf(3, "C"), 2u);
    // The registry's own records keep their unset indices: the copies wrote privately.
    for (const zvk::SSymbol& s : top->record().symbols)
        EXPECT_EQ(s.funcIndex, std::numeric_limits<uint64_t>::max());
    ASSERT_EQ(worker.documents.size(), 1u);
    zvk::SMeasFuncDocumentContextInfo& entry = worker.documents.front();
    EXPECT_EQ(entry.document, a);
    EXPECT_EQ(entry.worker, a->worker());
    ASSERT_EQ(entry.rois.size(), 1u);
    EXPECT_EQ(entry.rois.front(), ra->ref());

    // The worker evaluates the copies on its own thread, from the ROI record it measures.
    QFuture<double> value = a->worker()->run([&entry] {
        entry.rois.front()->stats.mean = 2.0;
        entry.rois.front()->stats.maxValue = 3.0;
        entry.rois.front()->stats.numPixels = 1;  // measured over a valid pixel
        entry.context.UpdateInfo(0, zvk::EUnit(0), zvk::ETempType(0));
        entry.context.GetValuesForDocument(entry.document);
        return entry.context.EvalAll() ? PlottedValue(entry.context.value()) : -1.0;
    });
    value.waitForFinished();
    // D = 5, B = 6, C = 10, A = 16.
    EXPECT_EQ(value.result(), 16.0);
}

// Frame by frame on the worker: a frame whose ROI has no valid pixel (or no field of view
// for an area), or whose result is not finite, gives the plotted function and the functions
// it reads no value, a gap, rather than an earlier frame's; the next good frame has one.
TEST_F(FunctionPlotsTest, AFrameWithoutAValueIsAGapNotAnEarlierFramesValue)
{
    create("D", "doc[a].roi[R1].mean");
    MeasurementFunctionModel* top = create("A", "meas[D] * 2");
    MeasurementFunctionModel* area = create("S", "doc[a].roi[R1].area");
    MeasurementFunctionModel* ratio = create("Q", "doc[a].roi[R1].mean / doc[a].roi[R1].min");
    const TemporalPlotDataPtr plots[] = {top->CreateTemporalPlotData(kAlignFrame),
        area->CreateTemporalPlotData(kAlignFrame), ratio->CreateTemporalPlotData(kAlignFrame)};
    struct SFrame {
        double mean;
        double min;
        uint32_t pixels;
        bool fov;
    };
    const SFrame frames[] = {{2.0, 1.0, 4, true}, {3.0, 0.0, 0, false}, {5.0, 0.0, 4, false}, {7.0, 2.0, 4, true}};
    QList<double> seen[3];
    for (const SFrame& frame : frames) {
        for (int p = 0; p < 3; ++p) {
            zvk::SMeasFuncDocumentContextInfo& entry = plots[p]->func->documents.front();
            QFuture<double> value = a->worker()->run([&entry, frame] {
                zvk::reduce::CStats& stats = entry.rois.front()->stats;
                stats.mean = frame.mean;
                stats.minValue = frame.min;
                stats.numPixels = frame.pixels;
                stats.areaValid = frame.fov;
                stats.area = frame.fov ? 12.5 : 0.0;
                entry.context.UpdateInfo(0, zvk::EUnit(0), zvk::ETempType(0));
                entry.context.GetValuesForDocument(entry.document);
                const bool all = entry.context.EvalAll();
                const double plotted = PlottedValue(entry.context.value());
                return all == !std::isnan(plotted) ? plotted : -1.0;
            });
            value.waitForFinished();
            seen[p].append(value.result());
        }
    }
    const auto gapsAt = [](const QList<double>& values) {
        QList<int> gaps;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (std::isnan(values[i]))
                gaps.append(int(i));
        }
        return gaps;
    };
    EXPECT_EQ(gapsAt(seen[0]), (QList<int>{1}));
    EXPECT_EQ(seen[0][0], 4.0);
    EXPECT_EQ(seen[0][2], 10.0);
    EXPECT_EQ(seen[0][3], 14.0);
    EXPECT_EQ(gapsAt(seen[1]), (QList<int>{1, 2}));
    EXPECT_EQ(seen[1][3], 12.5);
    // 5 / 0 is an infinity: no value either.
    EXPECT_EQ(gapsAt(seen[2]), (QList<int>{1, 2}));
    EXPECT_EQ(seen[2][3], 3.5);
}

TEST_F(FunctionPlotsTest, AChangedFunctionMovesItsPlotAndAnInvalidOneLeavesIt)
{
    MeasurementFunctionModel* func = create("F", "doc[a].roi[R1].mean");
    const TemporalPlotDataPtr data = func->CreateTemporalPlotData(kAlignFrame);
    ASSERT_EQ(owner(data), "a");

    func->setExpression("doc[b].roi[R1].mean");
    const QSharedPointer<MeasFuncWorkerData> first = data->func;
    registry->UpdateTemporalPlotData(data, func, kAlignRelativeTime);
    EXPECT_NE(data->func, first);
    EXPECT_EQ(data->func->align, kAlignRelativeTime);
    EXPECT_EQ(owner(data), "b");

    func->setExpression("doc[a].roi[R1].mean - doc[b].roi[R1].mean");
    registry->UpdateTemporalPlotData(data, func, kAlignFrame);
    EXPECT_EQ(owner(data), "");

    func->setExpression("1 + 1");
    registry->UpdateTemporalPlotData(data, func, kAlignFrame);
    EXPECT_EQ(owner(data), "live");

    func->setExpression("doc[a].roi[R1].mean");
    registry->UpdateTemporalPlotData(data, func, kAlignFrame);
    EXPECT_EQ(owner(data), "a");

    func->setExpression("doc[a].roi[Nowhere].mean");
    ASSERT_FALSE(func->valid());
    const QSharedPointer<MeasFuncWorkerData> kept = data->func;
    registry->UpdateTemporalPlotData(data, func, kAlignAbsoluteTime);
    EXPECT_EQ(data->func, kept);
    EXPECT_EQ(owner(data), "a");

    registry->RemoveTemporalPlotData(data);
    EXPECT_EQ(owner(data), "");
}

}  // namespace
