// Mode "dividers": the dividers between a tab's frames, dragged as a hand drags them (a press,
// small steps with pauses, with and without a hold, a release), in every layout that has
// them, at 1200 x 800. Each ends where the pointer let it go, the others keep their place,
// and the frame before it keeps its share of the split as its percentage; a drag past the
// far frame's minimum size stops at that size. Saved and opened again, the workspace shows
// every divider where it was left, and Python's XML parser reads each share in the file.
#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "layout/Tab.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceProgressModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <vector>

namespace harness {

namespace {

void collectNamed(QQuickItem* root, const QString& name, std::vector<QQuickItem*>& found)
{
    if (!root)
        return;
    if (root->objectName() == name && root->isVisible())
        found.push_back(root);
    for (QQuickItem* child : root->childItems())
        collectNamed(child, name, found);
}

void collectFrames(QQuickItem* root, std::vector<QQuickItem*>& found)
{
    if (!root)
        return;
    if (root->property("frameModel").isValid() && root->property("frameIndex").isValid()) {
        found.push_back(root);
        return;
    }
    for (QQuickItem* child : root->childItems())
        collectFrames(child, found);
}

// One divider of a layout: its handle, and whether it moves along x (it stands between a
// left and a right part).
struct SDivider {
    QQuickItem* handle = nullptr;
    bool alongX = true;

    QQuickItem* splitView() const { return handle->parentItem(); }
    double at() const
    {
        const QRectF r = sceneRect(handle);
        return alongX ? r.left() : r.top();
    }
    double splitStart() const
    {
        const QRectF r = sceneRect(splitView());
        return alongX ? r.left() : r.top();
    }
    double splitExtent() const { return alongX ? splitView()->width() : splitView()->height(); }
};

std::vector<SDivider> dividersOf(QQuickItem* layout)
{
    std::vector<QQuickItem*> handles;
    collectNamed(layout, QStringLiteral("splitHandle"), handles);
    std::vector<SDivider> dividers;
    for (QQuickItem* handle : handles)
        dividers.push_back({handle, handle->parentItem()->property("orientation").toInt() == Qt::Horizontal});
    return dividers;
}

// The frames of the divider's split view that lie before it (left of it or above it), or
// after it.
std::vector<QQuickItem*> framesBeside(const SDivider& divider, bool before)
{
    std::vector<QQuickItem*> frames, beside;
    collectFrames(divider.splitView(), frames);
    for (QQuickItem* frame : frames) {
        const QRectF r = sceneRect(frame);
        if (before ? (divider.alongX ? r.right() : r.bottom()) <= divider.at() + 1
                   : (divider.alongX ? r.left() : r.top()) >= divider.at() + 1)
            beside.push_back(frame);
    }
    return beside;
}

std::vector<QQuickItem*> framesBefore(const SDivider& divider)
{
    return framesBeside(divider, true);
}

// The frame before the divider with the lowest index: the one whose percentage the layout
// keeps for it.
QQuickItem* firstFrameBefore(const SDivider& divider)
{
    QQuickItem* first = nullptr;
    for (QQuickItem* frame : framesBefore(divider)) {
        if (!first || frame->property("frameIndex").toInt() < first->property("frameIndex").toInt())
            first = frame;
    }
    return first;
}

// The percentage the layout keeps for the divider, which should be the share of the split
// view's width (or height) that the part before it takes.
double keptPercentage(const SDivider& divider)
{
    QQuickItem* first = firstFrameBefore(divider);
    QObject* model = first ? first->property("frameModel").value<QObject*>() : nullptr;
    if (!model)
        return -1;
    return model->property(divider.alongX ? "percentageLayoutWidth" : "percentageLayoutHeight").toDouble();
}

double shareBefore(const SDivider& divider)
{
    double end = divider.splitStart();
    for (QQuickItem* frame : framesBefore(divider)) {
        const QRectF r = sceneRect(frame);
        end = std::max(end, divider.alongX ? r.right() : r.bottom());
    }
    return (end - divider.splitStart()) / std::max(1.0, divider.splitExtent());
}

double extentAfter(const SDivider& divider)
{
    const QRectF split = sceneRect(divider.splitView());
    double start = divider.alongX ? split.right() : split.bottom();
    for (QQuickItem* frame : framesBeside(divider, false)) {
        const QRectF r = sceneRect(frame);
        start = std::min(start, divider.alongX ? r.left() : r.top());
    }
    return (divider.alongX ? split.right() : split.bottom()) - start;
}

QString dividerName(int layout, const SDivider& divider)
{
    QStringList before;
    for (QQuickItem* frame : framesBefore(divider))
        before << QStringLiteral("F%1").arg(frame->property("frameIndex").toInt());
    return QStringLiteral("layout %1, the %2 divider after %3")
        .arg(layout)
        .arg(divider.alongX ? QStringLiteral("upright") : QStringLiteral("level"))
        .arg(before.join('+'));
}

// Drags `divider` by `by` pixels at `pace` and checks that it ends there, that every other
// divider keeps its place along its own axis, and that the kept percentage is the new share.
void dragAndCheck(QQuickWindow* window, const std::vector<SDivider>& all, const SDivider& divider, double by,
    hand::Pace pace, const QString& what)
{
    std::vector<double> others;
    for (const SDivider& other : all)
        others.push_back(other.at());
    const double from = divider.at();
    const QPointF grip = sceneRect(divider.handle).center();
    hand::drag(window, grip, grip + (divider.alongX ? QPointF(by, 0) : QPointF(0, by)), pace);
    settle(300);
    const QString how = QStringLiteral("%1 dragged %2 px (steps of %3 px, %4 ms apart, held %5 ms)")
                            .arg(what)
                            .arg(by)
                            .arg(pace.stepPx)
                            .arg(pace.pauseMs)
                            .arg(pace.holdMs);
    check(std::abs(divider.at() - (from + by)) <= 1,
        QStringLiteral("%1 ends where it was let go: at %2, from %3").arg(how).arg(divider.at()).arg(from));
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].handle != divider.handle)
            check(std::abs(all[i].at() - others[i]) <= 1,
                QStringLiteral("%1 leaves the divider at %2 in its place (now %3)").arg(how).arg(others[i]).arg(all[i].at()));
    }
    const double kept = keptPercentage(divider), share = shareBefore(divider);
    check(std::abs(kept - share) < 0.002,
        QStringLiteral("%1 keeps the frame's share %2 as its percentage (%3)").arg(how).arg(share).arg(kept));
}

