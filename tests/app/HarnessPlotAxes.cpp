// Mode "plotaxes": the temporal plot's axes through the window. A rectangle's mean over the
// calibrated sample and a function of its pixel count times 1e20 (unit None, about 1e24, one
// value over every frame) moved alone to the right axis with its row's axis button: the window
// grab shows both curves in the plot frame and labels beside both of its sides, with the "Frame"
// title under it. Saved through "Save Workspace As...", left for a new workspace and opened
// again through "Open Workspace...", with this thread held while the worker builds each curve,
// so that the built samples come all at once, as to a busy program: the reopened plot follows
// with a window of some width, and its grab shows its curves again.

#include "HarnessDialogs.h"
#include "HarnessKeys.h"
#include "HarnessPlotUnits.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/ObjectListModel.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceProgressModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace harness {

namespace {

constexpr int kWait = 60000;

QList<TemporalPlotItemModel*> curvesOf(TemporalPlotModel* plots)
{
    return plots ? plots->items()->toList<TemporalPlotItemModel>() : QList<TemporalPlotItemModel*>();
}

// Pixels of the grab inside `area` within a few levels of `colour` in every channel.
int pixelsNear(const QImage& shot, const QRectF& area, const QColor& colour, int tolerance = 24)
{
    int count = 0;
    const QRect r = area.toAlignedRect().intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance
                && std::abs(p.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// Pixels of the grab inside `area` as light as the graph's labels and titles (all above 200
// in every channel, over the module's dark background).
int lightPixels(const QImage& shot, const QRectF& area)
{
    return pixelsNear(shot, area, QColor(235, 235, 235), 35);
}

// The graph as the window grab shows it: the curve of `huge` (a single value on the right
// axis) along its row of the plot frame and the other curve, of the same colour, off that
// row; labels left and right of the frame and the x title under it.
void checkGraphDrawn(QQuickWindow* window, GraphView* graph, const QColor& colour, double huge, const QString& when,
    const QString& file)
{
    const QImage shot = window->grabWindow();
    shot.save(file);
    const qreal ratio = window->devicePixelRatio();
    const QRectF item = sceneRect(graph);
    const QRectF frame = graph->plotRect().translated(item.topLeft());
    const auto inGrab = [ratio](const QRectF& r) {
        return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
    };
    check(frame.width() > 100 && frame.height() > 50, when + ": the plot frame is laid out (" + rectText(frame) + ")");
    const double span = graph->yRightViewMax() - graph->yRightViewMin();
    const double row = span > 0 ? frame.bottom() - (huge - graph->yRightViewMin()) / span * frame.height() : frame.center().y();
    const QRectF along(frame.left() + 1, row - 4, frame.width() - 2, 8);
    const int onRow = pixelsNear(shot, inGrab(along.intersected(frame)), colour);
    const int all = pixelsNear(shot, inGrab(frame.adjusted(1, 1, -1, -1)), colour);
    check(onRow >= 20 && all - onRow >= 20,
        QString("%1: the curve of %2 is drawn along its row %3 of the plot frame (%4 pixels), the other curve off it (%5)")
            .arg(when).arg(huge, 0, 'g', 3).arg(row).arg(onRow).arg(all - onRow));
    const QRectF left(item.left(), frame.top(), frame.left() - item.left(), frame.height());
    const QRectF right(frame.right() + 1, frame.top(), item.right() - frame.right() - 1, frame.height());
    const QRectF below(frame.left(), frame.bottom() + 1, frame.width(), item.bottom() - frame.bottom() - 1);
    const int leftLight = lightPixels(shot, inGrab(left)), rightLight = lightPixels(shot, inGrab(right));
    const int belowLight = lightPixels(shot, inGrab(below));
    check(leftLight >= 30 && rightLight >= 30 && belowLight >= 30,
        QString("%1: the axes are labelled left (%2 light pixels), right (%3) and below (%4) the frame")
            .arg(when).arg(leftLight).arg(rightLight).arg(belowLight));
}

// The curve's record built by its worker to its last sample: this thread held, from now on,
// until then, as a busy program is, so that the samples wait to be taken all at once.
void holdWhileBuilding(TemporalPlotItemModel* curve, uint frames)
{
    const TemporalPlotDataPtr record = curve ? curve->ref() : TemporalPlotDataPtr();
    if (!record)
        return;
    const auto state = [&](bool& building, qsizetype& samples) {
        QMutexLocker lock(&record->mutex);
        building = record->building;
        samples = record->values.size();
    };
    bool building = false;
    qsizetype samples = 0;
    // The worker takes the build up only after this thread asked for it.
    QDeadlineTimer started(10000);
    do {
        state(building, samples);
        if (building || samples >= qsizetype(frames))
            break;
        QThread::usleep(500);
    } while (!started.hasExpired());
    QDeadlineTimer done(kWait);
    while (building && !done.hasExpired()) {
        QThread::usleep(500);
        state(building, samples);
    }
}

// Every temporal plot the opening workspace makes: the builds it starts at once and each it
// starts later are held until done.
void holdBuildsOfTheOpening(Backend* backend, uint frames, QList<QMetaObject::Connection>& held)
{
    for (int t = 0; t < backend->numberOfTabsOpen(); ++t) {
        Tab* tab = backend->tabAt(t);
        for (int f = 0; tab && f < tab->frames()->size(); ++f) {
            Frame* frame = tab->frameAt(f);
            for (int m = 0; frame && m < frame->moduleCount(); ++m) {
                auto* plot = qobject_cast<TemporalPlotModule*>(frame->moduleAt(m));
                for (TemporalPlotItemModel* curve : curvesOf(plot ? plot->temporalPlotModel() : nullptr)) {
                    if (curve->building())
                        holdWhileBuilding(curve, frames);
                    // Asked for after this signal: held once the request is posted.
                    held << QObject::connect(curve, &TemporalPlotItemModel::buildingChanged, curve, [curve, frames] {
                        if (curve->building())
                            QTimer::singleShot(0, curve, [curve, frames] { holdWhileBuilding(curve, frames); });
                    });
                }
            }
        }
    }
}

TemporalPlotModule* reopenedPlot(Backend* backend)
{
    for (int t = 0; t < backend->numberOfTabsOpen(); ++t) {
        Tab* tab = backend->tabAt(t);
        for (int f = 0; tab && f < tab->frames()->size(); ++f) {
            Frame* frame = tab->frameAt(f);
            for (int m = 0; frame && m < frame->moduleCount(); ++m) {
                if (auto* plot = qobject_cast<TemporalPlotModule*>(frame->moduleAt(m)))
                    return plot;
            }
        }
    }
    return nullptr;
}

}  // namespace

void drivePlotAxes(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted) {
        QCoreApplication::quit();
        return;
    }
    RoiModel* roi = drawRoiWithMouse(window, painted, document, "polygonFamilyButton", QPoint(20, 20), QPoint(120, 100));
    check(roi && roi->type() == RoiModel::RECT, "a rectangle is drawn");
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    const uint frames = document->filePlayer()->numFrames();
    const int roiIndex = int(document->rois()->rois()->indexOf(roi));
    check(offerTemporalPlot(window, backend, moduleView, QStringLiteral("roiChoice%1").arg(roiIndex)),
        "a temporal plot of the rectangle's mean is offered");
    auto* plot = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, plot, "Split And Place On Bottom", false);
    TemporalPlotModel* plots = plot ? plot->temporalPlotModel() : nullptr;
    check(plots && waitUntil([&] { return allCurrent(plots); }, kWait), "the rectangle's mean is plotted");

