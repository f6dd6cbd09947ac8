// Mode "popups": the program started on the sample recording as it starts for a user. No QML
// warning at start; "Open Workspace..." cancelled keeps the workspace; the Add Filter list's
// entry under the pointer can be read; at the window's smallest size (1200 x 800) the plot
// statistic popups lie inside the window and their last entries start their modules; and the
// line-profile module's popups, messages and "Reset View"; and the profile and temporal
// graphs, after the sample played, are a fresh paint of their curves (popups_*.png).

#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/PlotModules.h"
#include "plots/LineProfileItemModel.h"
#include "plots/GraphView.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

namespace harness {

namespace {

// Guards `warnings`, which Qt may append to from whichever thread logs a message, while the checks
// read it from the thread that drives the window. `nextHandler` is outside the lock; it is written
// once, when the collector is installed.
QMutex warningsLock;
// Grows for the whole run and is not cleared between checks, so a later check reports earlier
// messages too.
QStringList warnings;
QtMessageHandler nextHandler = nullptr;

// Runs as Qt's message handler. It keeps a message that is above debug level and points to QML by
// its category, its place or its wording, then hands the message on unchanged, so collecting takes
// nothing away from the normal log.
void collectQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Matches a place such as "Main.qml:12": the extension must be followed by a colon and a line
    // number, so a message that merely names a QML file does not count by this pattern.
    static const QRegularExpression qmlPlace(QStringLiteral("\\.(qml|js|mjs):\\d+"));
    // Qt Quick's items say what QML asked of them in vain under their own names, with no
    // place in a QML file ("QQuickItem::stackBefore: Cannot stack ...").
    static const QRegularExpression quickItem(QStringLiteral("^QQuick\\w*::"));
    // The context's category can be a null pointer, which becomes an empty string here and then
    // matches none of the category tests.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const bool fromQml = category == "qml" || category == "js" || category.startsWith("qt.qml")
        || (context.file && qmlPlace.match(QString::fromLocal8Bit(context.file)).hasMatch())
        || qmlPlace.match(text).hasMatch() || quickItem.match(text).hasMatch();
    // The engine tells of a delegate it could not make, and why, as information.
    if (type != QtDebugMsg && fromQml) {
        // The lock ends with this block, before the next handler is called. That handler may be
        // slow or log something itself, and QMutex is not recursive, so holding the lock over the
        // call could deadlock.
        QMutexLocker lock(&warningsLock);
        warnings.append(text);
    }
    // Still null for a message that another thread logs after the handler is installed but before
    // its predecessor has been stored; such a message is recorded and not forwarded.
    if (nextHandler)
        nextHandler(type, context, text);
}

// A click on the empty part of the tab bar, which closes the popup that is open.
void clickAside(QQuickWindow* window)
{
    // The position follows the window's width but not its height: at 1200 pixels wide the click
    // lands at (800, 68). A control placed there would receive the click in place of the popup's
    // closing.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, 68));
    settle(500);
}

// Returns a copy taken under the lock, so callers can test and join it while further messages
// arrive.
QStringList qmlWarnings()
{
    QMutexLocker lock(&warningsLock);
    return warnings;
}

void checkOpenWorkspaceCancelled(QQuickWindow* window, Backend* backend, const QString& folder)
{
    // Both counts are taken before the menu is touched; the last check compares against them to
    // show that cancelling neither closed nor opened a tab or a recording.
    const int tabs = backend->numberOfTabsOpen();
    const int documents = int(backend->ostrixModel()->documents()->size());
    check(clickItem(window, findNamed(window->contentItem(), "mainMenuButton")), "the main menu opens");
    QQuickItem* entry = nullptr;
    // The condition also assigns `entry`, so the item found by the last poll is the one clicked.
    // After a timeout it is null and the click's check reports the failure.
    waitUntil([&] { return (entry = visibleItem(window->contentItem(), "Open Workspace...")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, entry), "\"Open Workspace...\" is clicked");
    // Looked for once, without waiting, and without a check: the run goes on the same way whether
    // or not the question is asked.
    if (QQuickItem* dontSave = visibleItem(window->contentItem(), "Don't Save"))
        clickItem(window, dontSave);
    // The recording's settings count as changed: they are not to be saved.
    answerIfAsked(window, QStringLiteral("saveNoneButton"), 1500);
    check(waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000), "the workspace dialog is shown");
    // Fetched again after the wait and possibly null when the wait failed, which is why the
    // following checks test `dialog` first.
    QObject* dialog = shownQuickDialog(window);
    window->grabWindow().save(folder + "/popups_open_workspace.png");
    check(dialog && dialog->property("title").toString() == "Open Workspace", "it is titled Open Workspace");
    // The search starts at the dialog's own footer, so a "Cancel" elsewhere in the window cannot
    // be clicked by mistake.
    check(dialog && clickItem(window, visibleItem(qobject_cast<QQuickItem*>(dialog->property("footer").value<QObject*>()),
                        QStringLiteral("Cancel"))),
        "its Cancel is clicked");
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "Cancel closes the dialog");
    settle(500);
    check(backend->numberOfTabsOpen() == tabs && int(backend->ostrixModel()->documents()->size()) == documents,
        QString("the workspace is as it was: %1 tabs (%2 before), %3 recordings (%4 before)")
            .arg(backend->numberOfTabsOpen()).arg(tabs).arg(backend->ostrixModel()->documents()->size()).arg(documents));
}

