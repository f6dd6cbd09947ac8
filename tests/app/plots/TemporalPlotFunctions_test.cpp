// Function curves of the temporal plot over real documents: built at once over one
// recording or across two, rebuilt by buildAll even when clean, re-aligned when added again,
// taken from their worker when the function goes, silenced when it stops compiling, and
// written to the CSV file in the "Function" group. A recording that closes under a curve
// leaves it stale and removable by every path, and ends a build across recordings.

#include "document/DocumentHost.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/engine/MeasFuncWorkerData.h"
#include "plots/PlotDocuments.h"
#include "plots/TemporalPlotModel.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// Lists the documents by module name and passes the workers' function results on to the
// registry, as the document registry does.
class CForwardingHost : public DocumentHost {
public:
    // Not owned. The fixture adds a document once it is named and takes it out before closing it,
    // so a lookup by name does not find one that is going away. The last entry counts as the
    // active document.
    QList<DocumentModel*> documents;
    // Set by the fixture before it opens a document; the forwarding methods below use it without a
    // null check.
    MeasurementFunctionsModel* registry = nullptr;

    PaletteListModel* palettes() const override { return nullptr; }
    MeasurementFunctionsModel* measurementFunctions() const override { return registry; }
    // The first document of that name wins; null if none has it.
    DocumentModel* documentFromModuleName(const QString& name) const override
    {
        for (DocumentModel* document : documents) {
            if (document->moduleName() == name)
                return document;
        }
        return nullptr;
    }
    DocumentModel* activeDocument() const override { return documents.isEmpty() ? nullptr : documents.back(); }
    void documentRecordedFile(const QString&) override {}
    void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint) override {}
    void functionTemporalPlotUpdated(TemporalPlotDataPtr data) override { emit registry->temporalPlotUpdated(data); }
    void functionTemporalPlotDirty(TemporalPlotDataPtr data) override { emit registry->temporalPlotDirty(data); }
    void functionTemporalPlotBuilt(TemporalPlotDataPtr data, bool success) override
    {
        emit registry->temporalPlotBuilt(data, success);
    }
};

