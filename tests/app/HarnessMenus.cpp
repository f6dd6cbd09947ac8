// Mode "menus": the settings menu's Gather Information dialog saved through its file dialog
// and read back by check_gather_info.py; a precision typed into Application Settings and
// saved with one click while its field still has the focus, read back by a fresh settings
// model from the store; the log saved over an existing file, read by cmp; then, on the sample, Escape through three open levels of the plot
// menus and on the main menu, and Return in the Add Filter dialog.
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "settings/AppSettingsModel.h"
#include "settings/AppSettingsPrecisionModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

namespace harness {

namespace {

// Looks again at each poll instead of keeping an early result, so an item created late, by a
// loader or an opening popup, is still found. The result is null when nothing visible matched in
// time, so callers test it or pass it on to a click whose outcome they check.
QQuickItem* waitForNamed(QQuickWindow* window, const QString& name, int timeoutMs = 5000)
{
    QQuickItem* item = nullptr;
    // The lambda stores each look's result before testing it, so after a timeout the variable
    // holds the last failed look, null, and not a stale item.
    waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr; }, timeoutMs);
    return item;
}

// The way most steps here press something: up to 10 seconds for the item to show, a pause, then
// the click, whose success is returned. The item is found before the pause, so it must outlive
// those 300 ms.
bool clickNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = waitForNamed(window, name, 10000);
    // Popups fade in.
    settle(300);
    return clickItem(window, item);
}

// Sends one press and release per character to the window, which hands them to the item with the
// focus, so the caller first clicks the field. A character outside Latin-1 becomes a null
// character in toLatin1, hence ASCII text.
void typeAscii(QQuickWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The shown Qt Quick save dialog, which must start in `folder`: `name` typed into its name
// field, then a click on Save. The dialog's title and filters are handed back.
bool saveInShownDialog(QQuickWindow* window, const QString& folder, const QString& name, QString& title,
    QStringList& filters)
{
    QObject* dialog = nullptr;
    // On this early return neither title nor filters has been written, so the caller's values stay
    // as they were passed in.
    if (!waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000))
        return false;
    // Title, filters and folder are read before Save is clicked, while the dialog is sure to be
    // up.
    title = dialog->property("title").toString();
    filters = dialog->property("nameFilters").toStringList();
    const QUrl shown = dialog->property("currentFolder").toUrl();
    // Just the dialog's side is cleaned here, so `folder` must already be a clean path: no doubled
    // or trailing slashes.
    check(QDir::cleanPath(shown.toLocalFile()) == folder, "the save dialog starts in the last folder: " + shown.toString());
    settle(300);
    // The name field and the Save button are both sought below the dialog's footer, so a control
    // of the same name or text elsewhere in the window cannot be taken for them.
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    QQuickItem* field = footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
    check(clickItem(window, field), "the name field is clicked");
    // Selects the name the dialog may propose, so that the typing replaces it; otherwise the typed
    // name would be joined to what stood there.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeAscii(window, name);
    settle(200);
    QQuickItem* save = findItem(footer, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("Save");
    });
    check(clickItem(window, save), "the save dialog's Save takes a click");
    // True means that the dialog went away, not that a file was written; callers check the file
    // themselves.
    return waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
}

