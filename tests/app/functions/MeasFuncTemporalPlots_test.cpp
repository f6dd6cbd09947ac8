// Function plots as the registry places them: on the one document's worker, with nobody
// between builds over several recordings, or kept here (a constant); their worker data
// copied in evaluation order with function indices and ROI records, moved when the
// function changes and taken back when the plot goes.
#include "RegistryFixture.h"

#include "document/DocumentModelWorker.h"
#include "zvk/reduce/Roi.h"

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
