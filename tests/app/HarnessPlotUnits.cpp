#include "HarnessPlotUnits.h"

#include "HarnessDialogs.h"
#include "HarnessGraphPaint.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/Utils.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace harness {

bool clickWhenShown(QQuickWindow* window, QQuickItem* root, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(root, name)) != nullptr; }, 5000);
    settle(300);
    return clickItem(window, item);
}

bool offerTemporalPlot(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& roiChoice,
    int statistic)
{
    QQuickItem* overlay = window->contentItem();
    check(clickItem(window, findNamed(moduleView, "plotModulesButton")), "\"Plot-based Modules\" is clicked");
    check(clickWhenShown(window, overlay, "temporalPlotAction"), "\"Temporal Plot Module\" is clicked");
    check(clickWhenShown(window, overlay, roiChoice), roiChoice + " is chosen");
    check(clickWhenShown(window, overlay, QStringLiteral("statistic%1").arg(statistic)),
        QString("the statistic %1 is chosen").arg(statistic));
    return waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000);
}

// The offered module placed with the rightmost (or leftmost) shown place button of that tool
// tip (every frame offers its own): its loaded view, or null.
QQuickItem* placeOffered(QQuickWindow* window, Backend* backend, Module* module, const QString& tip,
    bool rightmost)
{
    QQuickItem* place = nullptr;
    waitUntil([&] {
        findItem(window->contentItem(), [&](QQuickItem* item) {
            if (item->isVisible() && item->isEnabled() && item->property("toolTipText").toString() == tip
                && (!place || (sceneRect(item).x() > sceneRect(place).x()) == rightmost))
                place = item;
            return false;
        });
        return place != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, place), "the module is placed: " + tip);
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

// An entry of the imagery view's "Table-based Modules" popup clicked.
bool clickTableAction(QQuickWindow* window, QQuickItem* moduleView, const QString& action)
{
    if (!clickItem(window, findNamed(moduleView, "tableModulesButton")))
        return false;
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(window->contentItem(), action)) != nullptr; }, 5000);
    settle(300);
    return entry && clickItem(window, entry->property("button").value<QQuickItem*>());
}

// The module the back end offers added to `target` with its frame's "Add To" button.
bool addOfferedTo(QQuickWindow* window, Backend* backend, Module* target)
{
    if (!waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        return false;
    QQuickItem* add = nullptr;
    const QString text = QStringLiteral("Add To %1").arg(target->name());
    waitUntil([&] {
        add = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->objectName() == "addToModuleButton" && item->isVisible()
                && item->property("text").toString() == text;
        });
        return add != nullptr;
    }, 5000);
    settle(300);
    return clickItem(window, add) && waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
}

// The unit chosen in the imagery view's units popup, by the name the popup lists it under.
bool chooseUnit(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, DocumentModel::EUNIT unit)
{
    const qsizetype index = document->availableUnits().indexOf(unit);
    if (index < 0 || !clickItem(window, visibleItem(moduleView, "unitsButton")))
        return false;
    QQuickItem* box = nullptr;
    waitUntil([&] { return (box = visibleItem(windowRoot(window), "unitBox")) != nullptr; }, 5000);
    settle(300);
    // Two units may share a name (the factory's and the user's temperature): the entry is
    // taken by its place in the list.
    bool chosen = box && clickItem(window, box);
    QObject* list = chosen ? box->property("popup").value<QObject*>() : nullptr;
    QQuickItem* entry = nullptr;
    // The entries from the top: the popup lists every unit, so the one at `index`.
    chosen = list && waitUntil([&] {
        QList<QQuickItem*> entries;
        if (list->property("opened").toBool()) {
            findItem(list->property("contentItem").value<QQuickItem*>(), [&](QQuickItem* item) {
                if (item->isVisible() && item->inherits("QQuickItemDelegate"))
                    entries.append(item);
                return false;
            });
        }
        std::sort(entries.begin(), entries.end(),
            [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).y() < sceneRect(b).y(); });
        entry = index < entries.size() ? entries[index] : nullptr;
        return entry != nullptr && entries.size() == document->availableUnits().size();
    }, 5000);
    settle(300);
    chosen = chosen && clickItem(window, entry);
    check(chosen, QString("the units popup lists entry %1").arg(index));
    closeLeftovers(window);
    return chosen && waitUntil([&] { return document->unit() == unit; }, 5000);
}

