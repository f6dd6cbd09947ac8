// Mode "extractfolder": Extract File's folder chooser, opened with the dialog's own button over
// the sample, is titled as the export dialog's is and leaves the Extract dialog showing beneath
// it. Escape closes the chooser alone and the dialog keeps the folder it showed; a folder
// chosen in it is the one the dialog shows afterwards. A folder entered in it, with nothing of
// its list picked (or a pick taken off by a click on the list's empty space), is the one Open
// takes, not its first sub-folder.
#include "HarnessDialogKeys.h"
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace harness {

namespace {

constexpr int kWait = 10000;

// The Extract dialog opened through the view's Export button; null when it does not open.
QObject* openedExtract(QQuickWindow* window, QQuickItem* moduleView)
{
    check(clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))), "the view's Export is clicked");
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(windowRoot(window), QStringLiteral("extractFileButton"))); }, kWait);
    check(clickItem(window, entry), "\"Extract File...\" is chosen");
    QObject* extract = openedPopup(moduleView, QStringLiteral("extractDialogLoader"));
    check(extract != nullptr, "the Extract File dialog opens");
    return extract;
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// True while the dialog is open and drawn in full.
bool showing(QObject* dialog)
{
    return dialog && dialog->property("opened").toBool() && dialog->property("visible").toBool()
        && dialog->property("opacity").toReal() == 1.0;
}

// The item a popup shows through, which holds its header, content and footer.
QQuickItem* shownItem(QObject* popup)
{
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

// Why the Extract dialog is out of sight beneath the shown chooser (empty while its title and
// its folder row show beside the chooser, inside the window).
QString hiddenBeneath(QQuickWindow* window, QObject* extract, QObject* chooser)
{
    if (!showing(extract))
        return QStringLiteral("the dialog is not shown");
    auto* title = extract->property("header").value<QQuickItem*>();
    QQuickItem* row = findNamed(shownItem(extract), QStringLiteral("outputFolder"));
    const QRectF over = sceneRect(shownItem(chooser));
    const QRectF inside(0, 0, window->width(), window->height());
    for (const auto& [item, what] : {std::pair{title, "its title"}, std::pair{row, "its folder"}}) {
        const QRectF at = sceneRect(item);
        if (!item || !item->isVisible() || at.intersects(over) || !inside.contains(at))
            return QStringLiteral("%1 %2 is under the chooser %3").arg(what, rectText(at), rectText(over));
    }
    return QString();
}

// The chooser opened with the Extract dialog's button: its title, and the dialog beneath it,
// checked once it has opened. False when it does not show.
bool openChooser(QQuickWindow* window, QObject* extract, const QString& when)
{
    check(clickItem(window, findNamed(shownItem(extract), QStringLiteral("chooseFolderButton"))),
        when + ": the dialog's folder button is clicked");
    QObject* chooser = nullptr;
    const bool shown = waitUntil([&] { return (chooser = shownQuickDialog(window)) != nullptr; }, kWait)
        && waitUntil([&] { return chooser->property("opened").toBool(); }, kWait);
    check(shown, when + ": the folder chooser shows");
    if (!shown)
        return false;
    check(chooser->property("title").toString() == QLatin1String("Output Folder"),
        when + ": the chooser is titled \"Output Folder\": \"" + chooser->property("title").toString() + '"');
    QString hidden;
    waitUntil([&] { return (hidden = hiddenBeneath(window, extract, chooser)).isEmpty(); }, 3000);
    check(hidden.isEmpty(), when + ": the Extract dialog's title and folder show beneath the chooser " + hidden);
    return true;
}

QString shownFolder(QObject* extract)
{
    QQuickItem* field = findNamed(shownItem(extract), QStringLiteral("outputFolder"));
    return field ? field->property("text").toString() : QString();
}

} // namespace

void driveExtractFolder(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the window is active for the keyboard");
    QObject* extract = openedExtract(window, moduleView);
    if (!extract) {
        QCoreApplication::quit();
        return;
    }
    const QString before = shownFolder(extract);
    check(!before.isEmpty(), "the dialog shows its output folder: " + before);

    if (openChooser(window, extract, QStringLiteral("Escape")) && escapeQuickDialog(window, "the folder chooser")) {
        settle(300);
        check(showing(extract) && shownFolder(extract) == before,
            "after Escape the Extract dialog is open with its folder " + before + ": " + shownFolder(extract));
    }

    const QString chosen = home + QStringLiteral("/chosen extract");
    QDir().mkpath(chosen);
    if (openChooser(window, extract, QStringLiteral("choice"))) {
        window->grabWindow().save(folder + QStringLiteral("/extractfolder_chooser.png"));
        check(throughQuickFileDialog(window, false, QStringLiteral("chosen extract"), home),
            "a folder is chosen in the chooser");
        settle(300);
        check(showing(extract) && QDir(shownFolder(extract)) == QDir(chosen),
            "after the choice the Extract dialog is open showing " + chosen + ": " + shownFolder(extract));
    }
    window->grabWindow().save(folder + QStringLiteral("/extractfolder_chosen.png"));

    // Entered, a folder with sub-folders is what Open takes, unless one of them is picked; a
    // pick taken off again by a click on the list's empty space leaves the folder shown.
    const QString out = home + QStringLiteral("/out");
    for (const QString& sub : {QStringLiteral("ci"), QStringLiteral("logs")})
        QDir().mkpath(out + u'/' + sub);
    for (const bool pickThenDrop : {false, true}) {
        const QString when = pickThenDrop ? QStringLiteral("a pick dropped") : QStringLiteral("the folder entered");
        if (openChooser(window, extract, when) && openFolderShown(window, out, QStringLiteral("ci"), pickThenDrop)) {
            settle(300);
            check(showing(extract) && QDir(shownFolder(extract)) == QDir(out),
                when + ": the Extract dialog shows the folder entered, " + out + ": " + shownFolder(extract));
        }
    }
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

} // namespace harness
