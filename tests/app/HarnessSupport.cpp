#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace harness {

namespace {
int failures = 0;
} // namespace

int failedChecks()
{
    return failures;
}

void check(bool condition, const QString& what)
{
    if (!condition) {
        ++failures;
        fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    } else {
        fprintf(stdout, "ok: %s\n", qPrintable(what));
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool waitForFrame(QQuickWindow* window, int timeoutMs)
{
    // Shared, as the window tells of its frame from its render thread through the event
    // queue, which may deliver the news after this wait is over.
    auto drawn = std::make_shared<bool>(false);
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [drawn] { *drawn = true; }, Qt::QueuedConnection);
    window->update();
    const bool done = waitUntil([&] { return *drawn; }, timeoutMs);
    QObject::disconnect(connection);
    return done;
}

// One object each time the event loop comes round, the windows' events, layouts and frames
// taken in between.
class PiecemealCreation::Pieces : public QQmlIncubationController {
public:
    Pieces()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (incubatingObjectCount() > 0)
                incubateFor(0);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

PiecemealCreation::PiecemealCreation(QQmlEngine* engine)
    : m_engine(engine), m_windows(engine ? engine->incubationController() : nullptr),
      m_pieces(std::make_unique<Pieces>())
{
    if (m_engine)
        m_engine->setIncubationController(m_pieces.get());
}

PiecemealCreation::~PiecemealCreation()
{
    if (!m_engine)
        return;
    // The windows' way takes up only what starts after it: what is half made is finished here.
    if (!waitUntil([&] { return m_pieces->incubatingObjectCount() == 0; }, 60000))
        fprintf(stderr, "objects were still being made a minute on\n");
    m_engine->setIncubationController(m_windows);
}

void takeSmallestSize(QQuickWindow* window)
{
    window->resize(1200, 800);
    check(waitUntil([&] { return window->width() == 1200 && window->height() == 800; }, 5000),
        "the window takes 1200 x 800");
}

ImageryViewModule* firstImageryView(Backend* backend)
{
    if (backend->numberOfTabsOpen() == 0)
        return nullptr;
    Frame* frame = backend->tabAt(0)->frameAt(0);
    Module* module = frame ? frame->selectedModule() : nullptr;
    return module && module->kind() == ModuleKind::IMAGERY_VIEW ? static_cast<ImageryViewModule*>(module) : nullptr;
}

QQuickItem* loadedView(ImageryViewModule* module)
{
    return module && module->qmlLoaderDone() ? module->view() : nullptr;
}

// The shown window with the sample recording opened in it; null when it does not open.
DocumentModel* openedSample(QQuickWindow* window, Backend* backend)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    // The pointer of a fresh display sits over the image, where the spot meter would follow
    // it; the pictures below are of the image alone.
    QCursor::setPos(window->mapToGlobal(QPoint(2, 2)));
    DocumentModel* document = nullptr;
    check(waitUntil([&] {
        document = backend->ostrixModel()->activeDocument();
        return document && document->filePlayer()->opened();
    }, 20000), "the sample recording opens");
    return document;
}

RoiImageView* pausedAtFirstFrame(
    QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView)
{
    document = openedSample(window, backend);
    moduleView = nullptr;
    check(waitUntil([&] { return (moduleView = loadedView(firstImageryView(backend))) != nullptr; }, 15000),
        "the imagery view is loaded");
    check(moduleView && waitUntil([&] { return moduleView->property("allButtonsEnabled").toBool(); }, 10000),
        "the loaded view's controls are enabled");
    auto* painted = moduleView ? qobject_cast<RoiImageView*>(moduleView->property("view").value<QQuickItem*>())
                               : nullptr;
    if (!document || !moduleView || !painted) {
        check(false, "the painted image view is in place");
        QCoreApplication::quit();
        return nullptr;
    }
    FilePlayerModel* player = document->filePlayer();
    check(clickItem(window, findByProperty(moduleView, "toolTipText", "Stop")), "Stop is clicked");
    check(clickItem(window, findByProperty(moduleView, "toolTipText", "Go to first frame")),
        "Go to first frame is clicked");
    check(waitUntil([&] { return player->playSpeed() == 0 && player->frameNumber() == 0; }, 10000),
        "the recording is paused at frame 0");
    return painted;
}

// The first visible item under `root` (popups included, which live in the window's
// overlay) that `predicate` accepts.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& predicate)
{
    if (!root)
        return nullptr;
    if (root->isVisible() && predicate(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, predicate))
            return found;
    }
    return nullptr;
}

