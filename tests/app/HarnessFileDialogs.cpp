// Mode "dialogs": the file and colour dialogs of the main menu, the imagery view, the ROI
// tool bar, the filters and the settings dialog, one table row each, gone through as a user
// goes through them: the controls pressed by their object names, Qt's own Qt Quick dialog
// shown, a folder typed into its location field, a new file name into its name field (or an
// entry of its list clicked), and the dialog accepted with a click. What was written is then
// read back by check_dialogs.py (csv, PIL, xmllint, html.parser, astropy), what was
// loaded looked for in the program.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "AppStart.h"
#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "document/models/filters/FilterModels.h"
#include "imageview/RoiImageView.h"
#include "layout/Tab.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <vector>

namespace harness {

namespace {

// One thing the user does on the way through a dialog.
struct Step {
    enum Kind {
        Click,    // the visible control named or labelled `text` ("scope/name": the one inside scope)
        Answer,   // the visible control named or labelled `text` when the program asks first
        Key,      // the key sequence `text` ("Ctrl+Shift+M")
        Save,     // in the shown save dialog: the folder `where` typed, then the name `text` (a
                  // path typed whole when it has folders), then Save
        Open,     // in the shown open dialog: the folder typed, its entry `text` clicked, then Open
        Folder,   // in the shown folder dialog: the folder typed, its entry `text` clicked, then accept
        Colour,   // the colour `text` (#rrggbb) typed into the shown colour dialog, then OK
        Look,     // `look` runs: what the user reads at this point
    };
    Kind kind;
    QString text;
    QString where;
    // The dialog must open in `where`, the folder the previous dialog left.
    bool remembered = false;
    // Save: the name field must come up holding this name, its stem (all before its
    // extension) selected, and the new name is typed over it as it stands (without a click
    // or Ctrl+A first), which keeps the extension.
    QString prefilled = QString();
    // Save: Enter in the name field takes the name instead of a click on Save.
    bool enter = false;
    // The dialog must open in this folder (before `where` is typed), when given.
    QString startsIn = QString();
    std::function<void()> look = {};
};

// One dialog: the steps to it and through it, what the file the program wrote must be for
// the check script (its arguments, "" for none), and what the program must show afterwards.
struct DialogCase {
    QString dialog;
    std::vector<Step> steps;
    QStringList reader;
    std::function<bool()> done;
};

QQuickItem* named(QQuickWindow* window, const QString& path)
{
    QQuickItem* scope = window->contentItem();
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        scope = findItem(scope, [&](QQuickItem* item) {
            return item->isEnabled() && (item->objectName() == part || item->property("text").toString() == part);
        });
        if (!scope)
            return nullptr;
    }
    return scope;
}

QQuickItem* footerButton(QObject* dialog, const std::function<bool(const QString&)>& accepts)
{
    auto* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    return findItem(footer, [&](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && accepts(item->property("text").toString());
    });
}

// The entry of the shown dialog's list that names `path`.
QQuickItem* listEntry(QQuickWindow* window, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return findItem(window->contentItem(), [&](QQuickItem* item) {
        return item->inherits("QQuickFileDialogDelegate") && item->property("file").toUrl() == url;
    });
}

void typeText(QQuickWindow* window, const QString& text)
{
    // QTest types into widgets only; the names here are plain ASCII.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The folder whose files the dialog lists: its URL's path, a "#" and what follows it left out
// as Qt's folder model leaves them out.
QString shownFolder(QObject* dialog)
{
    return QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile());
}

// The location field (Ctrl+L) of the shown dialog takes `folder`, and the dialog shows it.
// Nothing is typed when it shows that folder already: Qt 6.4's dialog, told to go to the
// folder it shows, reads past the end of an empty list.
bool goToFolder(QQuickWindow* window, QObject* dialog, const QString& folder)
{
    const auto shows = [&] { return shownFolder(dialog) == folder; };
    if (shows())
        return true;
    check(openLocationField(window, dialog), "Ctrl+L gives the location field the keyboard");
    typeText(window, folder);
    QTest::keyClick(window, Qt::Key_Return);
    const bool there = waitUntil(shows, 5000);
    check(there, "the dialog shows the typed folder " + folder + ": "
                     + dialog->property("currentFolder").toUrl().toString());
    settle(300);
    return there;
}

// The file a name typed into a save dialog showing `folder` names, as a user means it: a
// path from "/" or "~" stands for itself, anything else lies inside the folder.
QString typedTarget(const QString& folder, const QString& typed)
{
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + typed.mid(1));
    return QDir::cleanPath(QDir::isAbsolutePath(typed) ? typed : folder + u'/' + typed);
}

