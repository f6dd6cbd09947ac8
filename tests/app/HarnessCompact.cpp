// Mode "compact": the calibrated sample at the window's smallest size, 1200 x 800, in a tab of
// four quadrants with the functions module and a temporal plot of a rectangle beside the
// image. Each control lies wholly inside its frame or dialog: the functions' "Create Temporal
// Plot" button, at rest too, where the name column gives up room for it, the plot's y-axis title, the "Custom" choice of "Add Isotherm ROI"; the
// formula box keeps its size when Validate marks the formula; the tool tip of the button that
// opened the table-based modules popup shows above the popup; with the Exponential filter
// the colour bar's labels stay in order and fit their column. In absolute time, with a tick
// dragged to the frame's top, the plot's y-axis title and labels read whole by the boxes its
// paint gives them; with the function added through "Create Temporal Plot" and "Add To", the
// curves keep inside the plot frame with room to spare (compact_*.png).

#include "HarnessGraphPaint.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "layout/Layout.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <limits>

namespace harness {

namespace {

QQuickItem* popupItemOf(QQuickItem* item)
{
    while (item && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

// Chooses `name` in the Add Filter dialog's list and accepts the dialog.
void addFilterThroughPopup(QQuickWindow* window, QQuickItem* moduleView, const QString& name)
{
    QQuickItem* root = windowRoot(window);
    check(openAddFilterList(window, moduleView) != nullptr, "the Add Filter dialog lists the filters");
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = findItem(root, [&](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text").toString() == name;
        });
        return entry != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, entry), name + " is chosen in the list");
    settle(300);
    QQuickItem* ok = findItem(root, [](QQuickItem* item) {
        return item->objectName() == "okButton" && item->property("text").toString() == "OK";
    });
    check(clickItem(window, ok), "the Add Filter dialog is accepted");
    settle(400);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, 68));
    settle(500);
}

