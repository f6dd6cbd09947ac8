// Mode "isotherms": the colour bar's isotherm slider dragged by hand with the isotherm popup
// open, however it was opened; the workspace holding the isotherm opened again while its view
// is made piecemeal.
#include "HarnessDialogs.h"
#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/IsothermsModel.h"
#include "layout/Frame.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

constexpr int kWait = 5000;

// A hand's move between two controls: far enough a step to pass a few pixels' gap at once.
constexpr hand::Pace kAcross{12, 40, 0};
// A hand's drag along the slider.
constexpr hand::Pace kAlong{4, 30, 0};

QQuickItem* handleOf(QQuickItem* slider, const char* which)
{
    QObject* node = slider ? slider->property(which).value<QObject*>() : nullptr;
    return node ? node->property("handle").value<QQuickItem*>() : nullptr;
}

double valueOf(QQuickItem* slider, const char* which)
{
    QObject* node = slider ? slider->property(which).value<QObject*>() : nullptr;
    return node ? node->property("value").toDouble() : -1;
}

struct Bounds {
    uint lower = 0;
    uint upper = 0;
};

Bounds boundsOf(IsothermsModel* isotherms)
{
    return {isotherms->doubleBoundLowerIndex(), isotherms->doubleBoundUpperIndex()};
}

// Which part of the double-bound slider a hand takes: a handle, or the part between them.
enum class Part { Upper, Lower, Middle };

// The pointer comes onto `part` of the slider, rests there, presses, drags `dy` pixels (down
// for positive) and lets go: the popup stays open all the while, and the bound the part stands
// for moves by as many scale steps as the pointer moved along the slider's track.
void dragPart(QQuickWindow* window, QObject* popup, QQuickItem* slider, IsothermsModel* isotherms, RoiModel* roi,
    Part part, double dy, const QString& how)
{
    QQuickItem* upper = handleOf(slider, "second");
    QQuickItem* lower = handleOf(slider, "first");
    check(slider && slider->isVisible() && upper && lower, "the double-bound slider shows " + how);
    if (!slider || !upper || !lower)
        return;
    const QRectF up = sceneRect(upper), low = sceneRect(lower);
    const QPointF at = part == Part::Upper ? up.center()
                       : part == Part::Lower ? low.center()
                                             : QPointF(up.center().x(), (up.bottom() + low.top()) / 2);
    const QString name = part == Part::Upper ? QStringLiteral("upper handle")
                         : part == Part::Lower ? QStringLiteral("lower handle") : QStringLiteral("middle part");
    const Bounds before = boundsOf(isotherms);
    const double minBefore = roi->isothermMin(), maxBefore = roi->isothermMax();

    hand::moveTo(window, at, kAcross);
    settle(300);
    hand::press(window, at);
    settle(150);
    const bool openAtPress = popup->property("opened").toBool();
    hand::moveTo(window, at + QPointF(0, dy), kAlong);
    settle(100);
    const bool openWhileDragging = popup->property("opened").toBool() && slider->isVisible();
    hand::release(window);
    settle(200);
    check(openAtPress && openWhileDragging && popup->property("opened").toBool(),
        QString("the isotherm popup %1 stays open through a drag of the %2 (at the press %3, while dragging %4, "
                "after %5)")
            .arg(how, name)
            .arg(openAtPress)
            .arg(openWhileDragging)
            .arg(popup->property("opened").toBool()));

    // The slider moves its values by the pointer's travel over the track left between the
    // handles' half heights, up towards the top of the scale.
    const double length = slider->property("availableHeight").toDouble() - 0.5 * upper->height()
                          - 0.5 * lower->height();
    const double steps = -dy / length * 256;
    Bounds expected = before;
    if (part != Part::Lower)
        expected.upper = uint(std::clamp(std::lround(before.upper + steps), long(before.lower), 256L));
    if (part != Part::Upper)
        expected.lower = uint(std::clamp(std::lround(before.lower + steps), 0L, long(before.upper)));
    const Bounds after = boundsOf(isotherms);
    auto near = [](uint a, uint b) { return std::abs(int(a) - int(b)) <= 1; };
    check(near(after.upper, expected.upper) && near(after.lower, expected.lower)
            && (part == Part::Lower || after.upper != before.upper)
            && (part == Part::Upper || after.lower != before.lower),
        QString("the %1 follows the pointer: bounds %2 to %3 from %4 to %5, expected about %6 to %7")
            .arg(name)
            .arg(after.lower)
            .arg(after.upper)
            .arg(before.lower)
            .arg(before.upper)
            .arg(expected.lower)
            .arg(expected.upper));
    // The isotherm's own bounds go the way the pointer went (the scale under them follows the
    // image's range, so their values are not fixed by the indexes alone).
    auto went = [&](double now, double then) { return dy < 0 ? now > then : now < then; };
    check(valueOf(slider, "first") == after.lower && valueOf(slider, "second") == after.upper
            && (part == Part::Lower || went(roi->isothermMax(), maxBefore))
            && (part == Part::Upper || went(roi->isothermMin(), minBefore)),
        QString("the isotherm's bounds follow the %1: %2 to %3 from %4 to %5").arg(name).arg(roi->isothermMin())
            .arg(roi->isothermMax()).arg(minBefore).arg(maxBefore));
}

