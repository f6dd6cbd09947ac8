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
#include "HarnessTexts.h"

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
#include <QDir>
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
// A lower bound that leaves the rectangle over the background pixels only while the warm
// object crosses it (frames 56 to 67).
constexpr int kPartialMin = 7300;

// A number typed into the segmentation popup's field and confirmed with Return.
bool typeBound(QQuickWindow* window, const QString& field, int value)
{
    const bool typed = typeInto(window, field, QString::number(value));
    QTest::keyClick(window, Qt::Key_Return);
    return typed;
}

// Segmentation switched on with the range from `low` typed, through the popup under the colour bar.
void segmentThroughPopup(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document,
    int low = kSegmentMin)
{
    check(clickItem(window, findNamed(moduleView, "segmentationButton")), "\"Segmentation\" is clicked");
    check(waitOpen(window, QStringLiteral("segmentationPopup")), "the segmentation popup opens");
    check(clickWhenShown(window, windowRoot(window), "segmentationSwitch"), "\"Enable Segmentation\" is clicked");
    SegmentationModel* segmentation = document->segmentation();
    check(waitUntil([&] { return segmentation->enabled(); }, 5000), "segmentation is on");
    check(typeBound(window, "segmentationMaxField", kSegmentMax), "the maximum is typed");
    check(typeBound(window, "segmentationMinField", low), "the minimum is typed");
    check(waitUntil([&] {
        return segmentation->minValue() == low && segmentation->maxValue() == kSegmentMax;
    }, 5000), QString("the range is %1 to %2 (%3 to %4)").arg(low).arg(kSegmentMax)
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

// The ROI's mean plotted over every frame from the view's plot actions and placed below the
// view, built: its module's view, or null. `module` and `curve` are set on the way.
QQuickItem* plotRoiMean(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, RoiModel* roi,
    int roiIndex, TemporalPlotModule*& module, TemporalPlotItemModel*& curve)
{
    check(clickItem(window, findNamed(moduleView, "plotModulesButton")), "\"Plot-based Modules\" is clicked");
    check(clickWhenShown(window, window->contentItem(), "temporalPlotAction"), "\"Temporal Plot Module\" is clicked");
    check(clickWhenShown(window, window->contentItem(), QStringLiteral("roiChoice%1").arg(roiIndex)),
        "the rectangle is chosen for the plot");
    check(clickWhenShown(window, window->contentItem(), "statistic2"), "its Mean is chosen");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal plot is offered");
    module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, module, "Split And Place On Bottom", false);
    check(module && view, "the temporal plot is shown");
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    curve = plots ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    check(curve && curve->roi() == roi, "the plot follows the rectangle");
    const bool built = waitUntil([&] { return curve && !curve->building() && curve->valueList().size() == 100; }, 60000);
    check(built, QString("the curve is built over 100 frames (%1)").arg(curve ? curve->valueList().size() : -1));
    return module ? view : nullptr;
}

// The ROI's mean plotted over every frame, its curve only gaps; its CSV exported.
// The graph's scene rectangle and the curve's colour for the picture check.
QQuickItem* checkTemporalPlot(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, RoiModel* roi,
    int roiIndex, const QString& csv, QColor& colour, TemporalPlotModule*& shown)
{
    TemporalPlotModule* module = nullptr;
    TemporalPlotItemModel* curve = nullptr;
    QQuickItem* view = plotRoiMean(window, backend, moduleView, roi, roiIndex, module, curve);
    shown = module;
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

// The functions module placed on the right from the imagery view's table actions: its view.
QQuickItem* placeFunctionsModule(QQuickWindow* window, Backend* backend, QQuickItem* moduleView,
    MeasurementFunctionsModule*& module)
{
    check(clickTableAction(window, moduleView, "measurementFunctionsModuleAction"),
        "\"Measurement Functions Module\" is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    module = qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, module, "Split And Place On Right");
    check(module && view, "the functions module is shown");
    return module ? view : nullptr;
}

// A function of the ROI (`formula` with %1 for the ROI's symbol) added through the module's
// dialog, opened with `button`: the function listed in row `row`, or null.
MeasurementFunctionModel* addThroughDialog(QQuickWindow* window, Backend* backend, QQuickItem* view,
    MeasurementFunctionsModule* module, const QString& button, const QString& name, const QString& formula,
    DocumentModel* document, RoiModel* roi, int row)
{
    check(clickItem(window, visibleItem(view, button)), "\"" + button + "\" opens the function dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* editor = findNamed(content, "formulaEditor");
    check(typeInto(window, "nameField", name) && editor, "the name is typed and the formula box shown");
    if (!editor)
        return nullptr;
    const QString symbol = QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), roi->name());
    editor->setProperty("text", module->chipifyFunction(formula.arg(symbol)));
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    settle(300);
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    auto* listed = qobject_cast<FunctionViewModel*>(backend->ostrixModel()->functionViewListModel()->at(row));
    MeasurementFunctionModel* function = listed ? listed->func() : nullptr;
    check(function && function->name() == name, "the function is listed: " + name);
    return function;
}

// A function reading the ROI's mean, added through the functions module's dialog while the
// ROI still has its pixels (a formula without a value cannot be validated). The module's view.
QQuickItem* addFunction(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, DocumentModel* document,
    RoiModel* roi, MeasurementFunctionModel*& function)
{
    MeasurementFunctionsModule* module = nullptr;
    QQuickItem* view = placeFunctionsModule(window, backend, moduleView, module);
    function = view ? addThroughDialog(window, backend, view, module, "addFirstFunctionButton", "Background", "%1",
                          document, roi, 0)
                    : nullptr;
    if (!function)
        return nullptr;
    const QString text = functionValueText(view);
    check(text != "N/A" && !text.startsWith('(') && function->property("hasValue").toBool(),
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

// The shown items named `name` below `view`, top to bottom (one per row of a list).
QList<QQuickItem*> shownRows(QQuickItem* view, const QString& name)
{
    QList<QQuickItem*> rows;
    findItem(view, [&](QQuickItem* item) {
        if (item->isVisible() && item->objectName() == name)
            rows.append(item);
        return false;
    });
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).y() < sceneRect(b).y(); });
    return rows;
}

// The temporal plot of the function in row `row` of the functions module, from the row's
// "Create Temporal Plot" and placed with the rightmost (or leftmost) button of the tool tip
// `place`, built over the 100 frames.
TemporalPlotModule* plotFunction(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, int row,
    const QString& place, bool rightmost, QQuickItem*& plotView, TemporalPlotItemModel*& curve)
{
    const QList<QQuickItem*> buttons = shownRows(functionsView, "createPlotButton");
    check(buttons.size() > row && clickItem(window, buttons.value(row)), "\"Create Temporal Plot\" is pressed");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal plot is offered");
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    plotView = placeOffered(window, backend, module, place, rightmost);
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    curve = plots && plots->items()->size() > 0 ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    check(plotView && curve && curve->func(), "the function's temporal plot is shown");
    const bool built = waitUntil([&] { return curve && !curve->building() && curve->valueList().size() == 100; }, 60000);
    check(built, QString("the curve is built over 100 frames (%1)").arg(curve ? curve->valueList().size() : -1));
    return module;
}

// How many of the curve's samples are gaps.
qsizetype gapsOf(const TemporalPlotItemModel* curve)
{
    const QList<float> values = curve ? curve->valueList() : QList<float>();
    return std::count_if(values.cbegin(), values.cend(), [](float v) { return std::isnan(v); });
}

// The sample paused at frame 0 with a rectangle dragged over the background and measured:
// the rectangle, or null, the program then told to quit. `document`, `moduleView` and
// `painted` are set on the way.
RoiModel* measuredRectangle(QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView,
    RoiImageView*& painted)
{
    painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return nullptr;
    RoiModel* roi = drawRoiWithMouse(window, painted, document, "polygonFamilyButton", QPoint(20, 20), QPoint(120, 100));
    check(roi && roi->type() == RoiModel::RECT, "a rectangle is drawn over the background");
    if (!roi) {
        QCoreApplication::quit();
        return nullptr;
    }
    check(waitUntil([&] { return roi->hasStats() && roi->numPixels() > 0; }, 10000),
        QString("before the segmentation the rectangle measures %1 pixels").arg(roi->numPixels()));
    return roi;
}

// The extent of the ROI's corners; QRectF's union would pass over the empty rectangles of
// single points.
QRectF cornersExtent(const RoiModel* roi)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const QPointF& c : roi->points()) {
        x0 = std::min(x0, c.x());
        y0 = std::min(y0, c.y());
        x1 = std::max(x1, c.x());
        y1 = std::max(y1, c.y());
    }
    return x0 <= x1 ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

