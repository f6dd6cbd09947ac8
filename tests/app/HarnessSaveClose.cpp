// Modes "saveclose" and "saveclose-exit": the "Save Settings?" question asked before a tab,
// the workspace or the program closes, on ATS recordings make-sample writes, each with a
// rectangle drawn on it with the mouse. What the answers did is read back apart from the
// program: the recording's stored settings by the harness started again as a reader, the
// untouched recordings by cmp against copies, the workspace files by xmllint.
#include "HarnessSaveClose.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "document/models/PaletteListModel.h"
#include "settings/AppSettingsModel.h"

#include "zvk/File.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>

using namespace harness;

namespace {

// Passed to make-sample as its frame count. Frames are counted from 0, so the last one is kFrames
// - 1 = 2; the s.ats scenario saves on frame 2 and looks again on frame 0, which needs at least
// two frames.
constexpr int kFrames = 3;

// Both the drivers and checkAfterSaveCloseExit, which is given just `home`, build their paths from
// this, so they agree on where the recordings are.
QString recordingsFolder(const QString& home)
{
    return home + "/recordings";
}

// The copy lies beside its recording: "a.ats" gives "a.ats.before". It has to be made before the
// program opens the recording, or unchanged() would compare with a file the program may already
// have written to.
QString copyOf(const QString& path)
{
    return path + ".before";
}

// Writes each recording with make-sample and keeps a copy of it for cmp.
bool writeRecordings(const QString& makeSample, const QString& home, const QStringList& names)
{
    QDir().mkpath(recordingsFolder(home));
    bool written = true;
    for (const QString& name : names) {
        const QString path = recordingsFolder(home) + u'/' + name;
        // The && chain stops at the first failure: once one recording fails, the loop runs on but
        // writes nothing more. QFile::copy does not overwrite, so a copy left in `home` by an
        // earlier run makes this fail as well.
        written = written && QProcess::execute(makeSample, {path, "--format", "ATS", "--frames", QString::number(kFrames)}) == 0
            && QFile::copy(path, copyOf(path));
    }
    check(written, "make-sample writes " + names.join(", "));
    return written;
}

// True just for cmp's exit code 0, equal files. A difference gives 1, and a missing file or a cmp
// that cannot be started gives other non-zero values, so these count as changed too. With "-s" cmp
// prints nothing.
bool unchanged(const QString& path)
{
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), path, copyOf(path)}) == 0;
}

// The recording's stored settings as the harness, started again as a reader, finds them;
// written to `xmlFile` for xmllint. False when the reader finds none.
bool storedSettings(const QString& program, const QString& recording, const QString& xmlFile)
{
    // A separate process reads the file, so the result rests on what is on disk and not on models
    // this program still holds. If the wait below times out, destroying this local QProcess kills
    // the reader.
    QProcess reader;
    reader.start(program, {QStringLiteral("workspace-record"), recording});
    // waitForFinished also returns false when the program cannot be started. The exit status is
    // tested before the exit code because the code means something just after a normal exit.
    // printWorkspaceRecord gives 2 for a file it cannot open and 3 for one without settings; both
    // end up as false here.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return false;
    QFile out(xmlFile);
    // Opening for writing truncates the file, so an earlier reading is replaced, and empty output
    // counts as no settings. After an early return above, an older XML file can still be there, so
    // callers must look at the result before they query the file.
    return out.open(QIODevice::WriteOnly) && out.write(reader.readAllStandardOutput()) > 0;
}

// The recording's stored settings hold one ROI named `roiName`.
void checkStoredRoi(const QString& program, const QString& recording, const QString& roiName)
{
    const QString xml = recording + ".settings.xml";
    const bool read = storedSettings(program, recording, xml);
    // The name is put between single quotes in the XPath expression, so it must not contain an
    // apostrophe itself. xmllint prints the count as text: one ROI of that name gives "1", while a
    // missing or doubled one gives "0" or "2" and fails the check. Without stored settings the
    // file is not queried.
    const QString count = read ? xpath(xml, QString("count(//roi[@name='%1'])").arg(roiName)) : QString();
    check(read && count == "1",
        QString("%1 keeps the drawn ROI \"%2\" in its stored settings (%3)")
            .arg(QFileInfo(recording).fileName(), roiName, read ? count + " found" : "none stored"));
}

// Searches all tabs, selected or not, and returns the first imagery view on the document. The
// scenarios also use a non-null result as proof that a recording is still placed in some tab after
// a refused close.
ImageryViewModule* imageryViewOf(Backend* backend, DocumentModel* document)
{
    for (int t = 0; t < backend->numberOfTabsOpen(); ++t) {
        for (Frame* frame : backend->tabAt(t)->frames()->toList<Frame>()) {
            for (Module* module : frame->modules()->toList<Module>()) {
                // The kind is tested before the cast because a frame's module list is a list of
                // Module, and the static_cast is valid just for imagery views.
                if (module->kind() == ModuleKind::IMAGERY_VIEW
                    && static_cast<ImageryViewModule*>(module)->documentModel() == document)
                    return static_cast<ImageryViewModule*>(module);
            }
        }
    }
    return nullptr;
}

// The recording once its imagery view is loaded with its controls enabled, stopped with the
// view's Stop button; null when it does not show.
DocumentModel* shownAndStopped(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& name)
{
    // Set by the lambda on each poll, so it holds the view last seen when the wait ends. With a
    // null document the && skips the wait, the check fails and `view` stays null, which leads to
    // the null return below.
    QQuickItem* view = nullptr;
    check(document && waitUntil([&] {
        view = loadedView(imageryViewOf(backend, document));
        return document->filePlayer()->opened() && view && view->property("allButtonsEnabled").toBool();
    }, 20000), name + " opens in its imagery view");
    if (!view)
        return nullptr;
    // Stopping playback keeps the recording on one frame, so the frame changes the scenarios make
    // and wait for later are their own.
    clickItem(window, findByProperty(view, "toolTipText", "Stop"));
    waitUntil([&] { return document->filePlayer()->playSpeed() == 0; }, 5000);
    return document;
}

// A rectangle drawn with the mouse over the recording's picture in the ROI tool bar's
// rectangle mode: its name, or empty when no ROI came of it.
QString drawRectangle(QQuickWindow* window, Backend* backend, DocumentModel* document)
{
    // The document must not be null. Its tab should be the selected one, which is why the drivers
    // set the tab index and settle before they draw.
    const QString name = document->name();
    QQuickItem* view = loadedView(imageryViewOf(backend, document));
    auto* painted = view ? qobject_cast<RoiImageView*>(view->property("view").value<QQuickItem*>()) : nullptr;
    if (!painted) {
        check(false, name + " shows its picture");
        return {};
    }
    // The mode belongs to the backend, not to one view, so an earlier drawing may have left it on.
    // The button is clicked just when the mode is off.
    if (backend->roiMode() != RoiImageView::ADD_RECT)
        clickItem(window, findNamed(window->contentItem(), "polygonFamilyButton"));
    check(backend->roiMode() == RoiImageView::ADD_RECT, "the rectangle mode is on for " + name);
    RoiListModel* rois = document->rois();
    // The count before the drag is also the index of the new ROI, which is expected at the end of
    // the list: with 2 ROIs before, the count becomes 3 and the new one is at(2).
    const int before = rois->count();
    // The corners are given in the picture's own coordinates, (200, 150) to (300, 230), then
    // turned into view coordinates by RealToVisible and into window coordinates by mapToScene. The
    // rectangle thus covers the same part of the picture whether the view fills the tab or shares
    // it with another.
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    dragMouse(window, painted->mapToScene(geometry.RealToVisible(QPoint(200, 150))),
        painted->mapToScene(geometry.RealToVisible(QPoint(300, 230))));
    check(waitUntil([&] { return rois->count() == before + 1; }, 5000), "the drag adds a ROI to " + name);
    // The changed mark is waited for apart from the ROI count, because a close started before it
    // is set could find nothing to ask about.
    check(waitUntil([&] { return document->workspaceDirty(); }, 10000), name + "'s settings are changed");
    return rois->count() > before ? static_cast<RoiModel*>(rois->rois()->at(before))->name() : QString();
}

