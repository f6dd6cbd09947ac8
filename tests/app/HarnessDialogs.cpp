#include "HarnessDialogs.h"

#include "HarnessSupport.h"

#include "layout/Module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace harness {

namespace {

QFileDialog* visibleFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

QFileDialog* shownFileDialog(int timeoutMs)
{
    QFileDialog* dialog = nullptr;
    waitUntil([&] { return (dialog = visibleFileDialog()) != nullptr && dialog->windowHandle()
                        && dialog->windowHandle()->isExposed(); },
        timeoutMs);
    return dialog;
}

bool acceptFileDialog(const QString& name, const QString& acceptText)
{
    QFileDialog* dialog = shownFileDialog();
    check(dialog != nullptr, "a file dialog window is shown");
    if (!dialog)
        return false;
    check(dialog->windowHandle() && dialog->windowHandle()->transientParent(),
        "the file dialog belongs to the main window");
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QAbstractButton* accept = nullptr;
    if (box) {
        for (QAbstractButton* button : box->buttons()) {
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
    field->selectAll();
    QTest::keyClicks(field, name);
    settle(200);
    check(accept->isEnabled(), "the accept button takes the typed name: " + name);
    QTest::mouseClick(accept, Qt::LeftButton);
    const bool closed = waitUntil([&] { return !dialog->isVisible(); }, 5000);
    check(closed, "the file dialog closes on the click");
    return closed && withoutMnemonic(accept->text()) == acceptText;
}

bool exportThroughDialog(QQuickWindow* window, QQuickItem* view, const QString& action, const QString& name)
{
    QQuickItem* popupRoot = window->contentItem();
    check(clickItem(window, findNamed(view, QStringLiteral("export"))), "the export button is clicked");
    QQuickItem* button = nullptr;
    waitUntil([&] { return (button = findNamed(popupRoot, action)) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, button), "\"" + action + "\" is clicked");
    return acceptFileDialog(name, QStringLiteral("Save"));
}

bool messageShownAndGone(Module* module, const QString& start)
{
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
    for (const QChar c : hex)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    QQuickItem* dialogRoot = parameters;
    while (dialogRoot->parentItem() && dialogRoot->parentItem() != overlay)
        dialogRoot = dialogRoot->parentItem();
    QQuickItem* ok = findItem(dialogRoot, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("OK");
    });
    check(clickItem(window, ok), "the colour dialog's OK is clicked");
    const bool closed = waitUntil([&] { return !parameters->isVisible(); }, 5000);
    check(closed, "the colour dialog closes");
    return closed;
}

} // namespace harness