// The scale values in order, and each label of the colour bar in order and inside its cell.
void checkColourBarLabels(DocumentModel* document, QQuickItem* moduleView, const QString& where)
{
    const QList<double> values = document->scaleValues();
    check(values.size() == 257 && std::is_sorted(values.begin(), values.end()),
        "the colour scale ascends " + where);
    QQuickItem* labels = findNamed(moduleView, "scaleLabels");
    QQuickItem* content = labels ? labels->property("contentItem").value<QQuickItem*>() : nullptr;
    QList<QQuickItem*> cells = content ? content->childItems() : QList<QQuickItem*>();
    std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    const QRectF column = sceneRect(labels);
    int shown = 0;
    bool ordered = true, inside = true;
    double above = std::numeric_limits<double>::infinity();
    QStringList texts;
    for (QQuickItem* cell : cells) {
        const QString text = cell->property("text").toString();
        if (!cell->isVisible() || text.isEmpty())
            continue;
        ++shown;
        texts << text;
        bool number = false;
        const double value = QLocale().toDouble(text, &number);
        ordered = ordered && number && value <= above;
        above = value;
        const double w = cell->property("contentWidth").toDouble(), h = cell->property("contentHeight").toDouble();
        inside = inside && w <= cell->width() + 0.5 && h <= cell->height() + 0.5
            && column.contains(sceneRect(cell).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    check(shown >= 2 && ordered, QString("the %1 labels read downwards %2: %3").arg(shown).arg(where, texts.join(" > ")));
    check(shown >= 2 && inside, "each label fits its cell of the colour bar's column " + where);
}

// The Exponential filter on the calibrated sample's temperatures under the detail scale
// (LDX), where the smoothed base and the hot pixels part most.
void checkExponentialColourBar(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView,
    const QString& folder)
{
    addFilterThroughPopup(window, moduleView, "Exponential");
    check(document->filterChain()->filters()->size() == 1, "the chain holds the chosen filter");
    ImageEnhancementModel* enhancement = document->imageEnhancement();
    enhancement->setScaleMode(ImageEnhancementModel::SCALE_LDX);
    const double top = 1e20;
    check(waitUntil([&] { return document->scaleValues().value(256) > top; }, 15000),
        "the colour scale reaches the exponential's values");
    settle(800);
    window->grabWindow().save(folder + "/compact_exponential.png");
    checkColourBarLabels(document, moduleView, "in one frame");
}

bool within(QQuickItem* outer, QQuickItem* inner)
{
    const QRectF area = sceneRect(inner);
    return outer && inner && !area.isEmpty() && sceneRect(outer).adjusted(-0.5, -0.5, 0.5, 0.5).contains(area);
}

QString rectText(QQuickItem* item)
{
    const QRectF r = sceneRect(item);
    return QString("%1, %2 to %3, %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Adds a function through the module's dialog; Validate leaves the formula box and the rows
// below it where they were.
void addFunctionThroughDialog(QQuickWindow* window, QQuickItem* view, MeasurementFunctionsModule* module,
    const QString& symbol, const QString& folder)
{
    check(clickItem(window, visibleItem(view, "addFirstFunctionButton")), "\"Add a Function\" opens the dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* name = findNamed(content, "nameField");
    QQuickItem* editor = findNamed(content, "formulaEditor");
    QQuickItem* box = findNamed(content, "formulaBox");
    QQuickItem* validate = findNamed(content, "validateButton");
    if (!name || !editor || !box || !validate) {
        check(false, "the dialog shows its name field, formula box and Validate");
        return;
    }
    name->setProperty("text", QStringLiteral("Hot"));
    editor->setProperty("text", module->chipifyFunction(symbol + QStringLiteral(" - 20")));
    settle(400);
    const QRectF boxBefore = sceneRect(box), validateBefore = sceneRect(validate);
    check(clickItem(window, validate), "Validate is pressed");
    check(waitUntil([&] { return visibleItem(content, "validMark") != nullptr; }, 3000), "the formula is marked valid");
    settle(400);
    window->grabWindow().save(folder + "/compact_function_dialog.png");
    check(sceneRect(box) == boxBefore && sceneRect(validate) == validateBefore,
        QString("the formula box and Validate stay put (box %1 x %2 at %3 before, %4 x %5 at %6 after)")
            .arg(boxBefore.width()).arg(boxBefore.height()).arg(boxBefore.top())
            .arg(sceneRect(box).width()).arg(sceneRect(box).height()).arg(sceneRect(box).top()));
    for (QQuickItem* item : {box, findNamed(content, "operatorButtons"), findNamed(content, "categoryList")})
        check(within(popupItemOf(box), item), "the formula's controls lie inside the dialog: " + rectText(item));
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
}

// In the quadrant's half width the row's buttons lie whole inside the table at rest: the name
// column gives up what its stored width would take from "Create Temporal Plot", no further
// than the narrowest width its divider allows, while the value column keeps its width and
// the stored width stays as it was.
void checkRowFits(MeasurementFunctionsModule* module, QQuickItem* view, QQuickItem* table, QQuickItem* bar)
{
    QQuickItem* plot = visibleItem(view, "createPlotButton");
    QQuickItem* plotText = plot ? plot->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* edit = visibleItem(view, "editFunctionButton");
    QQuickItem* name = findNamed(view, "nameHeader");
    QQuickItem* value = findNamed(view, "valueHeader");
    if (!plotText || !edit || !name || !value || !table) {
        check(false, "the functions table shows its headers, Edit and Create Temporal Plot");
        return;
    }
    if (bar)
        bar->setProperty("position", 0.0);
    settle(200);
    const double m = double(module->pixelSize()) / module->smallPixelSize();
    const int stored = module->baseNameColumnWidth();
    const QRectF shown = sceneRect(table);
    for (QQuickItem* button : {edit, plot}) {
        QQuickItem* text = button->property("contentItem").value<QQuickItem*>();
        check(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(button)) && text && !text->property("truncated").toBool(),
            QString("\"%1\" lies whole inside the table at rest (%2 in %3)")
                .arg(text ? text->property("text").toString() : QString(), rectText(button), rectText(table)));
    }
    check(name->width() < stored * m - 0.5 && name->width() >= 120 * m - 0.5 && value->width() >= 120 * m - 0.5
              && stored == 220,
        QString("the name column yields (%1 pixels of its stored %2, still %3), the value column keeps its %4 (%5)")
            .arg(name->width()).arg(stored * m).arg(stored).arg(120 * m).arg(value->width()));
}

QQuickItem* checkFunctionsModule(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& folder)
{
    RoiModel* cursor = document->rois()->createRoi(RoiModel::CURSOR);
    cursor->setPoints({QPointF(531, 256)});
    settle(300);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr,
        false);
    auto* module = qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeInQuadrant(window, backend, true, false);
    check(module && view, "the functions module is shown in the top right quadrant");
    if (!module || !view)
        return nullptr;
    addFunctionThroughDialog(window, view, module,
        QStringLiteral("doc[%1].roi[%2].value").arg(document->moduleName(), cursor->name()), folder);
    QQuickItem* plot = nullptr;
    check(waitUntil([&] { return (plot = visibleItem(view, "createPlotButton")) != nullptr; }, 5000),
        "the function's row shows its buttons");
    settle(300);
    QQuickItem* name = visibleItem(view, "functionName");
    check(name && !name->property("truncated").toBool(), "the name column leaves room for the name Hot");
    QQuickItem* table = findNamed(view, "functionTable");
    QQuickItem* bar = findNamed(view, "functionTableScrollBar");
    checkRowFits(module, view, table, bar);
    // A row's control past the frame's edge is brought inside with the table's sideways
    // scroll bar, as a user drags it.
    QQuickItem* contents = table ? table->property("contentItem").value<QQuickItem*>() : nullptr;
    for (const char* name : {"editFunctionButton", "createPlotButton", "deleteFunctionButton", "functionValue"}) {
        QQuickItem* item = visibleItem(view, QString::fromLatin1(name));
        const bool scrolls = item && contents && bar && bar->isVisible();
        if (scrolls && !within(view, item)) {
            const double needed = table->property("contentWidth").toDouble();
            const double right = item->mapToItem(contents, QPointF(item->width(), 0)).x();
            bar->setProperty("position", std::clamp(right - table->width(), 0.0, std::max(0.0, needed - table->width())) / needed);
            settle(200);
        }
        check(within(view, item), QString("%1 lies inside the module, scrolled into sight where the columns pass its edge (%2 in %3)")
                                      .arg(name, rectText(item), rectText(view)));
        if (scrolls)
            bar->setProperty("position", 0.0);
        settle(200);
    }
    for (const char* name : {"addButton", "deleteAllButton", "changeOrderButton", "loadButton", "saveButton", "textSizeButton"}) {
        QQuickItem* item = visibleItem(view, QString::fromLatin1(name));
        check(within(view, item), QString("%1 lies inside the module (%2 in %3)").arg(name, rectText(item), rectText(view)));
    }
    return view;
}

bool nearWhite(QRgb p)
{
    return qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240;
}

// The title's pixels (the graph's title colour) in the strip left of the y labels keep clear
// of the plot area's top and bottom, where a title too long for the plot's height is cut.
// The plot area is the light bands, found down a column left of the x-axis title.
void checkAxisTitle(QQuickWindow* window, QQuickItem* plotView, const QString& folder)
{
    auto* graph = findNamed(plotView, "graph");
    const QString title = graph ? graph->property("yAxisLeftTitle").toString() : QString();
    check(title == QString::fromUtf8("Temperature [ °C ]"), "the plot's y axis is titled " + title);
    if (!graph)
        return;
    settle(800);
    const QImage shot = window->grabWindow();
    shot.save(folder + "/compact_temporal.png");
    const QRect area = sceneRect(graph).toAlignedRect().intersected(shot.rect());
    auto extent = [&](int fromX, int toX, int& first, int& last) {
        first = last = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (nearWhite(shot.pixel(x, y))) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
    };
    int plotTop = -1, plotBottom = -1, first = -1, last = -1;
    const int column = area.left() + area.width() / 5;
    extent(column, column + 1, plotTop, plotBottom);
    extent(area.left(), area.left() + 28, first, last);
    check(plotTop >= 0 && first > plotTop + 3 && last >= 0 && last < plotBottom - 3,
        QString("the y-axis title reads whole: rows %1 to %2 beside the plot's %3 to %4")
            .arg(first).arg(last).arg(plotTop).arg(plotBottom));
}

// The texts left of the plot frame: the y axis's turned title, in reading order, and its
// labels; an x label reaches into the frame.
void yAxisTexts(const SGraphPaint& paint, QList<SGraphPaint::SText>& title, QList<SGraphPaint::SText>& labels)
{
    for (const SGraphPaint::SText& text : paint.texts) {
        if (text.box.right() < paint.plotRect.left())
            (text.turned ? title : labels).append(text);
    }
    // Read upwards, line by line from the left.
    std::sort(title.begin(), title.end(), [](const SGraphPaint::SText& a, const SGraphPaint::SText& b) {
        const double ax = std::round(a.box.center().x()), bx = std::round(b.box.center().x());
        return ax != bx ? ax < bx : a.box.bottom() > b.box.bottom();
    });
    std::sort(labels.begin(), labels.end(),
        [](const SGraphPaint::SText& a, const SGraphPaint::SText& b) { return a.box.top() < b.box.top(); });
}

// In absolute time, whose labels under the plot take the most height of the quadrant, and with
// the plot dragged until a tick stands at the frame's top: the y axis's title and labels read
// whole inside the graph. Reset View scales it again.
void checkAbsoluteTimeTexts(QQuickWindow* window, QQuickItem* plotView, TemporalPlotModel* plots, const QString& folder)
{
    auto* graph = qobject_cast<GraphView*>(findNamed(plotView, "graph"));
    chooseAbsoluteTime(window, plotView, plots);
    settle(800);
    if (!graph)
        return;
    QList<SGraphPaint::SText> title, labels;
    SGraphPaint paint = recordGraphPaint(graph);
    yAxisTexts(paint, title, labels);
    check(!labels.isEmpty(), "the y axis has a label");
    if (labels.isEmpty())
        return;
    // The content follows the pointer. The highest tick moves to where its label would reach
    // above the item: under the frame's top by less than half the label's height.
    const SGraphPaint::SText highest = labels.first();
    const QRectF frame = paint.plotRect;
    const double lo = graph->yLeftViewMin(), hi = graph->yLeftViewMax();
    const double tick = frame.bottom() + 1 - (QLocale::system().toDouble(highest.text) - lo) * frame.height() / (hi - lo);
    const double target = 0.5 * (frame.top() + 1 + 0.5 * highest.box.height());
    // A drag moves the content by the view's span over the frame's height less 2 a pixel.
    const int dy = qRound((tick - target) * (frame.height() - 2) / frame.height());
    // From whole pixels of the graph, which it rounds a pointer's position to.
    const QPointF press(std::round(frame.center().x()), std::round(frame.center().y()));
    dragMouse(window, graph->mapToScene(press), graph->mapToScene(press - QPointF(0, dy)));
    settle(800);
    window->grabWindow().save(folder + "/compact_temporal_absolute.png");
    title.clear();
    labels.clear();
    paint = recordGraphPaint(graph);
    yAxisTexts(paint, title, labels);
    check(!labels.isEmpty() && labels.first().box.top() <= paint.plotRect.top() - 2,
        QString("dragged, a y label stands at the frame's top (%1 at %2, the frame at %3)")
            .arg(labels.isEmpty() ? QString() : labels.first().text)
            .arg(labels.isEmpty() ? 0.0 : labels.first().box.top()).arg(paint.plotRect.top()));
    QString read;
    QStringList cuts;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const SGraphPaint::SText& piece = title.at(i);
        // A title on two lines reads with a space between them.
        if (i > 0 && std::round(piece.box.center().x()) != std::round(title.at(i - 1).box.center().x()))
            read += ' ';
        read += piece.text;
        if (!cutOf(piece, paint.bounds).isEmpty())
            cuts << cutOf(piece, paint.bounds);
    }
    check(read == graph->yAxisLeftTitle() && cuts.isEmpty(),
        QString("the y-axis title reads whole: \"%1\" of \"%2\" %3").arg(read, graph->yAxisLeftTitle(), cuts.join("; ")));
    for (const SGraphPaint::SText& label : std::as_const(labels)) {
        const QString cut = cutOf(label, paint.bounds);
        check(cut.isEmpty(), QString("the y label \"%1\" reads whole%2").arg(label.text, cut.isEmpty() ? "" : ": " + cut));
    }
    check(clickItem(window, findNamed(plotView, "resetView")) && waitUntil([&] { return graph->yLeftAutoScale(); }, 5000),
        "Reset View scales the y axes again");
}

// Hot added to the plot with its "Create Temporal Plot" button and the plot frame's "Add To":
// once both curves are built, their highest and lowest points and markers lie inside the plot
// frame with room to spare.
void checkAddedFunctionCurve(QQuickWindow* window, Backend* backend, QQuickItem* functionsView, QQuickItem* plotView,
    TemporalPlotModel* plots, const QString& folder)
{
    QQuickItem* create = visibleItem(functionsView, "createPlotButton");
    check(clickItem(window, create), "Hot's \"Create Temporal Plot\" is pressed");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a plot of Hot is offered");
    QQuickItem* add = nullptr;
    waitUntil([&] {
        add = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->property("text").toString().startsWith("Add To ") && item->isEnabled()
                && sceneRect(plotView).contains(sceneRect(item).center());
        });
        return add != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, add), "\"Add To\" the temporal plot is clicked");
    check(waitUntil([&] { return plots->items()->size() == 2; }, 10000),
        QString("the plot holds the rectangle's and Hot's curves (%1)").arg(plots->items()->size()));
    plots->buildAll();
    check(waitUntil([&] { return !plots->building() && !plots->dirty(); }, 60000), "both curves are built");
    settle(800);
    window->grabWindow().save(folder + "/compact_temporal_function.png");
    auto* graph = qobject_cast<GraphView*>(findNamed(plotView, "graph"));
    if (!graph)
        return;
    const SGraphPaint paint = recordGraphPaint(graph);
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const QPointF& p : paint.curvePoints) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // The samples just beyond the x range are drawn too, clipped: only heights count.
    const QRectF frame = paint.plotRect;
    bool markersInside = true;
    for (const QRectF& marker : paint.markers)
        markersInside = markersInside && marker.top() >= frame.top() && marker.bottom() <= frame.bottom();
    check(!paint.curvePoints.isEmpty() && top >= frame.top() + 4 && bottom <= frame.bottom() - 4 && markersInside,
        QString("the curves keep inside the plot frame with room to spare: rows %1 to %2 in %3 to %4%5")
            .arg(top).arg(bottom).arg(frame.top()).arg(frame.bottom())
            .arg(markersInside ? QString() : QStringLiteral(", a marker crosses the frame's top or bottom")));
}