// Found by object name, which says nothing about whether it is open; saveDialogShown tests that.
// Null when the window has no such object.
QObject* saveDialog(QQuickWindow* window)
{
    return window->findChild<QObject*>(QStringLiteral("confirmationComplexSettingsSaveDialog"));
}

bool saveDialogShown(QQuickWindow* window)
{
    QObject* dialog = saveDialog(window);
    return dialog && dialog->property("opened").toBool();
}

// Walks the tree parent first and children in their stacking order, so `found` keeps the order of
// the entries, on which the list comparisons depend. An invisible item is skipped with everything
// below it. Matches are appended, so the caller passes in an empty list.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

// The recordings the shown question lists, each with its switch: "a.ats on".
QStringList listedRecordings(QQuickWindow* window)
{
    QList<QQuickItem*> switches;
    collect(windowRoot(window), QStringLiteral("saveEntrySwitch"), switches);
    QStringList listed;
    // Each switch becomes one string with its text and state: text "c.ats" and `checked` false
    // give "c.ats off". One list comparison then covers names, order and switch states together.
    for (QQuickItem* entry : switches)
        listed << entry->property("text").toString() + (entry->property("checked").toBool() ? " on" : " off");
    return listed;
}

// Matches the whole text, so pass the bare file name, "c.ats", without the " on" or " off" that
// listedRecordings adds. Null when the question does not list the recording.
QQuickItem* entrySwitch(QQuickWindow* window, const QString& recording)
{
    QList<QQuickItem*> switches;
    collect(windowRoot(window), QStringLiteral("saveEntrySwitch"), switches);
    for (QQuickItem* entry : switches) {
        if (entry->property("text").toString() == recording)
            return entry;
    }
    return nullptr;
}

// Waits for the question and checks what it shows: the recordings with their switches, the
// workspace switch (shown and on, or hidden: empty `workspace`) and the don't-close text.
bool checkQuestion(QQuickWindow* window, const QString& when, const QStringList& recordings, const QString& workspace,
    const QString& dontClose)
{
    // When no question comes, one check fails and the result is false, so callers skip their
    // answer instead of clicking into a window without a dialog.
    if (!waitUntil([&] { return saveDialogShown(window); }, 10000)) {
        check(false, when + ": \"Save Settings?\" is asked");
        return false;
    }
    // The entries are read and clicked after a pause, so the dialog is not judged while it is
    // still being filled or moved.
    settle(400);
    QQuickItem* root = windowRoot(window);
    check(saveDialog(window)->property("title").toString() == "Save Settings?"
            && visibleItem(root, QStringLiteral("Some items have been modified. Save them?")),
        when + ": \"Save Settings?\" asks \"Some items have been modified. Save them?\"");
    const QStringList listed = listedRecordings(window);
    // Exact comparison: a missing, extra or reordered recording fails just as a wrong switch state
    // does. The message carries both lists so that a failure shows what was found.
    check(listed == recordings, when + ": it lists " + recordings.join(", ") + " (" + listed.join(", ") + ")");
    QQuickItem* workspaceSwitch = findNamed(root, QStringLiteral("saveWorkspaceSwitch"));
    if (workspace.isEmpty())
        check(!workspaceSwitch, when + ": it shows no workspace switch");
    else
        check(workspaceSwitch && workspaceSwitch->property("checked").toBool()
                && workspaceSwitch->property("text").toString() == workspace,
            when + ": its workspace switch for " + workspace + " is on");
    // The button has the same object name in each question but its text depends on what is
    // closing: "Don't Close Tab", "Don't Close Workspace" or plain "Don't Close". Checking the
    // text shows that the right kind of close asked.
    QQuickItem* refuse = findNamed(root, QStringLiteral("dontCloseButton"));
    check(refuse && refuse->property("text").toString() == dontClose,
        when + ": its don't-close button reads \"" + dontClose + "\"");
    // True means that the question is open, not that its contents were right. A failed check above
    // still lets the caller answer, so the dialog does not stay in the way of the next steps.
    return true;
}

// `button` is an object name such as "saveNoneButton". The result is true when the click worked
// and the dialog was gone within 5 seconds; what the answer led to is left to the caller, since
// closing and writing can take longer than the dialog.
bool answer(QQuickWindow* window, const QString& button)
{
    const bool clicked = clickItem(window, findNamed(windowRoot(window), button));
    return clicked && waitUntil([&] { return !saveDialogShown(window); }, 5000);
}

// Escape in the shown question, which must close it as its don't-close button does.
bool escapeAnswers(QQuickWindow* window)
{
    settle(300);
    // The key goes to the window, not straight to the dialog, so the question has to receive it
    // through the window's own focus handling, as it would from a keyboard.
    QTest::keyClick(window, Qt::Key_Escape);
    return waitUntil([&] { return !saveDialogShown(window); }, 5000);
}

// Takes the first close button in the item tree, which is the first tab's. To close another tab,
// search below its own tab button, as saveAllOfOneTabSavesItsOwn does with "tabButton1".
bool closeFirstTab(QQuickWindow* window)
{
    return clickItem(window, findNamed(window->contentItem(), QStringLiteral("closeTabButton")));
}

bool openMainMenuEntry(QQuickWindow* window, const QString& entry)
{
    if (!clickItem(window, findNamed(window->contentItem(), QStringLiteral("mainMenuButton"))))
        return false;
    // Filled by the lambda once the entry is visible. The pause that follows keeps the click from
    // being aimed at an entry of a menu that is still opening.
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(window->contentItem(), entry)) != nullptr; }, 5000);
    settle(300);
    return clickItem(window, item);
}

// The header's ROI selector lists only ROIs of the documents given.
bool roiSelectorHoldsOnly(Backend* backend, const QList<DocumentModel*>& documents)
{
    // The comparison is by pointer, so an entry left over from a closed recording fails it even if
    // an open recording had the same name. An empty selector passes.
    for (GlobalRoiModel* entry : backend->globalRoiListModel()->toList<GlobalRoiModel>()) {
        if (!documents.contains(entry->documentModel()))
            return false;
    }
    return true;
}

QStringList openDocuments(Backend* backend)
{
    QStringList names;
    for (DocumentModel* document : backend->ostrixModel()->documents()->toList<DocumentModel>())
        names << document->name();
    return names;
}