// The smallest and largest value a curve has.
std::pair<double, double> valueRange(const TemporalPlotItemModel* curve)
{
    double lo = INFINITY, hi = -INFINITY;
    for (const float v : curve->valueList()) {
        if (std::isfinite(v)) {
            lo = std::min(lo, double(v));
            hi = std::max(hi, double(v));
        }
    }
    return {lo, hi};
}

// The left axis's tick labels as the graph paints them.
QStringList leftLabels(GraphView* graph)
{
    const SGraphPaint paint = recordGraphPaint(graph);
    QStringList labels;
    for (const SGraphPaint::SText& text : paint.texts) {
        if (!text.turned && text.box.right() <= paint.plotRect.left())
            labels.append(text.text);
    }
    labels.removeDuplicates();
    return labels;
}

// Every curve of the plot built and not stale.
bool allCurrent(TemporalPlotModel* plots)
{
    for (int i = 0; i < plots->items()->size(); ++i) {
        auto* curve = qobject_cast<TemporalPlotItemModel*>(plots->items()->at(i));
        if (curve->building() || curve->dirty())
            return false;
    }
    return true;
}

// The plot's curves built again with its Build button, which then reads without "(Need
// Rebuild)": every curve current.
bool rebuildWithButton(QQuickWindow* window, QQuickItem* view, TemporalPlotModel* plots)
{
    QQuickItem* build = visibleItem(view, "build");
    const QString tip = build ? build->property("toolTipText").toString() : QString();
    check(tip == "Build (Need Rebuild)", "the Build button asks for a rebuild: " + tip);
    if (!clickItem(window, build))
        return false;
    return waitUntil([&] { return allCurrent(plots); }, 60000) && build->property("toolTipText").toString() == "Build";
}

// A unit change through the units popup: the plot asks for a rebuild, and until then its
// curves keep the axis of the unit they were measured in; the rebuild brings the new unit's
// values and title.
void checkUnitChange(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, QQuickItem* view,
    TemporalPlotModel* plots, GraphView* graph, TemporalPlotItemModel* curve, DocumentModel::EUNIT unit,
    const QString& title, bool counts)
{
    const QString before = graph->yAxisLeftTitle();
    const auto [lo, hi] = valueRange(curve);
    const QString name = counts ? "counts" : "the temperature";
    check(chooseUnit(window, moduleView, document, unit),
        QString("Units -> %1 (%2 of %3)").arg(name).arg(int(unit)).arg(document->availableUnitShortStrings().join(", ")));
    check(waitUntil([&] { return plots->dirty() && curve->dirty(); }, 10000),
        "the unit change makes the plot and the ROI's curve stale");
    settle(300);
    const auto [staleLo, staleHi] = valueRange(curve);
    check(graph->yAxisLeftTitle() == before && staleLo == lo && staleHi == hi,
        QString("the stale curve keeps its axis \"%1\" until rebuilt: \"%2\"").arg(before, graph->yAxisLeftTitle()));
    check(rebuildWithButton(window, view, plots), "Build rebuilds the plot in " + name);
    const auto [newLo, newHi] = valueRange(curve);
    // The sample's counts lie in the thousands, its temperatures below a hundred degrees.
    const bool inUnit = counts ? newLo > 1000 : newHi < 200;
    check(graph->yAxisLeftTitle() == title && inUnit,
        QString("the rebuilt curve (%1 to %2) stands under \"%3\": \"%4\"")
            .arg(newLo).arg(newHi).arg(title, graph->yAxisLeftTitle()));
}

QRectF plotAreaOf(QQuickItem* view)
{
    QRectF area = sceneRect(view);
    if (QQuickItem* tools = view ? visibleItem(view, "tools") : nullptr)
        area.setRight(sceneRect(tools).left());
    return area;
}

QQuickItem* shownMessageText(QQuickItem* view, Module* module, const QString& start)
{
    QQuickItem* text = nullptr;
    waitUntil([&] {
        QQuickItem* overlay = view ? findNamed(view, "message") : nullptr;
        const QString message = module ? module->displayMessage() : QString();
        if (!overlay || overlay->opacity() < 1.0 || !message.startsWith(start))
            return false;
        text = findItem(view, [&](QQuickItem* item) {
            return item->inherits("QQuickText") && item->property("text").toString() == message;
        });
        return text != nullptr;
    }, 10000);
    return text;
}

