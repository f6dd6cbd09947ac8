// Mode "textsviews": the calibrated sample at the window's smallest size, 1200 x 800, in a tab
// of four quadrants: the imagery view, the line profile of a short line, a temporal plot of a
// rectangle and the rectangle's statistics. Read by the items' bounds and by the plots' paints
// (HarnessGraphPaint.h): the spot meter's readout near the image's right edge lies whole
// inside the view, left of the colour bar, and so does it with the pointer a little above the
// scrub bar at 60 % zoom and in Zoom to Fit; the first and last points and markers of the line
// profile and of the temporal plot in Fit and in Follow are drawn whole inside the plot frame,
// the highest with a gap under its top; in absolute time, in its half-height frame, the
// temporal plot's y-axis title keeps a readable size along the plot frame; the statistics'
// remove buttons keep a gap from the ROI names. The side bar's "More Actions", with the
// looping pair hidden by the quadrant's height, offers both of the pair's actions. A delta row's long name ends in an ellipsis inside its cell with its tool tip
// giving it whole, and the name column's divider widens it under the pointer; the text-size
// button at Large sets every text of the table in the large size, its menu marking Small and
// then Large alone, and each group's header
// reads "Name" above its names; at each text size the groups' titles and the rows' remove
// buttons keep a margin from the frame's border and the buttons of rows one above the other
// keep apart (textsviews_*.png).
// Statistics Columns' "Select All" and "Unselect All" stand as far apart as a dialog's buttons.

#include "HarnessGraphPaint.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Layout.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "plots/GraphView.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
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

// The pointer resting over the picture a little above the scrub bar, at 60 % zoom typed into
// the zoom field and in Zoom to Fit: the readout turns above the pointer where it has no room
// below, wholly inside the view.
void checkSpotMeterNearBottom(QQuickWindow* window, DocumentModel* document, RoiImageView* painted,
    QQuickItem* moduleView, const QString& folder)
{
    auto* meterText = moduleView->findChild<QQuickItem*>(QStringLiteral("spotMeterText"));
    QQuickItem* scrubBar = findNamed(moduleView, "scrubBar");
    check(meterText && scrubBar && scrubBar->isVisible(), "the imagery view has its spot meter and scrub bar");
    if (!meterText || !scrubBar)
        return;
    check(clickItem(window, findNamed(moduleView, "zoomReadout")), "the zoom read-out is clicked");
    QQuickItem* field = nullptr;
    check(waitUntil([&] { return (field = findNamed(moduleView, "zoomField")) && field->hasActiveFocus(); }, 3000),
        "the zoom field opens with the focus");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const char c : {'6', '0'})
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return std::abs(document->property("imageViewZoom").toDouble() - 0.6) < 1e-9 && std::abs(painted->property("actualZoom").toDouble() - 0.6) < 1e-9; }, 3000),
        QString("60 typed shows the picture at 60 % (%1)").arg(painted->property("actualZoom").toDouble()));
    const QRectF area = sceneRect(meterText->parentItem()->parentItem());
    const QSize image = painted->property("realSize").toSize();
    auto checkAbove = [&](const QString& zoom, const QString& shot, std::initializer_list<int> heights) {
        settle(500);
        const double middle = painted->mapToScene(painted->RealToVisibleF(QPointF(image.width() / 2.0, 0))).x();
        const double barTop = sceneRect(scrubBar).top();
        for (const int above : heights) {
            const QPointF at(middle, barTop - above);
            const QPoint pixel = painted->VisibleToReal(painted->mapFromScene(at));
            check(pixel.y() >= 0 && pixel.y() < image.height(),
                QString("%1: the picture lies under the pointer %2 pixels above the scrub bar").arg(zoom).arg(above));
            QString read;
            const QRectF meter = meterAt(window, painted, meterText, painted->mapFromScene(at), read);
            window->grabWindow().save(folder + QString("/textsviews_spot_meter_%1_%2.png").arg(shot).arg(above));
            check(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(meter) && meter.bottom() <= barTop + 0.5,
                QString("%1: the spot meter \"%2\" lies whole in the view with the pointer %3 pixels above the scrub bar"
                        " (%4 in %5)").arg(zoom, read).arg(above).arg(boxText(meter), boxText(area)));
        }
    };
    checkAbove("at 60 %", "zoomed", {10, 25, 40, 50, 60});
    // The quadrant is too low for the side bar's own button: its entry in More Actions.
    QQuickItem* fit = findNamed(moduleView, "zoomToFitButton");
    if ((!fit || !fit->isVisible()) && clickItem(window, findNamed(moduleView, "sideMoreActionsButton"))) {
        waitUntil([&] {
            fit = findItem(windowRoot(window), [](QQuickItem* item) {
                return item->inherits("QQuickMenuItem") && item->isVisible()
                    && item->property("text").toString() == QLatin1String("Zoom to Fit");
            });
            return fit != nullptr;
        }, 3000);
        settle(300);
    }
    check(clickItem(window, fit) && waitUntil([&] { return document->property("imageViewZoom").toDouble() == 0; }, 3000),
        "Zoom to Fit is chosen");
    checkAbove("fitted", "fitted", {10, 30, 50});
    QTest::mouseMove(window, QPoint(window->width() / 2, 60));
    settle(300);
}

