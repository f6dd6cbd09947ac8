// Mode "textsviews": the calibrated sample at the window's smallest size, 1200 x 800, in a tab
// of four quadrants: the imagery view, the line profile of a short line, a temporal plot of a
// rectangle and the rectangle's statistics. Read by the items' bounds and by the plots' paints
// (HarnessGraphPaint.h): the spot meter's readout near the image's right edge lies whole
// inside the view, left of the colour bar; the first and last points and markers of the line
// profile and of the temporal plot in Fit and in Follow are drawn whole inside the plot frame,
// the highest with a gap under its top; in absolute time, in its half-height frame, the
// temporal plot's y-axis title keeps a readable size along the plot frame; the statistics'
// remove buttons keep a gap from the ROI names (textsviews_*.png).

#include "HarnessGraphPaint.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Layout.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

QString boxText(const QRectF& r)
{
    return QString("%1, %2 to %3, %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// The meter after the pointer came to `at` (view coordinates), once it reads that pixel.
QRectF meterAt(QQuickWindow* window, RoiImageView* painted, QQuickItem* meterText, QPointF at, QString& read)
{
    QTest::mouseMove(window, painted->mapToScene(at).toPoint());
    waitUntil([&] {
        const QPoint pixel = painted->property("cursorPos").toPoint();
        read = meterText->property("text").toString();
        return meterText->isVisible() && read.contains(QString("(%1, %2)").arg(pixel.x()).arg(pixel.y()));
    }, 10000);
    // The value of the new pixel comes from the document's worker.
    settle(500);
    read = meterText->property("text").toString().replace('\n', ' ');
    return sceneRect(meterText->parentItem());
}

// The readout, moved from a pixel of few digits to pixels of more near the image's right
// edge, stays whole inside the view, left of the colour bar.
void checkSpotMeter(QQuickWindow* window, RoiImageView* painted, QQuickItem* moduleView, const QString& folder)
{
    auto* meterText = moduleView->findChild<QQuickItem*>(QStringLiteral("spotMeterText"));
    QQuickItem* colourBar = findNamed(moduleView, "colourBarColumn");
    check(meterText && colourBar, "the imagery view has its spot meter and colour bar");
    if (!meterText || !colourBar)
        return;
    const QRectF area = sceneRect(meterText->parentItem()->parentItem());
    const QSize image = painted->property("realSize").toSize();
    const QPointF rowEnd = painted->RealToVisibleF(QPointF(image.width(), 224.5));
    QString read;
    const QRectF narrow = meterAt(window, painted, meterText, painted->RealToVisibleF(QPointF(5.5, 224.5)), read);
    // Just where the narrow readout still stood right of the pointer, and at the image's edge.
    const double edge = std::min(rowEnd.x(), painted->width()) - 2;
    for (const double x : {painted->width() - 16 - narrow.width() - 1, edge}) {
        const QRectF meter = meterAt(window, painted, meterText, QPointF(std::min(x, edge), rowEnd.y()), read);
        window->grabWindow().save(folder + "/textsviews_spot_meter.png");
        check(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(meter) && meter.right() <= sceneRect(colourBar).left() + 0.5,
            QString("the spot meter \"%1\" lies whole in the view left of the colour bar (%2 in %3, the bar at %4)")
                .arg(read, boxText(meter), boxText(area)).arg(sceneRect(colourBar).left()));
    }
    QTest::mouseMove(window, QPoint(window->width() / 2, 60));
    settle(300);
}

// Every marker the paint draws is whole inside the plot frame with a gap to each side, and
// the points of the line's ends inside it.
void checkMarkersWhole(GraphView* graph, const QString& what)
{
    const SGraphPaint paint = recordGraphPaint(graph);
    const QRectF frame = paint.plotRect;
    const QRectF inner = frame.adjusted(3, 3, -3, -3);
    QStringList cut;
    double leftmost = frame.right(), rightmost = frame.left(), highest = frame.bottom();
    for (const QRectF& marker : paint.markers) {
        if (!inner.contains(marker))
            cut << boxText(marker);
        leftmost = std::min(leftmost, marker.left());
        rightmost = std::max(rightmost, marker.right());
        highest = std::min(highest, marker.top());
    }
    check(paint.markers.size() >= 2, QString("%1 draws its markers (%2)").arg(what).arg(paint.markers.size()));
    check(cut.isEmpty(),
        QString("%1: the markers lie whole inside the plot frame %2, 3 pixels from its sides (leftmost at %3, "
                "rightmost to %4, highest at %5; cut: %6)")
            .arg(what, boxText(frame)).arg(leftmost).arg(rightmost).arg(highest).arg(cut.mid(0, 4).join("; ")));
}

GraphView* graphOf(QQuickItem* view)
{
    return view ? qobject_cast<GraphView*>(findNamed(view, "graph")) : nullptr;
}

void checkLineProfile(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& folder)
{
    RoiModel* line = document->rois()->createRoi(RoiModel::LINE);
    line->setPoints({QPointF(200, 224), QPointF(260, 224)});
    settle(300);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::LINE_PROFILE_PLOT, document, QString(), line, nullptr, false);
    QQuickItem* view = placeInQuadrant(window, backend, true, false);
    GraphView* graph = graphOf(view);
    check(graph && waitUntil([&] { return !graph->itemsPopulatedButNoneVisible() && graph->plotRect().width() > 0; }, 15000),
        "the line's profile is drawn in the top right quadrant");
    settle(800);
    window->grabWindow().save(folder + "/textsviews_line_profile.png");
    if (graph)
        checkMarkersWhole(graph, "the line profile");
}

void chooseViewMode(QQuickWindow* window, QQuickItem* plotView, int mode)
{
    check(clickItem(window, findNamed(plotView, "viewMode")), "the plot's View Mode is clicked");
    QQuickItem* choice = nullptr;
    waitUntil([&] { return (choice = visibleItem(windowRoot(window), QString("viewModeChoice%1").arg(mode))) != nullptr; },
        5000);
    settle(300);
    check(clickItem(window, choice), QString("view mode %1 is chosen").arg(mode));
    settle(800);
}

// In absolute time the y-axis title, in pieces of one or two lines, keeps a readable size
// and stands along the plot frame's height.
void checkAbsoluteTimeTitle(QQuickWindow* window, QQuickItem* plotView, TemporalPlotModel* plots, const QString& folder)
{
    GraphView* graph = graphOf(plotView);
    chooseAbsoluteTime(window, plotView, plots);
    settle(800);
    window->grabWindow().save(folder + "/textsviews_absolute_time.png");
    if (!graph)
        return;
    const SGraphPaint paint = recordGraphPaint(graph);
    const QRectF frame = paint.plotRect;
    QStringList pieces, faults;
    for (const SGraphPaint::SText& text : paint.texts) {
        if (!text.turned || text.box.right() >= frame.left())
            continue;
        pieces << text.text;
        if (text.pixelSize < 11)
            faults << QString("\"%1\" is set in %2 pixels").arg(text.text).arg(text.pixelSize);
        if (text.box.top() < frame.top() - 1.5 || text.box.bottom() > frame.bottom() + 1.5)
            faults << QString("\"%1\" runs from %2 to %3").arg(text.text).arg(text.box.top()).arg(text.box.bottom());
    }
    const QString title = graph->yAxisLeftTitle();
    QString joined = pieces.join(QString());
    joined.remove(' ');
    check(!pieces.isEmpty() && joined == QString(title).remove(' ') && faults.isEmpty(),
        QString("the y-axis title \"%1\" reads whole in a readable size along the plot frame from %2 to %3: %4 %5")
            .arg(title).arg(frame.top()).arg(frame.bottom()).arg(pieces.join(" | "), faults.join("; ")));
}

void checkTemporalPlot(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect,
    const QString& folder)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::TEMPORAL_PLOT, document, QString(), rect, nullptr, false);
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeInQuadrant(window, backend, false, true);
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    GraphView* graph = graphOf(view);
    check(view && plots && graph, "the temporal plot of the rectangle is shown in the bottom left quadrant");
    if (!view || !plots || !graph)
        return;
    plots->buildAll();
    check(waitUntil([&] { return !plots->building() && !plots->dirty(); }, 60000), "the plot is built");
    chooseViewMode(window, view, 1);
    check(graph->autoScale() && !plots->follow(), "the plot fits its curve");
    window->grabWindow().save(folder + "/textsviews_temporal_fit.png");
    checkMarkersWhole(graph, "the temporal plot in Fit");
    chooseViewMode(window, view, 0);
    check(plots->follow(), "the plot follows the current frame");
    window->grabWindow().save(folder + "/textsviews_temporal_follow.png");
    checkMarkersWhole(graph, "the temporal plot in Follow");
    checkAbsoluteTimeTitle(window, view, plots, folder);
}