    check(clickTableAction(window, moduleView, "measurementFunctionsModuleAction"),
        "\"Measurement Functions Module\" is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    QQuickItem* functionsView =
        placeOffered(window, backend, backend->newModuleWaitingToBeFramedByUser(), "Split And Place On Right");
    check(functionsView != nullptr, "the functions module is shown");
    if (!functionsView || !plots || !view) {
        QCoreApplication::quit();
        return;
    }
    const QString symbol = QStringLiteral("doc[%1].roi[%2].numpixels").arg(document->moduleName(), roi->name());
    addFunctionTo(window, backend, functionsView, "addFirstFunctionButton", "Huge", symbol + " * 1e20",
        zvk::StandardUnit::None, plot);
    check(waitUntil([&] { return plots->items()->size() == 2 && allCurrent(plots); }, kWait),
        "the function's curve is built beside the mean's");
    const QList<TemporalPlotItemModel*> curves = curvesOf(plots);
    TemporalPlotItemModel* huge = curves.value(1);
    const auto [lo, hi] = huge ? valueRange(huge) : std::pair<double, double>(0, 0);
    check(lo == hi && lo > 1e23 && lo < 1e25, QString("the function is one value about 1e24: %1 to %2")
                                                  .arg(lo, 0, 'g', 9).arg(hi, 0, 'g', 9));
    // Four quadrants at the smallest size, where Configure opens inside the plot's frame.
    takeSmallestSize(window);
    chooseLayout(window, Layout::TwoByTwoQuadrant);
    // The module's view as the new layout shows it.
    check(waitUntil([&] { return (view = plot->view()) && view->isVisible(); }, kWait), "the plot shows in its quadrant");
    settle(1500);
    flipAxisInPopup(window, view, "Huge");
    check(huge && waitUntil([&] { return huge->axis() == TemporalPlotItemModel::AXIS_RIGHT; }, 5000),
        "the function is alone on the right axis");
    auto* graph = qobject_cast<GraphView*>(findNamed(view, "graph"));
    // The document and its ROI go with the workspace left below.
    const QColor red = roi->color();
    check(huge && huge->func() && huge->func()->color() == red, "both curves are drawn in red");
    settle(1000);
    if (graph)
        checkGraphDrawn(window, graph, red, lo, "about 1e24 alone on the right", folder + "/plotaxes_right.png");

    const QString workspace = home + QStringLiteral("/plotaxes.qzrwsp");
    check(throughMenuDialog(window, QStringLiteral("saveWorkspaceAsEntry"), workspace)
            && waitUntil([&] { return QFileInfo::exists(workspace) && !backend->workspaceDirty(); }, kWait),
        "Save Workspace As writes " + workspace);
    check(clickPath(window, {QStringLiteral("mainMenuButton"), QStringLiteral("newWorkspaceEntry")})
            && waitUntil([&] { return backend->numberOfTabsOpen() == 0; }, kWait),
        "New Workspace leaves the window empty");
    QList<QMetaObject::Connection> held;
    WorkspaceProgressModel* progress = backend->workspace()->progressModel();
    held << QObject::connect(progress, &WorkspaceProgressModel::doneCreatingAnalysisModulesChanged, progress,
        [&, backend, frames] {
            if (progress->doneCreatingAnalysisModules())
                holdBuildsOfTheOpening(backend, frames, held);
        });
    check(throughMenuDialog(window, QStringLiteral("openWorkspaceEntry"), workspace), "the workspace is opened again");
    TemporalPlotModule* reopened = nullptr;
    check(waitUntil([&] { return (reopened = reopenedPlot(backend)) && progress->doneCreatingAnalysisModules(); }, kWait),
        "the reopened workspace holds its temporal plot");
    TemporalPlotModel* again = reopened ? reopened->temporalPlotModel() : nullptr;
    // The view's start adds a graph curve for each plot curve and builds them all again.
    GraphView* againGraph = nullptr;
    check(waitUntil([&] {
        againGraph = qobject_cast<GraphView*>(findItem(windowRoot(window), [](QQuickItem* item) {
            auto* graph = qobject_cast<GraphView*>(item);
            return graph && item->isVisible() && graph->property("items").value<ObjectListModel*>()->size() == 2;
        }));
        return againGraph != nullptr;
    }, kWait), "the reopened plot shows its graph with both curves");
    check(again && waitUntil([&] {
        const QList<TemporalPlotItemModel*> all = curvesOf(again);
        return all.size() == 2 && allCurrent(again)
            && std::all_of(all.cbegin(), all.cend(), [&](auto* c) { return c->valueList().size() == qsizetype(frames); });
    }, kWait), "its two curves are built over every frame");
    settle(1000);
    for (const QMetaObject::Connection& connection : std::as_const(held))
        QObject::disconnect(connection);
    check(again && again->follow() && again->frameCountViewSpan() > 0,
        QString("the reopened plot follows with a window of some width: %1 to %2, span %3")
            .arg(again ? again->xViewMin() : 0).arg(again ? again->xViewMax() : 0)
            .arg(again ? again->frameCountViewSpan() : 0));
    if (againGraph)
        checkGraphDrawn(window, againGraph, red, lo, "reopened", folder + "/plotaxes_reopened.png");
    QCoreApplication::quit();
}

}  // namespace harness