// Two recordings with the module names a and b, each with an ROI R1, joined by a host through
// which formulas such as doc[a].roi[R1].mean find them.
class TemporalPlotFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is built with the host's address, so the way back can be set only now, and
        // it must be set before a document can report through the host.
        host.registry = registry.get();
        a = Open("/fake/functions/a.rec", "a");
        b = Open("/fake/functions/b.rec", "b");
    }
    // Curves go first, then the documents with their workers. The registry comes last of these,
    // because the workers' results are passed on to it through the host for as long as a document
    // lives.
    void TearDown() override
    {
        model.reset();
        a.reset();
        b.reset();
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeCatalogue().clear();
    }
    std::unique_ptr<DocumentModel> Open(const char* path, const QString& moduleName)
    {
        AddFakeRecording(path, 3);
        auto document = std::make_unique<DocumentModel>(nullptr, &host);
        document->filePlayer()->open(QString::fromLatin1(path));
        EXPECT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
        // Opening names the module after the file; formulas here use short names.
        document->setModuleName(moduleName);
        document->filePlayer()->jumpTo(0);
        EXPECT_TRUE(Settle(*document));
        RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
        roi->setName("R1");
        roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
        EXPECT_TRUE(Settle(*document));
        // The document has its final name and its ROI and is listed before the registry hears of
        // it, so formulas can be resolved at that moment. This is also how a function broken by a
        // closed recording becomes valid again when another one takes the same name.
        host.documents.append(document.get());
        registry->documentAdded(document.get());
        return document;
    }
    // The function has to be valid at once, so the recordings and ROIs it names must already
    // exist.
    MeasurementFunctionModel* Function(const QString& name, const QString& expression)
    {
        MeasurementFunctionModel* func =
            registry->createFunction(name, QColor(Qt::red), expression, zvk::StandardUnit::Error);
        EXPECT_TRUE(func && func->valid()) << expression.toStdString();
        return func;
    }
    static bool Built(TemporalPlotItemModel* item)
    {
        return WaitUntil([item] { return !item->building(); });
    }
    // As the document registry closes a document: unlisted, `closed`, then deleted with its
    // worker. `whileClosing` runs between the signal and the deletion.
    void Close(std::unique_ptr<DocumentModel>& document, const std::function<void()>& whileClosing = {})
    {
        // Unlisted before the signal, so whatever reacts to it no longer finds the document by
        // name.
        host.documents.removeAll(document.get());
        emit document->closed(document.get());
        if (whileClosing)
            whileClosing();
        document.reset();
    }
    // A built curve of a function over `a`, whose recording then closes.
    TemporalPlotItemModel* PlottedThenClosed(MeasurementFunctionModel*& func)
    {
        // The function is handed back through the parameter, and `a` is empty afterwards.
        func = Function("F", "doc[a].roi[R1].mean");
        TemporalPlotItemModel* item = model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_FRAME);
        EXPECT_TRUE(item && Built(item));
        EXPECT_FALSE(item->dirty());
        Close(a);
        return item;
    }
    static void WaitForWorker(DocumentModel& document)
    {
        // An empty job ends only after the jobs queued before it, so waiting for it waits for
        // them; settling then delivers their results to this thread.
        document.worker()->run([] {}).waitForFinished();
        EXPECT_TRUE(Settle(document));
    }
    // A curve of a function over both recordings, building, with `held`'s worker stopped
    // until `gate` is released and the other's past its preparation.
    TemporalPlotItemModel* BuildingAcrossWhileHeld(DocumentModel& held, DocumentModel& other, QSemaphore& gate)
    {
        MeasurementFunctionModel* func = Function("G", "doc[a].roi[R1].mean - doc[b].roi[R1].mean");
        (void)held.worker()->run([&gate] { gate.acquire(); });
        TemporalPlotItemModel* item = model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_FRAME);
        EXPECT_TRUE(item && item->building());
        // Returns once the free worker has done the part of the build already queued for it.
        other.worker()->run([] {}).waitForFinished();
        return item;
    }
    // `remove` takes the plot's last curve: the list ends empty, announced once.
    void ExpectAllRemovedBy(const std::function<void()>& remove)
    {
        QSignalSpy allRemoved(model.get(), &TemporalPlotModel::allPlotsRemoved);
        remove();
        EXPECT_EQ(model->items()->size(), 0);
        EXPECT_EQ(allRemoved.count(), 1);
    }

    // Declared first and so destroyed last, because the registry and both documents hold its
    // address.
    CForwardingHost host;
    std::unique_ptr<MeasurementFunctionsModel> registry = std::make_unique<MeasurementFunctionsModel>(&host, nullptr);
    std::unique_ptr<DocumentModel> a, b;
    std::unique_ptr<TemporalPlotModel> model = std::make_unique<TemporalPlotModel>();
};

TEST_F(TemporalPlotFunctionsTest, AFunctionOfOneRecordingIsBuiltAtOnceAndAddingItAgainReAligns)
{
    MeasurementFunctionModel* func = Function("F", "doc[a].roi[R1].mean * 2");
    TemporalPlotItemModel* item = model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_FRAME);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->func(), func);
    // A function's curve has no document or worker of its own. Its recordings are known only
    // through the function, which is how the first active document below is still found.
    EXPECT_EQ(item->document(), nullptr);
    EXPECT_EQ(item->worker(), nullptr);
    EXPECT_TRUE(item->isFile());
    EXPECT_EQ(item->unit(), func->unit());
    EXPECT_EQ(model->leftUnit(), func->unit());
    EXPECT_EQ(model->firstActiveDocument(), a.get());
    // Nothing asked for a build: adding the curve starts it. It still counts as building because
    // no events have been processed since.
    EXPECT_TRUE(item->building());
    ASSERT_TRUE(Built(item));
    EXPECT_FALSE(item->dirty());
    EXPECT_EQ(item->frameNumberList(), (QList<uint64_t>{0, 1, 2}));
    EXPECT_EQ(item->timeList(), (QList<uint64_t>{0, uint64_t(kFakePeriodTicks), uint64_t(2 * kFakePeriodTicks)}));

    // Added again: the same curve, now stale under the new alignment.
    EXPECT_EQ(model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_REL_TIME), item);
    EXPECT_EQ(model->items()->size(), 1);
    EXPECT_EQ(item->align(), TemporalPlotItemModel::ALIGN_REL_TIME);
    // Adding it again only marks it; the samples stay those of the old alignment until the next
    // build.
    EXPECT_TRUE(item->dirty());
}