void checkTemporalPlot(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* functionsView,
    const QString& folder)
{
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    settle(300);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::TEMPORAL_PLOT, document, QString(), rect, nullptr, false);
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeInQuadrant(window, backend, false, true);
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    check(view && plots, "the temporal plot of the rectangle is shown in the bottom left quadrant");
    if (!view || !plots)
        return;
    plots->buildAll();
    check(waitUntil([&] { return !plots->building() && !plots->dirty(); }, 60000), "the plot is built");
    // Relative times take the most room under the plot, which leaves the y axis the least.
    QMetaObject::invokeMethod(view, "chooseAxisUnit", Q_ARG(QVariant, 1));
    check(waitUntil([&] { return plots->axisUnit() == TemporalPlotItemModel::AXIS_REL_TIME; }, 5000),
        "the plot's x axis is in relative time");
    checkAxisTitle(window, view, folder);
    checkAbsoluteTimeTexts(window, view, plots, folder);
    if (functionsView)
        checkAddedFunctionCurve(window, backend, functionsView, view, plots, folder);
}

// The tool tip of the button that opened the table-based modules popup stands above it.
void checkTableToolTip(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    QQuickItem* button = findByProperty(moduleView, "toolTipText", "Table-based Modules");
    check(clickItem(window, button), "\"Table-based Modules\" is clicked");
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(windowRoot(window), "metadataModuleAction")) != nullptr; }, 5000);
    QQuickItem* popup = popupItemOf(entry);
    QQuickItem* tip = nullptr;
    check(waitUntil([&] {
        QQuickItem* text = findItem(windowRoot(window), [](QQuickItem* item) {
            return item->inherits("QQuickText") && item->property("text").toString() == "Table-based Modules"
                && popupItemOf(item) != nullptr;
        });
        tip = popupItemOf(text);
        return tip != nullptr && tip->opacity() == 1.0;
    }, 5000), "the button's tool tip shows while the popup is open");
    settle(300);
    window->grabWindow().save(folder + "/compact_table_tooltip.png");
    QQuickItem* overlay = popup ? popup->parentItem() : nullptr;
    const QList<QQuickItem*> stack = overlay ? overlay->childItems() : QList<QQuickItem*>();
    const bool above = popup && tip && tip->parentItem() == overlay
        && (tip->z() > popup->z() || (tip->z() == popup->z() && stack.indexOf(tip) > stack.indexOf(popup)));
    check(above, QString("the tool tip stands above the popup (z %1 over %2)").arg(tip ? tip->z() : -1).arg(popup ? popup->z() : -1));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, 68));
    settle(500);
}