// What QML says while it lives: the tail of what the harness's collector gathered since.
class QmlSays {
public:
    QmlSays() : m_before(collectedQmlWarnings().size()) {}
    QStringList said() const { return collectedQmlWarnings().mid(m_before); }

private:
    qsizetype m_before;
};

// The workspace holding the isotherm saved and opened again through the main menu while the
// new view is made one object at a time, as a busy machine makes it: the recording's ROIs come
// in while the colour bar is making its isotherm buttons, and QML says nothing of it.
void checkWorkspaceMadePiecemeal(QQuickWindow* window, Backend* backend, const QString& home)
{
    const QString files = home + QStringLiteral("/isotherm workspace");
    QDir().mkpath(files);
    const QString name = QStringLiteral("isotherms.qzrwsp");
    check(workspaceThroughMenu(window, QStringLiteral("saveWorkspaceAsEntry"), true, name, files),
        "\"Save Workspace As...\" saves " + name);
    check(waitUntil([&] { return QFileInfo(files + u'/' + name).size() > 0
                                 && !backend->thereAreChangesInTheWorkspaceFilesOrCameras(); },
              10000),
        "the workspace is written with the recording's settings");
    ImageryViewModule* before = firstImageryView(backend);
    const QPointer<DocumentModel> previous(before ? before->documentModel() : nullptr);
    QmlSays says;
    {
        PiecemealCreation piecemeal(qmlEngine(window));
        check(workspaceThroughMenu(window, QStringLiteral("openWorkspaceEntry"), false, name, files),
            "\"Open Workspace...\" opens " + name);
        QQuickItem* shown = nullptr;
        check(waitUntil([&] {
            ImageryViewModule* view = firstImageryView(backend);
            shown = view && !previous ? loadedView(view) : nullptr;
            return shown && findNamed(shown, QStringLiteral("isothermButton")) != nullptr;
        }, 60000),
            "the workspace's view is made, one object at a time, with the isotherm's button");
    }
    settle(1000);
    check(says.said().isEmpty(), "QML says nothing while the workspace's view is made:\n  " + says.said().join("\n  "));
}

// A copy of the recording, which keeps the isotherm among its settings, opened through "Open
// File..." in a tab beside the first and placed in its frame, while its view is made one
// object at a time: it comes with its isotherm's button, and QML says nothing of it.
void checkCopyPlacedPiecemeal(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home)
{
    const QString copy = home + QStringLiteral("/isotherm copy.") + QFileInfo(sample).suffix();
    check(QFile::copy(sample, copy), "the recording is copied with its settings to " + copy);
    QQuickItem* root = window->contentItem();
    QmlSays says;
    {
        PiecemealCreation piecemeal(qmlEngine(window));
        check(clickItem(window, findNamed(root, QStringLiteral("addTabButton"))), "\"Add Tab\" is clicked");
        check(waitUntil([&] { return backend->numberOfTabsOpen() == 2 && backend->selectedTabIndex() == 1; }, 10000),
            "a second tab is open and selected");
        check(openThroughMenu(window, copy), "the copy's path is typed into the open dialog");
        QQuickItem* place = nullptr;
        check(waitUntil([&] { return (place = visibleItem(root, QStringLiteral("Place In This Frame"))) != nullptr; },
                  30000),
            "the copy waits to be placed");
        check(clickItem(window, place), "\"Place In This Frame\" is clicked");
        check(waitUntil([&] {
            Frame* frame = backend->numberOfTabsOpen() == 2 ? backend->tabAt(1)->frameAt(0) : nullptr;
            auto* module = frame ? qobject_cast<ImageryViewModule*>(frame->selectedModule()) : nullptr;
            QQuickItem* shown = module ? loadedView(module) : nullptr;
            return shown && findNamed(shown, QStringLiteral("isothermButton")) != nullptr;
        }, 60000),
            "the copy's view is made in the second tab, one object at a time, with the isotherm's button");
    }
    settle(1000);
    check(says.said().isEmpty(), "QML says nothing while the copy's view is made:\n  " + says.said().join("\n  "));
}

// The view made anew, one object at a time, while its isotherm buttons are laid out again and
// again, as every change of a playing recording's scale lays them out: the columns the colour
// bar is making buttons in stay, and QML says nothing.
void checkViewMadeWhileLaidOut(QQuickWindow* window, ImageryViewModule* module)
{
    if (!module)
        return;
    IsothermsModel* isotherms = module->isothermsModel();
    QmlSays says;
    {
        PiecemealCreation piecemeal(qmlEngine(window));
        module->destroyView();
        module->createView();
        // As often as the event loop comes round: a busy machine's frames and scale changes
        // fall anywhere between the objects made.
        QTimer layouts;
        layouts.setInterval(0);
        QObject::connect(&layouts, &QTimer::timeout, isotherms, &IsothermsModel::recalcColorBarIsoButtonColumns);
        layouts.start();
        waitUntil([&] { return loadedView(module) != nullptr; }, 60000);
        layouts.stop();
        check(loadedView(module) != nullptr, "the view is made again, one object at a time");
    }
    settle(1000);
    check(says.said().isEmpty(),
        "QML says nothing while the view is made under new layouts of its isotherm buttons:\n  "
            + says.said().join("\n  "));
}

} // namespace