TEST_F(TemporalPlotFunctionsTest, BuildAllBuildsCleanAndStaleFunctionCurvesAlike)
{
    TemporalPlotItemModel* one =
        model->addPlotForFunction(Function("F", "doc[a].roi[R1].mean"), TemporalPlotItemModel::ALIGN_FRAME);
    TemporalPlotItemModel* across = model->addPlotForFunction(
        Function("G", "doc[a].roi[R1].mean - doc[b].roi[R1].mean"), TemporalPlotItemModel::ALIGN_FRAME);
    ASSERT_TRUE(Built(one));
    ASSERT_TRUE(Built(across));
    EXPECT_EQ(across->frameNumberList().size(), 3);
    EXPECT_FALSE(one->dirty());
    // Makes one of the two curves stale, so that buildAll() meets one of each kind.
    across->setAlign(TemporalPlotItemModel::ALIGN_ABS_TIME);
    ASSERT_TRUE(across->dirty());
    // Holding both pointers keeps the old worker data alive, so new data cannot get the same
    // address and make the comparisons below misleading.
    const QSharedPointer<MeasFuncWorkerData> clean = one->ref()->func;
    const QSharedPointer<MeasFuncWorkerData> stale = across->ref()->func;

    model->buildAll();
    EXPECT_TRUE(one->building()) << "a clean curve is built too";
    EXPECT_TRUE(across->building());
    EXPECT_EQ(one->ref()->func, clean) << "only a stale curve takes new worker data";
    EXPECT_NE(across->ref()->func, stale);
    // The replaced data carries the alignment set above.
    EXPECT_EQ(across->ref()->func->align, kAlignAbsoluteTime);
    ASSERT_TRUE(Built(one));
    ASSERT_TRUE(Built(across));
    EXPECT_EQ(one->valueList().size(), 3);
    EXPECT_EQ(across->valueList().size(), 3);
    EXPECT_FALSE(one->dirty());
    EXPECT_FALSE(across->dirty());
}

TEST_F(TemporalPlotFunctionsTest, ARemovedFunctionTakesItsCurveAndRecordAwayAndAnInvalidOneStopsIt)
{
    MeasurementFunctionModel* gone = Function("F", "doc[a].roi[R1].mean");
    MeasurementFunctionModel* broken = Function("G", "doc[b].roi[R1].max");
    TemporalPlotItemModel* first = model->addPlotForFunction(gone, TemporalPlotItemModel::ALIGN_FRAME);
    TemporalPlotItemModel* second = model->addPlotForFunction(broken, TemporalPlotItemModel::ALIGN_FRAME);
    ASSERT_TRUE(Built(first));
    ASSERT_TRUE(Built(second));
    // Kept here so that the worker can still be asked about the record after its curve has gone.
    const TemporalPlotDataPtr record = first->ref();
    // The list of records belongs to the worker, so the question is run there and its answer
    // awaited.
    auto held = [](DocumentModel& doc, const TemporalPlotDataPtr& data) {
        QFuture<bool> f = doc.worker()->HoldsTemporalPlotData(data);
        f.waitForFinished();
        return f.result();
    };
    ASSERT_TRUE(held(*a, record));

    broken->invalidate();
    {
        // The flag is shared with the workers and is read under the record's mutex.
        QMutexLocker lock(&second->ref()->mutex);
        EXPECT_FALSE(second->ref()->func->enabled) << "no worker evaluates it any more";
    }
    QSignalSpy allRemoved(model.get(), &TemporalPlotModel::allPlotsRemoved);
    registry->removeFunction(gone);
    EXPECT_EQ(model->items()->size(), 1);
    EXPECT_FALSE(held(*a, record)) << "the worker stops growing a record nobody shows";
    // One curve is left, so the plot does not report itself empty; it does so when the last one is
    // removed below.
    EXPECT_EQ(allRemoved.count(), 0);
    model->removePlot(second);
    EXPECT_EQ(allRemoved.count(), 1);
}

