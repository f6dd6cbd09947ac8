// Mode "reorder": the lists whose rows are reordered by dragging, dragged as a hand does (a
// press, moves a few pixels apart with pauses, a release; with and without a hold first).
// The functions module beside the sample: three functions in Change Order, each row dragged
// by its name or its Move handle up and down, in small and large steps, lands where it is
// released, the file-drop area hidden while it is held; with so many functions that the list
// scrolls, a row held at the list's bottom edge scrolls it to the last row and lands there,
// and back at the top edge to the first. The imagery view's filters popup: a row held and
// dragged below the last and back above the first reorders the chain, and while it is held
// the popup's background still lies under all of the popup's rows and buttons.

#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "layout/ModuleKind.h"
#include "OstrixModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace harness {

namespace {

QString namesText(const QStringList& names)
{
    return names.join(u',');
}

// The functions in the order of the module's list.
QStringList functionOrder(Backend* backend)
{
    ObjectListModel* rows = backend->ostrixModel()->functionViewListModel();
    QStringList names;
    for (int i = 0; i < rows->size(); ++i) {
        auto* row = qobject_cast<FunctionViewModel*>(rows->at(i));
        names << (row && row->func() ? row->func()->name() : QStringLiteral("?"));
    }
    return names;
}

// The list's row (its delegate) that shows the function `name`; null when none does.
QQuickItem* functionRow(QQuickItem* list, const QString& name)
{
    QQuickItem* contents = list->property("contentItem").value<QQuickItem*>();
    QQuickItem* label = findItem(contents, [&](QQuickItem* item) {
        return item->objectName() == QLatin1String("functionName") && item->property("text").toString() == name;
    });
    while (label && label->parentItem() != contents)
        label = label->parentItem();
    return label;
}

// The rows' names from the top of the list down, as the list lays them out.
QStringList shownFunctionOrder(QQuickItem* list, const QStringList& names)
{
    std::vector<std::pair<double, QString>> placed;
    for (const QString& name : names) {
        if (QQuickItem* row = functionRow(list, name))
            placed.emplace_back(row->y(), name);
    }
    std::sort(placed.begin(), placed.end());
    QStringList shown;
    for (const auto& entry : placed)
        shown << entry.second;
    return shown;
}

// Where a hand takes hold of the row of `name`: its name, or its Move handle, inside the part
// of the list the module shows (the table may have scrolled the handle partly out of sight).
QPointF gripPoint(QQuickItem* list, const QString& name, bool byHandle)
{
    QQuickItem* row = functionRow(list, name);
    QQuickItem* part = row ? findNamed(row, byHandle ? QStringLiteral("moveHandle") : QStringLiteral("functionName")) : nullptr;
    QQuickItem* table = list->parentItem() ? list->parentItem()->parentItem() : nullptr;
    const QRectF shown = sceneRect(part).intersected(sceneRect(table ? table : list)).intersected(sceneRect(list));
    return shown.isEmpty() ? QPointF(-1, -1) : QPointF(shown.left() + std::min(20.0, shown.width() / 2), shown.center().y());
}

// The row of `name` dragged onto the row at `to` (by the list's order) with `pace`, drifting
// `drift` pixels sideways; false when the row cannot be taken hold of. The file-drop area is
// hidden while the row is held.
bool dragFunction(QQuickWindow* window, Backend* backend, QQuickItem* list, const QString& name, int to, bool byHandle,
    hand::Pace pace, double drift)
{
    const QPointF from = gripPoint(list, name, byHandle);
    QQuickItem* target = functionRow(list, functionOrder(backend).value(to));
    if (from.x() < 0 || !target)
        return false;
    const QPointF onto(from.x() + drift, sceneRect(target).center().y());
    hand::press(window, from);
    settle(pace.holdMs);
    check(!backend->fileDropAreaVisible(), "the file-drop area is hidden while " + name + " is held");
    hand::moveTo(window, onto, pace);
    hand::release(window);
    waitForFrame(window, 1000);
    check(backend->fileDropAreaVisible(), "the file-drop area shows again once " + name + " is put down");
    return true;
}

// A drag of one row: the row at `from` (by the list's order), taken by its name or handle,
// onto the row at `to`, the hand drifting `drift` pixels sideways on the way.
struct FunctionDrag {
    int from;
    int to;
    bool byHandle;
    hand::Pace pace;
    double drift = 3;
};

void checkFunctionDrags(QQuickWindow* window, Backend* backend, QQuickItem* list)
{
    const FunctionDrag drags[] = {
        {0, 2, false, {3, 20, 0}},    // down, small steps, by the name
        {2, 0, true, {12, 60, 1500}}, // up, large steps after a hold, by the handle
        {1, 2, true, {2, 15, 0}, 40}, // down by one row, by the handle, drifting sideways
        {2, 1, false, {15, 80, 1500}}, // up by one row after a hold, by the name
        {2, 0, false, {4, 30, 0}},    // up, by the name
        {0, 1, true, {6, 40, 1500}},  // down by one row after a hold, by the handle
    };
    for (const FunctionDrag& drag : drags) {
        QStringList expected = functionOrder(backend);
        const QString name = expected.value(drag.from);
        expected.move(drag.from, drag.to);
        const QString what = QString("%1 dragged by its %2 from row %3 onto row %4 in steps of %5 px%6")
                                 .arg(name, drag.byHandle ? "handle" : "name").arg(drag.from).arg(drag.to)
                                 .arg(drag.pace.stepPx).arg(drag.pace.holdMs ? " after a hold" : "");
        check(dragFunction(window, backend, list, name, drag.to, drag.byHandle, drag.pace, drag.drift),
            what + ": the row is taken hold of");
        const QStringList order = functionOrder(backend);
        check(order == expected, what + ": the list reads " + namesText(order) + ", expected " + namesText(expected));
        waitUntil([&] { return shownFunctionOrder(list, order) == order; }, 2000);
        check(shownFunctionOrder(list, order) == order,
            what + ": the rows show " + namesText(shownFunctionOrder(list, order)));
    }
}

// A row taken at `from` (after a hold of `holdMs`) and brought to the list's bottom edge
// (`down`) or top edge, kept there until the list has scrolled to that end, then moved onto the
// row `farRow` gives once the list has scrolled, and released.
void dragPastEdge(QQuickWindow* window, QQuickItem* list, QPointF from, bool down, int holdMs,
    const std::function<QQuickItem*()>& farRow, const QString& what)
{
    const QRectF room = sceneRect(list);
    hand::press(window, from);
    settle(holdMs);
    hand::moveTo(window, QPointF(from.x() + 2, down ? room.bottom() - 4 : room.top() + 3), {5, 25, 0});
    const char* end = down ? "atYEnd" : "atYBeginning";
    const bool reached = waitUntil([&] { return list->property(end).toBool(); }, 10000);
    check(reached,
        QString("%1 held at the list's %2 edge scrolls it to its %3 (contentY %4)")
            .arg(what, down ? "bottom" : "top", down ? "end" : "beginning").arg(list->property("contentY").toDouble()));
    if (QQuickItem* target = farRow())
        hand::moveTo(window, QPointF(from.x(), sceneRect(target).center().y()), {5, 25, 0});
    hand::release(window);
    waitForFrame(window, 1000);
}

// Whether `row` shows inside the list, as where it was released: why not (empty when it does).
QString landedOutOfSight(QQuickWindow* window, QQuickItem* list, QQuickItem* row)
{
    waitForFrame(window, 1000);
    const QRectF room = sceneRect(list), landed = sceneRect(row);
    return room.contains(landed) ? QString()
                                 : QString(" is out of sight (at %1 in the list's %2 to %3)")
                                       .arg(landed.y()).arg(room.top()).arg(room.bottom());
}

// With more functions than the list has room for: the first row held at the list's bottom edge
// scrolls the list to its end and lands on the last row, in sight; held at the top edge it
// scrolls back and lands on the first.
void checkScrollingDrags(QQuickWindow* window, Backend* backend, QQuickItem* list)
{
    OstrixModel* registry = backend->ostrixModel();
    for (int i = 0; list->property("contentHeight").toDouble() < list->height() * 1.5 && i < 60; ++i) {
        registry->createFunctionViewModel(QStringLiteral("F%1").arg(i), QColor("#2080c0"), QString::number(i),
            static_cast<zvk::StandardUnit>(58));
        waitForFrame(window, 1000);
    }
    check(list->property("contentHeight").toDouble() >= list->height() * 1.5,
        QString("the list is longer than its room (%1 in %2 px)").arg(list->property("contentHeight").toDouble())
            .arg(list->height()));
    for (const bool down : {true, false}) {
        const QStringList before = functionOrder(backend);
        const QString name = down ? before.first() : before.last();
        const QPointF from = gripPoint(list, name, false);
        check(from.x() >= 0, name + " is shown to be taken hold of");
        if (from.x() < 0)
            return;
        dragPastEdge(window, list, from, down, 0,
            [&] { return functionRow(list, down ? before.last() : before.first()); }, name);
        QStringList expected = before;
        expected.move(down ? 0 : before.size() - 1, down ? before.size() - 1 : 0);
        const QStringList order = functionOrder(backend);
        check(order == expected, QString("%1 dragged %2 the scrolling list lands %3: %4")
                                     .arg(name, down ? "down" : "up", down ? "last" : "first", namesText(order)));
        const QString hidden = landedOutOfSight(window, list, functionRow(list, name));
        check(hidden.isEmpty(), name + " shows where it was released" + hidden);
    }
}

void checkFunctionsList(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& folder)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr,
        false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    QQuickItem* view = placeOfferedModuleOnRight(window, backend, backend->newModuleWaitingToBeFramedByUser());
    check(view != nullptr, "the functions module is shown");
    if (!view)
        return;
    OstrixModel* registry = backend->ostrixModel();
    for (const char* name : {"A", "B", "C"})
        registry->createFunctionViewModel(QString::fromLatin1(name), QColor("#c04020"), QStringLiteral("1"),
            static_cast<zvk::StandardUnit>(58));
    QQuickItem* list = findNamed(view, QStringLiteral("functionList"));
    check(list && waitUntil([&] { return functionRow(list, QStringLiteral("C")) != nullptr; }, 5000),
        "the three functions are listed");
    check(clickItem(window, findNamed(view, QStringLiteral("changeOrderButton"))), "Change Order is clicked");
    check(waitUntil([&] { return visibleItem(view, QStringLiteral("moveHandle")) != nullptr; }, 3000),
        "the rows show their Move handles");
    settle(200);
    checkFunctionDrags(window, backend, list);
    checkScrollingDrags(window, backend, list);
    window->grabWindow().save(folder + "/reorder_functions.png");
    check(clickItem(window, findNamed(view, QStringLiteral("changeOrderButton"))), "Change Order is clicked again");
    check(backend->workspaceDirty(), "leaving Change Order marks the workspace changed");
    checkNoQmlWarnings("while the functions are reordered");
}