// In a quadrant too low for the looping pair, "More Actions" offers both of its actions:
// "Toggle Slider Bar" and "Toggle Looping", each doing what its button does: the player's
// looping turns over and back, the scrub bar goes, after which the pair has room in the side
// bar again and its own button brings the bar back.
void checkSideOverflow(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView, const QString& folder)
{
    auto* looping = moduleView->findChild<QQuickItem*>(QStringLiteral("loopingButtons"));
    QQuickItem* more = findNamed(moduleView, "sideMoreActionsButton");
    check(looping && !looping->isVisible() && more, "the quadrant's side bar hides the looping pair and shows More Actions");
    if (!looping || looping->isVisible() || !more)
        return;
    auto openMenu = [&] {
        check(clickItem(window, more), "More Actions is clicked");
        return waitNamed(window, "sideLoopingEntry") != nullptr;
    };
    check(openMenu(), "the More Actions menu opens");
    settle(300);
    window->grabWindow().save(folder + "/textsviews_side_overflow.png");
    QQuickItem* slider = findNamed(windowRoot(window), "sideSliderBarEntry");
    QQuickItem* loop = findNamed(windowRoot(window), "sideLoopingEntry");
    check(loop && loop->property("text").toString() == "Toggle Looping", "the menu offers \"Toggle Looping\"");
    check(slider && slider->property("text").toString() == "Toggle Slider Bar" && slider->height() > 0,
        "the menu offers \"Toggle Slider Bar\"");
    if (!slider || !loop) {
        QTest::keyClick(window, Qt::Key_Escape);
        settle(400);
        return;
    }
    FilePlayerModel* player = document->filePlayer();
    const bool looped = player->loopPlayback();
    check(clickItem(window, loop) && waitUntil([&] { return player->loopPlayback() != looped; }, 3000),
        "\"Toggle Looping\" in the menu turns the player's looping over");
    check(openMenu() && clickItem(window, waitNamed(window, "sideLoopingEntry"))
              && waitUntil([&] { return player->loopPlayback() == looped; }, 3000),
        "and again back");
    check(openMenu() && clickItem(window, waitNamed(window, "sideSliderBarEntry"))
              && waitUntil([&] { return !moduleView->property("scrubBarShown").toBool(); }, 3000),
        "\"Toggle Slider Bar\" in the menu hides the scrub bar");
    check(waitUntil([&] { return looping->isVisible(); }, 3000), "without the scrub bar the looping pair shows in the side bar");
    check(clickItem(window, findByProperty(looping, "toolTipText", "Toggle Slider Bar"))
              && waitUntil([&] { return moduleView->property("scrubBarShown").toBool(); }, 3000),
        "its own \"Toggle Slider Bar\" brings the scrub bar back");
    check(waitUntil([&] { return !looping->isVisible(); }, 3000), "and the pair moves into More Actions again");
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

// The first text item under `root`, outside any popup, that reads `text`.
QQuickItem* textItem(QQuickItem* root, const QString& text)
{
    return findItem(root, [&](QQuickItem* item) {
        return item->inherits("QQuickText") && item->property("text").toString() == text && !popupOf(item);
    });
}

// Every item under `root` named `name`, in the order of the item tree.
QList<QQuickItem*> namedUnder(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root ? root->childItems() : QList<QQuickItem*>()) {
        if (child->objectName() == name)
            found << child;
        found << namedUnder(child, name);
    }
    return found;
}

