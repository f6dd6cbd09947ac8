// Mode "emptyroi": the sample recording paused at frame 0, a rectangle drawn with the mouse
// over the background and a function reading its mean added through the functions module's
// dialog; then segmentation switched on through the "Segmentation" popup under the colour bar
// with its range typed into its fields, which leaves none of the rectangle's pixels (below the
// range in every frame). The ROI's statistics module shows "N/A" for the mean, deviation,
// sum, minimum and maximum (no positions) and 0 pixels; its temporal plot, built over the 100
// frames, has no sample but gaps; the plot's CSV, exported through its export button and the
// file dialog, leaves the curve's field empty on every line; and the function, which showed a
// number, has no value and shows "N/A". Python checks the pixels against astropy's reading of
// the recording, reads the CSV and finds no curve colour in the shown graph. Then the image's
// mean, from the plot actions, is added to the plot with its frame's "Add To" button: the
// rectangle's curve without a value leaves the y axis to the image's values, and labels it.

#include "HarnessDialogs.h"
#include "HarnessGraphPaint.h"
#include "HarnessKeys.h"
#include "HarnessPlotUnits.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "document/models/SegmentationModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/Utils.h"
#include "imageview/RoiImageView.h"
#include "layout/Module.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/GraphViewItem.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

// The segmented range, in the sample's counts: the warm object stays, the background at the
// top left (below 8100 counts in every frame) is segmented out.
constexpr int kSegmentMin = 9000;
constexpr int kSegmentMax = 14000;

// A number typed into the segmentation popup's field and confirmed with Return.
bool typeBound(QQuickWindow* window, const QString& field, int value)
{
    const bool typed = typeInto(window, field, QString::number(value));
    QTest::keyClick(window, Qt::Key_Return);
    return typed;
}

// Segmentation switched on with the range typed, through the popup under the colour bar.
void segmentThroughPopup(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document)
{
    check(clickItem(window, findNamed(moduleView, "segmentationButton")), "\"Segmentation\" is clicked");
    check(waitOpen(window, QStringLiteral("segmentationPopup")), "the segmentation popup opens");
    check(clickWhenShown(window, windowRoot(window), "segmentationSwitch"), "\"Enable Segmentation\" is clicked");
    SegmentationModel* segmentation = document->segmentation();
    check(waitUntil([&] { return segmentation->enabled(); }, 5000), "segmentation is on");
    check(typeBound(window, "segmentationMaxField", kSegmentMax), "the maximum is typed");
    check(typeBound(window, "segmentationMinField", kSegmentMin), "the minimum is typed");
    check(waitUntil([&] {
        return segmentation->minValue() == kSegmentMin && segmentation->maxValue() == kSegmentMax;
    }, 5000), QString("the range is %1 to %2 (%3 to %4)").arg(kSegmentMin).arg(kSegmentMax)
                  .arg(segmentation->minValue()).arg(segmentation->maxValue()));
    closeLeftovers(window);
}

// The statistics module of the ROI, its cells read as a user sees them.
void checkStatisticsModule(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, int roiIndex)
{
    check(clickTableAction(window, moduleView, "statisticsModuleAction"), "\"Statistics Module\" is clicked");
    check(clickWhenShown(window, window->contentItem(), QStringLiteral("roiChoice%1").arg(roiIndex)),
        "the rectangle is chosen");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a statistics module is offered");
    QQuickItem* view =
        placeOffered(window, backend, backend->newModuleWaitingToBeFramedByUser(), "Split And Place On Bottom");
    check(view != nullptr, "the statistics module is shown");
    const auto cellText = [&](const char* column) {
        QQuickItem* cell = findNamed(view, QStringLiteral("statsCell_") + column);
        return cell ? cell->property("text").toString() : QStringLiteral("(no cell)");
    };
    check(waitUntil([&] { return cellText("numPixels") == "0"; }, 10000),
        "the module counts 0 pixels: " + cellText("numPixels"));
    for (const char* column : {"mean", "stdDev", "sum", "min", "max"})
        check(cellText(column) == "N/A", QString("the module's %1 reads N/A: \"%2\"").arg(column, cellText(column)));
}

