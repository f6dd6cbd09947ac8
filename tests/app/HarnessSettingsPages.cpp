// Mode "settingspages": the settings dialog's ROIs page, whose label preview shows its scene
// (a grab of it read by PIL), then the Manufacturing page, reached with Ctrl+Shift+M, where the
// update check's last seen latest version is typed in and set; Python then reads the six
// numbers from the settings file. Then Save on again when the dialog opens after it was left
// with a precision out of range, and the Performance page's record memory slider held at 0
// over a total of 0 GB.
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "settings/AppUpdateModel.h"
#include "settings/AppVersionModels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <cmath>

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

// Opens Application Settings from the settings menu: the dialog, or null when it does not open.
QObject* openSettings(QQuickWindow* window)
{
    check(clickItem(window, shownNamed(window, QStringLiteral("settingsMenuButton"))), "the header has the settings button");
    check(clickItem(window, shownNamed(window, QStringLiteral("applicationSettingsEntry"))),
        "the menu offers Application Settings");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    const bool opened = dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000);
    check(opened, "the Application Settings dialog opens");
    return opened ? dialog : nullptr;
}

bool closeSettings(QQuickWindow* window, QObject* dialog)
{
    return clickItem(window, visibleItem(dialog->property("footer").value<QQuickItem*>(), QStringLiteral("Cancel")))
        && waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000);
}

// The General precision of temperatures set to 9, out of range, and left with Tab: the field is
// marked and Save is off; Escape cancels the dialog; opened again, the field shows the stored
// value and Save is on, on that page and on the others.
void checkPrecisionSaveAfterReopen(QQuickWindow* window)
{
    QObject* dialog = openSettings(window);
    if (!dialog)
        return;
    QQuickItem* save = shownNamed(window, QStringLiteral("settingsSave"));
    check(clickItem(window, shownNamed(window, QStringLiteral("Precision"))), "the dialog lists the Precision page");
    const QString name = QStringLiteral("precision_precisionBase_1");
    QQuickItem* field = shownNamed(window, name);
    check(save && field, "the page has the General temperature field and the dialog its Save");
    if (!save || !field)
        return;
    const QString stored = textOf(field);
    retype(window, field, QStringLiteral("9"));
    QTest::keyClick(window, Qt::Key_Tab);
    QQuickItem* ground = field->property("background").value<QQuickItem*>();
    QObject* pen = ground ? ground->property("border").value<QObject*>() : nullptr;
    const QColor border = pen ? pen->property("color").value<QColor>() : QColor();
    check(textOf(field) == QStringLiteral("9") && !field->hasActiveFocus() && border == QColor(Qt::red) && !save->isEnabled(),
        QString("9 left with Tab: the field reads \"%1\" with a %2 border and Save is %3")
            .arg(textOf(field), border.name(), save->isEnabled() ? "on" : "off"));
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), "Escape cancels the dialog");

    if (!openSettings(window))
        return;
    check(save->isEnabled(), "opened again, the dialog's Save is on");
    check(clickItem(window, shownNamed(window, QStringLiteral("Precision"))), "the Precision page is chosen again");
    field = shownNamed(window, name);
    check(field && textOf(field) == stored && save->isEnabled(),
        QString("the field shows the stored %1 (\"%2\") and Save is %3").arg(stored, textOf(field), save->isEnabled() ? "on" : "off"));
    check(clickItem(window, shownNamed(window, QStringLiteral("Workspaces"))) && save->isEnabled(),
        "and on the Workspaces page Save is on");
    check(closeSettings(window, dialog), "the dialog is cancelled");
}

// The Performance page over a recorder's total of 0 GB: the record memory slider, dragged to 90 %
// of its track, keeps its handle at its start, its value 0 and its text "0.0 GB".
void checkMemorySliderHeld(QQuickWindow* window, Backend* backend)
{
    QObject* memory = backend->ostrixModel()->recordMemoryLimit();
    check(memory->property("totalGiB").toDouble() == 0.0, "the recorder's total is 0 GB");
    QObject* dialog = openSettings(window);
    if (!dialog)
        return;
    check(clickItem(window, shownNamed(window, QStringLiteral("Performance"))), "the dialog lists the Performance page");
    QQuickItem* slider = shownNamed(window, QStringLiteral("recordMemorySlider"));
    QQuickItem* text = shownNamed(window, QStringLiteral("recordMemoryText"));
    QQuickItem* handle = slider ? slider->property("handle").value<QQuickItem*>() : nullptr;
    check(slider && text && handle, "the page shows the record memory slider, its handle and its text");
    if (!slider || !text || !handle)
        return;
    settle(300);
    const QRectF track = sceneRect(slider);
    const double start = sceneRect(handle).left();
    const QPointF from = sceneRect(handle).center();
    const QPointF to(track.left() + 0.9 * track.width(), from.y());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, (from + (to - from) * step / 10.0).toPoint());
    check(slider->property("pressed").toBool(), "the handle is held by the pointer at 90 % of the track");
    const double held = sceneRect(handle).left();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    const double released = sceneRect(handle).left();
    check(std::abs(held - start) < 0.5 && std::abs(released - start) < 0.5 && slider->property("value").toDouble() == 0.0
            && memory->property("limitGiB").toDouble() == 0.0 && textOf(text) == QStringLiteral("0.0 GB"),
        QString("the handle stays at its start %1 (dragged: %2, released: %3), the value %4 and the text \"%5\"")
            .arg(start).arg(held).arg(released).arg(slider->property("value").toDouble()).arg(textOf(text)));
    check(closeSettings(window, dialog), "the dialog is cancelled");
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
    checkPrecisionSaveAfterReopen(window);
    checkMemorySliderHeld(window, backend);
    QCoreApplication::quit();
}

} // namespace harness