// Why the row name's text is not drawn whole inside its cell, short of the value after it by
// the gap the name keeps from the remove button's cross, 6 pixels (empty when it is);
// `elided` asks for its ellipsis too.
QString nameCellFault(QQuickItem* name, QQuickItem* value, bool elided)
{
    const QRectF drawn = drawnRect(name), cell = sceneRect(name);
    const double valueLeft = drawnRect(value).left();
    QString fault;
    if (name->property("truncated").toBool() != elided)
        fault += elided ? " not elided;" : " elided;";
    if (!cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
        fault += QString(" drawn at %1 out of its cell %2;").arg(rectText(drawn), rectText(cell));
    if (drawn.right() + 6 > valueLeft + 0.5)
        fault += QString(" ends at %1, the value starts at %2;").arg(drawn.right()).arg(valueLeft);
    return fault;
}

// A delta of the two rectangles named with their source, added through "a-b" and its dialog:
// the name, longer than its column, ends in an ellipsis inside its cell short of its value,
// and resting the pointer on it shows the whole name in a tool tip. The divider right of the
// name column dragged to the right follows the pointer and stores the unscaled width, until
// the name reads whole.
// A delta row of `first` minus `second` added through the module's a-b, the source's name
// prefixed.
void addDeltaThroughDialog(QQuickWindow* window, QQuickItem* view, RoiModel* first, RoiModel* second)
{
    check(clickItem(window, visibleItem(view, "a-b")), "the statistics module's a-b is clicked");
    QQuickItem* firstRoi = waitNamed(window, "deltaFirstRoi");
    check(firstRoi && chooseInCombo(window, firstRoi, first->name()), "the first ROI is chosen");
    QQuickItem* secondRoi = waitNamed(window, "deltaSecondRoi");
    check(secondRoi && chooseInCombo(window, secondRoi, second->name()), "the second ROI is chosen");
    // The dialog keeps the switch as it was last left.
    QQuickItem* prefix = waitNamed(window, "deltaPrefixSwitch");
    check(prefix && (prefix->property("checked").toBool() || clickItem(window, prefix))
              && prefix->property("checked").toBool(),
        "Prefix Source Name is switched on");
    check(clickItem(window, waitNamed(window, "deltaOkButton")), "the delta dialog's OK is clicked");
}

void checkDeltaName(QQuickWindow* window, DocumentModel* document, StatsModule* stats, QQuickItem* view,
    RoiModel* first, RoiModel* second, const QString& folder)
{
    addDeltaThroughDialog(window, view, first, second);
    const QString whole = QString("[%1].[%2] - [%1].[%3]").arg(document->name(), first->name(), second->name());
    QQuickItem* name = nullptr;
    check(waitUntil([&] { return (name = textItem(view, whole)) != nullptr; }, 5000), "the delta row shows: " + whole);
    if (!name)
        return;
    settle(500);
    window->grabWindow().save(folder + "/textsviews_delta_name.png");
    const QList<QQuickItem*> row = name->parentItem()->childItems();
    QQuickItem* value = row.value(row.indexOf(name) + 1);
    check(value != nullptr, "a value follows the delta's name");
    if (!value)
        return;
    QString fault = nameCellFault(name, value, true);
    check(fault.isEmpty(), QString("the delta's name ends in an ellipsis inside its cell, short of its value (%1 to %2, the value at %3):%4")
        .arg(drawnRect(name).left()).arg(drawnRect(name).right()).arg(drawnRect(value).left()).arg(fault));

    QTest::mouseMove(window, sceneRect(name).center().toPoint());
    QQuickItem* tip = nullptr;
    check(waitUntil([&] {
        tip = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->property("text").toString() == whole && popupOf(item) && popupOf(item)->opacity() > 0;
        });
        return tip != nullptr;
    }, 5000), "resting on the delta's name shows it whole in a tool tip");
    window->grabWindow().save(folder + "/textsviews_delta_tooltip.png");
    QTest::mouseMove(window, QPoint(window->width() / 2, 60));
    settle(400);

    QQuickItem* divider = findNamed(view, "statsNameDivider");
    check(divider != nullptr, "the name column shows its divider");
    if (!divider)
        return;
    // A name wider than the frame takes more than one drag: the table scrolled with its bar
    // between them brings the divider back into reach.
    const double scale = 1.1;
    QQuickItem* bar = findNamed(view, "statsTableScrollBar");
    QQuickItem* table = findNamed(view, "statsTable");
    for (int drag = 0; drag < 3 && name->property("truncated").toBool(); ++drag) {
        if (drag > 0 && bar && table) {
            const double content = table->property("contentWidth").toDouble();
            const double left = divider->mapToItem(table, QPointF(0, 0)).x() - table->width() / 3;
            bar->setProperty("position", std::clamp(bar->property("position").toDouble() + left / content, 0.0, 1.0));
            settle(300);
        }
        const double before = stats->nameColumnWidth() * scale;
        const QPointF from = sceneRect(divider).center();
        const double needed = name->implicitWidth() - name->width() + 12;
        const QPointF to(std::min(from.x() + needed, sceneRect(view).right() - 8.0), from.y());
        dragMouse(window, from, to);
        settle(300);
        const int stored = std::clamp(int(std::lround((before + to.x() - from.x()) / scale)), 120, 600);
        check(stats->nameColumnWidth() == stored,
            QString("the dragged divider stores the name column's unscaled width %1 (%2)").arg(stored).arg(stats->nameColumnWidth()));
        const double at = sceneRect(divider).center().x();
        check(std::abs(at - to.x()) <= scale, QString("the divider follows the pointer to %1 (at %2)").arg(to.x()).arg(at));
    }
    window->grabWindow().save(folder + "/textsviews_delta_widened.png");
    fault = nameCellFault(name, value, false);
    check(fault.isEmpty(), QString("the widened column shows the delta's name whole inside its cell:%1").arg(fault));
}