// The layout container of `tab` once its layout shows all its frames, and its layout item.
QQuickItem* shownLayout(QQuickWindow* window, Tab* tab, QQuickItem*& container)
{
    QQuickItem* layoutItem = nullptr;
    const int frames = Layout::numberOfFramesInLayout(tab->layoutType());
    waitUntil([&] {
        container = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->isVisible() && item->property("tabModel").value<QObject*>() == tab
                && item->property("layoutItem").isValid();
        });
        layoutItem = container ? container->property("layoutItem").value<QQuickItem*>() : nullptr;
        std::vector<QQuickItem*> shown;
        collectFrames(layoutItem, shown);
        return layoutItem && int(shown.size()) == frames && layoutItem->width() > 0;
    }, 10000);
    settle(300);
    return layoutItem;
}

// Where a drag left a divider, and the share the frame before it keeps.
struct SLeft {
    int tab = 0;
    QString name;
    double at = 0;
    int frame = 0;
    bool alongX = true;
    double share = 0;
};

void checkLayout(QQuickWindow* window, Backend* backend, int layout, std::vector<SLeft>& left)
{
    backend->addTab();
    const int tabIndex = backend->numberOfTabsOpen() - 1;
    Tab* tab = backend->tabAt(tabIndex);
    backend->setSelectedTabLayoutType(layout);
    // Each frame shows a module, whose view lies right beside the divider.
    static const ModuleKind::ModuleKindEnum kinds[] = {ModuleKind::STATS, ModuleKind::TEMPORAL_PLOT,
        ModuleKind::METADATA, ModuleKind::LINE_PROFILE_PLOT};
    const int frames = Layout::numberOfFramesInLayout(layout);
    for (int f = 0; f < frames; ++f) {
        tab->frameAt(f)->addModule(kinds[f], backend->getNextModuleName(kinds[f]), nullptr, QString());
        backend->incrementModuleNameSuffix(kinds[f]);
    }
    check(waitUntil([&] {
        for (int f = 0; f < frames; ++f) {
            Module* module = tab->frameAt(f)->selectedModule();
            if (!module || !module->view() || !module->view()->isVisible())
                return false;
        }
        return true;
    }, 15000),
        QStringLiteral("layout %1: every frame shows its module").arg(layout));
    QQuickItem* container = nullptr;
    QQuickItem* layoutItem = shownLayout(window, tab, container);
    check(layoutItem, QStringLiteral("layout %1 shows its %2 frames").arg(layout).arg(frames));
    if (!layoutItem)
        return;
    const std::vector<SDivider> dividers = dividersOf(layoutItem);
    check(int(dividers.size()) == frames - 1, QStringLiteral("layout %1 has %2 dividers").arg(layout).arg(frames - 1));
    const double minimumWidth = container->property("minimumFrameWidth").toDouble();
    const double minimumHeight = container->property("minimumFrameHeight").toDouble();
    for (const SDivider& divider : dividers) {
        const QString what = dividerName(layout, divider);
        const double forth = divider.alongX ? 150 : 98;
        dragAndCheck(window, dividers, divider, forth, {2, 15, 0}, what);
        dragAndCheck(window, dividers, divider, -1.6 * forth, {5, 40, 500}, what);
        // Far past the frames after it: it stops where they have their minimum size.
        const double minimum = divider.alongX ? minimumWidth : minimumHeight;
        const double far = divider.splitStart() + divider.splitExtent() - 10 - divider.at();
        const QPointF grip = sceneRect(divider.handle).center();
        hand::drag(window, grip, grip + (divider.alongX ? QPointF(far, 0) : QPointF(0, far)), {5, 15, 0});
        settle(300);
        check(std::abs(extentAfter(divider) - minimum) <= 1,
            QStringLiteral("%1 dragged to the far end stops where the frames after it have their minimum %2 (%3)")
                .arg(what)
                .arg(minimum)
                .arg(extentAfter(divider)));
        dragAndCheck(window, dividers, divider, -forth, {3, 25, 0}, what + " from the far end");
    }
    for (const SDivider& divider : dividers)
        left.push_back({tabIndex, dividerName(layout, divider), divider.at(),
            firstFrameBefore(divider)->property("frameIndex").toInt(), divider.alongX,
            shareBefore(divider)});
}