// Python reads the CSV of the rectangle's mean, or of a function of it, against astropy's
// mean over its pixels in [kPartialMin, kSegmentMax], empty where there is none.
void checkPartialCsv(const QString& script, const QString& recording, const RoiModel* roi, const QString& csv)
{
    const QRectF box = cornersExtent(roi);
    checkWithPython(QFileInfo(script).dir().filePath("check_function_gaps.py"),
        {recording, QString::number(kPartialMin), QString::number(kSegmentMax), QString::number(box.left(), 'g', 17),
            QString::number(box.top(), 'g', 17), QString::number(box.right(), 'g', 17),
            QString::number(box.bottom(), 'g', 17), csv});
}

// Build's message and the plot's "All items have been hidden", both shown: neither lies across
// the other, and both lie inside the plot area.
void checkMessagesApart(QQuickWindow* window, QQuickItem* plotView, Module* plot, const QString& folder)
{
    QQuickItem* message = shownMessageText(plotView, plot, "Not built: ");
    QQuickItem* hidden = visibleItem(plotView, "allHiddenText");
    window->grabWindow().save(folder + "/functiongaps_messages.png");
    const QRectF area = plotAreaOf(plotView), said = sceneRect(message), state = sceneRect(hidden);
    check(message && hidden && !said.intersects(state),
        QString("Build's message (%1) and \"All items have been hidden\" (%2) lie apart")
            .arg(rectText(said), rectText(state)));
    check(message && hidden && area.contains(said) && area.contains(state),
        QString("both lie inside the plot area (%1)").arg(rectText(area)));
}

}  // namespace