// The text-size menu opened by its button shows the style's check mark at the entry named
// `marked` and at no other; the menu is left open, and null when it did not open.
QObject* checkSizeMarked(QQuickWindow* window, QQuickItem* button, const QString& marked, const QString& when)
{
    auto* menu = button ? button->findChild<QObject*>(QStringLiteral("textSizeMenu")) : nullptr;
    check(menu && clickItem(window, button) && waitUntil([&] { return isOpen(menu); }, 3000),
        "the text-size button opens its menu " + when);
    if (!isOpen(menu))
        return nullptr;
    const QStringList shown = markedEntries(menu);
    check(shown == QStringList{marked},
        QString("the menu marks %1 alone %2 (marked: %3)").arg(marked, when, shown.join(", ")));
    return menu;
}

// The text-size button's Large sets the table's texts in the large size, its columns scaled.
// Its menu marks the size the module has, Small at first and Large once chosen.
void checkStatisticsLarge(QQuickWindow* window, StatsModule* stats, QQuickItem* view, const QString& folder)
{
    QQuickItem* button = findNamed(view, "textSizeButton");
    checkSizeMarked(window, button, "textSizeSmall", "at the module's first size");
    window->grabWindow().save(folder + "/textsviews_text_size_menu.png");
    check(clickItem(window, waitNamed(window, "textSizeLarge")), "\"Large\" is chosen");
    check(waitUntil([&] { return stats->pixelSize() == Module::largePixelSize(); }, 3000) && stats->textSize() == TextSize::LARGE,
        QString("the statistics module's text is large (%1 pixels)").arg(stats->pixelSize()));
    settle(500);
    window->grabWindow().save(folder + "/textsviews_statistics_large.png");
    QStringList small;
    int texts = 0;
    for (QQuickItem* text : textsUnder(view)) {
        // The buttons keep their own size, as the other modules' do.
        if (popupOf(text) || (text->parentItem() && text->parentItem()->inherits("QQuickAbstractButton")))
            continue;
        ++texts;
        const int pixels = text->property("font").value<QFont>().pixelSize();
        if (pixels != int(Module::largePixelSize()))
            small << QString("\"%1\" %2").arg(text->property("text").toString()).arg(pixels);
    }
    check(texts >= 6 && small.isEmpty(),
        QString("the table's %1 texts are set in %2 pixels%3").arg(texts).arg(Module::largePixelSize())
            .arg(small.isEmpty() ? QString() : ": " + small.mid(0, 6).join(", ")));
    QQuickItem* name = findNamed(view, "statsRowName");
    check(name && std::abs(name->width() + 20 - stats->nameColumnWidth() * 2.0) < 0.5,
        QString("the name column is scaled by 2 (%1 pixels for %2)").arg(name ? name->width() + 20 : 0).arg(stats->nameColumnWidth()));
    if (QObject* menu = checkSizeMarked(window, button, "textSizeLarge", "once Large was chosen")) {
        window->grabWindow().save(folder + "/textsviews_text_size_menu_large.png");
        QTest::keyClick(window, Qt::Key_Escape);
        check(waitUntil([&] { return !menu->property("visible").toBool(); }, 3000), "Escape closes the text-size menu");
    }
}