// The saved workspace read by Python's XML parser: each frame's percentage is the share the
// window showed when it was saved.
void checkSavedShares(const QString& file, const std::vector<SLeft>& left, const QString& folder)
{
    QStringList expected;
    for (const SLeft& one : left)
        expected << QStringLiteral("%1 %2 %3 %4")
                        .arg(one.tab)
                        .arg(one.frame)
                        .arg(one.alongX ? QStringLiteral("percentagelayoutwidth") : QStringLiteral("percentagelayoutheight"))
                        .arg(one.share, 0, 'g', 17);
    const QString script = folder + "/dividers_shares.py";
    QFile out(script);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write("import sys, xml.etree.ElementTree as E\n"
              "root = E.parse(sys.argv[1]).getroot()\n"
              "bad = []\n"
              "for line in sys.argv[2:]:\n"
              "    tab, frame, name, share = line.split()\n"
              "    node = root.find(\"tabs/tab[@index='%s']/frames/frame[@index='%s']/%s\" % (tab, frame, name))\n"
              "    if node is None or abs(float(node.text) - float(share)) > 0.002:\n"
              "        bad.append('tab %s frame %s %s: %s, not %s' % (tab, frame, name, None if node is None else node.text, share))\n"
              "print('; '.join(bad) if bad else 'ok')\n");
    out.close();
    checkWithPython(script, QStringList{file} + expected);
}

} // namespace

void driveDividers(QQuickWindow* window, Backend* backend, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    window->resize(1200, 800);
    check(waitUntil([&] { return window->width() == 1200 && window->height() == 800; }, 5000),
        "the window is 1200 x 800");
    settle(300);
    std::vector<SLeft> left;
    for (int layout = 1; layout < Layout::layoutCount; ++layout)
        checkLayout(window, backend, layout, left);
    window->grabWindow().save(folder + "/dividers.png");

    const QString file = folder + "/dividers.qzrwsp";
    QFile::remove(file);
    check(backend->workspace()->save(QUrl::fromLocalFile(file).toString()), "the workspace is saved");
    checkSavedShares(file, left, folder);

    // Opened again, every divider stands where it was left.
    const int tabs = backend->numberOfTabsOpen();
    QMetaObject::invokeMethod(window, "wipeWorkspace");
    check(waitUntil([&] { return backend->numberOfTabsOpen() == 0; }, 10000), "the workspace is emptied");
    QMetaObject::invokeMethod(window, "openWorkspaceFile", Q_ARG(QVariant, QUrl::fromLocalFile(file).toString()));
    check(waitUntil([&] { return backend->numberOfTabsOpen() == tabs
            && backend->workspace()->progressModel()->doneCreatingAnalysisModules(); }, 15000),
        "the saved workspace opens again");
    for (int t = 0; t < backend->numberOfTabsOpen(); ++t) {
        backend->setSelectedTabIndex(t);
        QQuickItem* container = nullptr;
        QQuickItem* layoutItem = shownLayout(window, backend->tabAt(t), container);
        for (const SDivider& divider : layoutItem ? dividersOf(layoutItem) : std::vector<SDivider>()) {
            const QString name = dividerName(backend->tabAt(t)->layoutType(), divider);
            for (const SLeft& one : left) {
                if (one.tab == t && one.name == name)
                    check(std::abs(divider.at() - one.at) <= 1,
                        QStringLiteral("%1 stands where it was left after the workspace opens again: at %2, left at %3")
                            .arg(name)
                            .arg(divider.at())
                            .arg(one.at));
            }
        }
    }
    QCoreApplication::quit();
}

} // namespace harness