bool throughDialog(QQuickWindow* window, const Step& step)
{
    const QString& folder = step.where;
    if (step.kind == Step::Colour)
        return acceptColorDialog(window, step.text);
    QObject* dialog = nullptr;
    const bool shown = waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000);
    check(shown, "a dialog window is shown");
    if (!shown)
        return false;
    if (step.remembered) {
        const QUrl start = dialog->property("currentFolder").toUrl();
        check(shownFolder(dialog) == folder, "the dialog opens in the folder used last: " + start.toString());
    }
    if (!step.startsIn.isEmpty()) {
        check(shownFolder(dialog) == step.startsIn,
            "the dialog opens in the folder of the file chosen last, " + step.startsIn + ": " + shownFolder(dialog));
    }
    if (!goToFolder(window, dialog, folder))
        return false;
    QQuickItem* accept = nullptr;
    if (step.kind == Step::Save) {
        accept = footerButton(dialog, [](const QString& text) { return text == QLatin1String("Save"); });
        check(accept != nullptr, "the save dialog's button reads Save");
        auto* footer = dialog->property("footer").value<QQuickItem*>();
        QQuickItem* field = footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
        if (step.prefilled.isEmpty()) {
            check(clickItem(window, field), "the name field is clicked");
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        } else if (field) {
            waitUntil([&] { return field->hasActiveFocus(); }, 2000);
            const QString stem = QFileInfo(step.prefilled).completeBaseName();
            check(field->property("text").toString() == step.prefilled
                      && field->property("selectedText").toString() == stem && field->hasActiveFocus(),
                "the name field holds " + step.prefilled + ", its stem " + stem + " selected, and has the keyboard ("
                    + field->property("text").toString() + ", selected "
                    + field->property("selectedText").toString() + ")");
        }
        typeText(window, step.text);
        check(!QFileInfo::exists(typedTarget(folder, step.text)), "the typed name is a new file: " + step.text);
        if (step.enter) {
            settle(200);
            QTest::keyClick(window, Qt::Key_Return);
            const bool closed = waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
            check(closed, "Enter in the name field takes the name and closes the dialog");
            return closed;
        }
    } else {
        // The list fills from a thread of Qt's folder model.
        QQuickItem* entry = nullptr;
        waitUntil([&] { return (entry = listEntry(window, folder + u'/' + step.text)) != nullptr; }, 5000);
        settle(200);
        QStringList listed;
        findItem(window->contentItem(), [&](QQuickItem* item) {
            if (item->inherits("QQuickFileDialogDelegate"))
                listed.append(item->property("file").toUrl().toString());
            return false;
        });
        check(clickItem(window, entry), "the dialog lists " + step.text + " (it lists " + listed.join(", ") + ")");
        accept = footerButton(dialog, [](const QString& text) { return text != QLatin1String("Cancel"); });
    }
    settle(200);
    check(clickItem(window, accept), "the dialog's accept button takes a click");
    const bool closed = waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
    check(closed, "the dialog closes");
    return closed;
}

bool runSteps(QQuickWindow* window, const DialogCase& row)
{
    for (const Step& step : row.steps) {
        if (step.kind == Step::Click || step.kind == Step::Answer) {
            QQuickItem* item = nullptr;
            waitUntil([&] { return (item = named(window, step.text)) != nullptr; },
                step.kind == Step::Click ? 10000 : 1500);
            if (!item && step.kind == Step::Answer)
                continue;
            // Popups fade in.
            settle(250);
            if (!clickItem(window, item)) {
                check(false, row.dialog + ": " + step.text + " is there to click");
                return false;
            }
        } else if (step.kind == Step::Key) {
            QTest::keySequence(window, QKeySequence(step.text));
            settle(300);
        } else if (step.kind == Step::Look) {
            step.look();
        } else if (!throughDialog(window, step)) {
            return false;
        }
    }
    return true;
}

Step click(const QString& name) { return {Step::Click, name}; }

// The sample paused at its first frame in the active window; false when it is not shown.
bool activeOnFirstFrame(QQuickWindow* window, Backend* backend, DocumentModel*& document)
{
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return false;
    // Keys reach shortcuts only in the active window, which no window manager sets here.
    check(activateForKeys(window), "the window is active for the keyboard");
    return true;
}

// Whether the workspace opened again shows its one tab titled `title` with its recording.
std::function<bool()> reopened(Backend* backend, const QString& title)
{
    return [backend, title] {
        return waitUntil([&] {
            return backend->numberOfTabsOpen() == 1 && backend->tabAt(0)->title() == title
                && loadedView(firstImageryView(backend)) != nullptr;
        }, 20000);
    };
}

// A rectangle ROI named `name` over the sample's warm object, made the header's ROI; null (the
// failure checked) when none is made.
RoiModel* selectedRectangle(Backend* backend, DocumentModel* document, const QString& name)
{
    RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
    check(roi != nullptr, "a rectangle ROI is added");
    if (!roi)
        return nullptr;
    roi->setName(name);
    roi->setPoints({QPointF(500, 230), QPointF(560, 230), QPointF(560, 280), QPointF(500, 280)});
    settle(300);
    backend->setSelectedGlobalRoiModelIndexByLocalRoiModel(roi);
    return roi;
}