QStringList filterOrder(FilterChainModel* chain)
{
    QStringList names;
    for (int i = 0; i < chain->filters()->size(); ++i)
        names << chain->filters()->at(i)->property("name").toString();
    return names;
}

// The popup's control (its QQuickPopupItem) around `item`.
QQuickItem* popupAround(QQuickItem* item)
{
    while (item && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

// Why the popup's background does not lie under its rows and its Change Order button (empty
// when it does).
QString bareContent(QQuickItem* popupItem, QQuickItem* rows, QQuickItem* button)
{
    QQuickItem* background = popupItem ? popupItem->property("background").value<QQuickItem*>() : nullptr;
    const QRectF under = sceneRect(background);
    auto text = [](const QRectF& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    if (!background || !background->isVisible() || !under.contains(sceneRect(rows)) || !under.contains(sceneRect(button)))
        return QString("the background (%1) does not cover the rows (%2) and the button (%3)")
            .arg(text(under), text(sceneRect(rows)), text(sceneRect(button)));
    return QString();
}

void checkFiltersList(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView, const QString& folder)
{
    FilterChainModel* chain = document->filterChain();
    for (const char* name : {"Gain", "Offset", "Median"}) {
        FilterModel* filter = chain->createFilter(QString::fromLatin1(name));
        check(filter != nullptr, QString("a %1 filter is made").arg(name));
        if (filter)
            chain->addFilter(filter);
    }
    QQuickItem* root = window->contentItem();
    check(clickItem(window, findNamed(moduleView, QStringLiteral("filtersButton"))), "the filters popup opens");
    QQuickItem* rows = nullptr;
    waitUntil([&] { return (rows = visibleItem(root, QStringLiteral("filterRows"))) != nullptr; }, 5000);
    QQuickItem* popupItem = popupAround(rows);
    QQuickItem* button = popupItem ? findNamed(popupItem, QStringLiteral("changeOrderButton")) : nullptr;
    check(rows && popupItem && clickItem(window, button), "Change Order is clicked in the filters popup");
    if (!rows || !popupItem)
        return;
    settle(300);
    const QStringList start = filterOrder(chain);
    auto rowOf = [&](QObject* filter) {
        return findItem(rows, [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("filterRow") && item->property("filterModel").value<QObject*>() == filter;
        });
    };
    auto rowRect = [&](int index) { return sceneRect(rowOf(chain->filters()->at(index))); };
    // Below the last row and back above the first, each after the hold that picks a row up.
    for (const bool down : {true, false}) {
        const QRectF first = rowRect(down ? 0 : 2);
        const QRectF onto = rowRect(down ? 2 : 0);
        const QPointF from(first.center().x(), first.center().y());
        hand::press(window, from);
        settle(1500);
        hand::moveTo(window, QPointF(from.x() + 2, onto.top() + onto.height() * (down ? 0.75 : 0.25)), {3, 30, 0});
        settle(200);
        window->grabWindow().save(folder + "/reorder_filters_held.png");
        const QString bare = bareContent(popupItem, rows, button);
        check(bare.isEmpty(), QString("while a filter is dragged %1 the popup's background lies under its content: %2")
                                  .arg(down ? "down" : "up", bare));
        hand::release(window);
        waitForFrame(window, 1000);
        QStringList expected = start;
        if (down)
            expected.move(0, 2);
        const QStringList order = filterOrder(chain);
        check(order == expected, QString("the filter dragged %1 lands %2: %3").arg(down ? "down" : "up",
                                                                                   down ? "last" : "first", namesText(order)));
    }
    // So many filters that the list scrolls: a row held at its bottom edge reaches the last row,
    // and at its top edge the first, in sight where it lands.
    for (int i = 0; rows->property("contentHeight").toDouble() < rows->height() * 1.5 && i < 40; ++i) {
        if (FilterModel* filter = chain->createFilter(QString::fromLatin1(i % 2 ? "Gain" : "Offset")))
            chain->addFilter(filter);
        waitForFrame(window, 1000);
    }
    check(rows->property("contentHeight").toDouble() >= rows->height() * 1.5,
        QString("the filters' list is longer than its room (%1 in %2 px)").arg(rows->property("contentHeight").toDouble())
            .arg(rows->height()));
    for (const bool down : {true, false}) {
        const int last = chain->filters()->size() - 1;
        QObject* moved = chain->filters()->at(down ? 0 : last);
        const QString what = QString("the filter %1 of %2").arg(down ? "first" : "last").arg(last + 1);
        dragPastEdge(window, rows, sceneRect(rowOf(moved)).center(), down, 1500,
            [&] { return rowOf(chain->filters()->at(down ? last : 0)); }, what);
        check(chain->filters()->at(down ? last : 0) == moved,
            what + QString(" dragged %1 the scrolling list lands %2 (at %3)")
                       .arg(down ? "down" : "up", down ? "last" : "first").arg(chain->filters()->indexOf(moved)));
        const QString hidden = landedOutOfSight(window, rows, rowOf(moved));
        check(hidden.isEmpty(), what + " shows where it was released" + hidden);
    }
    check(clickItem(window, button), "Change Order is clicked again in the filters popup");
    check(activateForKeys(window), "the window takes the keys");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popupItem->isVisible(); }, 5000), "Escape closes the filters popup");
    checkNoQmlWarnings("while the filters are reordered");
}

} // namespace

void driveReorder(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    // The filters first, while the image has the whole tab and its tool bar shows the button.
    checkFiltersList(window, document, moduleView, folder);
    checkFunctionsList(window, backend, document, folder);
    QCoreApplication::quit();
}

} // namespace harness