// "Add Isotherm ROI" from the isotherm popup: the "Custom" colour choice reads whole inside it.
void checkIsothermDialog(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    QQuickItem* root = windowRoot(window);
    check(clickItem(window, findNamed(moduleView, "isothermsButton")), "\"Isotherm ROIs\" is clicked");
    QQuickItem* add = nullptr;
    waitUntil([&] { return (add = findNamed(root, "addIsothermButton")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, add), "the isotherm popup's add button is clicked");
    QQuickItem* custom = nullptr;
    check(waitUntil([&] { return (custom = findNamed(root, "customColorChoice")) != nullptr; }, 5000),
        "\"Add Isotherm ROI\" shows its colour choices");
    settle(400);
    window->grabWindow().save(folder + "/compact_add_isotherm.png");
    QQuickItem* dialog = popupItemOf(custom);
    for (const char* name : {"customColorChoice", "fromPaletteChoice", "customColorButton", "paletteColorButton"}) {
        QQuickItem* item = findNamed(root, QString::fromLatin1(name));
        QQuickItem* text = item ? item->property("contentItem").value<QQuickItem*>() : nullptr;
        const bool whole = text && !text->property("truncated").toBool();
        check(within(dialog, item) && (!text || !text->inherits("QQuickText") || whole),
            QString("%1 lies whole inside the dialog (%2 in %3)").arg(name, rectText(item), rectText(dialog)));
    }
    QQuickItem* cancel = findItem(dialog, [](QQuickItem* item) { return item->property("text").toString() == "Cancel"; });
    check(clickItem(window, cancel), "the dialog is cancelled");
    settle(400);
}

} // namespace

void driveCompact(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    takeSmallestSize(window);
    settle(500);
    checkExponentialColourBar(window, document, moduleView, folder);
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    settle(1500);
    checkColourBarLabels(document, moduleView, "in a quadrant");
    document->filterChain()->removeAllFilters();
    document->imageEnhancement()->setScaleMode(ImageEnhancementModel::SCALE_PE);
    check(waitUntil([&] { return document->scaleValues().value(256) < 1000; }, 15000), "without the filter the scale is back");
    checkTableToolTip(window, moduleView, folder);
    checkIsothermDialog(window, moduleView, folder);
    QQuickItem* functionsView = checkFunctionsModule(window, backend, document, folder);
    checkTemporalPlot(window, backend, document, functionsView, folder);
    window->grabWindow().save(folder + "/compact_quadrants.png");
    QCoreApplication::quit();
}

} // namespace harness