// Runs the table's rows one by one, each file its row names read back by the check script,
// a grab of the window after each saved as `shot` followed by the row's name. `beforeEach`
// runs before each row.
void runRows(QQuickWindow* window, const std::vector<DialogCase>& rows, const QString& script, const QString& folder,
    const QString& shot, const std::function<void()>& beforeEach = {})
{
    for (const DialogCase& row : rows) {
        std::printf("--- %s\n", qPrintable(row.dialog));
        if (beforeEach)
            beforeEach();
        const bool through = runSteps(window, row);
        check(through, row.dialog + " is gone through");
        // A dialog left open by a failed row would take the next row's clicks.
        if (QObject* left = through ? nullptr : shownQuickDialog(window)) {
            clickItem(window, footerButton(left, [](const QString& text) { return text == QLatin1String("Cancel"); }));
            waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
        }
        check(through && row.done(), row.dialog + " did its work");
        if (through && !row.reader.isEmpty())
            checkWithPython(script, row.reader);
        window->grabWindow().save(folder + "/" + shot + QString(row.dialog).replace(' ', '_') + ".png");
    }
}

// The export dialog's File field once it shows: the whole path of a file in `expected`
// (`isFile`: the file `expected` itself), read whole though longer than a line of the field.
void checkExportPath(QQuickWindow* window, const QString& expected, bool isFile)
{
    QQuickItem* label = nullptr;
    waitUntil([&] { return (label = visibleItem(windowRoot(window), QStringLiteral("outputPathLabel"))) != nullptr; },
        10000);
    settle(300);
    const QString text = label ? QDir::cleanPath(QDir::fromNativeSeparators(label->property("text").toString())) : QString();
    check(isFile ? text == expected : QFileInfo(text).path() == expected,
        QString("the export dialog's File field shows %1 %2: %3").arg(isFile ? "the file" : "a file in", expected, text));
    if (!label)
        return;
    const double natural = label->implicitWidth(), width = label->width();
    const double needed = label->property("contentHeight").toDouble(), height = label->height();
    check(natural > width + 0.5, QString("the path is longer than a line of the field (%1 of %2 pixels)").arg(natural).arg(width));
    check(!label->property("truncated").toBool() && needed <= height + 0.5,
        QString("the whole path reads in the field, on %1 lines (%2 of %3 pixels high)")
            .arg(label->property("lineCount").toInt()).arg(needed).arg(height));
}

// The labels of Qt's own save dialog, its folder's name in the breadcrumb among them.
// Save Workspace As opened from the main menu and taken to `folder`; null when it does not get there.
QObject* saveWorkspaceDialogIn(QQuickWindow* window, const QString& folder)
{
    QQuickItem* menu = named(window, QStringLiteral("mainMenuButton"));
    check(clickItem(window, menu), "the main menu is opened");
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = named(window, QStringLiteral("saveWorkspaceAsEntry"))) != nullptr; }, 5000);
    settle(250);
    check(clickItem(window, entry), "Save Workspace As is clicked");
    QObject* dialog = nullptr;
    check(waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000), "the save dialog is shown");
    return dialog && goToFolder(window, dialog, folder) ? dialog : nullptr;
}

void checkSaveDialogReadable(QQuickWindow* window, const QString& files, const QString& folder)
{
    QObject* dialog = saveWorkspaceDialogIn(window, files);
    if (!dialog)
        return;
    checkReadable(window, "the save dialog", {"File name", "Filter", QFileInfo(files).fileName()},
        folder + "/savenames_readable.png");
    clickItem(window, footerButton(dialog, [](const QString& text) { return text == QLatin1String("Cancel"); }));
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "Cancel closes the save dialog");
}

// The entries of the shown dialog's list that are drawn highlighted, by the names of their files.
QStringList highlightedEntries(QQuickWindow* window)
{
    QStringList highlighted;
    findItem(window->contentItem(), [&](QQuickItem* item) {
        if (item->inherits("QQuickFileDialogDelegate") && item->isVisible() && item->property("highlighted").toBool())
            highlighted.append(item->property("file").toUrl().fileName());
        return false;
    });
    return highlighted;
}

QQuickItem* acceptButton(QObject* dialog)
{
    return footerButton(dialog, [](const QString& text) { return text == QLatin1String("Open") || text == QLatin1String("Save"); });
}

