// Mode "hotkeyfocus": the sample paused at its first frame, Space pressed after a hand's click
// on the view's "Go to first frame", after Application Settings, opened from the header's gear
// and its menu, was cancelled, and after the recording was brought forward from a second tab
// with "Show Me" of the open files: each time Space starts the playback and a second Space
// pauses it, rather than pressing again the button that had the keyboard last (the gear would
// open its menu again); Ctrl+Right still steps one frame.
#include "HarnessHand.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace harness {

namespace {

// A hand's click in the middle of the shown, enabled item; false when there is none.
bool handClick(QQuickWindow* window, QQuickItem* item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    hand::click(window, sceneRect(item).center());
    return true;
}

// What has the keyboard, for the failures.
QString keyboardHolder(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    if (!item)
        return QStringLiteral("nothing");
    const QString name = item->objectName();
    return QString::fromLatin1(item->metaObject()->className()) + (name.isEmpty() ? QString() : " \"" + name + "\"");
}

// Space, then Space again: the playback starts at speed 1, then pauses.
void checkSpaceToggles(QQuickWindow* window, FilePlayerModel* player, const QString& after)
{
    const QString holder = keyboardHolder(window);
    QTest::keyClick(window, Qt::Key_Space);
    const bool started = waitUntil([&] { return player->playSpeed() == 1; }, 5000);
    const int speed = player->playSpeed();
    QTest::keyClick(window, Qt::Key_Space);
    const bool paused = waitUntil([&] { return player->playSpeed() == 0; }, 5000);
    check(started && paused,
        QString("after %1, Space starts the playback (speed %2) and a second Space pauses it; the keyboard was with %3")
            .arg(after).arg(speed).arg(holder));
    check(isGone(namedPopup(window, QStringLiteral("settingsMenu"))), "after " + after + ", Space opens no menu");
}

// A hand's click on the item named (or reading) `name` once it shows and is enabled.
bool handClickNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    if (!waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) && item->isEnabled(); }, 5000))
        return false;
    // Popups fade in.
    settle(300);
    return handClick(window, item);
}

}  // namespace

void driveHotkeyFocus(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window is active for the keyboard");
    FilePlayerModel* player = document->filePlayer();

    // What the hand did last before Space, and whether it went as meant.
    const struct {
        QString after;
        std::function<bool()> steps;
    } rows[] = {
        {QStringLiteral("a click on \"Go to first frame\""),
            [&] { return handClick(window, findByProperty(moduleView, "toolTipText", "Go to first frame")); }},
        {QStringLiteral("Application Settings, opened from the gear, was cancelled"),
            [&] {
                return handClickNamed(window, QStringLiteral("settingsMenuButton"))
                    && handClickNamed(window, QStringLiteral("applicationSettingsEntry"))
                    && waitOpen(window, QStringLiteral("appSettingsDialog"))
                    && handClickNamed(window, QStringLiteral("settingsCancel"))
                    && waitGone(window, QStringLiteral("appSettingsDialog"));
            }},
        // The recording's tab, selected from a second one, flashes its button as it takes the
        // keyboard.
        {QStringLiteral("the recording was brought forward from a second tab with \"Show Me\""),
            [&] {
                return handClickNamed(window, QStringLiteral("addTabButton"))
                    && waitUntil([&] { return backend->numberOfTabsOpen() == 2 && backend->selectedTabIndex() == 1; },
                        5000)
                    && handClickNamed(window, QStringLiteral("mainMenuButton"))
                    && handClickNamed(window, QStringLiteral("showOpenFilesEntry"))
                    && handClickNamed(window, QStringLiteral("openFilesShowMe"))
                    && waitUntil([&] { return backend->selectedTabIndex() == 0; }, 5000);
            }},
    };
    for (const auto& row : rows) {
        check(row.steps(), row.after);
        settle(600);
        checkSpaceToggles(window, player, row.after);
    }

    const uint frame = player->frameNumber();
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier);
    check(waitUntil([&] { return player->frameNumber() == frame + 1; }, 5000),
        QString("Ctrl+Right steps from frame %1 to the next (%2)").arg(frame).arg(player->frameNumber()));
    window->grabWindow().save(folder + "/hotkeyfocus.png");
    QCoreApplication::quit();
}

}  // namespace harness
