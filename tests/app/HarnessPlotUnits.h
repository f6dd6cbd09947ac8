// The temporal plot's y axes through the window: placing and adding offered modules, the
// units popup, the plot's Build button, a function with a chosen unit, and what the graph
// labels; with the mode "plotunits" that uses them on the calibrated sample.
#pragma once

#include "document/DocumentModel.h"
#include "functions/engine/StandardUnit.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>

class Backend;
class GraphView;
class MeasurementFunctionModel;
class Module;
class QQuickItem;
class QQuickWindow;
class RoiModel;
class TemporalPlotItemModel;
class TemporalPlotModel;
class TemporalPlotModule;

namespace harness {

/// Clicks the named item once it shows at or below `root`; false when it never does.
bool clickWhenShown(QQuickWindow* window, QQuickItem* root, const QString& name);
/// A temporal plot offered through the imagery view's plot actions, the ROI chooser's entry
/// `roiChoice` chosen (a ROI's, or all ROIs') and the statistic at place `statistic` of its list
/// (the mean by default); false when none is offered.
bool offerTemporalPlot(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& roiChoice,
    int statistic = 2);
/// The offered module placed with the rightmost (or leftmost) shown place button of that tool
/// tip (every frame offers its own): its loaded view, or null.
QQuickItem* placeOffered(QQuickWindow* window, Backend* backend, Module* module, const QString& tip,
    bool rightmost = true);
/// An entry of the imagery view's "Table-based Modules" popup clicked.
bool clickTableAction(QQuickWindow* window, QQuickItem* moduleView, const QString& action);
/// The module the back end offers added to `target` with its frame's "Add To" button.
bool addOfferedTo(QQuickWindow* window, Backend* backend, Module* target);
/// The unit chosen in the imagery view's units popup, by the name the popup lists it under.
bool chooseUnit(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, DocumentModel::EUNIT unit);
/// The smallest and largest finite value of a curve.
std::pair<double, double> valueRange(const TemporalPlotItemModel* curve);
/// The left axis's tick labels as the graph paints them.
QStringList leftLabels(GraphView* graph);
/// Every curve of the plot built and not stale.
bool allCurrent(TemporalPlotModel* plots);
/// The plot rebuilt with its Build button, which asked for it ("Build (Need Rebuild)") and
/// then reads "Build" with every curve current.
bool rebuildWithButton(QQuickWindow* window, QQuickItem* view, TemporalPlotModel* plots);
/// A unit change through the units popup: the plot asks for a rebuild, and until then `curve`
/// keeps its values and the axis keeps its title; the rebuild brings the new unit's values
/// (the calibrated sample's counts in the thousands, its temperatures below 200) and `title`.
void checkUnitChange(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, QQuickItem* view,
    TemporalPlotModel* plots, GraphView* graph, TemporalPlotItemModel* curve, DocumentModel::EUNIT unit,
    const QString& title, bool counts);
/// The plot module `view`'s plot area in window coordinates: the module left of its tool
/// column ("tools") while that shows, the whole module otherwise.
QRectF plotAreaOf(QQuickItem* view);
/// The text item under the plot module `view` that shows `module`'s timed message starting
/// with `start`, once the message has faded in wholly (waited for up to 10 s); null when it
/// does not show.
QQuickItem* shownMessageText(QQuickItem* view, Module* module, const QString& start);
/// A function "InKelvin" over the ROI's mean, its unit chosen as Kelvin in the functions
/// module's dialog (opened with the button `addButton`), and its temporal plot added to `plot`.
void addKelvinFunctionTo(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, const QString& addButton,
    DocumentModel* document, RoiModel* roi, TemporalPlotModule* plot);
/// A function `name` of `formula` added through the functions module's dialog (opened with the
/// button `addButton`) in `unit`, or in the unit it determines itself when `unit` is `Error`: the
/// function, or null when the dialog shows no formula editor.
MeasurementFunctionModel* addFunctionInDialog(QQuickWindow* window, Backend* backend, QQuickItem* functionsView,
    const QString& addButton, const QString& name, const QString& formula, zvk::StandardUnit unit);
/// A function added as `addFunctionInDialog` adds it, and its temporal plot added to `plot`.
void addFunctionTo(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, const QString& addButton,
    const QString& name, const QString& formula, zvk::StandardUnit unit, TemporalPlotModule* plot);
/// The curve titled `title` moved to the other axis with its row's axis button in the
/// configuration popup, which opens and closes with the wrench.
void flipAxisInPopup(QQuickWindow* window, QQuickItem* view, const QString& title);

}  // namespace harness