// With a second delta row under the first, at each text size chosen through the text-size
// menu, Large last: each group's title and each row's remove button keep a margin from the
// frame's left border, and the remove buttons of rows one above the other keep apart.
void checkStatisticsMargins(QQuickWindow* window, DocumentModel* document, StatsModule* stats, QQuickItem* view,
    RoiModel* first, RoiModel* second, const QString& folder)
{
    addDeltaThroughDialog(window, view, second, first);
    const QString name = QString("[%1].[%2] - [%1].[%3]").arg(document->name(), second->name(), first->name());
    check(waitUntil([&] { return textItem(view, name) != nullptr; }, 5000), "a second delta row shows: " + name);
    if (QQuickItem* bar = findNamed(view, "statsTableScrollBar"))
        bar->setProperty("position", 0.0);
    const double border = sceneRect(view).left();
    const std::pair<const char*, TextSize::TextSizeEnum> sizes[] = {
        {"textSizeSmall", TextSize::SMALL}, {"textSizeMedium", TextSize::MEDIUM}, {"textSizeLarge", TextSize::LARGE}};
    for (const auto& [entry, size] : sizes) {
        check(clickItem(window, findNamed(view, "textSizeButton")) && clickItem(window, waitNamed(window, entry))
                  && waitUntil([&] { return stats->textSize() == size; }, 3000),
            QString("%1 is chosen in the text-size menu").arg(entry));
        settle(500);
        window->grabWindow().save(folder + QString("/textsviews_statistics_margins_%1.png").arg(entry));
        QString fault;
        int titles = 0;
        for (QQuickItem* title : namedUnder(view, QStringLiteral("statsGroupTitle"))) {
            ++titles;
            if (drawnRect(title).left() < border + 3)
                fault += QString(" the title \"%1\" starts at %2;").arg(title->property("text").toString())
                             .arg(drawnRect(title).left() - border);
        }
        QList<QRectF> buttons;
        for (QQuickItem* button : namedUnder(view, QStringLiteral("removeRoiButton"))) {
            buttons << sceneRect(button);
            if (buttons.last().left() < border + 3)
                fault += QString(" a remove button starts at %1;").arg(buttons.last().left() - border);
        }
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            for (qsizetype j = i + 1; j < buttons.size(); ++j) {
                const double gap = std::max(buttons[i].top(), buttons[j].top()) - std::min(buttons[i].bottom(), buttons[j].bottom());
                if (gap < 1.5)
                    fault += QString(" remove buttons at %1 and %2 lie %3 pixels apart;")
                                 .arg(rectText(buttons[i]), rectText(buttons[j])).arg(gap);
            }
        }
        check(titles == 2 && buttons.size() == 3 && fault.isEmpty(),
            QString("at %1 the %2 titles and %3 remove buttons keep off the frame's border and apart (pixels from the border"
                    " at %4):%5").arg(entry).arg(titles).arg(buttons.size()).arg(border).arg(fault));
    }
}