// Tab 1 shows a.ats, with a drawn ROI, and c.ats; `b` is in tab 2. "Don't Close Tab" keeps
// everything; "Save Selected" with c.ats switched off writes a.ats alone, and both close.
void closeTabOfTwoRecordings(QQuickWindow* window, Backend* backend, const QString& dir,
    QPointer<DocumentModel>& a, QPointer<DocumentModel>& c, DocumentModel* b, const QString& folder)
{
    // b.ats was opened last, in the second tab, so the first tab has to be selected before a.ats
    // can be drawn on. The name of the ROI is kept because the model is gone by the time the
    // stored settings are read.
    backend->setSelectedTabIndex(0);
    settle(500);
    const QString roiOfA = drawRectangle(window, backend, a);
    // A recording without stored settings counts as changed once open: c.ats is listed too.
    check(closeFirstTab(window), "the first tab's close button is clicked, to answer with Escape");
    if (checkQuestion(window, "closing the tab for Escape", {"a.ats on", "c.ats on"}, QString(), "Don't Close Tab"))
        check(escapeAnswers(window), "Escape answers it as \"Don't Close Tab\" does");
    settle(300);
    // QPointer turns null when its object is deleted, so `a && c` shows that both recordings are
    // alive, and imageryViewOf shows that a.ats still has its view and was not just kept in
    // memory.
    check(backend->numberOfTabsOpen() == 2 && a && c && imageryViewOf(backend, a),
        "after Escape the tab stays with its recordings");
    check(closeFirstTab(window), "the first tab's close button is clicked");
    if (checkQuestion(window, "closing the tab", {"a.ats on", "c.ats on"}, QString(), "Don't Close Tab")) {
        // The picture is taken before the answer, while the question is still on the screen.
        window->grabWindow().save(folder + "/saveclose_tab_question.png");
        check(answer(window, "dontCloseButton"), "\"Don't Close Tab\" answers it");
    }
    settle(300);
    check(backend->numberOfTabsOpen() == 2 && a && c && imageryViewOf(backend, a), "the tab stays with its recordings");

    check(closeFirstTab(window), "the first tab's close button is clicked again");
    if (checkQuestion(window, "closing the tab again", {"a.ats on", "c.ats on"}, QString(), "Don't Close Tab")) {
        // The && fixes the order: the switch is clicked first and the list read afterwards.
        // Comparing the whole list also shows that a.ats stayed on.
        check(clickItem(window, entrySwitch(window, "c.ats"))
                && listedRecordings(window) == QStringList({"a.ats on", "c.ats off"}),
            "c.ats is switched off");
        check(answer(window, "saveSelectedButton"), "\"Save Selected\" answers it");
    }
    // Waits for the documents themselves to be deleted, which can come later than the dialog's
    // closing. The files are examined after that, so the reader does not start while the close is
    // still under way.
    check(waitUntil([&] { return !a && !c; }, 10000), "both recordings of the closed tab are closed");
    // b.ats in the other tab must survive. The name list proves both that a.ats and c.ats have
    // left the registry and that nothing more was closed with them.
    check(backend->numberOfTabsOpen() == 1 && openDocuments(backend) == QStringList{"b.ats"},
        "the registry keeps only b.ats: " + openDocuments(backend).join(", "));
    check(roiSelectorHoldsOnly(backend, {b}), "the header's ROI selector lists none of their ROIs");
    checkStoredRoi(QCoreApplication::applicationFilePath(), dir + "/a.ats", roiOfA);
    check(unchanged(dir + "/c.ats"), "c.ats, switched off, is byte for byte what it was");
}

// "Save None" on closing the last tab leaves its recording as it was.
void closeTabSavingNone(QQuickWindow* window, Backend* backend, const QString& dir, DocumentModel* document)
{
    // Watches for the deletion; the raw pointer given as argument would dangle once the tab has
    // closed and could not be tested.
    QPointer<DocumentModel> b = document;
    drawRectangle(window, backend, b);
    check(closeFirstTab(window), "the last tab's close button is clicked");
    if (checkQuestion(window, "closing the last tab", {"b.ats on"}, QString(), "Don't Close Tab"))
        check(answer(window, "saveNoneButton"), "\"Save None\" answers it");
    // Four things must be empty: the watched pointer, the tabs, the registry and the header's ROI
    // list. The ROI drawn above makes the last one a real test, since the list had something to
    // lose.
    check(waitUntil([&] { return !b; }, 10000) && backend->numberOfTabsOpen() == 0
            && backend->ostrixModel()->documents()->size() == 0 && backend->globalRoiListModel()->size() == 0,
        "the tab and its recording are closed, with no ROI left in the selector");
    check(unchanged(dir + "/b.ats"), "b.ats is byte for byte what it was");
}

// New Workspace while recordings' settings are never saved: the recording's switch starts
// off; the changed default workspace is saved on its own switch.
void newWorkspaceWithSettingsNeverSaved(QQuickWindow* window, Backend* backend, const QString& dir,
    const QString& folder)
{
    // The setting stays in force for later scenarios, so cancelledSwitchKeepsTheChangedMark sets
    // it back to asking before it expects "d.ats on".
    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::NEVER_SAVE_SETTINGS_TO_FILES);
    QPointer<DocumentModel> d = openRecording(window, backend, dir + "/d.ats", QString());
    if (d)
        drawRectangle(window, backend, d);
    // Read before the switch: afterwards backend->workspace() stands for the untitled workspace,
    // and the path of the saved file could no longer be had from it.
    const QString defaultWorkspace = QUrl(backend->workspace()->url()).toLocalFile();
    // The question is expected to offer the workspace, which needs one that has a file and has
    // changed. Opening d.ats and the tabs closed before have changed it.
    check(!backend->workspaceUntitled() && backend->workspaceDirty(), "the default workspace is open and changed");
    check(openMainMenuEntry(window, "newWorkspaceEntry"), "Main Menu > New Workspace is clicked, to answer with Escape");
    if (checkQuestion(window, "New Workspace for Escape", {"d.ats off"}, "default.qzrwsp", "Don't Close Workspace"))
        check(escapeAnswers(window), "Escape answers it as \"Don't Close Workspace\" does");
    settle(500);
    // The changed mark is tested along with the tab and the recording, since an Escape that saved
    // or reset the workspace would leave both of those in place.
    check(d && backend->numberOfTabsOpen() == 1 && !backend->workspaceUntitled() && backend->workspaceDirty(),
        "after Escape the default workspace stays, changed, with its tab and recording");
    check(openMainMenuEntry(window, "newWorkspaceEntry"), "Main Menu > New Workspace is clicked");
    if (checkQuestion(window, "New Workspace", {"d.ats off"}, "default.qzrwsp", "Don't Close Workspace")) {
        window->grabWindow().save(folder + "/saveclose_new_workspace_question.png");
        check(answer(window, "saveSelectedButton"), "\"Save Selected\" answers it");
    }
    check(waitUntil([&] { return !d; }, 10000) && backend->numberOfTabsOpen() == 0 && backend->workspaceUntitled(),
        "an untitled workspace takes its place");
    // d.ats has a drawn ROI, so it did have something to store; equality with the copy shows that
    // the switch being off kept it from being written.
    check(unchanged(dir + "/d.ats"), "d.ats, switched off, is not written");
    // The tab with d.ats was open when the question was answered, so the file must hold 1 tab. A
    // count of 0 would mean that it was written after the tabs were closed.
    check(xpath(defaultWorkspace, "count(//tabs/tab)") == "1", "the default workspace is saved with its tab");
}