// Save Workspace As shown in `below`, a folder inside `files`: its breadcrumb's up button shows
// the icon font's glyph whole, and pressed with a name typed, it shows `files` with the name
// kept, naming the file there (Save on), and nothing of the list highlighted.
void checkUpButton(QQuickWindow* window, const QString& files, const QString& below)
{
    QObject* dialog = saveWorkspaceDialogIn(window, below);
    if (!dialog)
        return;
    auto* header = dialog->property("header").value<QQuickItem*>();
    QQuickItem* bar = findItem(header, [](QQuickItem* item) { return item->inherits("QQuickFolderBreadcrumbBar"); });
    auto* up = bar ? bar->property("upButton").value<QQuickItem*>() : nullptr;
    auto* glyph = up ? up->property("contentItem").value<QQuickItem*>() : nullptr;
    check(glyph && glyph->isVisible() && glyph->property("text").toString() == QStringLiteral("\uf148")
              && glyph->property("font").value<QFont>().family() == QLatin1String("FontAwesome"),
        "the up button shows Font Awesome's level-up glyph: \""
            + (glyph ? glyph->property("text").toString() : QStringLiteral("(no button)")) + "\" in "
            + (glyph ? glyph->property("font").value<QFont>().family() : QString()));
    if (glyph) {
        const QRectF drawn = sceneRect(glyph);
        const QRectF button = sceneRect(up);
        const double needed = glyph->implicitWidth();
        check(!glyph->property("truncated").toBool() && needed <= drawn.width() + 0.5 && button.contains(drawn)
                  && drawn.width() > 0,
            QString("the glyph reads whole inside its button (%1 of %2 pixels)").arg(needed).arg(drawn.width()));
    }
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    QQuickItem* field = footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
    check(clickItem(window, field), "the name field is clicked");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(window, QStringLiteral("kept name"));
    check(clickItem(window, up), "the up button is clicked");
    check(waitUntil([&] { return shownFolder(dialog) == files; }, 5000), "up shows " + files + ": " + shownFolder(dialog));
    settle(300);
    const QString kept = field ? field->property("text").toString() : QString();
    check(kept == QLatin1String("kept name"), "the name typed stays after up: \"" + kept + "\"");
    const QString selected = QDir::cleanPath(dialog->property("selectedFile").toUrl().toLocalFile());
    QQuickItem* accept = acceptButton(dialog);
    check(selected == files + QStringLiteral("/kept name") && accept && accept->isEnabled(),
        "it names the file in the folder shown, which Save takes: " + selected);
    const QStringList highlighted = highlightedEntries(window);
    check(highlighted.isEmpty(), "up highlights nothing: " + highlighted.join(", "));
    clickItem(window, footerButton(dialog, [](const QString& text) { return text == QLatin1String("Cancel"); }));
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "Cancel closes the save dialog");
}

} // namespace

bool throughQuickFileDialog(QQuickWindow* window, bool save, const QString& name, const QString& folder)
{
    return throughDialog(window, Step{save ? Step::Save : Step::Open, name, folder});
}


bool checkNothingPicked(QQuickWindow* window, const QString& folder, const QString& listed, const QString& what)
{
    QObject* dialog = nullptr;
    const bool shown = waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000);
    check(shown, what + ": the dialog is shown");
    if (!shown || !goToFolder(window, dialog, folder))
        return false;
    // Qt highlights the entry it chose once its list has filled, from a thread of its own.
    check(waitUntil([&] { return listEntry(window, folder + u'/' + listed) != nullptr; }, 5000),
        what + ": the dialog lists " + listed);
    settle(300);
    auto* list = dialog->property("contentItem").value<QQuickItem*>();
    const QStringList highlighted = highlightedEntries(window);
    check(highlighted.isEmpty() && list && list->property("currentIndex").toInt() == -1,
        what + ": no entry is highlighted: " + highlighted.join(", "));
    const bool folders = dialog->inherits("QQuickFolderDialogImpl");
    QQuickItem* accept = acceptButton(dialog);
    const bool enabled = accept && accept->isEnabled();
    if (folders) {
        const QString selected = QDir::cleanPath(dialog->property("selectedFolder").toUrl().toLocalFile());
        check(selected == folder && enabled, what + ": the folder shown is selected and Open takes it: " + selected
                + (enabled ? ", Open on" : ", Open off"));
    } else if (!dialog->property("footer").value<QQuickItem*>()->findChild<QQuickItem*>(
                   QStringLiteral("fileNameTextField"))->isVisible()) {
        const QUrl selected = dialog->property("selectedFile").toUrl();
        check(selected.isEmpty() && accept && !enabled,
            what + ": nothing is selected and Open is off: " + selected.toString() + (enabled ? ", Open on" : ""));
    }
    return true;
}