// Besides its own checks this makes the reports folder under `home`, which the later log check
// writes into without creating it. `home` must be a clean path, since it becomes the folder
// expected of the save dialog.
void checkGatherInformation(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder)
{
    check(clickNamed(window, QStringLiteral("settingsMenuButton")), "the settings menu opens");
    check(clickNamed(window, QStringLiteral("gatherInformationEntry")), "it offers Gather Information");
    // The dialog is a popup object and not an item, so it is found by object name among the
    // window's children. It can exist while closed, which is why its opened property is waited
    // for: that turns true once the opening transition has ended.
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("gatherInformationDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000),
        "the Gather Information dialog opens");
    check(dialog && dialog->property("title").toString() == QStringLiteral("Gather Information")
              && dialog->property("width").toInt() == 600,
        "it is titled Gather Information and 600 wide");
    // The content item's parent is the popup's own item, which spans header, footer and padding
    // too, so its rectangle is the whole dialog's. The tolerance below allows for whole-pixel
    // placing: in a window 1201 wide the middle is 600.5, and a 600 wide dialog at x 300 has its
    // centre at 600, half a pixel off.
    auto* dialogItem = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    const QRectF area = sceneRect(dialogItem ? dialogItem->parentItem() : nullptr);
    check(qAbs(area.center().x() - window->width() / 2.0) < 2, "and centred over the window");
    QQuickItem* list = waitForNamed(window, QStringLiteral("gatherInfoList"));
    // Waited for rather than read once, because the list shows a loading text until its facts are
    // there. The check that this text is gone must come after.
    check(list && waitUntil([&] { return list->property("count").toInt() == 7; }, 5000), "it lists seven facts");
    check(visibleItem(windowRoot(window), QStringLiteral("gatherInfoLoading")) == nullptr, "Loading... has gone");
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/menus_gather_information.png"));
    check(waitForNamed(window, QStringLiteral("2024.07.1")) != nullptr, "the version is shown");

    // As an earlier dialog leaves it: the folder the save dialog is to start in.
    const QString reports = home + QStringLiteral("/reports");
    // Creates missing parents as well and succeeds when the folder is already there, so a repeated
    // run in the same home works.
    QDir().mkpath(reports);
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(reports));
    check(clickNamed(window, QStringLiteral("gatherInfoSave")), "Save... is clicked");
    QString title;
    QStringList filters;
    check(saveInShownDialog(window, reports, QStringLiteral("support.txt"), title, filters), "the file dialog takes a typed name");
    check(title == QStringLiteral("Select Info File"), "the file dialog is titled Select Info File: " + title);
    check(filters == QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")},
        "it offers the text and all-files filters: " + filters.join(QStringLiteral(" | ")));
    const QString saved = reports + QStringLiteral("/support.txt");
    check(waitUntil([&] { return QFileInfo::exists(saved); }, 5000), "the report is written");
    checkWithPython(script, {saved});
    check(QDir::cleanPath(window->property("lastDirectoryOpened").toUrl().toLocalFile()) == reports,
        "the folder stays the last one used");

    check(clickNamed(window, QStringLiteral("gatherInfoClose")), "Close is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "the dialog closes");
    // The backend's model is looked at, not the list on screen, since the hidden dialog shows
    // nothing to count.
    check(backend->gatherInfoListModel()->size() == 0, "closing empties the list");
}

// The Precision page's general temperature field edited, and Save clicked once while the
// field still holds the focus.
void checkSettingsSaveTakesOneClick(QQuickWindow* window, Backend* backend)
{
    check(clickNamed(window, QStringLiteral("settingsMenuButton")), "the settings menu opens again");
    check(clickNamed(window, QStringLiteral("applicationSettingsEntry")), "it offers Application Settings");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000),
        "the Application Settings dialog opens");
    check(clickNamed(window, QStringLiteral("Precision")), "its Precision page is chosen");
    // The typed value must differ from the present one, or a save that did nothing would pass: 3
    // becomes 2, anything else becomes 3.
    const unsigned before = backend->appSettingsModel()->temperaturePrecisionModel()->precisionBase();
    const unsigned typed = before == 3 ? 2 : 3;
    QQuickItem* field = waitForNamed(window, QStringLiteral("precision_precisionBase_1"));
    check(clickItem(window, field), "the general temperature precision is clicked");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeAscii(window, QString::number(typed));
    // This is the condition under test: the edit is still in a focused field when Save is pressed.
    // Pressing Tab or clicking elsewhere before this would make the check meaningless.
    check(field && field->hasActiveFocus(), "the field keeps the focus");
    settle(200);
    // Clicked directly, with no retry: a first click that merely took the focus from the field
    // would leave the dialog open and fail the next check.
    check(clickItem(window, visibleItem(windowRoot(window), QStringLiteral("settingsSave"))), "Save is clicked once");
    check(waitUntil([&] { return dialog && !dialog->property("visible").toBool(); }, 3000),
        "one click on Save closes the dialog");
    // Built after the dialog has closed. Asking the backend's model instead would pass even if the
    // value had changed in memory and never reached the store.
    AppSettingsModel stored;
    check(stored.temperaturePrecisionModel()->precisionBase() == typed,
        QString("the store holds the typed precision %1 (reads %2)")
            .arg(typed)
            .arg(stored.temperaturePrecisionModel()->precisionBase()));
}