// The pixels of `area` whose grey level stands at least 80 from the area's commonest colour:
// the text drawn over a row's background.
int textPixels(const QImage& image, const QRect& area)
{
    // Counts pixels by exact colour. The commonest colour is taken as the background, which holds
    // as long as plain row outnumbers every single text colour, including the blended shades at
    // the edges of letters.
    QHash<QRgb, int> counts;
    // Clipping keeps `pixel()` within the image. An area wholly outside leaves nothing to loop
    // over, and the result is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    // Starting below zero lets the first colour win; on a tie, the colour met first in the hash's
    // unspecified order stays.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    int text = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // With a background grey of 51, for example, a pixel of grey 131 counts as text and one of
        // 130 does not. Faint text thus yields a low count, which the hover check reports as
        // unreadable.
        if (std::abs(qGray(it.key()) - qGray(background)) >= 80)
            text += it.value();
    }
    return text;
}

// Hovers over the second filter, measures its text in a screenshot, then leaves by the route a
// user would: choose the entry, cancel the dialog, click aside. The order matters, since the click
// aside is meant for the filters popup and the dialog has to be gone first.
void checkAddFilterHover(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    QQuickItem* root = window->contentItem();
    QQuickItem* choice = openAddFilterList(window, moduleView);
    // Without a list the names are empty, and `entry` stays null instead of `names[1]` being read
    // out of range.
    const QStringList names = choice ? choice->property("model").toStringList() : QStringList();
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        // Both the delegate type and the text are compared, because another item, such as a label,
        // could carry the same text as the row.
        entry = names.size() > 1 ? findItem(root, [&](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text").toString() == names[1];
        }) : nullptr;
        return entry != nullptr;
    }, 5000);
    check(entry != nullptr, "the list shows its second filter, " + names.value(1));
    if (entry) {
        settle(300);
        // A move without a press, so the highlight comes from hovering alone. The centre is mapped
        // to the scene after the pause, when the list has had time to come to rest.
        QTest::mouseMove(window, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        check(waitUntil([&] { return entry->property("highlighted").toBool(); }, 3000), "the entry under the pointer is highlighted");
        settle(300);
        const QImage shot = window->grabWindow();
        shot.save(folder + "/popups_add_filter_hover.png");
        const int pixels = textPixels(shot, sceneRect(entry).toRect());
        check(pixels > 30, QString("its text stands out of its row (%1 pixels)").arg(pixels));
        check(clickItem(window, entry), "the entry is chosen, which closes the list");
        settle(400);
    }
    QQuickItem* cancel = findItem(root, [](QQuickItem* item) {
        return item->objectName() == "cancelButton" && item->property("text").toString() == "Cancel";
    });
    check(clickItem(window, cancel), "the Add Filter dialog is cancelled");
    settle(400);
    clickAside(window);
    check(waitUntil([&] { return findNamed(root, "addButton") == nullptr; }, 3000), "the filters popup closes");
}

// The rectangle is inside the window's.
bool inside(QQuickWindow* window, QQuickItem* item)
{
    const QRectF area = sceneRect(item);
    // A null item or an empty rectangle counts as outside. The borders are inclusive: an item
    // ending exactly at x = 1200 in a 1200 pixel wide window still passes.
    return item && !area.isEmpty() && QRectF(0, 0, window->width(), window->height()).contains(area);
}

