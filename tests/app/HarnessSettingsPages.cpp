// Mode "settingspages": the settings dialog's ROIs page, whose label preview shows its scene
// (a grab of it read by PIL), then the Manufacturing page, reached with Ctrl+Shift+M, where the
// update check's last seen latest version is typed in and set; Python then reads the six
// numbers from the settings file.
#include "HarnessSupport.h"

#include "Backend.h"
#include "settings/AppUpdateModel.h"
#include "settings/AppVersionModels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

using namespace harness;

namespace {

QQuickItem* shownNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr; }, 10000);
    return item;
}

// Replaces the field's text with `text` as typed keys, which its validator sees one by one.
void retype(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    clickItem(window, field);
    QTest::keySequence(window, QKeySequence::SelectAll);
    QTest::keyClick(window, Qt::Key_Backspace);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

namespace harness {

void driveSettingsPages(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    check(clickItem(window, shownNamed(window, QStringLiteral("settingsMenuButton"))), "the header has the settings button");
    check(clickItem(window, shownNamed(window, QStringLiteral("applicationSettingsEntry"))),
        "the menu offers Application Settings");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000),
        "the Application Settings dialog opens");
    // The label preview over its picture, grabbed as it is shown.
    check(clickItem(window, shownNamed(window, QStringLiteral("ROIs"))), "the dialog lists the ROIs page");
    QQuickItem* picture = shownNamed(window, QStringLiteral("roiLabelExampleBackground"));
    check(picture && waitUntil([&] { return picture->property("status").toInt() == 1; }, 10000),
        "the label preview's picture loads");
    if (picture) {
        settle(300);
        const QRectF area = sceneRect(picture->parentItem());
        const QString grab = folder + QStringLiteral("/settings_label_preview.png");
        window->grabWindow().copy(area.toRect()).save(grab);
        checkWithPython(script, {QStringLiteral("label-preview"), grab});
    }

    // A shortcut answers only in the window that has the focus.
    window->requestActivate();
    check(waitUntil([&] { return QGuiApplication::focusWindow() == window; }, 10000), "the main window has the focus");
    check(clickItem(window, shownNamed(window, QStringLiteral("Global"))), "the dialog lists the Global page");
    settle(300);
    QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    settle(300);
    check(clickItem(window, shownNamed(window, QStringLiteral("Manufacturing"))), "Ctrl+Shift+M adds the Manufacturing page");

    QQuickItem* label = shownNamed(window, QStringLiteral("lastSeenVersionLabel"));
    check(textOf(label) == QStringLiteral("Last seen latest version: 0.0.0 Build 0"),
        "nothing was seen yet: " + textOf(label));
    QQuickItem* major = shownNamed(window, QStringLiteral("lastSeenMajorField"));
    QQuickItem* minor = shownNamed(window, QStringLiteral("lastSeenMinorField"));
    QQuickItem* patch = shownNamed(window, QStringLiteral("lastSeenPatchField"));
    QQuickItem* build = shownNamed(window, QStringLiteral("lastSeenBuildField"));
    QQuickItem* set = shownNamed(window, QStringLiteral("setLastSeenVersionButton"));
    check(major && minor && patch && build && set, "the page has the four fields and the button");
    if (!major || !minor || !patch || !build || !set) {
        QCoreApplication::quit();
        return;
    }
    check(textOf(build) == QStringLiteral("0"), "the fields start from the stored version");

    retype(window, major, QStringLiteral("2023"));
    retype(window, minor, QStringLiteral("3"));
    retype(window, patch, QStringLiteral("4"));
    // Letters and signs do not reach a field, and an empty one cannot be set.
    retype(window, build, QStringLiteral("-x"));
    check(textOf(build).isEmpty() && !set->isEnabled(), "an empty build number leaves the button off: " + textOf(build));
    retype(window, build, QStringLiteral("9"));
    check(set->isEnabled(), "four numbers can be set");
    check(clickItem(window, set), "the button is pressed");

    AppVersionNumberModel* seen = backend->appUpdateModel()->lastSeenLatestVersionNumberModel();
    check(seen->majorNum() == 2023 && seen->minorNum() == 3 && seen->patchNum() == 4 && seen->buildNum() == 9,
        "the update check holds the version typed in");
    check(textOf(label) == QStringLiteral("Last seen latest version: 2023.3.4 Build 9"), "the page shows it: " + textOf(label));
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/manufacturing_last_seen.png"));

    // Set at once, as the banner's "Ignore This Version" is: Cancel keeps it.
    check(clickItem(window, shownNamed(window, QStringLiteral("Cancel"))), "Cancel closes the dialog");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), "the dialog is gone");
    checkWithPython(script, {QStringLiteral("last-seen"), QSettings().fileName(), QStringLiteral("2023"), QStringLiteral("3"), QStringLiteral("2023"),
                                QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")});
    QCoreApplication::quit();
}

} // namespace harness