bool openFolderShown(QQuickWindow* window, const QString& folder, const QString& pick, bool pickThenDrop)
{
    const QString what = QStringLiteral("the folder chooser in ") + QFileInfo(folder).fileName();
    if (!checkNothingPicked(window, folder, pick, what))
        return false;
    QObject* dialog = shownQuickDialog(window);
    auto* list = dialog->property("contentItem").value<QQuickItem*>();
    if (pickThenDrop && list) {
        const QString path = folder + u'/' + pick;
        check(clickItem(window, listEntry(window, path)), what + ": its entry " + pick + " is clicked");
        const auto selected = [&] { return QDir::cleanPath(dialog->property("selectedFolder").toUrl().toLocalFile()); };
        check(waitUntil([&] { return selected() == path && highlightedEntries(window) == QStringList{pick}; }, 3000),
            what + ": the click highlights and selects " + pick + ": " + selected() + ", highlighted "
                + highlightedEntries(window).join(", "));
        // Below the last entry, inside the list.
        const QRectF bounds = sceneRect(list);
        const qreal below = list->mapToScene(QPointF(0, list->property("contentHeight").toReal()
                                                              - list->property("contentY").toReal())).y();
        check(below + 10 < bounds.bottom(), what + ": the list has empty space below its entries");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
            QPointF(bounds.center().x(), (below + bounds.bottom()) / 2).toPoint());
        check(waitUntil([&] { return selected() == folder && highlightedEntries(window).isEmpty(); }, 3000),
            what + ": a click on the list's empty space takes the pick off: selected " + selected() + ", highlighted "
                + highlightedEntries(window).join(", "));
        settle(200);
    }
    QQuickItem* accept = acceptButton(dialog);
    check(accept && accept->isEnabled(), what + ": Open is on");
    check(clickItem(window, accept), what + ": Open is clicked");
    const bool closed = waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
    check(closed, what + ": the chooser closes on Open");
    return closed;
}

// Mode "savenames": every save dialog of the sample's view, the ROI tool bar and the
// settings dialog given a bare name, in a folder with '#' in its name; the file written must
// carry the suffix of the dialog's filter, and the open dialogs list what was saved. A later
// Save Workspace As holds the name saved last with its stem selected, so that a bare name
// typed replaces the stem and is saved with the extension, and Enter in the name field saves. The save dialog's labels must stand out from their
// ground; its up button shows its glyph whole and keeps the name typed; Open Workspace comes
// up with nothing of its list highlighted and Open off.
void driveSaveNames(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    if (!activeOnFirstFrame(window, backend, document))
        return;
    const QString files = home + QStringLiteral("/saved #names");
    QDir().mkpath(files);
    backend->setSelectedTabTitle(QStringLiteral("Names"));
    RoiModel* roi = selectedRectangle(backend, document, QStringLiteral("Bare"));
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    checkSaveDialogReadable(window, files, folder);
    const QString below = files + QStringLiteral("/up below");
    QDir().mkpath(below);
    checkUpButton(window, files, below);

    const auto bareRoi = [&] {
        for (RoiModel* r : document->rois()->rois()->toList<RoiModel>()) {
            if (r->name() == QLatin1String("Bare"))
                return true;
        }
        return false;
    };
    QSignalSpy exports(document, &DocumentModel::exportDone);
    const auto written = [&](const QString& name) {
        return [&, name] { return waitUntil([&] { return QFileInfo(files + u'/' + name).size() > 0; }, 30000); };
    };
    // Exactly these workspaces: a name typed after the one shown would make a third.
    const auto workspaces = [&](const QStringList& names) {
        return [&, names] {
            const QStringList found = QDir(files).entryList({QStringLiteral("*.qzrwsp*")}, QDir::Files, QDir::Name);
            check(found == names, "the folder holds the workspaces " + names.join(", ") + ": " + found.join(", "));
            return found == names;
        };
    };
    const auto save = [&](const QString& name) { return Step{Step::Save, name, files}; };
    const auto saveAs = [&](const QString& name, const QString& shown, bool enter) {
        return Step{Step::Save, name, files, false, shown, enter};
    };
    const QStringList title{"string(//tab/title)", "Names"};
    // Open Workspace comes up with nothing of its list highlighted, and Open off.
    const auto nothingPicked = [&](const QString& listed) {
        return Step{Step::Look, {}, {}, false, {}, false, {},
            [&, listed] { checkNothingPicked(window, files, listed, QStringLiteral("Open Workspace")); }};
    };
    const std::vector<DialogCase> rows = {
        {"ROI numeric data",
            {click("roiSelectionToolbar/exportButton"), click("exportCsvWithHeaderButton"), save("roi data")},
            {"csv", files + "/roi data.csv"},
            [&] { return written("roi data.csv")() && waitUntil([&] { return exports.count() > 0; }, 180000); }},
        {"Export ROIs", {click("roiFilesButton"), click("exportRoisButton"), save("bare rois")},
            {"xml", files + "/bare rois.sroi"}, written("bare rois.sroi")},
        {"Remove All ROIs", {click("roiFilesButton"), click("removeAllRoisButton")}, {},
            [&] { return waitUntil([&] { return !bareRoi(); }, 5000); }},
        {"Import ROIs lists the export",
            {click("roiFilesButton"), click("importReplaceButton"), {Step::Open, "bare rois.sroi", files}}, {},
            [&] { return waitUntil(bareRoi, 10000); }},
        {"the hotkeys cheat sheet",
            {click("settingsMenuButton"), click("applicationSettingsEntry"), click("Hotkeys"),
                click("cheatsheetButton"), save("keys")},
            {"sheet", files + "/keys.html", "Space"}, written("keys.html")},
        {"Save Log As", {{Step::Key, "Ctrl+Shift+M"}, click("Manufacturing"), click("saveLogButton"), save("session")},
            {"log", files + "/session.log", logFilePath()}, written("session.log")},
        {"SAF tags XML", {click("exportSafTagsButton"), save("saf tags"), click("Cancel")},
            {"xml", files + "/saf tags.xml"}, written("saf tags.xml")},
        {"Save Workspace As", {click("mainMenuButton"), click("saveWorkspaceAsEntry"), save("bare ws")},
            QStringList{"xml", files + "/bare ws.qzrwsp"} + title,
            [&] { return written("bare ws.qzrwsp")() && workspaces({"bare ws.qzrwsp"})(); }},
        {"a second Save Workspace As",
            {click("mainMenuButton"), click("saveWorkspaceAsEntry"), saveAs("second ws", "bare ws.qzrwsp", false)},
            QStringList{"xml", files + "/second ws.qzrwsp"} + title,
            [&] { return written("second ws.qzrwsp")() && workspaces({"bare ws.qzrwsp", "second ws.qzrwsp"})(); }},
        {"Enter in the name field",
            {click("mainMenuButton"), click("saveWorkspaceAsEntry"), saveAs("entered ws", "second ws.qzrwsp", true)},
            QStringList{"xml", files + "/entered ws.qzrwsp"} + title,
            [&] {
                return written("entered ws.qzrwsp")()
                    && workspaces({"bare ws.qzrwsp", "entered ws.qzrwsp", "second ws.qzrwsp"})();
            }},
        {"Open Workspace lists them",
            {click("mainMenuButton"), click("openWorkspaceEntry"), {Step::Answer, "Don't Save"},
                {Step::Answer, "saveNoneButton"}, nothingPicked("bare ws.qzrwsp"), {Step::Open, "bare ws.qzrwsp", files}},
            {}, reopened(backend, QStringLiteral("Names"))},
    };
    runRows(window, rows, script, folder, QStringLiteral("savenames_"));
    QCoreApplication::quit();
}