// Opens the plot-based modules' popup, the `action` module and the ROI chooser's `roiIndex`:
// the statistic popup that asks, once shown.
QQuickItem* statisticPopupFor(QQuickWindow* window, QQuickItem* moduleView, const QString& action, int roiIndex)
{
    QQuickItem* root = window->contentItem();
    check(clickItem(window, findNamed(moduleView, "plotModulesButton")), "\"Plot-based Modules\" is clicked");
    QQuickItem* item = nullptr;
    // The wait's own result is dropped here and below; if nothing turns up, `item` is null and the
    // check on the next click records it.
    waitUntil([&] { return (item = findNamed(root, action)) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, item), action + " is clicked");
    waitUntil([&] { return (item = findNamed(root, QStringLiteral("roiChoice%1").arg(roiIndex))) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, item), "the rectangle is chosen");
    QQuickItem* popup = nullptr;
    // Finding the header is not enough, as it exists while the popup is still fading in. The wait
    // therefore lasts until the item two levels above it is fully opaque, so that screenshots and
    // positions show the finished popup.
    waitUntil([&] {
        popup = findNamed(root, "statisticHeader");
        return popup && popup->parentItem() && popup->parentItem()->parentItem()
            && popup->parentItem()->parentItem()->opacity() == 1.0;
    }, 5000);
    settle(300);
    return popup;
}

// Expects the window to be at its smallest size already. It follows the last entry through to the
// module it creates, then withdraws that module so that the line-profile check starts with no
// offer pending.
void checkTemporalStatistics(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, int roiIndex,
    const QString& folder)
{
    QQuickItem* header = statisticPopupFor(window, moduleView, "temporalPlotAction", roiIndex);
    check(header != nullptr, "the temporal plot's statistics are shown");
    window->grabWindow().save(folder + "/popups_temporal_statistics.png");
    QQuickItem* root = window->contentItem();
    for (int i = 0; i < 4; ++i) {
        QQuickItem* entry = findNamed(root, QStringLiteral("statistic%1").arg(i));
        const QRectF area = sceneRect(entry);
        // The check's message gives the edges as left, top, right and bottom, so a failure shows
        // which side sticks out.
        check(inside(window, entry), QString("statistic %1 lies inside the 1200 x 800 window (%2, %3 to %4, %5)")
                                         .arg(i).arg(area.left()).arg(area.top()).arg(area.right()).arg(area.bottom()));
    }
    check(clickItem(window, findNamed(root, "statistic3")), "Sum is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal-plot module is offered");
    // The cast gives null for another kind of module, and the two lines below carry that null
    // along, so a wrong module ends as a failed check and not as a crash.
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    auto* curve = plots && plots->items()->size() > 0 ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    check(curve && curve->stat() == TemporalPlotItemModel::STAT_SUM, "it plots the rectangle's sum");
    // The next check waits for an offer to be in progress; one left over from here would satisfy
    // that wait at once, before its own module existed.
    backend->cancelNewModuleInsertOnAllTabs();
    check(waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000), "the offer is withdrawn");
    settle(300);
}

// Returns the module while it is still waiting to be framed, or null if the offer is of another
// kind. The caller has to place it, which `checkLineProfileModule` does first.
LineProfilePlotModule* lineProfileFromStatistics(QQuickWindow* window, Backend* backend, QQuickItem* moduleView,
    int roiIndex, const QString& folder)
{
    QQuickItem* header = statisticPopupFor(window, moduleView, "lineProfilePlotAction", roiIndex);
    check(header != nullptr, "the line profile's statistics and directions are shown");
    window->grabWindow().save(folder + "/popups_profile_statistics.png");
    QQuickItem* root = window->contentItem();
    for (int i = 0; i < 5; ++i) {
        // Buttons are named by direction and statistic number, from "vertical0" to "horizontal4",
        // which makes ten positions to test.
        for (const char* way : {"vertical", "horizontal"}) {
            QQuickItem* entry = findNamed(root, QString::fromLatin1(way) + QString::number(i));
            check(inside(window, entry), QString("the %1 button of statistic %2 lies inside the window").arg(way).arg(i));
        }
    }
    check(clickItem(window, findNamed(root, "vertical4")), "the standard deviation's vertical button is clicked");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a line-profile module is offered");
    auto* module = qobject_cast<LineProfilePlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    LineProfileModel* plots = module ? module->lineProfileModel() : nullptr;
    auto* curve = plots && plots->items()->size() > 0 ? qobject_cast<LineProfileItemModel*>(plots->items()->at(0)) : nullptr;
    check(curve && curve->thickProfileStat() == LineProfileItemModel::STAT_STD_DEV
              && curve->thickProfileType() == LineProfileItemModel::TYPE_VERT,
        "it profiles the rectangle's vertical standard deviation");
    return module;
}