void addKelvinFunctionTo(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, const QString& addButton,
    DocumentModel* document, RoiModel* roi, TemporalPlotModule* plot)
{
    const QString symbol = QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), roi->name());
    addFunctionTo(window, backend, functionsView, addButton, "InKelvin", symbol, zvk::StandardUnit::Kelvin, plot);
}

MeasurementFunctionModel* addFunctionInDialog(QQuickWindow* window, Backend* backend, QQuickItem* functionsView,
    const QString& addButton, const QString& name, const QString& formula, zvk::StandardUnit unit)
{
    auto* module = qobject_cast<MeasurementFunctionsModule*>(functionsView->property("moduleModel").value<QObject*>());
    check(clickItem(window, visibleItem(functionsView, addButton)), addButton + " opens the function dialog");
    auto* dialog = functionsView->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* editor = findNamed(content, "formulaEditor");
    check(typeInto(window, "nameField", name) && editor && module, "the name is typed");
    if (!editor || !module)
        return nullptr;
    editor->setProperty("text", module->chipifyFunction(formula));
    const bool automatic = unit == zvk::StandardUnit::Error;
    if (!automatic) {
        check(clickItem(window, findNamed(content, "automaticUnits")),
            "\"Determine Units Automatically\" is switched off");
        const QString unitName = Utils::instance()->standardUnitTranslatedNames().value(int(unit));
        check(chooseInCombo(window, findNamed(content, "unitList"), unitName), "the unit " + unitName + " is chosen");
    }
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    settle(300);
    check(clickItem(window, findNamed(dialog->property("footer").value<QQuickItem*>(), "confirmFunctionButton")),
        "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    ObjectListModel* rows = backend->ostrixModel()->functionViewListModel();
    auto* row = rows->size() > 0 ? qobject_cast<FunctionViewModel*>(rows->at(rows->size() - 1)) : nullptr;
    MeasurementFunctionModel* function = row ? row->func() : nullptr;
    check(function && function->name() == name && (automatic || function->unit() == unit),
        QString("the function %1 is listed in the unit %2").arg(name).arg(function ? int(function->unit()) : -1));
    return function;
}

void addFunctionTo(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, const QString& addButton,
    const QString& name, const QString& formula, zvk::StandardUnit unit, TemporalPlotModule* plot)
{
    if (!addFunctionInDialog(window, backend, functionsView, addButton, name, formula, unit))
        return;
    QQuickItem* createPlot = nullptr;
    findItem(functionsView, [&](QQuickItem* item) {
        if (item->objectName() == "createPlotButton" && item->isVisible()
            && (!createPlot || sceneRect(item).y() > sceneRect(createPlot).y()))
            createPlot = item;
        return false;
    });
    check(clickItem(window, createPlot), "the last row's \"Create Temporal Plot\" is pressed");
    check(addOfferedTo(window, backend, plot), "its plot is added to the temporal plot");
}


void flipAxisInPopup(QQuickWindow* window, QQuickItem* view, const QString& title)
{
    QQuickItem* wrench = visibleItem(view, "configure");
    QObject* configure = view->findChild<QObject*>("configPopup");
    check(clickItem(window, wrench) && waitUntil([&] { return isOpen(configure); }, 5000), "the wrench opens Configure");
    QQuickItem* row = nullptr;
    waitUntil([&] {
        row = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("curveTitle") && item->isVisible()
                && item->property("text").toString() == title;
        });
        return row != nullptr;
    }, 5000);
    QQuickItem* axis = nullptr;
    while (row && !(axis = findNamed(row, QStringLiteral("axis"))))
        row = row->parentItem();
    check(clickItem(window, axis), "the axis button of " + title + " is clicked");
    check(clickItem(window, wrench) && waitUntil([&] { return isGone(configure); }, 5000), "the wrench closes Configure");
}