TEST_F(TemporalPlotFunctionsTest, AnInvalidatedFunctionsCurveLosesItsSamplesAndItsBuildSaysWhy)
{
    MeasurementFunctionModel* func = Function("F", "doc[a].roi[R1].mean");
    TemporalPlotItemModel* item = model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_FRAME);
    ASSERT_TRUE(Built(item));
    ASSERT_FALSE(item->valueList().isEmpty());
    QSignalSpy notBuilt(model.get(), &TemporalPlotModel::notBuilt);
    func->invalidate();
    EXPECT_TRUE(item->valueList().isEmpty()) << "no curve of what the function no longer reads";
    EXPECT_TRUE(item->dirty());
    // Two ways to ask for the build, each giving one message. Invalidating the function gave none,
    // or the count below would be three.
    model->buildAll();
    item->build();
    EXPECT_FALSE(item->building());
    ASSERT_EQ(notBuilt.count(), 2) << "each build says why it built nothing";
    EXPECT_TRUE(notBuilt.at(0).at(0).toString().startsWith("Not built: \"F\" is not valid."))
        << notBuilt.at(0).at(0).toString().toStdString();
}

// Build All names every curve it cannot build in one sentence, whose verb agrees with them.
TEST_F(TemporalPlotFunctionsTest, BuildAllSaysWhichCurvesAreNotBuiltInOneAgreeingSentence)
{
    // Four functions with the same formula, differing only in name, so the sentence can be checked
    // for one, two and four names.
    const QStringList names{"F1", "F2", "F3", "F4"};
    QList<MeasurementFunctionModel*> functions;
    for (const QString& name : names) {
        functions.append(Function(name, "doc[a].roi[R1].mean"));
        ASSERT_TRUE(Built(model->addPlotForFunction(functions.back(), TemporalPlotItemModel::ALIGN_FRAME)));
    }
    const QString rest = " not valid. A ROI, recording or function that it reads has been removed or renamed; edit "
                         "the function or restore what it reads, then build again.";
    const struct {
        qsizetype invalid;
        QString message;
    } cases[] = {
        {1, "Not built: \"F1\" is" + rest},
        {2, "Not built: \"F1\", \"F2\" are" + rest},
        {4, "Not built: \"F1\", \"F2\", \"F3\", \"F4\" are" + rest},
    };
    for (const auto& c : cases) {
        // Invalid functions stay invalid from case to case, so the counts in the table must not go
        // down. The second case adds only F2 to F1.
        for (qsizetype i = 0; i < c.invalid; ++i)
            functions[i]->invalidate();
        // A new spy for each case, so the message is always the first one it caught.
        QSignalSpy notBuilt(model.get(), &TemporalPlotModel::notBuilt);
        model->buildAll();
        // Curves of functions that are still valid are built as usual; they have to finish before
        // the next case invalidates more of them.
        for (TemporalPlotItemModel* item : model->plots())
            ASSERT_TRUE(Built(item));
        ASSERT_EQ(notBuilt.count(), 1) << c.invalid << " invalid";
        EXPECT_EQ(notBuilt.at(0).at(0).toString().toStdString(), c.message.toStdString());
    }
}

TEST_F(TemporalPlotFunctionsTest, AClosedRecordingLeavesItsCurveStaleAndRemovable)
{
    MeasurementFunctionModel* func = nullptr;
    TemporalPlotItemModel* item = PlottedThenClosed(func);
    EXPECT_FALSE(func->valid());
    ASSERT_EQ(model->items()->size(), 1) << "the curve stays, marked stale";
    EXPECT_TRUE(item->dirty());
    EXPECT_FALSE(item->building());
    // The only recording the curve read is closed, so there is none left to name.
    EXPECT_EQ(model->firstActiveDocument(), nullptr);
    // Building the one curve and building all must both refuse it, without leaving it marked as
    // building.
    item->build();
    model->buildAll();
    EXPECT_FALSE(item->building()) << "an invalid function is not built";
    ExpectAllRemovedBy([&] { model->removePlot(item); });
}

TEST_F(TemporalPlotFunctionsTest, ThePlotClosedAfterTheRecordingLetsGoOfTheRecord)
{
    MeasurementFunctionModel* func = nullptr;
    // Only a weak pointer is kept, since a strong one held here would itself keep the record alive
    // and the check could not succeed.
    const QWeakPointer<TemporalPlotData> record = PlottedThenClosed(func)->ref().toWeakRef();
    model.reset();
    // An object deleted with deleteLater() may still hold the record until these events are run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(record.isNull()) << "nobody holds the curve's record any more";
}