// The line-profile module's configuration popup beside its frame, its export popup left of
// its button, a message set on the module object shown, and "Reset View" back on the
// model's automatic scaling, which the graph then keeps following.
void checkLineProfileModule(QQuickWindow* window, Backend* backend, LineProfilePlotModule* module, const QString& folder)
{
    QQuickItem* view = placeOfferedModuleOnRight(window, backend, module);
    check(view != nullptr, "the line-profile module is shown");
    if (!view)
        return;
    settle(800);
    QQuickItem* root = window->contentItem();
    QQuickItem* configure = findNamed(view, "configure");
    check(clickItem(window, configure), "Configure is clicked");
    QQuickItem* list = nullptr;
    // An item can exist without being in a scene; `window()` is null until the list is really part
    // of one, and its position means nothing before that.
    waitUntil([&] { return (list = findNamed(root, "curveList")) != nullptr && list->window(); }, 5000);
    settle(400);
    QQuickItem* popupItem = list ? list->parentItem() : nullptr;
    // Climbs from the content to the item Qt Quick wraps around a popup, because the popup's whole
    // area, padding and background included, has to clear the module. It ends at null when there
    // is no such ancestor.
    while (popupItem && !popupItem->inherits("QQuickPopupItem"))
        popupItem = popupItem->parentItem();
    window->grabWindow().save(folder + "/popups_profile_configure.png");
    const QRectF popupArea = sceneRect(popupItem);
    const QRectF moduleArea = sceneRect(view);
    Frame* frame = module->frame();
    // One free side out of the four is enough. It is checked separately so that a popup lying over
    // the module can be told from a layout that left it no place.
    const bool room = frame && (frame->canDisplayPopupToLeftOfFrame() || frame->canDisplayPopupToRightOfFrame()
                                   || frame->canDisplayPopupAboveFrame() || frame->canDisplayPopupBelowFrame());
    check(room, "the module's frame has room beside it");
    check(popupItem && !popupArea.intersects(moduleArea) && inside(window, popupItem),
        QString("the configuration popup opens beside the frame, inside the window (%1, %2 %3 x %4)")
            .arg(popupArea.x()).arg(popupArea.y()).arg(popupArea.width()).arg(popupArea.height()));
    clickAside(window);
    check(waitUntil([&] { return !popupItem || !popupItem->isVisible(); }, 3000), "a click aside closes it");

    QQuickItem* exportButton = findNamed(view, "export");
    check(clickItem(window, exportButton), "Export is clicked");
    QQuickItem* csv = nullptr;
    waitUntil([&] { return (csv = findNamed(root, "exportCsv")) != nullptr; }, 5000);
    settle(400);
    QQuickItem* exportPopup = csv ? csv->parentItem() : nullptr;
    while (exportPopup && !exportPopup->inherits("QQuickPopupItem"))
        exportPopup = exportPopup->parentItem();
    const QRectF exportArea = sceneRect(exportPopup), buttonArea = sceneRect(exportButton);
    // With the button's left edge at x = 1000, for example, the popup must span 250 pixels and end
    // at 1000 or before, its top less than one pixel from the button's.
    check(exportPopup && exportArea.right() <= buttonArea.left() && std::abs(exportArea.top() - buttonArea.top()) < 1
              && exportArea.width() == 250,
        "the export popup, 250 pixels wide, opens left of its button");
    clickAside(window);

    QQuickItem* overlay = findItem(view, [](QQuickItem* item) { return item->objectName() == "message"; });
    if (!overlay) {
        // The second search follows QObject ownership, which can reach items that a walk through
        // visual parents does not. If several carry the name, the last one is kept.
        for (QQuickItem* item : view->findChildren<QQuickItem*>()) {
            if (item->objectName() == "message")
                overlay = item;
        }
    }
    module->setDisplayMessage(QStringLiteral("Shown from the module object"));
    check(overlay && waitUntil([&] { return overlay->opacity() > 0.5; }, 3000)
              && overlay->property("message").toString() == "Shown from the module object",
        "a message set on the module object is shown");
    window->grabWindow().save(folder + "/popups_profile_message.png");
    // Both ends are awaited: the text emptied on the module object and the overlay fully faded
    // out.
    check(waitUntil([&] { return module->displayMessage().isEmpty() && overlay->opacity() == 0.0; }, 6000),
        "and goes, clearing the module's message");

    LineProfileModel* plots = module->lineProfileModel();
    QQuickItem* graph = findNamed(view, "graph");
    const QRectF graphArea = sceneRect(graph);
    // The drag moves 60 pixels right and 20 down from the centre. The graph and the model are then
    // both read, since a change that reached just one of them would leave them disagreeing.
    dragMouse(window, graphArea.center(), graphArea.center() + QPointF(60, 20));
    check(graph && !graph->property("autoScale").toBool() && !plots->autoScale(), "a drag in the graph ends automatic scaling");
    check(clickItem(window, findNamed(view, "resetView")), "Reset View is clicked");
    check(graph && graph->property("autoScale").toBool() && plots->autoScale(), "Reset View scales automatically again");
    // An assignment from QML removes the binding on the property it sets. Switching the model off
    // and on again shows that the graph still takes its value from the model after Reset View, and
    // leaves automatic scaling on.
    plots->setAutoScale(false);
    settle(100);
    check(graph && !graph->property("autoScale").toBool(), "the graph still follows the model's automatic scaling");
    plots->setAutoScale(true);
    settle(100);
    check(graph && graph->property("autoScale").toBool(), "both ways");
}