// The ROI's mean plotted over every frame, its curve only gaps; its CSV exported.
// The graph's scene rectangle and the curve's colour for the picture check.
QQuickItem* checkTemporalPlot(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, RoiModel* roi,
    int roiIndex, const QString& csv, QColor& colour, TemporalPlotModule*& shown)
{
    check(clickItem(window, findNamed(moduleView, "plotModulesButton")), "\"Plot-based Modules\" is clicked");
    check(clickWhenShown(window, window->contentItem(), "temporalPlotAction"), "\"Temporal Plot Module\" is clicked");
    check(clickWhenShown(window, window->contentItem(), QStringLiteral("roiChoice%1").arg(roiIndex)),
        "the rectangle is chosen for the plot");
    check(clickWhenShown(window, window->contentItem(), "statistic2"), "its Mean is chosen");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal plot is offered");
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, module, "Split And Place On Bottom", false);
    check(module && view, "the temporal plot is shown");
    shown = module;
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    auto* curve = plots ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    check(curve && curve->roi() == roi, "the plot follows the rectangle");
    const bool built = waitUntil([&] { return curve && !curve->building() && curve->valueList().size() == 100; }, 60000);
    check(built, QString("the curve is built over 100 frames (%1)").arg(curve ? curve->valueList().size() : -1));
    const QList<float> values = curve ? curve->valueList() : QList<float>();
    const auto samples = std::count_if(values.cbegin(), values.cend(), [](float v) { return !std::isnan(v); });
    check(!values.isEmpty() && samples == 0, QString("every frame is a gap (%1 samples)").arg(samples));
    QQuickItem* graph = view ? findNamed(view, "graph") : nullptr;
    auto* items = graph ? qobject_cast<ObjectListModel*>(graph->property("items").value<QObject*>()) : nullptr;
    auto* drawn = items && items->size() > 0 ? qobject_cast<GraphViewItem*>(items->at(0)) : nullptr;
    check(drawn && drawn->color().isValid(), "the graph draws the curve in its colour");
    colour = drawn ? drawn->color() : QColor();
    QFile::remove(csv);
    check(view && exportThroughDialog(window, view, "exportCsv", csv), "the CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the plot saves its CSV file");
    check(messageShownAndGone(module, "CSV file saved.\r\n" + csv), "the plot reports the saved CSV file");
    return graph;
}

// The text the functions module shows as the first function's value.
QString functionValueText(QQuickItem* view)
{
    QQuickItem* value = nullptr;
    const bool shown = waitUntil([&] { return (value = visibleItem(view, "functionValue")) != nullptr; }, 10000);
    settle(1000);
    return shown ? value->property("text").toString() : QStringLiteral("(no value)");
}

// A function reading the ROI's mean, added through the functions module's dialog while the
// ROI still has its pixels (a formula without a value cannot be validated). The module's view.
QQuickItem* addFunction(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, DocumentModel* document,
    RoiModel* roi, MeasurementFunctionModel*& function)
{
    function = nullptr;
    check(clickTableAction(window, moduleView, "measurementFunctionsModuleAction"),
        "\"Measurement Functions Module\" is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    auto* module = qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, module, "Split And Place On Right");
    check(module && view, "the functions module is shown");
    if (!module || !view)
        return nullptr;
    check(clickItem(window, visibleItem(view, "addFirstFunctionButton")), "\"Add a Function\" opens the dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* editor = findNamed(content, "formulaEditor");
    check(typeInto(window, "nameField", "Background") && editor, "the name is typed and the formula box shown");
    if (!editor)
        return nullptr;
    const QString symbol = QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), roi->name());
    editor->setProperty("text", module->chipifyFunction(symbol));
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    settle(300);
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    auto* row = qobject_cast<FunctionViewModel*>(backend->ostrixModel()->functionViewListModel()->at(0));
    function = row ? row->func() : nullptr;
    check(function && function->name() == "Background", "the function is listed");
    const QString text = functionValueText(view);
    check(text != "N/A" && !text.startsWith('(') && function && function->property("hasValue").toBool(),
        QString("the function over the measured ROI shows a value: \"%1\"").arg(text));
    return view;
}


