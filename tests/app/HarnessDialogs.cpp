/*
 * Drives the program's dialogs with synthetic mouse and key events and reports what it expects
 * through check. Widgets file dialogs are found among the application's top-level widgets, while
 * Qt Quick dialogs and popups are looked up in the item tree of the window passed in. An export
 * runs from the view's button to the popup entry, the file dialog, the file on disk and the
 * module's message, and each stage is waited for before the next click. The readability checks
 * grab the window once and compare each text's colour with the pixels in its area. Nothing is
 * remembered between calls.
 */
#include "HarnessDialogs.h"

#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "layout/Module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace harness {

namespace {

// Needs no window or parent to start from. With several file dialogs visible, the first in Qt's
// list wins.
QFileDialog* visibleFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Button texts may carry a shortcut marker: "&Save" compares as "Save". Every ampersand goes, a
// doubled one included.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

bool throughMenuDialog(QQuickWindow* window, const QString& entry, const QString& path)
{
    // The chain stops at the first step that fails, so nothing is typed unless a dialog came up
    // within 15 s.
    return clickPath(window, {QStringLiteral("mainMenuButton"), entry})
        && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 15000) && typeIntoQuickFileDialog(window, path);
}

QFileDialog* shownFileDialog(int timeoutMs)
{
    QFileDialog* dialog = nullptr;
    // Each poll looks the dialog up afresh and also wants its native window exposed, so that later
    // clicks have a window on screen to land in. The wait's result is not used: a dialog that is
    // visible but still unexposed at the timeout is returned all the same.
    waitUntil([&] { return (dialog = visibleFileDialog()) != nullptr && dialog->windowHandle()
                        && dialog->windowHandle()->isExposed(); },
        timeoutMs);
    return dialog;
}

bool acceptFileDialog(const QString& name, const QString& acceptText, const QString& startsIn)
{
    QFileDialog* dialog = shownFileDialog();
    check(dialog != nullptr, "a file dialog window is shown");
    if (!dialog)
        return false;
    if (!startsIn.isEmpty()) {
        // Both paths are cleaned before they are compared, so "/a/b/" and "/a/x/../b" both match
        // "/a/b". A mismatch is reported but does not end the call or make it return false.
        const QString shown = QDir::cleanPath(dialog->directory().absolutePath());
        check(shown == QDir::cleanPath(startsIn), "the file dialog starts in " + startsIn + ": " + shown);
    }
    check(dialog->windowHandle() && dialog->windowHandle()->transientParent(),
        "the file dialog belongs to the main window");
    // These are the object names Qt gives the parts of the file dialog it draws itself. A
    // platform's native dialog has no such child widgets to type into.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QAbstractButton* accept = nullptr;
    if (box) {
        for (QAbstractButton* button : box->buttons()) {
            // The button is picked by role, not by text, so that a wrong label can be reported as
            // such below.
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        }
    }
    check(field && accept, "the file dialog shows its name field and accept button");
    if (!field || !accept)
        return false;
    check(withoutMnemonic(accept->text()) == acceptText,
        QString("the accept button reads \"%1\" (%2)").arg(acceptText, withoutMnemonic(accept->text())));
    field->setFocus();
    // The typed text must replace any name the dialog proposes, not be added to it.
    field->selectAll();
    QTest::keyClicks(field, name);
    settle(200);
    // A disabled button ignores the click, so the dialog then stays open and the wait below gives
    // false after 5 s.
    check(accept->isEnabled(), "the accept button takes the typed name: " + name);
    QTest::mouseClick(accept, Qt::LeftButton);
    const bool closed = waitUntil([&] { return !dialog->isVisible(); }, 5000);
    check(closed, "the file dialog closes on the click");
    return closed && withoutMnemonic(accept->text()) == acceptText;
}

bool exportThroughDialog(QQuickWindow* window, QQuickItem* view, const QString& action, const QString& name,
    const QString& startsIn)
{
    // Popup items hang under the window's overlay, not under the view that opened them, so the
    // entry is searched for from the content item.
    QQuickItem* popupRoot = window->contentItem();
    check(clickItem(window, findNamed(view, QStringLiteral("export"))), "the export button is clicked");
    QQuickItem* button = nullptr;
    waitUntil([&] { return (button = findNamed(popupRoot, action)) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, button), "\"" + action + "\" is clicked");
    return acceptFileDialog(name, QStringLiteral("Save"), startsIn);
}