void driveEmptyRoi(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = nullptr;
    RoiModel* roi = measuredRectangle(window, backend, document, moduleView, painted);
    if (!roi)
        return;
    MeasurementFunctionModel* function = nullptr;
    QQuickItem* functionsView = addFunction(window, backend, moduleView, document, roi, function);

    segmentThroughPopup(window, moduleView, document);
    const int roiIndex = int(document->rois()->rois()->indexOf(roi));
    RoiModel* image = document->rois()->roiAt(0);
    check(waitUntil([&] { return roi->numPixels() == 0 && image->numPixels() > 0; }, 10000),
        QString("the rectangle keeps no pixel, the image %1").arg(image->numPixels()));
    const QRectF box = cornersExtent(roi);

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

// Mode "functiongaps": the sample recording paused at frame 0, a rectangle drawn over the
// background and two functions added through the functions module's dialog: "Background",
// its mean, and "Ratio", its mean / 0, which shows "N/A" (a division by 0 has no value). The
// segmentation popup then leaves the rectangle pixels only while the warm object crosses it
// (frames 56 to 67). Background's "Create Temporal Plot" places its plot, built over the 100
// frames, with a gap on every frame without a pixel; its CSV, exported through the file
// dialog, is read by Python against astropy's mean over the pixels in the range, empty on
// the other frames. Ratio's plot has only gaps, yet draws its axes. The Configure popup of
// Background's plot, opened and closed with its wrench, leaves the next click on another
// frame's button (Edit in the functions module) to that button. The rectangle's own mean,
// from the plot actions, is added to Background's plot; then the rectangle is deleted with the
// Delete key: its curve goes, Background's curve loses its samples, the plot says all its items
// are hidden, and Build, which cannot rebuild Background's curve, says why, below that text,
// both inside the plot area.
void driveFunctionGaps(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = nullptr;
    RoiModel* roi = measuredRectangle(window, backend, document, moduleView, painted);
    if (!roi)
        return;
    MeasurementFunctionsModule* functions = nullptr;
    QQuickItem* functionsView = placeFunctionsModule(window, backend, moduleView, functions);
    MeasurementFunctionModel* background = functionsView
        ? addThroughDialog(window, backend, functionsView, functions, "addFirstFunctionButton", "Background", "%1",
              document, roi, 0)
        : nullptr;
    MeasurementFunctionModel* ratio = functionsView
        ? addThroughDialog(window, backend, functionsView, functions, "addButton", "Ratio", "%1 / 0", document, roi, 1)
        : nullptr;
    if (!background || !ratio) {
        QCoreApplication::quit();
        return;
    }
    settle(1000);
    const QList<QQuickItem*> values = shownRows(functionsView, "functionValue");
    const QString ratioText = values.size() == 2 ? values[1]->property("text").toString() : QStringLiteral("(no row)");
    check(ratioText == "N/A" && !ratio->hasValue(), "a division by 0 shows N/A: \"" + ratioText + "\"");

    segmentThroughPopup(window, moduleView, document, kPartialMin);
    check(waitUntil([&] { return roi->numPixels() == 0; }, 10000), "at frame 0 the rectangle keeps no pixel");

    QQuickItem* plotView = nullptr;
    TemporalPlotItemModel* curve = nullptr;
    TemporalPlotModule* plot =
        plotFunction(window, backend, functionsView, 0, "Split And Place On Bottom", true, plotView, curve);
    const qsizetype gaps = gapsOf(curve);
    check(gaps > 0 && gaps < 100, QString("Background's curve has gaps where the rectangle has no pixel (%1)").arg(gaps));
    const QString csv = folder + "/functiongaps.csv";
    QFile::remove(csv);
    check(plotView && exportThroughDialog(window, plotView, "exportCsv", csv), "the CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the plot saves its CSV file");
    check(messageShownAndGone(plot, "CSV file saved.\r\n" + csv), "the plot reports the saved CSV file");
    checkPartialCsv(script, recording, roi, csv);

    QQuickItem* ratioView = nullptr;
    TemporalPlotItemModel* ratioCurve = nullptr;
    plotFunction(window, backend, functionsView, 1, "Split And Place On Bottom", false, ratioView, ratioCurve);
    check(gapsOf(ratioCurve) == 100, QString("Ratio's curve is only gaps (%1)").arg(gapsOf(ratioCurve)));
    settle(500);
    auto* ratioGraph = ratioView ? qobject_cast<GraphView*>(findNamed(ratioView, "graph")) : nullptr;
    const SGraphPaint paint = ratioGraph ? recordGraphPaint(ratioGraph) : SGraphPaint();
    check(!paint.texts.isEmpty() && paint.curvePoints.isEmpty(),
        QString("Ratio's graph draws its axes (%1 texts) and no point (%2)").arg(paint.texts.size())
            .arg(paint.curvePoints.size()));
    window->grabWindow().save(folder + "/functiongaps.png");

    // The wrench opens and closes Configure; the next click on another frame is that frame's.
    QQuickItem* wrench = plotView ? visibleItem(plotView, "configure") : nullptr;
    QObject* configure = plotView ? plotView->findChild<QObject*>("configPopup") : nullptr;
    check(clickItem(window, wrench) && waitUntil([&] { return isOpen(configure); }, 5000), "the wrench opens Configure");
    settle(300);
    check(clickItem(window, wrench) && waitUntil([&] { return isGone(configure); }, 5000), "the wrench closes Configure");
    auto* dialog = functionsView->property("functionDialog").value<QObject*>();
    check(clickItem(window, shownRows(functionsView, "editFunctionButton").value(0))
            && waitUntil([&] { return dialog && dialog->property("opened").toBool(); }, 3000),
        "the first click on Edit, right after Configure closed, opens the function dialog");
    if (dialog && dialog->property("opened").toBool()) {
        QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
        check(clickItem(window, findNamed(footer, "cancelFunctionButton"))
                && waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000),
            "Cancel closes the dialog");
    }

    // The rectangle's own curve beside Background's, so that the deletion leaves nothing to draw.
    TemporalPlotModel* plots = plot ? plot->temporalPlotModel() : nullptr;
    check(offerTemporalPlot(window, backend, moduleView,
              QStringLiteral("roiChoice%1").arg(document->rois()->rois()->indexOf(roi)))
            && addOfferedTo(window, backend, plot)
            && waitUntil([&] { return plots->items()->size() == 2 && allCurrent(plots); }, 60000),
        "the rectangle's mean is added to Background's plot and built");

    // The rectangle deleted as a user does: a click on it, then Delete.
    RoiListModel* rois = document->rois();
    const int before = rois->count();
    const SImageViewGeometry& shown = painted->drawState().geometry;
    QTest::mouseClick(window, Qt::LeftButton, {}, painted->mapToScene(shown.RealToVisible(QPoint(70, 60))).toPoint());
    check(waitUntil([&] { return roi->isSelected(); }, 5000), "a click selects the rectangle");
    QTest::keyClick(window, Qt::Key_Delete);
    check(waitUntil([&] { return rois->count() == before - 1; }, 5000), "Delete removes the rectangle");
    check(waitUntil([&] { return curve && curve->valueList().isEmpty(); }, 5000),
        QString("Background's curve loses the samples of the deleted rectangle (%1 left)")
            .arg(curve ? curve->valueList().size() : -1));
    check(waitUntil([&] { return visibleItem(plotView, "allHiddenText") != nullptr; }, 5000),
        "the plot, left no curve to draw, says all its items are hidden");
    check(clickItem(window, visibleItem(plotView, "build")), "Build is pressed");
    checkMessagesApart(window, plotView, plot, folder);
    check(messageShownAndGone(plot, "Not built: "), "Build says why Background's curve is not built");
    QCoreApplication::quit();
}