// The workspace's name as the main menu heads it ("Untitled Workspace*" when changed), read
// with the menu open; the menu is closed again with Escape.
QString mainMenuWorkspaceName(QQuickWindow* window)
{
    // The texts in parentheses, here and below, cannot equal a name the callers compare with, so a
    // menu or heading that is not found fails their check and shows up in the message.
    if (!clickItem(window, findNamed(window->contentItem(), QStringLiteral("mainMenuButton"))))
        return QStringLiteral("(no main menu)");
    QQuickItem* heading = nullptr;
    // The starred heading is looked for first and the plain one just when it is not there, so the
    // result tells the two states apart.
    waitUntil([&] {
        return (heading = visibleItem(window->contentItem(), QStringLiteral("Untitled Workspace*")))
            || (heading = visibleItem(window->contentItem(), QStringLiteral("Untitled Workspace")));
    }, 5000);
    const QString name = heading ? heading->property("text").toString() : QStringLiteral("(none)");
    QTest::keyClick(window, Qt::Key_Escape);
    // The menu is closed again before returning, so that it does not cover what the next step
    // clicks.
    waitUntil([&] { return !visibleItem(window->contentItem(), name); }, 5000);
    settle(300);
    return name;
}

// A changed untitled workspace shows d.ats and, beside it, a FITS recording with a drawn
// ROI. Open Workspace, "Don't Save" for the workspace, then "Don't Close Workspace" in the
// question that follows: the workspace stays, and so does its changed mark. The question
// offers d.ats only, since a FITS file keeps no settings; the FITS frame's own Close then
// asks nothing and leaves the file as it was.
void cancelledSwitchKeepsTheChangedMark(QQuickWindow* window, Backend* backend, const QString& makeSample,
    const QString& dir)
{
    // The scenario before left the setting at never, with which d.ats would be listed as "off" and
    // not as expected below.
    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::ASK_TO_SAVE_SETTINGS_TO_FILES);
    const QString fits = dir + "/f.fits";
    check(QProcess::execute(makeSample, {fits, "--format", "FITS", "--frames", QString::number(kFrames)}) == 0
            && QFile::copy(fits, copyOf(fits)),
        "make-sample writes f.fits");
    // New Workspace has left no tabs, so d.ats opens without a placement step; f.fits then finds a
    // tab and needs one. d.ats was not written before, so its copy still matches.
    QPointer<DocumentModel> d = openRecording(window, backend, dir + "/d.ats", QString());
    QPointer<DocumentModel> f = openRecording(window, backend, fits, "Split And Place On Right");
    if (!d || !f)
        return;
    // The ROI gives the FITS recording a change too. Its absence from the question further down
    // therefore comes from its format and not from being untouched.
    drawRectangle(window, backend, f);
    check(backend->workspaceUntitled() && mainMenuWorkspaceName(window) == "Untitled Workspace*",
        "the main menu heads the changed workspace \"Untitled Workspace*\"");

    // Escape in the warning keeps the workspace, as its "Don't Close" does.
    check(openMainMenuEntry(window, "openWorkspaceEntry"), "Main Menu > Open Workspace is clicked, to answer with Escape");
    // Used twice, to wait for the warning to appear and then, negated, for it to go.
    const auto warned = [&] {
        return visibleItem(windowRoot(window), QStringLiteral("This untitled workspace has not been saved.")) != nullptr;
    };
    check(waitUntil(warned, 10000), "Open Workspace warns that the untitled workspace has not been saved");
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !warned(); }, 5000), "Escape answers the warning");
    settle(500);
    // Once Escape is answered, two later steps could still go ahead, the file dialog and the
    // settings question. Both are excluded, and the pause before gives them time to appear.
    check(!shownQuickDialog(window) && !saveDialogShown(window) && backend->numberOfTabsOpen() == 1 && d && f
            && backend->workspaceUntitled() && backend->workspaceDirty(),
        "as \"Don't Close\" does: no file dialog and no question follow, the workspace keeps its tab and recordings");
    check(openMainMenuEntry(window, "openWorkspaceEntry"), "Main Menu > Open Workspace is clicked");
    // The text is tested before the button is looked up, so the button is taken from the window
    // while this warning is showing.
    QQuickItem* dontSave = nullptr;
    check(waitUntil([&] {
        return visibleItem(windowRoot(window), QStringLiteral("This untitled workspace has not been saved."))
            && (dontSave = findNamed(windowRoot(window), QStringLiteral("dontSaveButton")));
    }, 10000), "Open Workspace warns \"This untitled workspace has not been saved.\"");
    settle(300);
    check(clickItem(window, dontSave), "\"Don't Save\" answers it");
    if (checkQuestion(window, "Open Workspace", {"d.ats on"}, QString(), "Don't Close Workspace"))
        check(answer(window, "dontCloseButton"), "\"Don't Close Workspace\" answers it");
    settle(500);
    check(!shownQuickDialog(window) && backend->numberOfTabsOpen() == 1 && d && f,
        "no file dialog opens; the workspace keeps its tab and recordings");
    // The changed mark is checked in the backend and as the user sees it in the menu, because the
    // heading could fall out of step with the model.
    const QString name = mainMenuWorkspaceName(window);
    check(backend->workspaceUntitled() && backend->workspaceDirty() && name == "Untitled Workspace*",
        "the kept workspace is still \"Untitled Workspace*\" (" + name + ")");

    // The view is looked up while f.fits is still open, since its frame holds the Close button.
    Module* module = imageryViewOf(backend, f);
    check(clickItem(window, closeButtonOf(window, module)), "the FITS frame's Close is clicked");
    // This comes before the test for a dialog: a question would hold the close up and the wait
    // would fail, whereas a test right after the click could run before a dialog had appeared.
    check(waitUntil([&] { return !f; }, 10000), "f.fits closes");
    check(!visibleItem(windowRoot(window), QStringLiteral("Save File Settings?")),
        "closing it does not ask \"Save File Settings?\"");
    check(unchanged(fits), "f.fits is byte for byte what it was");
}

// Clicks the open-files popup's "Close" of the entry of the recording named `name`, or
// "Close All Files" when `all`.
void clickCloseInOpenFiles(QQuickWindow* window, Backend* backend, const QString& name, bool all)
{
    QQuickItem* root = window->contentItem();
    // Looked up once and then polled for its `opened` property, so it must exist before the Open
    // Files button is clicked. When it is null the list counts as not shown and the check below
    // fails.
    QObject* popup = window->findChild<QObject*>(QStringLiteral("openFilesPopup"));
    // The list may still be open from an earlier refused close, as in the p.ats steps. The button
    // is then left alone, because the list is already there to be used.
    if (!popup || !popup->property("opened").toBool())
        check(clickItem(window, findNamed(root, QStringLiteral("openFilesButton"))), "the Open Files button is clicked");
    QQuickItem* entry = nullptr;
    // The list is searched afresh on each poll because its rows can appear some time after the
    // popup. The rows are named by index, "openFilesEntry0", "openFilesEntry1" and so on, and each
    // row's item gives the file name to compare. A row that is not there yet is passed over until
    // the next poll, and the first match ends the scan.
    const bool listed = waitUntil([&] {
        if (!popup || !popup->property("opened").toBool())
            return false;
        QQuickItem* list = findNamed(windowRoot(window), QStringLiteral("openFilesList"));
        for (int i = 0; list && !entry && i < backend->openFilesOverviewListModel()->size(); ++i) {
            QQuickItem* row = findNamed(list, QStringLiteral("openFilesEntry%1").arg(i));
            QObject* item = row ? row->property("item").value<QObject*>() : nullptr;
            if (item && item->property("fileName").toString() == name)
                entry = row;
        }
        return entry != nullptr;
    }, 10000);
    // With `all` the name is still needed: it shows that the list was filled before "Close All
    // Files" is clicked, though its row is not used.
    check(listed, "the open-files popup lists " + name);
    if (all)
        check(clickItem(window, findNamed(windowRoot(window), QStringLiteral("closeAllFilesButton"))),
            "\"Close All Files\" is clicked");
    else
        check(clickItem(window, entry ? findNamed(entry, QStringLiteral("openFilesClose")) : nullptr),
            "\"Close\" of " + name + " is clicked");
}