QStringList exportWithTypedFolders(QQuickWindow* window, QQuickItem* view, Module* module, const QString& shown,
    const QString& stem)
{
    // With `shown` "/a" and `stem` "s", the files are "/a/typed/s.csv" and
    // "/a/typed/deeper/s.png". Making the doubled folders below also creates "typed" and "deeper"
    // themselves, which the exports need.
    const QString typed = shown + QStringLiteral("/typed");
    const QString deeper = typed + QStringLiteral("/deeper");
    const QString csv = typed + u'/' + stem + QStringLiteral(".csv");
    const QString png = deeper + u'/' + stem + QStringLiteral(".png");
    // A folder named twice ("typed/typed") is where a typed path read against the folder it
    // led to would go.
    for (const QString& path : {typed + QStringLiteral("/typed"), deeper + QStringLiteral("/deeper")})
        QDir().mkpath(path);
    // Files left by an earlier run would satisfy the existence checks at once, and could make the
    // save dialog ask about overwriting.
    for (const QString& path : {csv, png})
        QFile::remove(path);
    check(view && exportThroughDialog(window, view, "exportCsv", "typed/" + stem + ".csv", shown),
        "the CSV export takes a name typed below the folder shown");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the CSV file is written where typed: " + csv);
    // This also waits for the message to go, which must happen before the export button is clicked
    // again.
    check(messageShownAndGone(module, "CSV file saved.\r\n" + csv), "the module reports the CSV file where typed");
    check(view && exportThroughDialog(window, view, "exportPng", "deeper/" + stem + ".png", typed),
        "the PNG export takes a name typed below the folder of the CSV file");
    check(waitUntil([&] { return QFileInfo::exists(png); }, 10000), "the PNG file is written where typed: " + png);
    check(messageShownAndGone(module, "PNG file saved.\r\n" + png), "the module reports the PNG file where typed");
    // The next dialog starts in the PNG's folder; Escape leaves it.
    check(clickItem(window, findNamed(view, QStringLiteral("export"))), "the export button is clicked once more");
    QQuickItem* again = nullptr;
    waitUntil([&] { return (again = findNamed(window->contentItem(), QStringLiteral("exportCsv"))) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, again), "\"exportCsv\" is clicked once more");
    QFileDialog* dialog = shownFileDialog(10000);
    // Without a dialog this is empty, so the check on the next line fails without touching a null
    // pointer.
    const QString next = dialog ? QDir::cleanPath(dialog->directory().absolutePath()) : QString();
    check(next == deeper, "the next file dialog starts in the folder of the PNG file: " + next);
    if (dialog) {
        // The dialog is left by a direct call to reject(), with no key sent; no file is chosen.
        dialog->reject();
        check(waitUntil([&] { return !dialog->isVisible(); }, 5000), "the next file dialog is cancelled");
    }
    return {csv, png};
}

bool messageShownAndGone(Module* module, const QString& start)
{
    // A null module gives false without waiting. Otherwise the two waits take up to 10 s each, and
    // the second ends only on an empty message, not on a different one.
    const bool shown = module && waitUntil([&] { return module->displayMessage().startsWith(start); }, 10000);
    check(shown, QString("the module says \"%1\" (%2)").arg(start, module ? module->displayMessage() : QString()));
    return shown && waitUntil([&] { return module->displayMessage().isEmpty(); }, 10000);
}

bool acceptColorDialog(QQuickWindow* window, const QString& hex)
{
    QQuickItem* overlay = window->contentItem();
    QQuickItem* parameters = nullptr;
    waitUntil([&] { return (parameters = findNamed(overlay, QStringLiteral("colorParameters"))) != nullptr; }, 5000);
    check(parameters != nullptr, "the colour dialog is shown");
    if (!parameters)
        return false;
    // Its first page is the hex field.
    QQuickItem* field = findItem(parameters, [](QQuickItem* item) {
        return item->inherits("QQuickTextInput") && item->isVisible();
    });
    check(field != nullptr, "the colour dialog shows its hex field");
    if (!field)
        return false;
    settle(300);
    clickItem(window, field);
    QMetaObject::invokeMethod(field, "selectAll");
    // Sent one by one because QTest::keyClicks takes a widget, while keyClick also accepts a
    // window.
    for (const QChar c : hex)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    // The OK button lies outside the parameters item, so the search starts from its highest
    // ancestor below the content item. Starting at the content item itself could find another "OK"
    // in the window.
    QQuickItem* dialogRoot = parameters;
    while (dialogRoot->parentItem() && dialogRoot->parentItem() != overlay)
        dialogRoot = dialogRoot->parentItem();
    QQuickItem* ok = findItem(dialogRoot, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("OK");
    });
    check(clickItem(window, ok), "the colour dialog's OK is clicked");
    // isVisible() is also false when an ancestor is hidden, so hiding the whole dialog is enough.
    const bool closed = waitUntil([&] { return !parameters->isVisible(); }, 5000);
    check(closed, "the colour dialog closes");
    return closed;
}

namespace {

// Undoes the sRGB curve per channel, then weights the channels by how bright they look. Channels 0
// to 10 take the straight part (10 / 255 = 0.0392), 11 and up the power. The weights add up to 1,
// so white gives 1 and black 0.
double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

} // namespace