// Mode "segmentstale": the sample recording paused at frame 0, a rectangle drawn over the
// background and its mean plotted and built over the 100 frames. Segmentation switched on
// through its popup, with a range that leaves the rectangle pixels only on frames 56 to 67,
// marks the plot stale (Build blinks and reads "(Need Rebuild)") while the curve keeps its
// samples; Build then gives the new values, whose CSV, exported through the file dialog,
// Python reads against astropy's mean over the pixels in the range. Segmentation switched off
// marks it stale again, and Build gives back the first curve.
void driveSegmentStale(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = nullptr;
    RoiModel* roi = measuredRectangle(window, backend, document, moduleView, painted);
    if (!roi)
        return;
    const int roiIndex = int(document->rois()->rois()->indexOf(roi));
    TemporalPlotModule* plot = nullptr;
    TemporalPlotItemModel* curve = nullptr;
    QQuickItem* plotView = plotRoiMean(window, backend, moduleView, roi, roiIndex, plot, curve);
    TemporalPlotModel* plots = plot ? plot->temporalPlotModel() : nullptr;
    if (!plotView || !curve || !plots) {
        QCoreApplication::quit();
        return;
    }
    const QList<float> unsegmented = curve->valueList();
    check(!plots->dirty() && gapsOf(curve) == 0, "the built curve is current and has a value on every frame");
    QQuickItem* build = visibleItem(plotView, "build");
    const auto asksForRebuild = [&] {
        return plots->dirty() && build && build->property("toolTipText").toString().endsWith("(Need Rebuild)");
    };
    const auto rebuild = [&](const QString& when) {
        check(clickItem(window, build), "Build is pressed " + when);
        check(waitUntil([&] { return !curve->building() && !plots->dirty() && curve->valueList().size() == 100; },
                  60000),
            QString("Build brings the curve up to date %1 (%2 samples)").arg(when).arg(curve->valueList().size()));
    };

    segmentThroughPopup(window, moduleView, document, kPartialMin);
    check(waitUntil(asksForRebuild, 10000),
        "segmentation switched on marks the plot stale: Build reads \"" +
            (build ? build->property("toolTipText").toString() : QStringLiteral("(no button)")) + "\"");
    check(curve->valueList() == unsegmented, "the curve keeps its samples until it is built again");
    rebuild("after segmentation was switched on");
    const qsizetype gaps = gapsOf(curve);
    check(gaps > 0 && gaps < 100, QString("the rebuilt curve has gaps where the rectangle has no pixel (%1)").arg(gaps));
    const QString csv = folder + "/segmentstale.csv";
    QFile::remove(csv);
    check(exportThroughDialog(window, plotView, "exportCsv", csv), "the CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the plot saves its CSV file");
    check(messageShownAndGone(plot, "CSV file saved.\r\n" + csv), "the plot reports the saved CSV file");
    checkPartialCsv(script, recording, roi, csv);

    // Switched off through the same popup.
    SegmentationModel* segmentation = document->segmentation();
    check(clickItem(window, findNamed(moduleView, "segmentationButton")), "\"Segmentation\" is clicked again");
    check(waitOpen(window, QStringLiteral("segmentationPopup")), "the segmentation popup opens again");
    check(clickWhenShown(window, windowRoot(window), "segmentationSwitch"), "\"Enable Segmentation\" is clicked off");
    check(waitUntil([&] { return !segmentation->enabled(); }, 5000), "segmentation is off");
    closeLeftovers(window);
    check(waitUntil(asksForRebuild, 10000), "segmentation switched off marks the plot stale again");
    rebuild("after segmentation was switched off");
    check(curve->valueList() == unsegmented, "the curve built without segmentation is the first one again");
    window->grabWindow().save(folder + "/segmentstale.png");
    QCoreApplication::quit();
}

}  // namespace harness