// The temporal plot of the emptied rectangle with the image's mean added to it: the empty
// curve leaves the y axis to the image's values, which it labels.
void checkPlotAxes(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, DocumentModel* document,
    TemporalPlotModule* plot)
{
    QQuickItem* view = plot->view();
    TemporalPlotModel* plots = plot->temporalPlotModel();
    auto* graph = qobject_cast<GraphView*>(findNamed(view, "graph"));
    check(offerTemporalPlot(window, backend, moduleView, "allRoisIncludingImageButton"),
        "a plot of every ROI's mean, the image's too, is offered");
    check(addOfferedTo(window, backend, plot), "it is added to the rectangle's plot");
    TemporalPlotItemModel* image = nullptr;
    check(waitUntil([&] {
        for (int i = 0; plots && i < plots->items()->size(); ++i) {
            auto* curve = qobject_cast<TemporalPlotItemModel*>(plots->items()->at(i));
            if (curve->roi() == document->rois()->roiAt(0))
                image = curve;
        }
        return image && !image->building() && image->valueList().size() == 100;
    }, 60000), "the image's mean is built beside the rectangle's gaps");
    if (!graph || !image)
        return;
    const auto [lo, hi] = valueRange(image);
    // The margin the module leaves about the values is a few pixels' worth.
    const double slack = std::max(0.25 * (hi - lo), 0.05);
    // The bounds are the last paint's.
    const auto spans = [&] {
        return graph->yLeftViewMin() <= lo && graph->yLeftViewMin() > lo - slack && graph->yLeftViewMax() >= hi
            && graph->yLeftViewMax() < hi + slack;
    };
    check(waitUntil(spans, 10000),
        QString("the y axis (%1 to %2) spans the values there are (%3 to %4)")
            .arg(graph->yLeftViewMin()).arg(graph->yLeftViewMax()).arg(lo).arg(hi));
    const QStringList labels = leftLabels(graph);
    check(labels.size() >= 2, "the y axis is labelled: " + labels.join(' '));
}

}  // namespace

void driveEmptyRoi(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    RoiModel* roi = drawRoiWithMouse(window, painted, document, "polygonFamilyButton", QPoint(20, 20), QPoint(120, 100));
    check(roi && roi->type() == RoiModel::RECT, "a rectangle is drawn over the background");
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    check(waitUntil([&] { return roi->hasStats() && roi->numPixels() > 0; }, 10000),
        QString("before the segmentation the rectangle measures %1 pixels").arg(roi->numPixels()));
    MeasurementFunctionModel* function = nullptr;
    QQuickItem* functionsView = addFunction(window, backend, moduleView, document, roi, function);

    segmentThroughPopup(window, moduleView, document);
    const int roiIndex = int(document->rois()->rois()->indexOf(roi));
    RoiModel* image = document->rois()->roiAt(0);
    check(waitUntil([&] { return roi->numPixels() == 0 && image->numPixels() > 0; }, 10000),
        QString("the rectangle keeps no pixel, the image %1").arg(image->numPixels()));
    // The corners' extent; QRectF's union would pass over the empty rectangles of single points.
    const auto corners = roi->points();
    QRectF box;
    if (!corners.isEmpty()) {
        const auto [left, right] = std::minmax_element(corners.cbegin(), corners.cend(),
            [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        const auto [top, bottom] = std::minmax_element(corners.cbegin(), corners.cend(),
            [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        box = QRectF(QPointF(left->x(), top->y()), QPointF(right->x(), bottom->y()));
    }

    checkStatisticsModule(window, backend, moduleView, roiIndex);
    const QString csv = folder + "/emptyroi.csv";
    QColor colour;
    TemporalPlotModule* plotModule = nullptr;
    QQuickItem* graph = checkTemporalPlot(window, backend, moduleView, roi, roiIndex, csv, colour, plotModule);
    settle(1000);
    const QString picture = folder + "/emptyroi.png";
    window->grabWindow().save(picture);
    const QRect shownGraph = graph ? sceneRect(graph).toRect() : QRect();
    checkWithPython(script, {recording, QString::number(kSegmentMin), QString::number(kSegmentMax),
        QString::number(box.left(), 'g', 17), QString::number(box.top(), 'g', 17),
        QString::number(box.right(), 'g', 17), QString::number(box.bottom(), 'g', 17), csv, picture,
        QStringLiteral("%1,%2,%3,%4").arg(shownGraph.x()).arg(shownGraph.y()).arg(shownGraph.width())
            .arg(shownGraph.height()), colour.name()});
    const QString text = functionsView ? functionValueText(functionsView) : QStringLiteral("(no module)");
    check(text == "N/A" && function && !function->property("hasValue").toBool(),
        QString("the function over the emptied ROI has no value and shows N/A: \"%1\"").arg(text));
    if (plotModule && graph)
        checkPlotAxes(window, backend, moduleView, document, plotModule);
    QCoreApplication::quit();
}

}  // namespace harness