void driveFileDialogs(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& home, const QString& folder)
{
    DocumentModel* document = nullptr;
    if (!activeOnFirstFrame(window, backend, document))
        return;
    // A space in the folder's name (the savenames mode's has a '#').
    const QString files = home + QStringLiteral("/dialog files");
    QDir().mkpath(files + QStringLiteral("/series"));
    QDir().mkpath(files + QStringLiteral("/extracted"));
    const uint frames = document->filePlayer()->numFrames();
    backend->setSelectedTabTitle(QStringLiteral("Dialogs"));
    RoiModel* roi = selectedRectangle(backend, document, QStringLiteral("Picked"));
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    const QColor picked(0x12, 0xab, 0x34);
    const auto pickedRoi = [&] {
        for (RoiModel* r : document->rois()->rois()->toList<RoiModel>()) {
            if (r->name() == QLatin1String("Picked") && r->color().rgb() == picked.rgb())
                return true;
        }
        return false;
    };
    // The worker's exports (the ROI CSV among them) end with the document's exportDone; the
    // other writers return once the file is in place.
    QSignalSpy exports(document, &DocumentModel::exportDone);
    int exportsBefore = 0;
    const auto exported = [&] {
        return [&] { return waitUntil([&] { return exports.count() > exportsBefore; }, 180000); };
    };
    const auto written = [&](const QString& name) {
        return [&, name] { return waitUntil([&] { return QFileInfo(files + u'/' + name).size() > 0; }, 30000); };
    };
    const auto save = [&](const QString& name) { return Step{Step::Save, name, files}; };
    const QString sampleFolder = QFileInfo(recording).absolutePath();
    const QString sampleName = QFileInfo(recording).fileName();
    const auto subtracting = [&] {
        for (auto* model : document->filterChain()->filters()->toList<FilterModel>()) {
            auto* subtraction = qobject_cast<FileSubtractionFilterModel*>(model);
            if (subtraction && subtraction->file() == QUrl::fromLocalFile(recording).toString())
                return true;
        }
        return false;
    };

    const std::vector<DialogCase> rows = {
        {"the ROI colour picker",
            {click("roiSelectionToolbar/propertiesButton"), click("customColorButton"), click("customSwatch"),
                click("moreColorsButton"), {Step::Colour, picked.name()}, click("saveButton")},
            {}, [&] {
                const bool done = waitUntil(pickedRoi, 5000);
                check(done, "the ROI takes the colour: " + roi->color().name());
                return done;
            }},
        {"Export ROIs", {click("roiFilesButton"), click("exportRoisButton"), save("picked rois.sroi")},
            {"xml", files + "/picked rois.sroi"}, written("picked rois.sroi")},
        {"Remove All ROIs", {click("roiFilesButton"), click("removeAllRoisButton")}, {},
            [&] { return waitUntil([&] { return !pickedRoi(); }, 5000); }},
        {"Import ROIs",
            {click("roiFilesButton"), click("importReplaceButton"), {Step::Open, "picked rois.sroi", files, true}}, {},
            [&] { return waitUntil(pickedRoi, 10000); }},
        {"ROI numeric data",
            {click("roiSelectionToolbar/exportButton"), click("exportCsvWithHeaderButton"),
                {Step::Save, "roi data.csv", files, true}},
            // The CSV goes through the worker too: its exportDone, arriving after the file is
            // in place, would otherwise count for the next row's export.
            {"csv", files + "/roi data.csv"}, [&] { return written("roi data.csv")() && exported()(); }},
        {"the export dialog's file",
            {click("imageryToolBar/exportButton"), click("exportCurrentImageButton"), click("chooseFileButton"),
                save("frame one"), click("startExportButton")},
            // The dialog offers the format chosen in the export dialog, JPEG at first.
            {"image", files + "/frame one.jpg"}, exported()},
        {"the export dialog's folder",
            {click("imageryToolBar/exportButton"), click("exportMultipleImagesButton"), click("chooseFolderButton"),
                {Step::Folder, "series", files}, click("startExportButton")},
            {"series", files + "/series", QString::number(frames)}, exported()},
        {"Extract",
            {click("imageryToolBar/exportButton"), click("extractFileButton"), click("chooseFolderButton"),
                {Step::Folder, "extracted", files}, click("extractButton")},
            // No reader outside the program reads its copy's format: the copy holds every pixel.
            {"frames", files + "/extracted",
                QString::number(qint64(frames) * document->imageSize().width() * document->imageSize().height() * 2)},
            exported()},
        {"File Subtraction",
            {click("filtersButton"), click("addButton"), click("filterChoice"), click("File Subtraction"),
                click("browseButton"), {Step::Open, sampleName, sampleFolder}, click("okButton"),
                // A click on the tab's title, outside the popup, closes it.
                click("Dialogs")},
            {}, [&] { return waitUntil(subtracting, 5000); }},
        {"the hotkeys cheat sheet",
            {click("settingsMenuButton"), click("applicationSettingsEntry"), click("Hotkeys"),
                click("cheatsheetButton"), save("keys.html")},
            {"html", files + "/keys.html", "Space"}, written("keys.html")},
        {"Save Log As",
            {{Step::Key, "Ctrl+Shift+M"}, click("Manufacturing"), click("saveLogButton"), save("session.log")},
            {"log", files + "/session.log", logFilePath()}, written("session.log")},
        {"SAF tags XML", {click("exportSafTagsButton"), save("saf tags.xml"), click("Cancel")},
            {"xml", files + "/saf tags.xml"}, written("saf tags.xml")},
        {"Save Workspace As", {click("mainMenuButton"), click("saveWorkspaceAsEntry"), save("dialogs.qzrwsp")},
            {"xml", files + "/dialogs.qzrwsp", "string(//tab/title)", "Dialogs"}, written("dialogs.qzrwsp")},
        {"Open Workspace",
            {click("mainMenuButton"), click("openWorkspaceEntry"), {Step::Answer, "Don't Save"},
                {Step::Answer, "saveNoneButton"}, {Step::Open, "dialogs.qzrwsp", files}},
            {}, reopened(backend, QStringLiteral("Dialogs"))},
    };
    runRows(window, rows, script, folder, QStringLiteral("dialogs_"), [&] { exportsBefore = exports.count(); });
    QCoreApplication::quit();
}

