// What a plot module's export dialog proposes after a name typed with folders: the CSV and
// the PNG export are each given "<stem>/deeper/<stem>.<ext>" below the folder shown, then
// opened once more and accepted as they come up. Each must start in the folder of the file
// written and propose that file's own name, so that accepting writes the same file again,
// which the module reports, with no message from the main window. Shown a third time over the
// PNG at 624 x 412, its detail list reads the PNG's size, type and date whole.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "layout/Module.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTreeView>

namespace harness {

namespace {

// The module's export popup and its `action` clicked: the file dialog that shows, or null.
QFileDialog* openExportFileDialog(QQuickWindow* window, QQuickItem* view, const QString& action)
{
    check(clickItem(window, findNamed(view, QStringLiteral("export"))), "the export button is clicked");
    QQuickItem* button = nullptr;
    waitUntil([&] { return (button = findNamed(window->contentItem(), action)) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, button), "\"" + action + "\" is clicked");
    return shownFileDialog(10000);
}

// The main window's message, which a failed save shows, is not open; closed when it is.
void noMessageShown(QQuickWindow* window, const QString& what)
{
    QObject* message = window->findChild<QObject*>(QStringLiteral("genericMessageDialog"));
    check(message != nullptr, what + ": the main window's message is found");
    const bool shown = message && message->property("visible").toBool();
    check(!shown, what + ": the main window shows no message: " + (shown ? message->property("text").toString() : QString()));
    if (shown)
        QMetaObject::invokeMethod(message, "close");
}

// `file` typed with "<below>/" into the dialog of `action`, which starts in `start`, then the
// dialog opened again and accepted with what it proposes. The path written both times.
QString typedThenProposed(QQuickWindow* window, QQuickItem* view, Module* module, const QString& start,
    const QString& below, const QString& action, const QString& file, const QString& report)
{
    const QString folder = start + u'/' + below;
    const QString path = folder + u'/' + file;
    QDir().mkpath(folder);
    QFile::remove(path);
    check(exportThroughDialog(window, view, action, below + u'/' + file, start),
        action + ": the dialog takes " + below + u'/' + file);
    check(waitUntil([&] { return QFileInfo::exists(path); }, 10000), action + ": the file is written where typed: " + path);
    check(messageShownAndGone(module, report + "\r\n" + path), action + ": the module reports it");

    // Removed, so that only the second save can bring it back.
    QFile::remove(path);
    QFileDialog* dialog = openExportFileDialog(window, view, action);
    check(dialog != nullptr, action + ": the dialog shows once more");
    if (!dialog)
        return path;
    const QString shown = QDir::cleanPath(dialog->directory().absolutePath());
    check(shown == folder, action + ": it starts in the folder of the file written: " + shown);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString proposed = field ? field->text() : QStringLiteral("(no name field)");
    check(proposed == file, action + ": it proposes the file's own name: \"" + proposed + "\"");
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = box ? box->button(QDialogButtonBox::Save) : nullptr;
    check(accept && accept->isEnabled(), action + ": its Save button takes the proposal");
    // Clicked from the event loop: a question the dialog might ask (a file to replace) runs a
    // loop of its own, which would hold a direct click until someone answers.
    if (accept)
        QMetaObject::invokeMethod(accept, "click", Qt::QueuedConnection);
    const bool closed = waitUntil([&] { return !dialog->isVisible(); }, 5000);
    check(closed, action + ": the dialog closes on Save");
    if (!closed) {
        if (QWidget* question = QApplication::activeModalWidget(); question && question != dialog)
            question->close();
        dialog->reject();
    }
    check(waitUntil([&] { return QFileInfo::exists(path); }, 10000), action + ": the proposal writes the file again: " + path);
    check(messageShownAndGone(module, report + "\r\n" + path), action + ": the module reports it again");
    noMessageShown(window, action);
    return path;
}

// The dialog at 624 x 412, its detail list showing the folder of `file`: the Size, Type and Date
// of every entry read whole inside their columns, which lie inside the list.
void checkDetailColumnsWhole(QFileDialog* dialog, const QString& file)
{
    dialog->resize(624, 412);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    check(view && view->isVisible() && !view->header()->isHidden(), "the dialog shows its detail list");
    if (!view)
        return;
    const QAbstractItemModel* model = view->model();
    const auto rowOf = [&] {
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (model->index(row, 0, view->rootIndex()).data().toString() == QFileInfo(file).fileName())
                return row;
        }
        return -1;
    };
    // The list fills, and its sizes and types come in, from a thread of Qt's file model.
    check(waitUntil([&] {
        const int row = rowOf();
        return row >= 0 && !model->index(row, 1, view->rootIndex()).data().toString().isEmpty()
            && !model->index(row, 2, view->rootIndex()).data().toString().isEmpty();
    }, 10000), "the list shows " + file + " with its size and type");
    settle(300);
    const int viewport = view->viewport()->width();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        for (int column = 1; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect cell = view->visualRect(index);
            const int needed = view->sizeHintForIndex(index).width();
            check(needed <= cell.width() && cell.left() >= 0 && cell.right() < viewport,
                QString("at %1 x %2 \"%3\" (%4) reads whole: %5 of %6 pixels, at %7 to %8 in a list %9 wide")
                    .arg(dialog->width()).arg(dialog->height())
                    .arg(index.data().toString(), model->headerData(column, Qt::Horizontal).toString())
                    .arg(needed).arg(cell.width()).arg(cell.left()).arg(cell.right()).arg(viewport));
        }
    }
}

} // namespace

QStringList exportProposalsAgain(QQuickWindow* window, QQuickItem* view, Module* module, const QString& shown,
    const QString& stem)
{
    // The folders are named after the stem, so that modes run side by side in one output
    // folder keep apart; what an earlier run left in them would be a file to replace.
    QDir(shown + u'/' + stem).removeRecursively();
    const QString below = stem + QStringLiteral("/deeper");
    const QString csv = typedThenProposed(window, view, module, shown, below, QStringLiteral("exportCsv"),
        stem + QStringLiteral(".csv"), QStringLiteral("CSV file saved."));
    // The PNG's dialog starts where the CSV went, the folder used last.
    const QString png = typedThenProposed(window, view, module, QFileInfo(csv).path(), below, QStringLiteral("exportPng"),
        stem + QStringLiteral(".png"), QStringLiteral("PNG file saved."));
    // Shown once more over the PNG it wrote, and left with Cancel.
    if (QFileDialog* dialog = openExportFileDialog(window, view, QStringLiteral("exportPng"))) {
        checkDetailColumnsWhole(dialog, png);
        dialog->reject();
        check(waitUntil([&] { return !dialog->isVisible(); }, 5000), "the PNG's dialog closes on Cancel");
    } else {
        check(false, "the PNG's dialog shows a third time");
    }
    return {csv, png};
}

} // namespace harness