// "Save Log As" onto a file that exists: the file becomes the log (the dialog let it be
// chosen), and the page says so.
void checkSaveLogOverExistingFile(QQuickWindow* window, const QString& home)
{
    // Opening a file for writing does not create its folder, so this relies on
    // checkGatherInformation having made reports earlier in the run.
    const QString target = home + QStringLiteral("/reports/old.log");
    QFile old(target);
    old.open(QIODevice::WriteOnly);
    // These are 22 bytes, fewer than the 40 the final size check demands, so the old file left
    // untouched cannot pass for the log.
    old.write("what was there before\n");
    old.close();
    check(clickNamed(window, QStringLiteral("settingsMenuButton")), "the settings menu opens for the log");
    check(clickNamed(window, QStringLiteral("applicationSettingsEntry")), "Application Settings is chosen");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog opens");
    settle(300);
    // A window shortcut, which reaches the page because driveMenus made the window active first.
    QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    settle(300);
    check(clickNamed(window, QStringLiteral("Manufacturing")), "Ctrl+Shift+M offers the Manufacturing page");
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(home + QStringLiteral("/reports")));
    check(clickNamed(window, QStringLiteral("saveLogButton")), "Save Log As is clicked");
    // Filled because the helper hands them back; this check does not look at them.
    QString title;
    QStringList filters;
    check(saveInShownDialog(window, home + QStringLiteral("/reports"), QStringLiteral("old.log"), title, filters),
        "the existing file is chosen");
    QQuickItem* outcome = waitForNamed(window, QStringLiteral("logSaveOutcome"));
    const QString said = outcome ? outcome->property("text").toString() : QString();
    check(said == QStringLiteral("The log was saved as %1.").arg(target), "the page tells what became of it: " + said);
    // The saved file is the log as it was at the save; the log has grown since.
    const QString size = QString::number(QFileInfo(target).size());
    // Compares as many bytes as the saved file has, so lines logged later do not count as a
    // difference. The exit code is 0 for equal and 1 for different content, and execute returns a
    // negative number when cmp cannot be started, so a missing tool fails the check too.
    const int same = QProcess::execute(QStringLiteral("cmp"),
        {QStringLiteral("-n"), size, target, QString::fromStdString(zvk::logger().filename())});
    check(QFileInfo(target).size() > 40 && same == 0, "cmp finds the log in the chosen file (" + size + " bytes)");
    QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    check(clickNamed(window, QStringLiteral("Cancel")), "the dialog is cancelled");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "and closes");
}

// Three levels of the plot menus open; each Escape closes the innermost, and a click where
// "Sum" stood starts nothing.
void checkPlotMenusEscape(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView)
{
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    // The chooser's entries are named by position in the ROI list, so the index is looked up
    // rather than taken as 0: a rectangle at index 2 is chosen through roiChoice2.
    const int rectIndex = int(document->rois()->rois()->indexOf(rect));
    settle(500);
    check(clickItem(window, findNamed(moduleView, QStringLiteral("plotModulesButton"))), "the plot menu opens");
    check(clickNamed(window, QStringLiteral("temporalPlotAction")), "Temporal Plot Module opens the ROI chooser");
    check(clickNamed(window, QStringLiteral("roiChoice%1").arg(rectIndex)), "the rectangle opens the statistics");
    QQuickItem* sum = waitForNamed(window, QStringLiteral("statistic3"));
    check(sum != nullptr, "the three levels are open");
    settle(400);
    // Taken while the entry is on screen, because once the menus are closed there is no shown item
    // left to ask for its position.
    const QPoint sumAt = sceneRect(sum).center().toPoint();
    // One item per level, innermost first, so that the index of the Escape press is also the index
    // of the level it should close.
    const QString levels[] = {QStringLiteral("statisticHeader"), QStringLiteral("roiChooserHeader"),
        QStringLiteral("temporalPlotAction")};
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(window, Qt::Key_Escape);
        const bool closed = waitUntil([&] { return visibleItem(windowRoot(window), levels[press]) == nullptr; }, 3000);
        // After the first press, levels 1 and 2 must still show; after the second, level 2; after
        // the third the loop has nothing to test and the value stays true. An Escape that closed
        // several levels at once fails here.
        bool outerOpen = true;
        for (int outer = press + 1; outer < 3; ++outer)
            outerOpen = outerOpen && visibleItem(windowRoot(window), levels[outer]) != nullptr;
        check(closed && outerOpen, QString("Escape %1 closes %2 and leaves the outer levels").arg(press + 1).arg(levels[press]));
    }
    // Sent to a bare point, since no item should be there to click. The pause after it gives a
    // wrongly started module time to appear before the backend is asked.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, sumAt);
    settle(500);
    check(!backend->newModuleFramingInProgress(), "a click where Sum stood starts no module");
    // Withdraws a module offered by mistake, so that one failure does not leave the window in
    // placing mode for the checks that follow.
    if (backend->newModuleFramingInProgress())
        backend->cancelNewModuleInsertOnAllTabs();
    document->rois()->removeRoi(rect);
    settle(300);
}

