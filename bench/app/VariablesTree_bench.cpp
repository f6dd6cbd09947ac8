// The function dialog's variables tree rebuilt over 10 documents of 50 ROIs each (the
// registry's whole list of nameable things, rebuilt on every change), on the GUI thread,
// with the deletion of the tree it replaces.
// Beside it, in the same run: creating and deleting later as many plain QObjects as the
// tree has nodes, the allocation the rebuild cannot avoid. There is no memcpy or
// OpenCV counterpart to a tree of objects; the target is the time itself (under 50 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <memory>
#include <vector>

#include "BenchGui.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasFuncVariablesTreeModel.h"

namespace {

constexpr int kDocuments = 10;
constexpr int kRois = 50;

struct SScene {
    SScene()
    {
        const RoiModel::ETYPE types[] = {RoiModel::RECT, RoiModel::CURSOR, RoiModel::LINE, RoiModel::ELLIPSE,
            RoiModel::ISOTHERM};
        for (int d = 0; d < kDocuments; ++d) {
            DocumentModel* document = registry->createDocument();
            document->setModuleName(QStringLiteral("IR_%1").arg(d));
            for (int r = 0; r < kRois; ++r)
                document->rois()->createRoi(types[r % 5])->setName(QStringLiteral("R%1").arg(r));
        }
        for (int f = 0; f < 20; ++f)
            registry->measurementFunctions()->createFunction(QStringLiteral("F%1").arg(f), Qt::red,
                QStringLiteral("doc[IR_0].objPar.emiss * %1").arg(f), zvk::StandardUnit::Error);
    }
    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
};

void BM_VariablesTreeRebuild(benchmark::State& state)
{
    SScene scene;
    MeasFuncVariablesTreeModel tree;
    tree.setMeasurementFunctions(scene.registry->measurementFunctions());
    // The rebuild and the deletion of the tree it replaces, which the next pass of the
    // event loop does.
    for (auto _ : state) {
        tree.update();
        benchmark::DoNotOptimize(tree.nodes()->size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["nodes"] = tree.nodes()->size();
    state.SetLabel("10 documents x 50 ROIs, 20 functions");
}
BENCHMARK(BM_VariablesTreeRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SameNumberOfQObjects(benchmark::State& state)
{
    SScene scene;
    MeasFuncVariablesTreeModel tree;
    tree.setMeasurementFunctions(scene.registry->measurementFunctions());
    const int count = tree.nodes()->size();
    for (auto _ : state) {
        std::vector<QObject*> objects(count);
        for (QObject*& object : objects)
            object = new QObject;
        for (QObject* object : objects)
            object->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_SameNumberOfQObjects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunGuiBenchmarks(argc, argv); }