// The first open recording of that name, or null. The names are file names without a folder, so
// two open files of the same name could not be told apart here.
DocumentModel* documentNamed(Backend* backend, const QString& name)
{
    for (DocumentModel* open : backend->ostrixModel()->documents()->toList<DocumentModel>()) {
        if (open->name() == name)
            return open;
    }
    return nullptr;
}

// Each call starts the program once more as a reader and leaves the XML beside the recording, so
// polling this costs one process start per poll.
bool storedSettingsExist(const QString& recording)
{
    return storedSettings(QCoreApplication::applicationFilePath(), recording, recording + ".settings.xml");
}

// u.ats, named on the command line of a fresh start, closed unchanged with the open-files
// popup's "Close": a recording without stored settings counts as changed, so the close asks
// as a tab's does; "Save None" leaves the file as it was.
void commandLineRecordingClosedUnchanged(QQuickWindow* window, Backend* backend, const QString& dir)
{
    DocumentModel* u = nullptr;
    // The program opens this recording by itself at its start, not through openRecording, so the
    // test waits for it to become the active document before it looks for its view.
    waitUntil([&] { return (u = backend->ostrixModel()->activeDocument()) != nullptr; }, 20000);
    if (!shownAndStopped(window, backend, u, "u.ats, named on the command line,"))
        return;
    check(backend->numberOfTabsOpen() == 1, "it is shown in the first tab");
    closeThroughOpenFiles(window, backend, "u.ats", false, {"u.ats on"}, "saveNoneButton");
    check(unchanged(dir + "/u.ats"), "u.ats, closed unchanged, is byte for byte what it was");
    // Closing from the open-files list takes away the recording but leaves its tab, now empty. It
    // is removed so that the next scenario begins without tabs and can open its first recording
    // without a placement.
    closeQuietTab(window, backend);
}

// t1.ats in the first tab and t2.ats in a second; closing the second tab lists t2.ats alone,
// and its "Save All" stores t2.ats only: t1.ats, closed later with "Close All Files" and
// "Save None", stays as it was.
void saveAllOfOneTabSavesItsOwn(QQuickWindow* window, Backend* backend, const QString& dir)
{
    // No tab is open at this point, so t1.ats needs no placement. t2.ats is opened after "Add Tab"
    // and goes into the empty frame of the new tab.
    QPointer<DocumentModel> t1 = openRecording(window, backend, dir + "/t1.ats", QString());
    check(clickItem(window, findNamed(window->contentItem(), "addTabButton")) && backend->numberOfTabsOpen() == 2,
        "\"Add Tab\" adds the second tab");
    QPointer<DocumentModel> t2 = openRecording(window, backend, dir + "/t2.ats", "Place In This Frame");
    if (!t1 || !t2)
        return;
    // Tab buttons are numbered from 0, so "tabButton1" is the second tab. Its close button is
    // searched for below it, since a search of the whole window would find the first tab's.
    QQuickItem* secondTab = findNamed(window->contentItem(), QStringLiteral("tabButton1"));
    check(clickItem(window, secondTab ? findNamed(secondTab, QStringLiteral("closeTabButton")) : nullptr),
        "the second tab's close button is clicked");
    if (checkQuestion(window, "closing the second tab", {"t2.ats on"}, QString(), "Don't Close Tab"))
        check(answer(window, "saveAllButton"), "\"Save All\" answers it");
    check(waitUntil([&] { return !t2 && backend->numberOfTabsOpen() == 1; }, 10000), "the second tab and t2.ats close");
    // The cheap cmp is polled first, as the file may be written a little after the tab has gone. A
    // changed file alone would not show what was written, so the reader then has to find settings
    // in it.
    check(waitUntil([&] { return !unchanged(dir + "/t2.ats"); }, 10000) && storedSettingsExist(dir + "/t2.ats"),
        "t2.ats, saved by \"Save All\", holds its stored settings");
    // t1.ats is still listed as changed here, which shows that "Save All" in the other tab's
    // question neither stored its settings nor cleared its changed mark. The empty tab it leaves
    // is closed by the next scenario.
    closeThroughOpenFiles(window, backend, "t1.ats", true, {"t1.ats on"}, "saveNoneButton");
    check(unchanged(dir + "/t1.ats"), "t1.ats, outside the question, is byte for byte what it was");
}

// With "saveSettingsToFiles" at 1 (always) a recording opened into an empty window stores
// its settings when it closes, with no question.
void alwaysSavedRecordingIsWritten(QQuickWindow* window, Backend* backend, const QString& dir)
{
    // The scenario before closed its recording by the frame's Close, which leaves an empty tab.
    // Without this, v.ats would have to be placed in it.
    closeQuietTab(window, backend);
    // From here on recordings are stored without a question, which would upset the scenarios that
    // expect one. The driver therefore runs this one last.
    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::ALWAYS_SAVE_SETTINGS_TO_FILES);
    if (!openRecording(window, backend, dir + "/v.ats", QString()))
        return;
    // No list of recordings is passed, so the helper answers nothing. A question that appeared
    // would keep v.ats open and fail its "is closed" check.
    closeThroughOpenFiles(window, backend, "v.ats", false);
    check(!visibleItem(windowRoot(window), QStringLiteral("Save Settings?")), "closing it asks nothing");
    check(waitUntil([&] { return storedSettingsExist(dir + "/v.ats"); }, 10000),
        "v.ats, always saved, holds its stored settings");
}

// Ironbow chosen for the recording in its palette popup, as a user picks it.
void chooseIronbow(QQuickWindow* window, Backend* backend, DocumentModel* document)
{
    // The position in this recording's own palette list; the popup's choice and paletteIndex() are
    // both compared with it.
    const int ironbow = document->palettes()->indexOf("Ironbow");
    QQuickItem* popup = openPalettePopup(window, loadedView(imageryViewOf(backend, document)));
    check(popup != nullptr, "the palette popup of " + document->name() + " opens");
    check(clickItem(window, paletteChoice(popup, ironbow)), "Ironbow is chosen in its palette popup");
    // The palette index alone would show the new colours; the changed mark shows that the choice
    // also counts as something to save.
    check(waitUntil([&] { return document->paletteIndex() == ironbow && document->workspaceDirty(); }, 5000),
        document->name() + " shows Ironbow, a change of its settings");
    // Waits until the choice is gone, so that the popup does not cover what is clicked next.
    waitUntil([&] { return !paletteChoice(popup, ironbow, 0); }, 5000);
}