// One entry's visibility stands for the whole menu: it must first be seen, or its absence after
// Escape would prove nothing.
void checkMainMenuEscape(QQuickWindow* window)
{
    check(clickNamed(window, QStringLiteral("mainMenuButton")), "the main menu opens");
    check(waitForNamed(window, QStringLiteral("Open Workspace...")) != nullptr, "it shows its entries");
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("Open Workspace...")) == nullptr; }, 3000),
        "Escape closes the main menu");
}

// The same dialog is ended twice, by Return and by Escape, with the filter count telling them
// apart. The filters popup stays open underneath throughout, which is why Add can be clicked again
// without reopening it.
void checkAddFilterReturn(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView)
{
    FilterChainModel* chain = document->filterChain();
    // Taken before the dialog opens, so that Return must add exactly one: a count of 0 has to
    // become 1, and a filter added twice would not match.
    const int before = int(chain->filters()->size());
    check(clickItem(window, findNamed(moduleView, QStringLiteral("filtersButton"))), "the filters popup opens");
    check(clickNamed(window, QStringLiteral("addButton")), "its Add opens the Add Filter dialog");
    QQuickItem* choice = waitForNamed(window, QStringLiteral("filterChoice"));
    check(choice && choice->property("currentIndex").toInt() == 0, "the dialog offers its first filter");
    // Return is pressed without touching the choice, so it is the dialog that must accept the key,
    // with its first filter selected.
    settle(400);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return int(chain->filters()->size()) == before + 1; }, 3000), "Return adds the filter");
    check(waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("filterChoice")) == nullptr; }, 3000),
        "and closes the dialog");
    // Empties the chain, including filters that were there at the start, so the cancelled round
    // below is compared with 0 and not with `before`.
    chain->removeAllFilters();
    check(clickNamed(window, QStringLiteral("addButton")), "Add opens the dialog again");
    check(waitForNamed(window, QStringLiteral("filterChoice")) != nullptr, "the dialog is shown");
    settle(400);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("filterChoice")) == nullptr; }, 3000),
        "Escape cancels it");
    check(chain->filters()->size() == 0, "adding nothing");
    // Looked at once, straight after the dialog has gone: the first Escape must close the dialog
    // alone, leaving the popup for the second.
    check(visibleItem(windowRoot(window), QStringLiteral("addButton")) != nullptr, "the filters popup stays");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("addButton")) == nullptr; }, 3000),
        "the next Escape closes the filters popup");
}

} // namespace

// Runs the checks in one window, one after another, so each must leave its menus and dialogs
// closed for the next. The Gather Information check has to precede the log check, which uses its
// folder.
void driveMenus(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    // The save dialog's folder is compared as text after cleaning: a home of /tmp/h/ would give
    // /tmp/h//reports here against /tmp/h/reports there, and fail without a real difference.
    const QString cleanHome = QDir::cleanPath(home);
    // The window a user works in has the keyboard: window shortcuts need it.
    window->requestActivate();
    check(QTest::qWaitForWindowActive(window), "the main window is active");
    checkGatherInformation(window, backend, script, cleanHome, folder);
    checkSettingsSaveTakesOneClick(window, backend);
    checkSaveLogOverExistingFile(window, cleanHome);
    checkPlotMenusEscape(window, backend, document, moduleView);
    checkMainMenuEscape(window);
    checkAddFilterReturn(window, document, moduleView);
    // Ends the event loop once the last check is done; without it the program would go on running
    // with its window open.
    QCoreApplication::quit();
}

} // namespace harness