// A plot redrawn at every frame while the sample plays (a profile's curve, a temporal plot's
// line of the current frame): once it stops, the graph on the screen is what a fresh paint of
// the same curves draws, with nothing left over from the frames before.
void checkRepaintsWhole(QQuickWindow* window, DocumentModel* document, QQuickItem* view, const QString& name,
    const QString& folder)
{
    auto* graph = qobject_cast<GraphView*>(findNamed(view, "graph"));
    check(graph != nullptr, "the module draws its graph");
    if (!graph)
        return;
    FilePlayerModel* player = document->filePlayer();
    player->setPlaySpeed(1);
    // Read once playback has been started, so the wait covers 30 further frames: starting from
    // frame 5, it ends at frame 35 or later.
    const uint from = player->frameNumber();
    check(waitUntil([&] { return player->frameNumber() >= from + 30; }, 60000), "the sample plays 30 frames");
    player->setPlaySpeed(0);
    check(waitUntil([&] { return player->playSpeed() == 0; }, 5000), "and stops");
    // Gives repaints still queued from the last frames time to reach the screen before it is
    // grabbed.
    settle(2000);
    // The aligned rectangle is the smallest whole-pixel one around the graph, which may begin a
    // fraction of a pixel before it.
    const QRect area = sceneRect(graph).toAlignedRect();
    const QImage shown = window->grabWindow().copy(area);
    QImage fresh(area.size(), QImage::Format_RGB32);
    // The graph is painted over this grey, so it has to match what lies behind the graph in the
    // window; another colour there would count as a difference wherever the graph leaves the
    // background visible.
    fresh.fill(QColor(0x33, 0x33, 0x33));
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter painter(&fresh);
        // Restores the fraction lost by aligning: a graph at x = 10.4 is grabbed from 10 and
        // painted at 0.4, so its lines fall on the same pixels in both images.
        painter.translate(sceneRect(graph).topLeft() - QPointF(area.topLeft()));
        graph->paintAt(&painter, 1.0);
    }
    shown.save(folder + "/popups_" + name + "_after_play.png");
    fresh.save(folder + "/popups_" + name + "_fresh.png");
    int differing = 0;
    for (int y = 0; y < shown.height() && y < fresh.height(); ++y) {
        for (int x = 0; x < shown.width() && x < fresh.width(); ++x) {
            // Compares grey levels with a wide margin, so slight differences in smoothing pass
            // while a leftover line, clearly lighter or darker than its surroundings, is counted.
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(fresh.pixel(x, y))) > 60)
                ++differing;
        }
    }
    // The sizes are compared as well because the loops cover just the common part: an empty grab
    // would otherwise give 0 differing pixels and pass.
    check(shown.size() == fresh.size() && differing < 50,
        QString("the %1 graph after playing is a fresh paint of its curves (%2 pixels differ)").arg(name).arg(differing));
}

}  // namespace