QQuickItem* windowRoot(QQuickWindow* window)
{
    QQuickItem* item = window->contentItem();
    while (item && item->parentItem())
        item = item->parentItem();
    return item;
}

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    return findItem(root, [&](QQuickItem* item) { return item->objectName() == name; });
}

QQuickItem* findByProperty(QQuickItem* root, const char* property, const QString& value)
{
    return findItem(root, [&](QQuickItem* item) { return item->property(property).toString() == value; });
}

// The visible item at or below `root` in the item tree with the text or object name `name`.
// The tree, not the objects' owners: a module's view has no owner but its place.
QQuickItem* visibleItem(QQuickItem* root, const QString& name)
{
    return findItem(root,
        [&](QQuickItem* item) { return item->objectName() == name || item->property("text").toString() == name; });
}

static void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // A window just hidden keeps the keyboard until the X server's focus change reaches Qt,
    // which takes it a moment later; taken between a press and its release, it leaves the
    // release without the item that the press grabbed. A person's press comes after it.
    if (type == QEvent::MouseButtonPress
        && !waitUntil([] { QWindow* focus = QGuiApplication::focusWindow(); return !focus || focus->isVisible(); }, 5000))
        fprintf(stderr, "a hidden window still holds the keyboard at a press\n");
    QMouseEvent event(type, at, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

namespace {

// The popups (menus, combo box lists, dialogs) that hold `item`, innermost first. A popup
// shows through an item of its own, which it makes as its child object.
QList<QPointer<QObject>> enclosingPopups(QQuickItem* item)
{
    QList<QPointer<QObject>> popups;
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        QObject* owner = up->parent();
        if (up->inherits("QQuickPopupItem") && owner && owner->inherits("QQuickPopup"))
            popups.append(owner);
    }
    return popups;
}

// An entry of a popup takes a click only once every popup around it has opened (its enter
// transition over), it shows and is enabled, and its place stays the same from one frame to
// the next. A menu lays out its entries and places itself by its height in the frames after
// it opens; a press aimed before then lands beside the entry, or on nothing, and is lost.
bool readyInOpenedPopups(QQuickWindow* window, QQuickItem* entry, const QList<QPointer<QObject>>& popups)
{
    const QPointer<QQuickItem> item(entry);
    const auto ready = [&] {
        if (!item || !item->isVisible() || !item->isEnabled())
            return false;
        for (const QPointer<QObject>& popup : popups) {
            if (!popup || !popup->property("opened").toBool())
                return false;
        }
        return true;
    };
    constexpr int boundMs = 10000;
    QElapsedTimer timer;
    timer.start();
    while (waitUntil(ready, boundMs - int(timer.elapsed()))) {
        const QRectF place = sceneRect(item);
        QQuickWindow* shown = item->window() ? item->window() : window;
        if (!waitForFrame(shown, boundMs - int(timer.elapsed())))
            return false;
        if (ready() && sceneRect(item) == place)
            return true;
    }
    return false;
}

} // namespace

// A press and release in the middle of the item, as a user's click.
bool clickItem(QQuickWindow* window, QQuickItem* item)
{
    if (!item)
        return false;
    const QList<QPointer<QObject>> popups = enclosingPopups(item);
    if (!popups.isEmpty() && !readyInOpenedPopups(window, item, popups))
        return false;
    if (!item->isVisible() || !item->isEnabled())
        return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    sendMouse(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    settle(100);
    return true;
}

bool answerIfAsked(QQuickWindow* window, const QString& name, int timeoutMs)
{
    QQuickItem* button = nullptr;
    if (!waitUntil([&] { return (button = visibleItem(windowRoot(window), name)) != nullptr; }, timeoutMs))
        return false;
    // Dialogs fade in.
    settle(250);
    return clickItem(window, button);
}

// A press at `from`, a drag in steps and a release at `to`, in window coordinates.
void dragMouse(QQuickWindow* window, QPointF from, QPointF to)
{
    sendMouse(window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        sendMouse(window, QEvent::MouseMove, from + (to - from) * (step / 10.0), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle(200);
}

bool chooseInCombo(QQuickWindow* window, QQuickItem* combo, const QString& text)
{
    if (!clickItem(window, combo))
        return false;
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->property("text").toString() == text && item->property("highlighted").isValid()
                && item != combo;
        });
        return entry != nullptr;
    }, 5000);
    settle(300);
    return clickItem(window, entry);
}