// Above the name column of each group, the ROI tracker's and the delta's, the header row
// reads "Name" whole, in the font of the other headers, level with them and with its text
// above the group's names.
void checkNameHeaders(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    QQuickItem* table = findNamed(view, "statsTable");
    if (QQuickItem* bar = findNamed(view, "statsTableScrollBar"))
        bar->setProperty("position", 0.0);
    settle(300);
    window->grabWindow().save(folder + "/textsviews_statistics_name_headers.png");
    QList<QQuickItem*> means;
    for (QQuickItem* text : textsUnder(view)) {
        if (text->property("text").toString() == "Mean" && text->property("font").value<QFont>().bold())
            means << text;
    }
    check(table && means.size() == 2, QString("the tracker's and the delta's groups show their headers (%1)").arg(means.size()));
    for (QQuickItem* mean : means) {
        QQuickItem* headerRow = mean->parentItem();
        QQuickItem* group = headerRow ? headerRow->parentItem() : nullptr;
        QQuickItem* nameColumn = headerRow ? headerRow->childItems().value(0) : nullptr;
        QQuickItem* header = nameColumn ? findItem(nameColumn, [](QQuickItem* item) {
            return item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
        }) : nullptr;
        QQuickItem* rowName = group ? findNamed(group, "statsRowName") : nullptr;
        QQuickItem* groupTitle = group ? findNamed(group, "statsGroupTitle") : nullptr;
        const QString title = groupTitle ? groupTitle->property("text").toString() : QString();
        if (!header || !rowName) {
            check(false, QString("the group \"%1\" shows a header above its name column and a row").arg(title));
            continue;
        }
        // Brought into sight with the table's own scrolling, as a user scrolls down to it.
        QQuickItem* flick = table->property("contentItem").value<QQuickItem*>();
        if (flick) {
            const double top = headerRow->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
            const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
            flick->setProperty("contentY", std::clamp(top - 4, 0.0, most));
            settle(300);
        }
        const QFont font = header->property("font").value<QFont>(), meanFont = mean->property("font").value<QFont>();
        // The column may be wider than the table: what counts is where its text is drawn.
        QString fault;
        if (header->property("truncated").toBool() || header->implicitWidth() > header->width() + 0.5)
            fault += QString(" cut (%1 of %2 pixels);").arg(header->width()).arg(header->implicitWidth());
        if (!sceneRect(table).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawnRect(header)))
            fault += QString(" drawn at %1 out of the table at %2;").arg(rectText(drawnRect(header)), rectText(sceneRect(table)));
        if (header->property("text").toString() != "Name")
            fault += QString(" reads \"%1\";").arg(header->property("text").toString());
        if (font.pixelSize() != meanFont.pixelSize() || font.bold() != meanFont.bold())
            fault += QString(" set in %1 pixels%2, \"Mean\" in %3%4;").arg(font.pixelSize()).arg(font.bold() ? " bold" : "")
                         .arg(meanFont.pixelSize()).arg(meanFont.bold() ? " bold" : "");
        if (std::abs(drawnRect(header).top() - drawnRect(mean).top()) > 0.5)
            fault += QString(" drawn from %1, \"Mean\" from %2;").arg(drawnRect(header).top()).arg(drawnRect(mean).top());
        if (std::abs(drawnRect(header).left() - drawnRect(rowName).left()) > 0.5)
            fault += QString(" starts at %1, the names at %2;").arg(drawnRect(header).left()).arg(drawnRect(rowName).left());
        if (drawnRect(header).right() > sceneRect(nameColumn).right() + 0.5)
            fault += QString(" ends at %1, past its column at %2;").arg(drawnRect(header).right()).arg(sceneRect(nameColumn).right());
        check(fault.isEmpty(), QString("the group \"%1\" reads \"Name\" above its names at Large:%2").arg(title, fault));
    }
}