void checkTypedSavePaths(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& script,
    const QString& home, const QString& folder)
{
    // Every dialog is shown this folder first; the paths typed lead elsewhere.
    const QString shown = home + QStringLiteral("/typed shown");
    const QString absolute = home + QStringLiteral("/typed absolute/out");
    const QString relative = shown + QStringLiteral("/in/deeper");
    const QString tilde = home + QStringLiteral("/typed tilde");
    for (const QString& path : {relative, absolute, tilde})
        QDir().mkpath(path);
    if (!selectedRectangle(backend, document, QStringLiteral("Typed")))
        return;
    QSignalSpy exports(document, &DocumentModel::exportDone);
    int exportsBefore = 0;
    const auto landed = [&](const QString& path, bool exported) {
        return [&, path, exported] {
            const bool there = waitUntil([&] { return QFileInfo(path).size() > 0; }, 10000)
                && (!exported || waitUntil([&] { return exports.count() > exportsBefore; }, 180000));
            check(there, "the file is written where its path was typed: " + path);
            // Where a path cut down to its last name would go.
            const QString cut = shown + u'/' + QFileInfo(path).fileName();
            check(!QFileInfo::exists(cut), "nothing is written into the folder shown: " + cut);
            return there && !QFileInfo::exists(cut);
        };
    };
    const auto save = [&](const QString& typed) { return Step{Step::Save, typed, shown}; };
    struct Dialog {
        QString name;
        std::vector<Step> steps;    // up to the save dialog
        std::vector<Step> again;    // up to it once more, when it differs (the settings dialog stays)
        std::vector<Step> after;    // what the dialog's caller asks next
        std::vector<Step> closing;  // after its last row
        QString kind;               // the check script's reader
        QString file;               // the file's name
        bool exported;              // the worker writes it and says so when done
        QStringList more = {};      // the reader's further arguments
    };
    const std::vector<Dialog> dialogs = {
        {"Export ROIs", {click("roiFilesButton"), click("exportRoisButton")}, {}, {}, {}, "xml", "typed.sroi", false},
        {"ROI numeric data", {click("roiSelectionToolbar/exportButton"), click("exportCsvWithHeaderButton")}, {}, {},
            {}, "csv", "typed.csv", true},
        {"the export dialog's file",
            {click("imageryToolBar/exportButton"), click("exportCurrentImageButton"), click("chooseFileButton")}, {},
            {click("startExportButton")}, {}, "image", "typed.jpg", true},
        {"the hotkeys cheat sheet",
            {click("settingsMenuButton"), click("applicationSettingsEntry"), click("Hotkeys"),
                click("cheatsheetButton")},
            {click("cheatsheetButton")}, {}, {}, "html", "typed.html", false, {"Space"}},
        {"Save Log As", {{Step::Key, "Ctrl+Shift+M"}, click("Manufacturing"), click("saveLogButton")},
            {click("saveLogButton")}, {}, {}, "log", "typed.log", false, {logFilePath()}},
        {"SAF tags XML", {click("exportSafTagsButton")}, {}, {}, {click("Cancel")}, "xml", "typed.xml", false},
        {"Save Workspace As", {click("mainMenuButton"), click("saveWorkspaceAsEntry")}, {}, {}, {}, "xml",
            "typed.qzrwsp", false},
    };
    // Each dialog with a whole absolute path into another folder and a path through folders
    // below the one shown; a path from "~" in two of them.
    struct Typed {
        QString form;
        QString prefix;    // typed before the name
        QString folder;    // where the file must land
    };
    const Typed forms[] = {{"an absolute path", absolute + u'/', absolute}, {"a relative path", "in/deeper/", relative},
        {"a path from ~", "~/typed tilde/", tilde}};
    std::vector<DialogCase> rows;
    // Each dialog opens in the folder of the file the row before saved.
    QString previous;
    for (const Dialog& dialog : dialogs) {
        const bool withHome = dialog.name == QLatin1String("Export ROIs") || dialog.name == QLatin1String("Save Workspace As");
        const std::size_t count = withHome ? std::size(forms) : std::size(forms) - 1;
        for (std::size_t f = 0; f < count; ++f) {
            const Typed& form = forms[f];
            // A name of its own per row, so that each row writes a new file.
            const QString name = form.form.section(u' ', 1, 1) + u'-' + dialog.file;
            const QString target = form.folder + u'/' + name;
            std::vector<Step> steps = f > 0 && !dialog.again.empty() ? dialog.again : dialog.steps;
            const bool exportDialog = dialog.name == QLatin1String("the export dialog's file");
            // The export dialog proposes a file in the folder used last, and shows the whole
            // path of the file chosen.
            if (exportDialog && !previous.isEmpty())
                steps.insert(steps.end() - 1, Step{Step::Look, {}, {}, false, {}, false, {},
                                                  [window, previous] { checkExportPath(window, previous, false); }});
            steps.push_back(save(form.prefix + name));
            steps.back().startsIn = previous;
            if (exportDialog)
                steps.push_back(Step{Step::Look, {}, {}, false, {}, false, {},
                    [window, target] { checkExportPath(window, target, true); }});
            previous = form.folder;
            steps.insert(steps.end(), dialog.after.begin(), dialog.after.end());
            if (f + 1 == count)
                steps.insert(steps.end(), dialog.closing.begin(), dialog.closing.end());
            rows.push_back({dialog.name + ", " + form.form, steps, QStringList{dialog.kind, target} + dialog.more,
                landed(target, dialog.exported)});
        }
    }
    runRows(window, rows, script, folder, QStringLiteral("paths_"), [&] { exportsBefore = exports.count(); });
}

} // namespace harness