TEST_F(TemporalPlotFunctionsTest, DeletingTheFunctionAfterItsRecordingClosedTakesTheCurve)
{
    MeasurementFunctionModel* func = nullptr;
    PlottedThenClosed(func);
    // The curve of a function that is already invalid is still tied to it, so removing the
    // function empties the plot.
    ExpectAllRemovedBy([&] { registry->removeFunction(func); });
}

TEST_F(TemporalPlotFunctionsTest, AFunctionValidAgainOnAReopenedRecordingIsRebuiltOverIt)
{
    MeasurementFunctionModel* func = nullptr;
    TemporalPlotItemModel* item = PlottedThenClosed(func);
    // Another file under the old module name: the formula refers to the name, so the function is
    // valid again.
    a = Open("/fake/functions/a2.rec", "a");
    ASSERT_TRUE(func->valid());
    EXPECT_EQ(model->firstActiveDocument(), nullptr) << "the curve still reads the closed recording";
    EXPECT_TRUE(item->dirty());
    // The build gives the curve data over the new recording; until then it still reads the closed
    // one, although its function is valid.
    item->build();
    ASSERT_TRUE(Built(item));
    EXPECT_FALSE(item->dirty());
    EXPECT_EQ(item->valueList().size(), 3);
    EXPECT_EQ(model->firstActiveDocument(), a.get());
}

// The other recording's worker has prepared when the closing one goes: it must not post
// the first step to a worker that is gone.
TEST_F(TemporalPlotFunctionsTest, ABuildAcrossRecordingsEndsWhenOneClosesAfterItsPreparation)
{
    QSemaphore gate;
    // The worker of `b` is held while that of `a` has prepared, so `a` can close with the build
    // half done.
    TemporalPlotItemModel* item = BuildingAcrossWhileHeld(*b, *a, gate);
    ASSERT_NE(item, nullptr);
    Close(a);
    // Released only after `a` is deleted, so that the worker of `b` carries on when the other one
    // no longer exists.
    gate.release();
    // Lets the held worker run its part of the build and delivers what it reports, so the state
    // below is final.
    WaitForWorker(*b);
    EXPECT_FALSE(item->building());
    EXPECT_TRUE(item->dirty()) << "marked to be rebuilt";
    ExpectAllRemovedBy([&] { model->removePlot(item); });
}

// The other recording's worker has done its part and waits for the closing one's, which
// never comes: the build must end all the same.
TEST_F(TemporalPlotFunctionsTest, ABuildAcrossRecordingsEndsWhenOneClosesBeforeItsPart)
{
    QSemaphore gate;
    // The roles are swapped: `a` is held before its part and `b` has finished its own.
    TemporalPlotItemModel* item = BuildingAcrossWhileHeld(*a, *b, gate);
    ASSERT_NE(item, nullptr);
    // Released after the closed signal but before the deletion. Earlier, the worker of `a` could
    // still do its part; later, the deletion would wait for a worker stopped at the gate.
    Close(a, [&gate] { gate.release(); });
    WaitForWorker(*b);
    // Waits instead of checking at once, because the end of the build may reach this thread only
    // with later events.
    EXPECT_TRUE(Built(item)) << "the build hangs in building";
    EXPECT_TRUE(item->dirty()) << "marked to be rebuilt";
    ExpectAllRemovedBy([&] { model->removePlot(item); });
}

TEST_F(TemporalPlotFunctionsTest, FunctionCurvesAreWrittenInTheFunctionGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MeasurementFunctionModel* func = Function("F", "doc[a].roi[R1].mean");
    TemporalPlotItemModel* item = model->addPlotForFunction(func, TemporalPlotItemModel::ALIGN_FRAME);
    ASSERT_TRUE(Built(item));
    const QString path = dir.filePath("functions");
    ASSERT_TRUE(model->save(path));
    QFile file(path + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each line, so the header below ends
    // in one. The header and three frames give at least four entries.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    // "Function" stands where a file's name would be, and no statistic follows the unit.
    EXPECT_EQ(lines[0].toStdString(), "frame,abstime,reltime,Function:F [" + func->unitString().toStdString() + "]\r");
    // Only the frame and the times are compared, since the value depends on what the worker
    // computed from the recording.
    EXPECT_TRUE(lines[1].startsWith("0,2024-01-01 00:00:00.000000,0.000000,"));
}

}  // namespace
}  // namespace zvk::test