void driveIsotherms(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    ImageryViewModule* module = firstImageryView(backend);
    IsothermsModel* isotherms = module ? module->isothermsModel() : nullptr;
    const QList<double> scale = document->scaleValues();
    check(isotherms && scale.size() == 257, QString("the view has its isotherms and a scale of 257 values: %1")
                                                .arg(scale.size()));
    if (!isotherms || scale.size() != 257) {
        QCoreApplication::quit();
        return;
    }
    // An interval isotherm over the middle of the scale.
    RoiModel* roi = document->rois()->createIsothermRoi(QStringLiteral("Band"), RoiModel::ISO_INTERVAL, scale.at(96),
        scale.at(160), true, 0, QColor(Qt::green));
    QQuickItem* button = nullptr;
    check(roi && waitUntil([&] { return (button = findNamed(moduleView, QStringLiteral("isothermButton"))) != nullptr
                                       && button->height() > 20; },
                     kWait),
        "the interval isotherm has its button on the colour bar");
    if (!roi || !button) {
        QCoreApplication::quit();
        return;
    }
    settle(300);

    // Opened by the isotherm's own button: the pointer goes from there to the slider. The
    // colour bar lays its buttons out anew as the isotherm's statistics come in: the place
    // is read from the button shown at the time.
    const QPointF onButton = sceneRect(findNamed(moduleView, QStringLiteral("isothermButton"))).center();
    hand::moveTo(window, onButton, kAcross);
    settle(200);
    hand::click(window, onButton);
    QObject* popup = moduleView->findChild<QObject*>(QStringLiteral("isothermsPopup"));
    check(popup && waitUntil([&] { return popup->property("opened").toBool(); }, kWait),
        "the isotherm's button on the colour bar opens the isotherm popup");
    if (!popup) {
        QCoreApplication::quit();
        return;
    }
    QQuickItem* slider = findNamed(moduleView, QStringLiteral("isothermDoubleBoundSlider"));
    check(waitUntil([&] { return slider && slider->isVisible() && slider->height() > 100; }, kWait),
        "the double-bound slider shows beside the isotherm buttons");
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/isotherms_popup_from_bar.png"));
    const QString fromBar = QStringLiteral("opened from the colour bar's button");
    dragPart(window, popup, slider, isotherms, roi, Part::Upper, -40, fromBar);
    dragPart(window, popup, slider, isotherms, roi, Part::Lower, 30, fromBar);
    dragPart(window, popup, slider, isotherms, roi, Part::Middle, -25, fromBar);

    // The pointer off the slider, the popup closes on Escape as before.
    hand::moveTo(window, sceneRect(findNamed(moduleView, QStringLiteral("paletteBar"))).center(), kAcross);
    settle(200);
    check(activateForKeys(window), "the window is active for the keyboard");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popup->property("visible").toBool(); }, kWait), "Escape closes the isotherm popup");

    // Opened by "Isotherm ROIs" below the colour bar.
    QQuickItem* popupButton = findNamed(moduleView, QStringLiteral("isothermsButton"));
    check(popupButton != nullptr, "the view has its \"Isotherm ROIs\" button");
    if (popupButton) {
        hand::moveTo(window, sceneRect(popupButton).center(), kAcross);
        hand::click(window, sceneRect(popupButton).center());
        check(waitUntil([&] { return popup->property("opened").toBool(); }, kWait),
            "\"Isotherm ROIs\" opens the isotherm popup");
        settle(300);
        const QString fromPopupButton = QStringLiteral("opened by \"Isotherm ROIs\"");
        dragPart(window, popup, slider, isotherms, roi, Part::Upper, 20, fromPopupButton);
        dragPart(window, popup, slider, isotherms, roi, Part::Lower, -15, fromPopupButton);
    }
    // Off the slider again, a press outside closes the popup.
    hand::moveTo(window, sceneRect(findNamed(moduleView, QStringLiteral("paletteBar"))).center(), kAcross);
    hand::click(window, QPointF(window->width() / 3.0, window->height() / 2.0));
    check(waitUntil([&] { return !popup->property("visible").toBool(); }, kWait),
        "a press in the view closes the isotherm popup once the pointer has left the slider");

    checkViewMadeWhileLaidOut(window, module);
    checkWorkspaceMadePiecemeal(window, backend, home);
    checkCopyPlacedPiecemeal(window, backend, sample, home);
    QCoreApplication::quit();
}

} // namespace harness