namespace {

// The module's other messages, #fafafa over its dimmed #333333, stand out by about 16; 7 is
// the least that WCAG counts as enhanced contrast.
constexpr double kMessageContrast = 7.0;

// The unit conflict's message over the graph: whole, inside the plot area, clear of the tool
// column, and read in the contrast of the module's other messages.
void checkConflictMessage(QQuickWindow* window, QQuickItem* view, Module* plot, const QString& folder)
{
    QQuickItem* text = shownMessageText(view, plot, "There are multiple units");
    const QImage shot = window->grabWindow();
    shot.save(folder + "/plotunits_conflict_message.png");
    const QRectF area = plotAreaOf(view), shown = sceneRect(text);
    const QRectF tools = sceneRect(visibleItem(view, "tools"));
    check(text && !text->property("truncated").toBool() && area.contains(shown) && shown.right() <= tools.left(),
        QString("the conflict message (%1) lies whole in the plot area (%2), left of the tools at %3")
            .arg(rectText(shown), rectText(area)).arg(tools.left()));
    const double contrast = textContrast(shot, text);
    check(contrast >= kMessageContrast,
        QString("the conflict message stands out from the graph under it (contrast %1)").arg(contrast, 0, 'f', 2));
}

// A unit change through the units popup and the Build it asks for, with every curve of the
// left axis measured in the recording's unit: at no moment does an axis conflict or the plot
// say so, and the rebuilt axis reads `title` without a star.
void checkBuildWithoutConflict(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document,
    QQuickItem* view, Module* plot, TemporalPlotModel* plots, GraphView* graph, DocumentModel::EUNIT unit,
    const QString& title)
{
    int conflicts = 0;
    QStringList said;
    const auto counted = [&] {
        if (plots->leftUnitConflict() || plots->rightUnitConflict())
            ++conflicts;
    };
    const QMetaObject::Connection left = QObject::connect(plots, &TemporalPlotModel::leftUnitConflictChanged, counted);
    const QMetaObject::Connection right = QObject::connect(plots, &TemporalPlotModel::rightUnitConflictChanged, counted);
    const QMetaObject::Connection message = QObject::connect(plot, &Module::displayMessageChanged, [&] {
        if (!plot->displayMessage().isEmpty())
            said << plot->displayMessage();
    });
    check(chooseUnit(window, moduleView, document, unit), QString("Units -> %1").arg(int(unit)));
    check(waitUntil([&] { return plots->dirty(); }, 10000), "the unit change makes the plot stale");
    check(rebuildWithButton(window, view, plots), QString("Build rebuilds the plot in the unit %1").arg(int(unit)));
    QObject::disconnect(left);
    QObject::disconnect(right);
    QObject::disconnect(message);
    check(conflicts == 0 && said.filter("There are multiple units").isEmpty(),
        QString("no axis conflicts on the way (%1 times), nor does the plot say so: %2").arg(conflicts)
            .arg(said.join(" | ")));
    check(graph->yAxisLeftTitle() == title && !plots->leftUnitConflict() && !plots->rightUnitConflict(),
        QString("the rebuilt axis reads \"%1\": \"%2\"").arg(title, graph->yAxisLeftTitle()));
    // A message shown all the same would lie over the next Build button pressed.
    waitUntil([&] { return plot->displayMessage().isEmpty(); }, 10000);
}

}  // namespace