// To be called once, before the QML whose messages matter is loaded. A second call would get
// `collectQmlWarning` back as the previous handler, which would then forward to itself without
// end.
void collectQmlWarnings()
{
    nextHandler = qInstallMessageHandler(collectQmlWarning);
}

QStringList collectedQmlWarnings()
{
    return qmlWarnings();
}

// Covers everything collected since the handler was installed; `when` just words the message and
// does not limit the time span.
void checkNoQmlWarnings(const QString& when)
{
    const QStringList said = qmlWarnings();
    check(said.isEmpty(), "QML says nothing " + when + (said.isEmpty() ? QString() : ":\n  " + said.join("\n  ")));
}

// Runs the checks in a fixed order, as they build on each other: the workspace and filter checks
// at the starting size, then the smallest size, a rectangle for the statistic popups, the
// line-profile module they create, and last a temporal plot placed in that module's frame.
void drivePopups(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    // Supplies `document` and `moduleView`, on which the rest depends, so nothing further is
    // driven when it fails.
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    settle(1000);
    // Taken before the first click, so that what is found here comes from starting up and not from
    // the popups.
    const QStringList atStart = qmlWarnings();
    check(atStart.isEmpty(), "QML says nothing at start:\n  " + atStart.join("\n  "));

    checkOpenWorkspaceCancelled(window, backend, folder);
    checkAddFilterHover(window, moduleView, folder);

    window->resize(1200, 800);
    // A window system applies a resize later and may refuse it, so the size is awaited; the popup
    // checks that follow mean little at a larger one.
    check(waitUntil([&] { return window->width() == 1200 && window->height() == 800; }, 5000),
        "the window takes its smallest size, 1200 x 800");
    check(window->minimumWidth() == 1200 && window->minimumHeight() == 800, "which is its minimum");
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    // The corners in order around a rectangle of 160 x 100, from (100, 80) to (260, 180).
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    // The position in the document's list becomes the number in the chooser's "roiChoice" name, so
    // it is looked up instead of assumed to be 0.
    const int rectIndex = int(document->rois()->rois()->indexOf(rect));
    settle(800);
    checkTemporalStatistics(window, backend, moduleView, rectIndex, folder);
    LineProfilePlotModule* profile = lineProfileFromStatistics(window, backend, moduleView, rectIndex, folder);
    if (profile) {
        checkLineProfileModule(window, backend, profile, folder);
        if (QQuickItem* view = profile->view())
            checkRepaintsWhole(window, document, view, "profile", folder);
    }
    // Asks for the module directly, without the statistic popup, whose path has been checked
    // above.
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::TEMPORAL_PLOT, document, QString(), rect, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal-plot module is offered");
    auto* temporal = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    // Into the profile's frame, in front of the profile: the place the user takes there.
    QQuickItem* place = nullptr;
    waitUntil([&] { return (place = visibleItem(window->contentItem(), "Place In This Frame")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, place), "the temporal-plot module is placed in a frame");
    QQuickItem* temporalView = nullptr;
    waitUntil([&] {
        // The view is fetched only after the loader reports done, and must be visible too, since
        // it shares a frame with the profile.
        return temporal && temporal->qmlLoaderDone() && (temporalView = temporal->view()) && temporalView->isVisible();
    }, 15000);
    TemporalPlotModel* plots = temporal ? temporal->temporalPlotModel() : nullptr;
    // Waits until the curve is neither being built nor due for rebuilding, so that the comparison
    // after playing is not disturbed by a plot still filling in.
    check(temporalView && plots && waitUntil([&] { return !plots->building() && !plots->dirty(); }, 60000),
        "the temporal plot is shown and built");
    if (temporalView)
        checkRepaintsWhole(window, document, temporalView, "temporal", folder);
    QCoreApplication::quit();
}

} // namespace harness