// The palette name the recording's stored settings hold, read by the harness started again
// as a reader and xmllint; empty when none are stored.
QString storedPaletteName(const QString& recording)
{
    // An empty result has two possible causes, no stored settings or settings without a palette
    // name, because XPath's string() of a missing attribute is empty. Callers compare with
    // "Ironbow", for which both are failures.
    const QString xml = recording + ".settings.xml";
    return storedSettings(QCoreApplication::applicationFilePath(), recording, xml)
        ? xpath(xml, "string(/workspaceFileSettings/palette/@name)")
        : QString();
}

// A palette change is a change: closed from the open-files list, p.ats is asked about as a
// tab's recordings are (Escape on the question over the list and "Don't Close" keep it, the
// list staying open after Escape; "Save All" stores Ironbow), and "Close All
// Files" over q.ats (Ironbow) and r.ats asks over both ("Save Selected" with r.ats switched
// off stores q.ats alone).
void openFilesCloseAsksAfterPaletteChange(QQuickWindow* window, Backend* backend, const QString& dir)
{
    // Removes the empty tab left by t1.ats. The layout is then p.ats and q.ats side by side in the
    // first tab and r.ats in the second, so that "Close All Files" later reaches across tabs.
    closeQuietTab(window, backend);
    QPointer<DocumentModel> p = openRecording(window, backend, dir + "/p.ats", QString());
    QPointer<DocumentModel> q = openRecording(window, backend, dir + "/q.ats", "Split And Place On Right");
    check(clickItem(window, findNamed(window->contentItem(), "addTabButton")) && backend->numberOfTabsOpen() == 2,
        "\"Add Tab\" adds a second tab");
    QPointer<DocumentModel> r = openRecording(window, backend, dir + "/r.ats", "Place In This Frame");
    if (!p || !q || !r)
        return;
    // r.ats was opened last, in the second tab; the palette popups of p.ats and q.ats need the
    // first tab on the screen.
    backend->setSelectedTabIndex(0);
    settle(500);
    chooseIronbow(window, backend, p);
    chooseIronbow(window, backend, q);

    // The question stands over the list: Escape answers it alone, and the list stays.
    check(activateForKeys(window), "the main window is active for the keyboard");
    // After this and the next click p.ats is refused twice, by Escape and by the button, before it
    // is really closed. The same recording thus shows that a refusal does not use up its changed
    // mark.
    clickCloseInOpenFiles(window, backend, "p.ats", false);
    if (checkQuestion(window, "\"Close\" of p.ats for Escape", {"p.ats on"}, QString(), "Don't Close"))
        check(escapeAnswers(window), "Escape answers it as \"Don't Close\" does");
    settle(300);
    QObject* list = window->findChild<QObject*>(QStringLiteral("openFilesPopup"));
    check(list && list->property("opened").toBool(), "after Escape the open-files list is still open");
    // Comparing documentNamed with the pointer shows that the registry still holds the same
    // object, not one closed and opened again under the same name.
    check(p && imageryViewOf(backend, p) && documentNamed(backend, "p.ats") == p && unchanged(dir + "/p.ats"),
        "and p.ats stays open, shown and as it was");
    clickCloseInOpenFiles(window, backend, "p.ats", false);
    if (checkQuestion(window, "\"Close\" of p.ats in the open-files list", {"p.ats on"}, QString(), "Don't Close"))
        check(answer(window, "dontCloseButton"), "\"Don't Close\" answers it");
    settle(300);
    check(p && imageryViewOf(backend, p) && documentNamed(backend, "p.ats") == p && unchanged(dir + "/p.ats"),
        "p.ats stays open, shown and as it was");
    closeThroughOpenFiles(window, backend, "p.ats", false, {"p.ats on"}, "saveAllButton");
    // Polled, because the settings may reach the file after the document has gone. Each poll runs
    // a reader and xmllint.
    check(waitUntil([&] { return storedPaletteName(dir + "/p.ats") == "Ironbow"; }, 10000),
        "p.ats, saved by \"Save All\", stores Ironbow (" + storedPaletteName(dir + "/p.ats") + ")");

    // q.ats is named just to see that the list is filled. r.ats was not touched but has no stored
    // settings, so it counts as changed and is listed as well.
    clickCloseInOpenFiles(window, backend, "q.ats", true);
    if (checkQuestion(window, "\"Close All Files\"", {"q.ats on", "r.ats on"}, QString(), "Don't Close")) {
        check(clickItem(window, entrySwitch(window, "r.ats"))
                && listedRecordings(window) == QStringList({"q.ats on", "r.ats off"}),
            "r.ats is switched off");
        check(answer(window, "saveSelectedButton"), "\"Save Selected\" answers it");
    }
    check(waitUntil([&] { return !q && !r && backend->openFilesOverviewListModel()->size() == 0; }, 10000),
        "q.ats and r.ats close and leave the list");
    // The two files together show that each switch acts on its own recording: q.ats must have
    // changed and r.ats must equal its copy.
    check(waitUntil([&] { return storedPaletteName(dir + "/q.ats") == "Ironbow"; }, 10000),
        "q.ats stores Ironbow");
    check(unchanged(dir + "/r.ats"), "r.ats, switched off, is byte for byte what it was");
    // "Close All Files" leaves both tabs open and empty, so two have to be closed before the next
    // scenario can start without tabs.
    closeQuietTab(window, backend);
    closeQuietTab(window, backend);
}