// Mode "plotunits": the calibrated sample (in °C) paused at frame 0 with a rectangle drawn at
// its top left and the temporal plot of its mean, started from the plot actions and built over
// every frame. The y axis reads "Temperature [ °C ]" with labels that tell its ticks apart; a
// function in Kelvin over the same mean, added through the functions module's dialog with its
// unit chosen and its plot added to this one with the frame's "Add To" button, makes the axis
// "Temperature [ °C ] *" with the plot's message, which at 1200 x 800 in four quadrants lies
// whole inside the plot area, clear of the tool column, and reads as clearly over the graph as
// the module's other messages do over its background; then Units -> Counts and back, through the
// units popup: each time the plot asks for a rebuild and keeps its curve and title until the
// Build button rebuilds it under the new unit's title. Last, the Kelvin function moved to the
// right axis with its row's axis button, the rectangle's maximum and three functions of it
// (their units determined automatically) added on the left: Units -> Counts and back, each with
// Build, never make an axis conflict nor the plot say so.
void drivePlotUnits(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted) {
        QCoreApplication::quit();
        return;
    }
    check(waitUntil([&] { return document->unit() == DocumentModel::TEMPERATURE_FACTORY; }, 5000),
        "the recording opens in its temperature");
    const DocumentModel::EUNIT temperature = document->unit();
    RoiModel* roi = drawRoiWithMouse(window, painted, document, "polygonFamilyButton", QPoint(20, 20), QPoint(120, 100));
    check(roi && roi->type() == RoiModel::RECT, "a rectangle is drawn");
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    const int roiIndex = int(document->rois()->rois()->indexOf(roi));
    check(offerTemporalPlot(window, backend, moduleView, QStringLiteral("roiChoice%1").arg(roiIndex)),
        "a temporal plot of the rectangle's mean is offered");
    auto* plot = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeOffered(window, backend, plot, "Split And Place On Bottom", false);
    TemporalPlotModel* plots = plot ? plot->temporalPlotModel() : nullptr;
    auto* curve = plots && plots->items()->size() > 0 ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    auto* graph = view ? qobject_cast<GraphView*>(findNamed(view, "graph")) : nullptr;
    check(curve && graph && waitUntil([&] { return allCurrent(plots) && curve->valueList().size() > 1; }, 60000),
        "the rectangle's mean is plotted over every frame");
    if (!curve || !graph) {
        QCoreApplication::quit();
        return;
    }
    settle(1000);
    const QString celsius = QStringLiteral("Temperature [ \u00b0C ]");
    check(graph->yAxisLeftTitle() == celsius, "the y axis reads " + graph->yAxisLeftTitle());
    const auto [lo, hi] = valueRange(curve);
    const QStringList labels = leftLabels(graph);
    check(labels.size() >= 2, QString("the y axis over %1 to %2 is labelled: %3").arg(lo, 0, 'g', 9).arg(hi, 0, 'g', 9)
        .arg(labels.join(' ')));
    window->grabWindow().save(folder + "/plotunits.png");

    check(clickTableAction(window, moduleView, "measurementFunctionsModuleAction"),
        "\"Measurement Functions Module\" is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    Module* functions = backend->newModuleWaitingToBeFramedByUser();
    QQuickItem* functionsView = placeOffered(window, backend, functions, "Split And Place On Right");
    check(functionsView != nullptr, "the functions module is shown");
    takeSmallestSize(window);
    chooseLayout(window, Layout::TwoByTwoQuadrant);
    if (functionsView)
        addKelvinFunctionTo(window, backend, functionsView, "addFirstFunctionButton", document, roi, plot);
    check(waitUntil([&] { return plots->items()->size() == 2 && plots->leftUnitConflict(); }, 10000),
        "the function's curve joins the left axis in conflict");
    checkConflictMessage(window, view, plot, folder);
    check(messageShownAndGone(plot, "There are multiple units assigned to one of the Y-axes."),
        "the plot says an axis has a conflict");
    check(graph->yAxisLeftTitle() == celsius + " *",
        QString("the conflicting axis is marked with an asterisk: \"%1\"").arg(graph->yAxisLeftTitle()));
    check(waitUntil([&] { return allCurrent(plots); }, 60000), "the function's curve is built");
    window->grabWindow().save(folder + "/plotunits_conflict.png");

    checkUnitChange(window, moduleView, document, view, plots, graph, curve, DocumentModel::COUNTS, "Counts *", true);
    checkUnitChange(window, moduleView, document, view, plots, graph, curve, temperature, celsius + " *", false);

    // The Kelvin function on the right axis, the rectangle's maximum and three functions of it
    // in the recording's unit on the left: a unit change and its Build, both ways, never
    // conflict.
    flipAxisInPopup(window, view, "InKelvin");
    check(waitUntil([&] { return !plots->leftUnitConflict() && !plots->rightUnitConflict(); }, 5000),
        "the Kelvin function alone on the right leaves no axis in conflict");
    check(offerTemporalPlot(window, backend, moduleView, QStringLiteral("roiChoice%1").arg(roiIndex), 1)
            && addOfferedTo(window, backend, plot),
        "the rectangle's maximum is added to the plot");
    const QString symbol = QStringLiteral("doc[%1].roi[%2].").arg(document->moduleName(), roi->name());
    const QStringList formulas = {symbol + "mean + 1", symbol + "max - 1", "(" + symbol + "mean + " + symbol + "max) / 2"};
    for (qsizetype i = 0; functionsView && i < formulas.size(); ++i)
        addFunctionTo(window, backend, functionsView, "addButton", QStringLiteral("Of%1").arg(i), formulas[i],
            zvk::StandardUnit::Error, plot);
    check(waitUntil([&] { return plots->items()->size() == 6 && allCurrent(plots); }, 60000)
              && !plots->leftUnitConflict(),
        QString("six curves, five of them on the left in \u00b0C, are built (%1)").arg(plots->items()->size()));
    checkBuildWithoutConflict(window, moduleView, document, view, plot, plots, graph, DocumentModel::COUNTS, "Counts");
    checkBuildWithoutConflict(window, moduleView, document, view, plot, plots, graph, temperature, celsius);
    window->grabWindow().save(folder + "/plotunits_no_conflict.png");
    QCoreApplication::quit();
}

}  // namespace harness