// Each row's remove button keeps a gap from the ROI name beside it.
void checkStatistics(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect,
    const QString& folder)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), rect, nullptr, false);
    QQuickItem* view = placeInQuadrant(window, backend, true, true);
    QQuickItem* button = nullptr;
    check(view && waitUntil([&] { return (button = visibleItem(view, "removeRoiButton")) != nullptr; }, 10000),
        "the statistics module lists the rectangle");
    if (!button)
        return;
    settle(500);
    window->grabWindow().save(folder + "/textsviews_statistics.png");
    const QList<QQuickItem*> row = button->parentItem()->childItems();
    const qsizetype at = row.indexOf(button);
    QQuickItem* name = at + 1 < row.size() ? row.at(at + 1) : nullptr;
    check(name && name->property("text").toString().contains(rect->name()), "the button stands before the ROI's name");
    if (!name)
        return;
    const double textLeft = sceneRect(name).left() + name->property("leftPadding").toDouble();
    const double gap = textLeft - sceneRect(button).right();
    check(gap >= 4, QString("the remove button keeps a gap from the name \"%1\" (%2 pixels)").arg(rect->name()).arg(gap));
}

} // namespace

void driveTextsViews(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted) {
        QCoreApplication::quit();
        return;
    }
    takeSmallestSize(window);
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    settle(1500);
    checkSpotMeter(window, painted, moduleView, folder);
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    checkLineProfile(window, backend, document, folder);
    checkTemporalPlot(window, backend, document, rect, folder);
    checkStatistics(window, backend, document, rect, folder);
    window->grabWindow().save(folder + "/textsviews_quadrants.png");
    QCoreApplication::quit();
}

} // namespace harness