double textContrast(const QImage& image, QQuickItem* item)
{
    const QColor text = item ? item->property("color").value<QColor>() : QColor();
    // 0 lies below any real ratio, which is at least 1, so a missing item or image fails a
    // caller's minimum.
    if (!text.isValid() || image.isNull())
        return 0.0;
    const qreal ratio = image.devicePixelRatio();
    const QRectF scene = sceneRect(item);
    // The grab is in device pixels, the scene in logical ones. At ratio 2, a left edge of 10 and a
    // right edge of 60 give columns 20 to 119; the 1 is taken off because QRect's corner points
    // are inclusive. Clipping to the image keeps the pixel reads in range.
    const QRect area = QRect(QPoint(int(scene.left() * ratio), int(scene.top() * ratio)),
                               QPoint(int(scene.right() * ratio) - 1, int(scene.bottom() * ratio) - 1))
                           .intersected(image.rect());
    // The ground is the colour most of the text's area shows: the glyphs cover the lesser part.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Alpha is forced to opaque so that pixels differing only in alpha count as one colour.
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    if (counts.isEmpty())
        return 0.0;
    QRgb ground = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(ground))
            ground = it.key();
    }
    // The text's colour comes from its property, not from the grab, where smoothed glyph edges
    // blend into the ground.
    const double a = luminance(text.rgb());
    const double b = luminance(ground);
    // Lighter over darker, so the order of the two does not matter: black on white gives 1.05 /
    // 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

// The text items of the window's scene that show `text` (a control's label, not the control
// with its indicator), visible and opaque ones only.
QList<QQuickItem*> showing(QQuickWindow* window, const QString& text)
{
    QList<QQuickItem*> items;
    // The predicate collects as it goes and returns false for every item, so the search does not
    // stop at the first match. The opacity tested is the item's own; a fading parent does not show
    // in it.
    findItem(window->contentItem(), [&](QQuickItem* item) {
        if ((item->inherits("QQuickText") || item->inherits("QQuickTextInput")) && item->isVisible()
            && item->opacity() > 0.99 && item->property("text").toString() == text)
            items.append(item);
        return false;
    });
    return items;
}

// The visible item named `name`, waited for while a popup fades in.
QQuickItem* shownNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    // Being enabled is waited for as well, but an item still disabled after 5 s is returned
    // anyway.
    waitUntil([&] { return (item = visibleItem(window->contentItem(), name)) != nullptr && item->isEnabled(); }, 5000);
    settle(300);
    return item;
}

// A press on the tab bar's empty end, outside every popup: it closes the topmost one.
void clickOutside(QQuickWindow* window)
{
    // In a window 1200 wide this is the point (800, 70). It must stay clear of tabs and popups, or
    // the click would act on them.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, 70));
    settle(400);
}

} // namespace

void checkReadable(QQuickWindow* window, const QString& where, const QStringList& texts, const QString& shot)
{
    settle(400);
    // All texts are measured in this one grab, but their positions are read from the live items
    // afterwards, so nothing may move in between; hence the settling first.
    const QImage image = window->grabWindow();
    image.save(shot);
    for (const QString& text : texts) {
        const QList<QQuickItem*> items = showing(window, text);
        check(!items.isEmpty(), where + ": \"" + text + "\" is shown");
        for (QQuickItem* item : items) {
            const double contrast = textContrast(image, item);
            std::printf("%s: \"%s\" at contrast %.2f\n", qPrintable(where), qPrintable(text), contrast);
            check(contrast >= 3.0, QString("%1: \"%2\" stands out from its ground (contrast %3)")
                                       .arg(where, text).arg(contrast, 0, 'f', 2));
        }
    }
}

void checkPopupListsReadable(QQuickWindow* window, const QString& folder)
{
    check(clickItem(window, shownNamed(window, QStringLiteral("unitsButton"))), "the units popup is opened");
    check(clickItem(window, shownNamed(window, QStringLiteral("temperatureScaleBox"))),
        "the temperature scales are listed");
    checkReadable(window, "the temperature scales", {"\u00b0F", "K", "\u00b0R"}, folder + "/readable_scales.png");
    // Two clicks, since each closes one popup: first the list of scales, then the units popup
    // beneath it.
    clickOutside(window);
    clickOutside(window);
    check(clickItem(window, shownNamed(window, QStringLiteral("isothermsButton"))), "the isotherms popup is opened");
    // The result is ignored here because checkReadable reports the text if it is still missing.
    waitUntil([&] { return !showing(window, QStringLiteral("No Isotherms Available")).isEmpty(); }, 5000);
    checkReadable(window, "the isotherms popup", {"No Isotherms Available"}, folder + "/readable_isotherms.png");
    clickOutside(window);
}

} // namespace harness