// s.ats with a drawn ROI and Ironbow, its settings stored through its frame's "Save" on its
// last frame; opened again on its first and stopped, a ROI picked in the tool bar and a
// palette previewed change nothing: its frame closes without asking and the file stays as
// the save left it.
void storedSettingsReopenedUnchanged(QQuickWindow* window, Backend* backend, const QString& dir)
{
    const QString path = dir + "/s.ats";
    QPointer<DocumentModel> s = openRecording(window, backend, path, QString());
    if (!s)
        return;
    const QString roi = drawRectangle(window, backend, s);
    chooseIronbow(window, backend, s);
    // Frames count from 0, so with 3 frames the last is 2. The save is made here and the recording
    // later viewed on frame 0, so that anything wrongly taken from the current frame would differ
    // from what was stored.
    check(clickItem(window, findByProperty(loadedView(imageryViewOf(backend, s)), "toolTipText", "Go to the last frame"))
            && waitUntil([&] { return s->filePlayer()->frameNumber() == kFrames - 1; }, 5000),
        "s.ats goes to its last frame");
    // A frame's own Close asks about its one file, "Save File Settings?", and not with the "Save
    // Settings?" list. That is why answerIfAsked is used here instead of checkQuestion.
    check(clickItem(window, closeButtonOf(window, imageryViewOf(backend, s))), "s.ats's frame Close is clicked");
    check(answerIfAsked(window, "Save", 10000), "\"Save File Settings?\" is answered with \"Save\"");
    check(waitUntil([&] { return !s; }, 10000), "s.ats closes");
    check(waitUntil([&] { return storedPaletteName(path) == "Ironbow"; }, 10000), "s.ats stores Ironbow");
    checkStoredRoi(QCoreApplication::applicationFilePath(), path, roi);
    // The first copy was made before any settings were stored. It must be removed, since
    // QFile::copy does not overwrite; from here on unchanged() compares with the file as the save
    // left it.
    QFile::remove(copyOf(path));
    check(QFile::copy(path, copyOf(path)), "a copy of s.ats with its stored settings is kept for cmp");
    closeQuietTab(window, backend);

    s = openRecording(window, backend, path, QString());
    if (!s)
        return;
    // Looked up again because this is a new document with a palette list of its own. Finding it at
    // this index shows that the stored palette was applied on opening.
    const int ironbow = s->palettes()->indexOf("Ironbow");
    // Away from the frame the save was made on, whose extremes its stored ranges follow.
    check(clickItem(window, findByProperty(loadedView(imageryViewOf(backend, s)), "toolTipText", "Go to first frame"))
            && waitUntil([&] { return s->paletteIndex() == ironbow && s->filePlayer()->frameNumber() == 0; }, 10000),
        "s.ats, opened again in its stored Ironbow and stopped, goes to its first frame");
    // Picking a ROI and previewing a palette are things a user does without altering the settings.
    // If either set the changed mark, the close below would ask.
    selectInRoiToolBar(window, s, "Image ROI", roi);
    previewPalette(window, loadedView(imageryViewOf(backend, s)), s, "s.ats opened again");
    check(clickItem(window, closeButtonOf(window, imageryViewOf(backend, s))), "s.ats's frame Close is clicked again");
    // The wait ends at whichever comes first, the closing or the question. The `&& s` then tells
    // them apart: if s.ats has closed, s is null and `asked` is false; if the question is up, s is
    // still set and `asked` is true. When neither happens in time `asked` is false too, and the
    // later "is closed" check fails.
    const bool asked = waitUntil([&] {
        return !s || visibleItem(windowRoot(window), QStringLiteral("Save File Settings?")) != nullptr;
    }, 10000) && s;
    check(!asked, "s.ats closes without asking \"Save File Settings?\"");
    // An unexpected question is answered all the same, so that it does not stay open over the
    // scenarios that follow.
    if (asked)
        answerIfAsked(window, "dontSaveButton", 5000);
    check(waitUntil([&] { return !s; }, 10000), "s.ats is closed");
    check(unchanged(path), "s.ats is byte for byte what the save left");
}

} // namespace

namespace harness {

// The result is the bare value: a count printed as "1" and a line end becomes "1". A missing file,
// broken XML or an expression without a match yields an empty string, which fails the comparisons
// the callers make.
QString xpath(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    xmllint.waitForFinished(30000);
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

DocumentModel* openRecording(QQuickWindow* window, Backend* backend, const QString& path, const QString& placement)
{
    const QString name = QFileInfo(path).fileName();
    // Read before the file is opened, because opening into an empty window adds a tab. With no tab
    // open, `placement` is not used and callers pass an empty string.
    const bool placed = backend->numberOfTabsOpen() > 0;
    // Calls the window's QML function openFile, whose argument has to be passed as a QVariant. The
    // call runs directly in this thread, so the active document can be read on the next line.
    QMetaObject::invokeMethod(window, "openFile", Q_ARG(QVariant, QUrl::fromLocalFile(path).toString()));
    DocumentModel* document = backend->ostrixModel()->activeDocument();
    if (placed) {
        // The placement choices may carry their name as tool tip or as text, so both are tried on
        // each poll.
        QQuickItem* button = nullptr;
        waitUntil([&] { return (button = findByProperty(window->contentItem(), "toolTipText", placement))
                                   || (button = findByProperty(window->contentItem(), "text", placement)); },
            5000);
        settle(300);
        check(clickItem(window, button), name + " is placed with \"" + placement + "\"");
        // The recording's view is looked for once the placing is over, when the module has its
        // frame.
        waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    }
    return shownAndStopped(window, backend, document, name);
}

void closeThroughOpenFiles(QQuickWindow* window, Backend* backend, const QString& name, bool all,
    const QStringList& listed, const QString& answerButton)
{
    // Taken before the click, so that the deletion can be watched. It must be a QPointer, since
    // the recording is expected to be gone at the end.
    QPointer<DocumentModel> document = documentNamed(backend, name);
    clickCloseInOpenFiles(window, backend, name, all);
    // An empty list means that no question is expected. One that came up regardless would go
    // unanswered, and the wait for the recording to close would fail.
    if (!listed.isEmpty()) {
        const QString when = QString(all ? "\"Close All Files\"" : "\"Close\" of " + name) + " in the open-files list";
        if (checkQuestion(window, when, listed, QString(), "Don't Close"))
            check(answer(window, answerButton), "\"" + answerButton + "\" answers it");
    }
    check(waitUntil([&] { return !document; }, 10000), name + " is closed");
    QObject* popup = window->findChild<QObject*>(QStringLiteral("openFilesPopup"));
    // Waits for the popup to be out of sight, so that the next click does not land on it.
    waitUntil([&] { return !popup || !popup->property("visible").toBool(); }, 5000);
}

void closeQuietTab(QQuickWindow* window, Backend* backend)
{
    // A tab with a changed recording would bring up the question and keep the count where it was,
    // so reaching exactly one less shows that the tab closed without an answer.
    const int before = backend->numberOfTabsOpen();
    check(closeFirstTab(window) && waitUntil([&] { return backend->numberOfTabsOpen() == before - 1; }, 10000),
        "the empty tab closes without a question");
}

// Runs in the harness started as a reader by storedSettings, which takes standard output as the
// XML itself. Messages therefore go to standard error, and the return value tells a file that does
// not open (2) from one without settings (3).
int printWorkspaceRecord(const QString& recording)
{
    const auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), recording.toStdString(), 0);
    if (!file) {
        std::fprintf(stderr, "the registry does not open %s\n", qPrintable(recording));
        return 2;
    }
    zvk::reduce::CReduceObjectArray records;
    // The records are searched just when they could be read. A record with empty XML is treated
    // below like no record at all.
    const auto record = file->GetReduceObjects(records)
        ? records.GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false)
        : nullptr;
    if (!record || record->xml.empty()) {
        std::fprintf(stderr, "%s holds no stored settings\n", qPrintable(recording));
        return 3;
    }
    // Written by length and without a line end added, so the reader's output is exactly the stored
    // bytes.
    std::fwrite(record->xml.data(), 1, record->xml.size(), stdout);
    return 0;
}