// The horizontal gap between two buttons of a row.
double gapBetween(QQuickItem* a, QQuickItem* b)
{
    const QRectF first = sceneRect(a), second = sceneRect(b);
    return std::max(first.left(), second.left()) - std::min(first.right(), second.right());
}

// "Select All" and "Unselect All" of Statistics Columns, opened with the module's gear, stand
// as far apart as the buttons of a dialog's button row, OK and Cancel of the delta's dialog
// opened through "a-b" and left with Cancel.
void checkColumnsButtons(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    check(clickItem(window, findNamed(view, "addDeltaButton")), "the statistics module's a-b is clicked");
    QQuickItem* ok = waitNamed(window, "deltaOkButton");
    QQuickItem* cancel = ok ? findItem(ok->parentItem(), [](QQuickItem* item) {
        return item->isVisible() && item->property("text").toString() == QLatin1String("Cancel");
    }) : nullptr;
    check(cancel != nullptr, "the delta's dialog shows OK and Cancel in its button row");
    if (!cancel)
        return;
    QQuickItem* deltaDialog = popupOf(ok);
    waitUntil([&] { return deltaDialog->opacity() == 1.0; }, 3000);
    const double rowGap = gapBetween(ok, cancel);
    check(clickItem(window, cancel) && waitUntil([&] { return !deltaDialog->isVisible(); }, 3000),
        "the delta's dialog is left with Cancel");

    check(clickItem(window, findNamed(view, "configureStatsButton")), "the statistics module's gear is clicked");
    QQuickItem* selectAll = waitNamed(window, "selectAllButton");
    QQuickItem* unselectAll = waitNamed(window, "unselectAllButton");
    check(selectAll && unselectAll, "Statistics Columns shows Select All and Unselect All");
    if (!selectAll || !unselectAll)
        return;
    QQuickItem* columns = popupOf(selectAll);
    waitUntil([&] { return columns->opacity() == 1.0; }, 3000);
    window->grabWindow().save(folder + "/textsviews_statistics_columns.png");
    const double gap = gapBetween(selectAll, unselectAll);
    check(rowGap > 0 && gap == rowGap, QString("Select All and Unselect All are %1 pixels apart, as a dialog's buttons (%2)")
                                           .arg(gap).arg(rowGap));
    QQuickItem* close = findItem(columns, [](QQuickItem* item) {
        return item->isVisible() && item->property("text").toString() == QLatin1String("Close");
    });
    check(clickItem(window, close) && waitUntil([&] { return !columns->isVisible(); }, 3000),
        "Statistics Columns is left with Close");
}

// Each row's remove button keeps a gap from the ROI name beside it.
void checkStatistics(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect,
    const QString& folder)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), rect, nullptr, false);
    auto* stats = qobject_cast<StatsModule*>(backend->newModuleWaitingToBeFramedByUser());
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
    check(stats != nullptr, "the statistics module is made");
    if (!stats)
        return;
    RoiModel* second = document->rois()->createRoi(RoiModel::RECT);
    second->setPoints({QPointF(300, 80), QPointF(400, 80), QPointF(400, 180), QPointF(300, 180)});
    settle(300);
    checkDeltaName(window, document, stats, view, rect, second, folder);
    checkStatisticsLarge(window, stats, view, folder);
    checkStatisticsMargins(window, document, stats, view, rect, second, folder);
    checkNameHeaders(window, view, folder);
    checkColumnsButtons(window, view, folder);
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
    checkSpotMeterNearBottom(window, document, painted, moduleView, folder);
    checkSideOverflow(window, document, moduleView, folder);
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    checkLineProfile(window, backend, document, folder);
    checkTemporalPlot(window, backend, document, rect, folder);
    checkStatistics(window, backend, document, rect, folder);
    window->grabWindow().save(folder + "/textsviews_quadrants.png");
    QCoreApplication::quit();
}

} // namespace harness