QPoint chooseLayout(QQuickWindow* window, int layout)
{
    check(clickItem(window, findByProperty(window->contentItem(), "toolTipText", "Change Layout")),
        "the tab's Change Layout is clicked");
    QQuickItem* picture = nullptr;
    check(waitUntil([&] { return (picture = findByProperty(windowRoot(window), "layoutType", QString::number(layout))); }, 5000),
        "the layout dialog shows its pictures");
    settle(300);
    check(clickItem(window, picture), QString("layout %1 is chosen").arg(layout));
    QQuickItem* ok = visibleItem(windowRoot(window), "OK");
    const QPoint at = sceneRect(ok).center().toPoint();
    check(clickItem(window, ok), "the layout dialog's OK is clicked");
    settle(600);
    return at;
}

QRectF sceneRect(QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QObject* openedPopup(QQuickItem* moduleView, const QString& loaderName)
{
    QQuickItem* loader = findNamed(moduleView, loaderName);
    QObject* holder = nullptr;
    waitUntil([&] { return loader && (holder = loader->property("item").value<QObject*>()); }, 10000);
    QObject* popup = holder ? holder->property("popup").value<QObject*>() : nullptr;
    return popup && waitUntil([&] { return popup->property("opened").toBool(); }, 10000) ? popup : nullptr;
}

RoiModel* drawRoiWithMouse(QQuickWindow* window, RoiImageView* painted, DocumentModel* document,
    const QString& familyButton, QPoint from, QPoint to)
{
    if (!clickItem(window, findNamed(window->contentItem(), familyButton)))
        return nullptr;
    RoiListModel* rois = document->rois();
    const int before = rois->count();
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    dragMouse(window, painted->mapToScene(geometry.RealToVisible(from)), painted->mapToScene(geometry.RealToVisible(to)));
    if (!waitUntil([&] { return rois->count() == before + 1; }, 5000))
        return nullptr;
    return rois->roiAt(before);
}

QQuickItem* placeOfferedModuleOnRight(QQuickWindow* window, Backend* backend, Module* module)
{
    QQuickItem* place = nullptr;
    waitUntil([&] {
        return (place = findByProperty(window->contentItem(), "toolTipText", "Split And Place On Right"));
    }, 5000);
    settle(300);
    check(clickItem(window, place), "the module is placed beside the image");
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

QQuickItem* closeButtonOf(QQuickWindow* window, Module* module)
{
    return findItem(window->contentItem(), [module](QQuickItem* item) {
        if (item->objectName() != QLatin1String("closeModuleButton") || !item->isEnabled())
            return false;
        for (QQuickItem* frame = item->parentItem(); frame; frame = frame->parentItem()) {
            const QVariant selected = frame->property("selectedModule");
            if (selected.isValid())
                return module && selected.value<QObject*>() == module;
        }
        return false;
    });
}

QQuickItem* openAddFilterList(QQuickWindow* window, QQuickItem* moduleView)
{
    QQuickItem* root = window->contentItem();
    check(clickItem(window, findNamed(moduleView, "filtersButton")), "the filters popup opens");
    QQuickItem* add = nullptr;
    waitUntil([&] { return (add = findNamed(root, "addButton")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, add), "its Add is clicked");
    QQuickItem* choice = nullptr;
    waitUntil([&] { return (choice = findNamed(root, "filterChoice")) != nullptr; }, 5000);
    settle(400);
    check(clickItem(window, choice), "the Add Filter list opens");
    return choice;
}

QObject* shownQuickDialog(QQuickWindow* window)
{
    for (QObject* child : window->findChildren<QObject*>()) {
        if ((child->inherits("QQuickFileDialogImpl") || child->inherits("QQuickFolderDialogImpl")
                || child->inherits("QQuickColorDialogImpl"))
            && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

bool openLocationField(QQuickWindow* window, QObject* dialog)
{
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    // Typed only once the location field has the keyboard: keys sent before go to the list.
    auto* header = dialog ? dialog->property("header").value<QQuickItem*>() : nullptr;
    return waitUntil([&] {
        return findItem(header, [](QQuickItem* item) {
            return item->inherits("QQuickTextField") && item->isVisible() && item->hasActiveFocus();
        }) != nullptr;
    }, 5000);
}

bool activateForKeys(QQuickWindow* window)
{
    window->requestActivate();
    return waitUntil([&] { return window->isActive(); }, 5000);
}

bool typeIntoQuickFileDialog(QQuickWindow* window, const QString& path)
{
    // Keys reach shortcuts only in the active window, which no window manager sets here.
    activateForKeys(window);
    openLocationField(window, shownQuickDialog(window));
    // QTest types into widgets only; the path is plain ASCII.
    for (const QChar c : path)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    return waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
}

void checkWithPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    const bool ran = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit;
    const QString answer = QString::fromLocal8Bit(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    check(ran && python.exitCode() == 0 && answer == "ok", "Python finds the exports right: " + answer);
}

int startHttpsServer(QProcess& python, const QString& script, const QString& folder)
{
    python.start(QStringLiteral("/usr/bin/python3"), {script, folder});
    while (true) {
        if (!python.canReadLine()) {
            if (!python.waitForReadyRead(60000))
                return 0;
            continue;
        }
        const QByteArray line = python.readLine().trimmed();
        if (line.startsWith("PORT "))
            return line.mid(5).toInt();
    }
}

QQuickItem* placeInQuadrant(QQuickWindow* window, Backend* backend, bool right, bool bottom)
{
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a module is offered");
    Module* module = backend->newModuleWaitingToBeFramedByUser();
    const QPointF middle(window->width() / 2.0, 90 + (window->height() - 90 - 115) / 2.0);
    QQuickItem* place = nullptr;
    waitUntil([&] {
        place = findItem(window->contentItem(), [&](QQuickItem* item) {
            const QPointF at = sceneRect(item).center();
            return item->property("text").toString() == "Place In This Frame" && item->isEnabled()
                && (at.x() > middle.x()) == right && (at.y() > middle.y()) == bottom;
        });
        return place != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, place), "the module is placed in its quadrant");
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

void chooseAbsoluteTime(QQuickWindow* window, QQuickItem* plotView, TemporalPlotModel* plots)
{
    check(clickItem(window, findNamed(plotView, "configure")), "the plot's Configure is clicked");
    check(chooseInCombo(window, findNamed(windowRoot(window), "plotVs"), "Absolute Time"), "\"Absolute Time\" is chosen");
    check(waitUntil([&] { return plots->axisUnit() == TemporalPlotItemModel::AXIS_ABS_TIME; }, 5000),
        "the plot's x axis is in absolute time");
    QObject* popup = plotView->findChild<QObject*>(QStringLiteral("configPopup"));
    check(activateForKeys(window), "the window is active for the keyboard");
    QTest::keyClick(window, Qt::Key_Escape);
    check(popup && waitUntil([&] { return !popup->property("visible").toBool(); }, 5000), "Escape closes the popup");
}

bool renameInDialog(QQuickWindow* window, const QString& text)
{
    QObject* dialog = nullptr;
    waitUntil([&] {
        dialog = window->findChild<QObject*>(QStringLiteral("renameDialog"));
        return dialog && dialog->property("opened").toBool();
    }, 15000);
    if (!dialog || !dialog->property("opened").toBool())
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    return waitUntil([&] { return !dialog->property("visible").toBool(); }, 15000);
}

QObject* functionTipOver(QQuickWindow* window, QQuickItem* view, const QString& name)
{
    QQuickItem* label = nullptr;
    waitUntil([&] {
        label = findItem(view, [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("functionName") && item->property("text").toString() == name;
        });
        return label != nullptr;
    }, 5000);
    if (!label)
        return nullptr;
    // Off the label first, so that the tip opens anew.
    QTest::mouseMove(window, sceneRect(view).topLeft().toPoint() + QPoint(4, 4));
    settle(100);
    QTest::mouseMove(window, sceneRect(label).center().toPoint());
    // The tip's popup item stands in the window's overlay, a child of the tip.
    QObject* tip = nullptr;
    waitUntil([&] {
        QQuickItem* shown = findItem(windowRoot(window), [](QQuickItem* item) {
            return item->parent() && item->parent()->objectName() == QLatin1String("functionFormulaTip")
                   && item->parent()->property("opened").toBool();
        });
        tip = shown ? shown->parent() : nullptr;
        return tip != nullptr;
    }, 5000);
    return tip;
}

// The recording's palette popup opened with its view's palette button: the window's root,
// under which its buttons show; null when the button cannot be clicked.
QQuickItem* openPalettePopup(QQuickWindow* window, QQuickItem* moduleView)
{
    return clickItem(window, moduleView ? findNamed(moduleView, QStringLiteral("paletteButton")) : nullptr)
        ? windowRoot(window)
        : nullptr;
}

// The button of the palette `index` in the category area of an opened palette popup.
QQuickItem* paletteChoice(QQuickItem* popup, int index, int timeoutMs)
{
    QQuickItem* choice = nullptr;
    waitUntil([&] {
        choice = !popup ? nullptr : findItem(popup, [&](QQuickItem* item) {
            return item->isVisible() && item->property("paletteIndex").isValid()
                && item->property("paletteIndex").toInt() == index && item->property("fromRecentlyUsed").isValid()
                && !item->property("fromRecentlyUsed").toBool();
        });
        return choice != nullptr;
    }, timeoutMs);
    if (choice && timeoutMs > 0)
        settle(300);
    return choice;
}

// A palette previewed in the popup and given back with the pointer leaving it: the preview
// counts as a change while it shows, and none is left once the old palette is back.
void previewPalette(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, const QString& when)
{
    const int kept = document->paletteIndex();
    const int arctic = document->palettes()->indexOf("Arctic");
    QQuickItem* popup = openPalettePopup(window, moduleView);
    check(popup != nullptr, when + ": the palette popup opens");
    QQuickItem* choice = paletteChoice(popup, arctic);
    check(choice != nullptr, when + ": the popup shows Arctic");
    if (!choice)
        return;
    QTest::mouseMove(window, choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2)).toPoint());
    check(waitUntil([&] { return document->paletteIndex() == arctic && document->workspaceDirty(); }, 5000),
        when + ": resting on Arctic previews it, a change while it shows");
    // Out of the popup, over no palette.
    QTest::mouseMove(window, QPoint(4, window->height() - 4));
    check(waitUntil([&] { return document->paletteIndex() == kept; }, 5000), when + ": leaving it gives the palette back");
    check(waitUntil([&] { return !document->workspaceDirty(); }, 10000), when + ": no change is left");
    QTest::keyClick(window, Qt::Key_Escape);
    waitUntil([&] { return !paletteChoice(popup, arctic, 0); }, 5000);
}

// The entry `entry` picked in the ROI tool bar's list: the drawn ROI `roi` is no longer the
// active one.
void selectInRoiToolBar(QQuickWindow* window, DocumentModel* document, const QString& entry, const QString& roi)
{
    check(clickItem(window, findNamed(window->contentItem(), QStringLiteral("roiComboBox"))),
        "the ROI tool bar's list is opened");
    QQuickItem* name = nullptr;
    waitUntil([&] {
        name = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("roiEntryName") && item->property("text").toString() == entry;
        });
        return name != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, name), "\"" + entry + "\" is picked in it");
    check(waitUntil([&] {
        for (RoiModel* model : document->rois()->rois()->toList<RoiModel>())
            if (model->name() == roi)
                return !model->isActive();
        return false;
    }, 5000), roi + " is no longer the active ROI");
}

} // namespace harness