void driveSaveClose(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString& folder)
{
    // Mouse clicks and picture grabs need a window that is really on the screen, so nothing is
    // driven before it is exposed.
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    if (!writeRecordings(makeSample, home, {"a.ats", "b.ats", "c.ats", "d.ats"})) {
        QCoreApplication::exit(1);
        return;
    }
    const QString dir = recordingsFolder(home);
    check(activateForKeys(window), "the main window is active for the keyboard");
    // Tab 1 shows a.ats and c.ats side by side, tab 2 shows b.ats.
    QPointer<DocumentModel> a = openRecording(window, backend, dir + "/a.ats", QString());
    QPointer<DocumentModel> c = openRecording(window, backend, dir + "/c.ats", "Split And Place On Right");
    check(clickItem(window, findNamed(window->contentItem(), "addTabButton")) && backend->numberOfTabsOpen() == 2,
        "\"Add Tab\" adds the second tab");
    QPointer<DocumentModel> b = openRecording(window, backend, dir + "/b.ats", "Place In This Frame");
    if (!a || !b || !c) {
        QCoreApplication::exit(1);
        return;
    }
    // The scenarios build on each other: the first closes tab 1 and leaves b.ats, the second
    // closes that and leaves no tab, the third starts from there with the default workspace and
    // ends in an untitled one, which the fourth needs.
    closeTabOfTwoRecordings(window, backend, dir, a, c, b, folder);
    // b.ats should have survived the first scenario. The pointer is tested again because it is
    // null if the recording was closed there by mistake.
    if (b)
        closeTabSavingNone(window, backend, dir, b);
    newWorkspaceWithSettingsNeverSaved(window, backend, dir, folder);
    cancelledSwitchKeepsTheChangedMark(window, backend, makeSample, dir);
    QCoreApplication::quit();
}

// The recordings have to exist before the program under test starts, because the returned path of
// u.ats is meant for its command line. Empty when one could not be written.
QString writeStartRecordings(const QString& makeSample, const QString& home)
{
    return writeRecordings(makeSample, home, {"u.ats", "t1.ats", "t2.ats", "v.ats", "p.ats", "q.ats", "r.ats", "s.ats"})
        ? recordingsFolder(home) + "/u.ats"
        : QString();
}

void driveSaveCloseStart(QQuickWindow* window, Backend* backend, const QString& home, const QString&)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString dir = recordingsFolder(home);
    // The order matters: u.ats is already open at the start, each scenario closes the tabs or
    // leaves one empty tab that the next expects, and the last one switches the question off.
    commandLineRecordingClosedUnchanged(window, backend, dir);
    saveAllOfOneTabSavesItsOwn(window, backend, dir);
    openFilesCloseAsksAfterPaletteChange(window, backend, dir);
    storedSettingsReopenedUnchanged(window, backend, dir);
    alwaysSavedRecordingIsWritten(window, backend, dir);
    QCoreApplication::quit();
}

void driveSaveCloseExit(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString&)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString dir = recordingsFolder(home);
    if (!writeRecordings(makeSample, home, {"a.ats", "b.ats"})) {
        QCoreApplication::exit(1);
        return;
    }
    QPointer<DocumentModel> a = openRecording(window, backend, dir + "/a.ats", QString());
    check(clickItem(window, findNamed(window->contentItem(), "addTabButton")), "\"Add Tab\" adds the second tab");
    QPointer<DocumentModel> b = openRecording(window, backend, dir + "/b.ats", "Place In This Frame");
    if (!a || !b) {
        QCoreApplication::exit(1);
        return;
    }
    const QString workspace = QUrl::fromLocalFile(home + "/two recordings.qzrwsp").toString();
    // Saving gives the workspace the file name that the question shows and clears its changed
    // mark, so the third tab added below is what makes it changed again. It is saved here with two
    // tabs.
    check(backend->workspace()->save(workspace, false) && !backend->workspaceDirty(), "the workspace is saved");
    // Each tab is selected before the drawing in it, since the mouse can reach just the view on
    // the screen.
    backend->setSelectedTabIndex(0);
    settle(500);
    const QString roiOfA = drawRectangle(window, backend, a);
    backend->setSelectedTabIndex(1);
    settle(500);
    drawRectangle(window, backend, b);
    check(clickItem(window, findNamed(window->contentItem(), "addTabButton")) && backend->workspaceDirty(),
        "a third tab changes the workspace");

    // Escape, then "Don't Close": the program stays.
    check(activateForKeys(window), "the main window is active for the keyboard");
    check(openMainMenuEntry(window, "exitEntry"), "Main Menu > Exit is clicked, to answer with Escape");
    if (checkQuestion(window, "Exit for Escape", {"a.ats on", "b.ats on"}, "two recordings.qzrwsp", "Don't Close"))
        check(escapeAnswers(window), "Escape answers it as \"Don't Close\" does");
    settle(500);
    // Three tabs are expected: those of a.ats and b.ats and the empty one. The window's visibility
    // is tested too, as a program on its way out could hide it while its models still exist.
    check(window->isVisible() && backend->numberOfTabsOpen() == 3 && a && b,
        "after Escape the program stays with its tabs and recordings");
    check(openMainMenuEntry(window, "exitEntry"), "Main Menu > Exit is clicked");
    if (checkQuestion(window, "Exit", {"a.ats on", "b.ats on"}, "two recordings.qzrwsp", "Don't Close"))
        check(answer(window, "dontCloseButton"), "\"Don't Close\" answers it");
    settle(500);
    check(window->isVisible() && backend->numberOfTabsOpen() == 3 && a && b,
        "the program stays with its tabs and recordings");
    // A refused question must not leave its entries behind, or the next Exit could list them
    // twice.
    check(backend->complexSettingsSaveModel()->fileListModel()->size() == 0, "the question's lists are emptied");

    // "Save Selected" with b.ats switched off; what was written is checked once the program
    // has ended.
    QTimer::singleShot(60000, [] {
        // Runs just when the program is still there after 60 seconds; an exit that works ends the
        // event loop first. The timer is started before the last Exit, because nothing after the
        // answer can be relied on to run.
        check(false, "Exit with an answer ends the program");
        QCoreApplication::exit(1);
    });
    check(openMainMenuEntry(window, "exitEntry"), "Main Menu > Exit is clicked again");
    // Returning here leaves the timer running, so the program still ends, with exit code 1.
    if (!checkQuestion(window, "Exit again", {"a.ats on", "b.ats on"}, "two recordings.qzrwsp", "Don't Close"))
        return;
    check(clickItem(window, entrySwitch(window, "b.ats")) && listedRecordings(window) == QStringList({"a.ats on", "b.ats off"}),
        "b.ats is switched off");
    // The ROI's name is decided while the program runs but needed after it has ended, so it is
    // handed to checkAfterSaveCloseExit through this file. It is closed, and so flushed, before
    // the click that ends the program.
    QFile roiName(home + "/roi of a.txt");
    if (roiName.open(QIODevice::WriteOnly))
        roiName.write(roiOfA.toUtf8());
    roiName.close();
    // Clicked directly and not through answer(), which would go on polling a window that this
    // click is meant to close.
    check(clickItem(window, findNamed(windowRoot(window), "saveSelectedButton")), "\"Save Selected\" answers it");
}

void checkAfterSaveCloseExit(const QString& program, const QString& home)
{
    const QString dir = recordingsFolder(home);
    QFile roiName(home + "/roi of a.txt");
    // If the file cannot be read the name is empty, and checkStoredRoi then looks for a ROI with
    // an empty name instead of the drawn one.
    const QString roiOfA = roiName.open(QIODevice::ReadOnly) ? QString::fromUtf8(roiName.readAll()) : QString();
    checkStoredRoi(program, dir + "/a.ats", roiOfA);
    check(unchanged(dir + "/b.ats"), "b.ats, switched off, is byte for byte what it was");
    // The workspace file was first saved with two tabs, so 3 shows that the answer to Exit wrote
    // it again, with the empty third tab included.
    check(xpath(home + "/two recordings.qzrwsp", "count(//tabs/tab)") == "3", "the workspace is saved with its three tabs");
}

} // namespace harness
