// Mode "dialogkeys": Escape in every file, folder and colour dialog the program opens on the
// sample, one table row each. A row opens the dialog with its controls, as a user does, after
// leaving a mark in the dialog beneath it (a typed name, a switched option); Escape must close
// the file dialog alone, as its Cancel does, and leave the dialog beneath open with the mark.
// Qt Quick's own dialogs and the plot modules', functions module's and batch list's Qt Widgets
// dialogs alike.
#include "HarnessDialogKeys.h"
#include "HarnessDialogs.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/MeasurementFunctionsModule.h"
#include "OstrixModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

namespace harness {

namespace {

// Finds the button by its QML base class and shown text, since a dialog's standard buttons carry
// no name to look up here. The match on "Cancel" is exact, so it depends on the dialog's text
// being English.
QQuickItem* footerCancel(QObject* dialog)
{
    auto* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    return findItem(footer, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("Cancel");
    });
}

// Escape pressed where a user's keyboard is in the shown Qt Widgets dialog, which must close.
bool escapeWidgetDialog(const QString& name)
{
    // Failing here returns before any key is sent, so the caller skips its checks on what lies
    // beneath and goes straight to its cleanup.
    QFileDialog* dialog = shownFileDialog(10000);
    if (!dialog) {
        check(false, name + ": the dialog window is shown");
        return false;
    }
    // The result of the wait is not checked: QTest delivers the key to the widget it is given, so
    // a window manager that withholds activation costs five seconds but does not fail the row by
    // itself.
    dialog->activateWindow();
    waitUntil([&] { return dialog->isActiveWindow(); }, 5000);
    settle(400);
    // focusWidget() is null when no child has taken focus, and the dialog then gets the key
    // itself. Sent to a child such as the file name field, an Escape the child does not accept
    // travels up to QDialog, which rejects.
    QWidget* focused = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(focused, Qt::Key_Escape);
    const bool closed = waitUntil([&] { return !dialog->isVisible(); }, 5000);
    check(closed, name + ": Escape closes the dialog window");
    // A dialog that ignored Escape is rejected by hand so that it does not stand in the way of the
    // next row. The verdict was taken before this, so the row still returns false.
    if (!closed) {
        dialog->reject();
        waitUntil([&] { return !dialog->isVisible(); }, 5000);
    }
    return closed;
}

// A module of `kind` (a plot's over `roi`) placed in a frame of its own beside those of the
// tab (with the frame overlay's first split offered), once its view shows; null when it does
// not.
QQuickItem* placedModule(QQuickWindow* window, Backend* backend, DocumentModel* document,
    ModuleKind::ModuleKindEnum kind, RoiModel* roi = nullptr)
{
    // Inserting takes two steps: this call puts a module in waiting, and its view appears only
    // after a split has been clicked. If framing does not begin within the wait, module stays null
    // and the combined check below fails.
    backend->beginNewModuleInsertOnAllTabs(kind, document, QString(), roi, nullptr, false);
    Module* module = waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000)
        ? backend->newModuleWaitingToBeFramedByUser()
        : nullptr;
    // Assigned inside the wait's condition, so the wait ends on the first match and leaves the
    // item here for the click that follows.
    QQuickItem* split = nullptr;
    waitUntil([&] {
        return (split = findItem(window->contentItem(), [](QQuickItem* item) {
            return item->property("toolTipText").toString().startsWith(QLatin1String("Split And Place On"));
        }));
    }, 5000);
    settle(300);
    QQuickItem* view = nullptr;
    // The operands must run in this order. The click places the module, and only then can its
    // loader finish and hand over a view. Without a module or a successful click, view is left
    // null, which callers test before using it.
    check(module && clickItem(window, split) && waitUntil([&] { return module->qmlLoaderDone() && (view = module->view())
                                                              && view->isVisible(); }, 15000),
        "a module is placed in a frame of its own");
    settle(800);
    return view;
}

} // namespace

// Counterpart of escapeWidgetDialog for dialogs drawn inside the window itself. There is no
// separate window to send the key to or to watch, so the key goes to `window`, and closing is
// judged by shownQuickDialog finding nothing any more.
bool escapeQuickDialog(QQuickWindow* window, const QString& name)
{
    QObject* shown = nullptr;
    if (!waitUntil([&] { return (shown = shownQuickDialog(window)) != nullptr; }, 10000)) {
        check(false, name + ": the dialog is shown");
        return false;
    }
    settle(400);
    // Keys go to the window that has the keyboard, which a tool window gets only once activated
    // (no window manager does it here). Asked of the focus window: a tool window counts as
    // active while its transient parent has the keyboard.
    if (QGuiApplication::focusWindow() != window) {
        window->requestActivate();
        check(waitUntil([&] { return QGuiApplication::focusWindow() == window; }, 5000),
            name + ": its window has the keyboard");
    }
    // Sent to the window and not to an item, so that Qt Quick routes it by its own focus and popup
    // order. That routing decides whether the file dialog or the one beneath gets Escape, which is
    // what the row tests.
    QTest::keyClick(window, Qt::Key_Escape);
    const bool closed = waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
    check(closed, name + ": Escape closes the dialog");
    // Falls back on the dialog's own Cancel to clear the window for later rows. `closed` keeps the
    // failed result.
    if (!closed) {
        clickItem(window, footerCancel(shownQuickDialog(window)));
        waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
    }
    return closed;
}

// Runs one row from opening to cleanup. The checks on the dialog beneath run only if Escape closed
// the upper one, while the cleanup at the end runs in each case, so a failed row does not leave
// its popups to the next.
void runDialogEscape(QQuickWindow* window, const SDialogEscape& row)
{
    std::printf("--- %s\n", qPrintable(row.name));
    if (!row.open()) {
        check(false, row.name + ": its controls open it");
    } else if (row.widgets ? escapeWidgetDialog(row.name) : escapeQuickDialog(window, row.name)) {
        // Qt Quick's dialog fades out; the key went to one popup or the other by now.
        settle(500);
        check(window->isVisible(), row.name + ": its window stays open");
        // An empty `beneath` or an unset `kept` means that the row has nothing of that kind to
        // check.
        if (!row.beneath.isEmpty())
            check(isOpen(namedPopup(window, row.beneath)), row.name + ": " + row.beneath + " beneath stays open");
        if (row.kept)
            check(row.kept(), row.name + ": what was set beneath it is kept");
        // Matters only for Qt Widgets rows. For the others, escapeQuickDialog returned true only
        // once shownQuickDialog had found nothing.
        check(!row.widgets || !shownQuickDialog(window), row.name + ": no other dialog is left");
    }
    // The dismiss path is clicked only while the dialog beneath is still there, since its buttons
    // go away with it. Rows without such a path rely on closeLeftovers.
    if (!row.dismiss.isEmpty() && !isGone(namedPopup(window, row.beneath)))
        clickPath(window, row.dismiss);
    settle(300);
    closeLeftovers(window);
    settle(300);
}

// Prepares the ROIs, then runs the table of rows, the plot modules' exports and the functions
// module's dialogs in turn. The order counts: the modules are placed only after the table is done,
// and some rows start from where an earlier one left the window.
void driveDialogKeys(QQuickWindow* window, Backend* backend, const QString& folder)
{
    Q_UNUSED(folder);
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window is active for the keyboard");
    // The rectangle spans x 100 to 260 and y 80 to 180, so 160 by 100. It serves the colour picker
    // row, the temporal plot and the function's formula; the line serves the line profile.
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    RoiModel* line = document->rois()->createRoi(RoiModel::LINE);
    line->setPoints({QPointF(64, 256), QPointF(575, 256)});
    settle(500);

    // Makes a row's opener. `names` is copied into the inner lambda because the parameter is gone
    // by the time the row runs; `window` outlives the table and may be held by reference.
    const auto path = [&](const QStringList& names) { return [&, names] { return clickPath(window, names); }; };
    // The search starts at moduleView because the ROI selection toolbar has an exportButton of its
    // own.
    const auto exportEntry = [&](const QString& entry) {
        return clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))) && clickPath(window, {entry});
    };
    const auto appSettings = [&] { return namedPopup(window, QStringLiteral("appSettingsDialog")); };
    // The state a switch should have after its row has flipped it, which is the opposite of what
    // was found. Two rows share it, which works because each row's opener sets it before its
    // `kept` reads it.
    bool namesShown = false;
    // The settings dialog on its Manufacturing page, which Ctrl+Shift+M shows and hides.
    const auto manufacturing = [&] {
        if (!clickPath(window, {"settingsMenuButton", "applicationSettingsEntry"}) || !waitOpen(window, "appSettingsDialog"))
            return false;
        // The shortcut toggles, so it is pressed only if the entry has not turned up. Pressed
        // blindly, it would hide the page again for the second row that needs it.
        if (!waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("Manufacturing")) != nullptr; }, 1500))
            QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
        return clickPath(window, {"Manufacturing"});
    };
    // Returns true whether or not a question came up, since being asked depends on the state of
    // the session and neither case is a failure to open.
    const auto answerIfAskedFirst = [&] {
        answerIfAsked(window, QStringLiteral("Don't Save"), 1500);
        answerIfAsked(window, QStringLiteral("saveNoneButton"), 1500);
        return true;
    };

    // The fields after the opener are: whether the dialog is a Qt Widgets one, the dialog beneath,
    // the test of its mark, and the clicks that dismiss it. The openers and tests run later, row
    // by row, and not while the table is built.
    const std::vector<SDialogEscape> rows = {
        {"Open File", path({"mainMenuButton", "Open File..."})},
        {"Open Directory of Images", path({"mainMenuButton", "Open Directory of Images As Video..."})},
        {"Open Workspace", [&] { return clickPath(window, {"mainMenuButton", "openWorkspaceEntry"}) && answerIfAskedFirst(); }},
        {"Save Workspace As", path({"mainMenuButton", "saveWorkspaceAsEntry"})},
        {"the quick collection's folder", path({"collection_userDefined", "openDirectoryButton"})},
        {"the export dialog's file",
            [&] {
                QQuickItem* rois = nullptr;
                // The comma expression lets the dialog settle, notes the opposite of the current
                // state, then clicks; its value is the click's result. A switch found off sets
                // namesShown to true, and the mark is kept if the switch still reads on after
                // Escape.
                return exportEntry(QStringLiteral("exportCurrentImageButton"))
                    && waitUntil([&] { return (rois = visibleItem(windowRoot(window), "includeRoisSwitch")); }, 5000)
                    && (settle(300), namesShown = !rois->property("checked").toBool(), clickItem(window, rois))
                    && clickPath(window, {"chooseFileButton"});
            },
            false, "exportDialog",
            [&] {
                QQuickItem* rois = visibleItem(windowRoot(window), QStringLiteral("includeRoisSwitch"));
                return rois && rois->property("checked").toBool() == namesShown;
            },
            {"cancelButton"}},
        {"the export dialog's folder",
            [&] {
                return exportEntry(QStringLiteral("exportMultipleImagesButton"))
                    && typeInto(window, QStringLiteral("baseNameField"), QStringLiteral("kept series"))
                    && clickPath(window, {"chooseFolderButton"});
            },
            false, "exportDialog", fieldReads(window, QStringLiteral("baseNameField"), QStringLiteral("kept series")),
            {"cancelButton"}},
        {"Extract's folder",
            [&] {
                return exportEntry(QStringLiteral("extractFileButton"))
                    && typeInto(window, QStringLiteral("baseFilename"), QStringLiteral("kept extract"))
                    && clickPath(window, {"chooseFolderButton"});
            },
            false, "extractDialog", fieldReads(window, QStringLiteral("baseFilename"), QStringLiteral("kept extract"))},
        {"Import ROIs", path({"roiFilesButton", "importReplaceButton"})},
        {"Export ROIs", path({"roiFilesButton", "exportRoisButton"})},
        {"ROI numeric data",
            [&] {
                // Looks inside the toolbar first, since the bare name would also match the module
                // view's exportButton.
                return clickItem(window, findNamed(findNamed(windowRoot(window), QStringLiteral("roiSelectionToolbar")),
                           QStringLiteral("exportButton")))
                    && clickPath(window, {"exportCsvWithHeaderButton"});
            }},
        {"File Subtraction's file",
            [&] {
                return clickPath(window, {"filtersButton", "addButton", "filterChoice", "File Subtraction"})
                    && typeInto(window, QStringLiteral("frameNumberField"), QStringLiteral("2"))
                    && clickPath(window, {"browseButton"});
            },
            false, "addFilterDialog", fieldReads(window, QStringLiteral("frameNumberField"), QStringLiteral("2"))},
        {"the ROI colour picker's colours",
            [&] {
                // The rectangle is made the selected ROI before its properties are opened.
                backend->setSelectedGlobalRoiModelIndexByLocalRoiModel(rect);
                return clickPath(window, {"propertiesButton"})
                    && typeInto(window, QStringLiteral("nameField"), QStringLiteral("Kept Name"))
                    && clickPath(window, {"customColorButton", "customSwatch", "moreColorsButton"});
            },
            false, "editRoiPropertiesDialog", fieldReads(window, QStringLiteral("nameField"), QStringLiteral("Kept Name")),
            {"Cancel"}},
        {"the hotkeys cheat sheet",
            [&] {
                const bool shown = clickPath(window, {"settingsMenuButton", "applicationSettingsEntry", "ROIs"});
                // Read between two click paths because the value must be taken once the settings
                // dialog is open but before roiShowNames flips it.
                namesShown = appSettings() && !appSettings()->property("drawRoiNames").toBool();
                return shown && clickPath(window, {"roiShowNames", "Hotkeys", "cheatsheetButton"});
            },
            false, "appSettingsDialog",
            [&] {
                return appSettings()->property("drawRoiNames").toBool() == namesShown
                    && visibleItem(windowRoot(window), QStringLiteral("cheatsheetButton"));
            }},
        {"Save Log As",
            [&] {
                return manufacturing()
                    && typeInto(window, QStringLiteral("lastSeenMajorField"), QStringLiteral("7"))
                    && clickPath(window, {"saveLogButton"});
            },
            false, "appSettingsDialog", fieldReads(window, QStringLiteral("lastSeenMajorField"), QStringLiteral("7"))},
        {"SAF tags XML",
            [&] {
                return manufacturing()
                    && typeInto(window, QStringLiteral("lastSeenMinorField"), QStringLiteral("8"))
                    && clickPath(window, {"exportSafTagsButton"});
            },
            false, "appSettingsDialog", fieldReads(window, QStringLiteral("lastSeenMinorField"), QStringLiteral("8"))},
        {"Gather Information's save", path({"settingsMenuButton", "gatherInformationEntry", "gatherInfoSave"}), false,
            "gatherInformationDialog"},
        {"the batch's output folder",
            [&] {
                return clickPath(window, {"collection_wtrxSsd", "batchExtractButton"})
                    && typeInto(window, QStringLiteral("outputDirField"), QStringLiteral("/kept/folder"))
                    && clickPath(window, {"outputFolderButton"});
            },
            false, "batchExtractDialog", fieldReads(window, QStringLiteral("outputDirField"), QStringLiteral("/kept/folder"))},
        {"the batch's files",
            [&] {
                // Starts straight at batchExtractButton, relying on the previous row having
                // selected the collection. The typed folder differs from that row's, so text left
                // over from it cannot pass for this row's mark.
                return clickPath(window, {"batchExtractButton"})
                    && typeInto(window, QStringLiteral("outputDirField"), QStringLiteral("/kept/again"))
                    && clickPath(window, {"addFilesButton"});
            },
            true, "batchExtractDialog", fieldReads(window, QStringLiteral("outputDirField"), QStringLiteral("/kept/again"))},
    };
    for (const SDialogEscape& row : rows)
        runDialogEscape(window, row);

    // The plot modules' dialogs, Qt Widgets windows of their own.
    for (const auto& [kind, roi, plot] : {std::tuple{ModuleKind::LINE_PROFILE_PLOT, line, QStringLiteral("the line profile")},
             std::tuple{ModuleKind::TEMPORAL_PLOT, rect, QStringLiteral("the temporal plot")}}) {
        // One module serves both of its export rows, four rows in all. If it could not be placed,
        // view is null and both openers return false, which is reported as the dialog not opening.
        QQuickItem* view = placedModule(window, backend, document, kind, roi);
        for (const QString& entry : {QStringLiteral("exportCsv"), QStringLiteral("exportPng")}) {
            runDialogEscape(window, {plot + "'s " + entry, [&] {
                return view && clickItem(window, findNamed(view, QStringLiteral("export"))) && clickPath(window, {entry});
            }, true});
        }
    }

    // The functions module's: the colour dialog over its function dialog, then the Qt Widgets
    // windows that save and load the list, which must stay as it was, one function, with no
    // file saved or read (the module reports each).
    QQuickItem* functions = placedModule(window, backend, document, ModuleKind::MEASUREMENT_FUNCTIONS);
    auto* functionsModule = functions
        ? qobject_cast<MeasurementFunctionsModule*>(functions->property("moduleModel").value<QObject*>())
        : nullptr;
    ObjectListModel* listed = backend->ostrixModel()->functionViewListModel();
    const auto inFunctions = [&](const QString& name) {
        return functions && clickItem(window, visibleItem(functions, name));
    };
    // Used twice, both times on an empty list: the first dialog is cancelled and adds nothing, the
    // second is confirmed.
    const auto newFunction = [&](const QString& name) {
        return inFunctions(QStringLiteral("addFirstFunctionButton"))
            && waitOpen(window, QStringLiteral("functionDialog")) && typeInto(window, QStringLiteral("nameField"), name);
    };
    // The list's size is tested before its first entry is read. A load that merged one more
    // function would make the size 2 and fail here, and a save or load that went through would
    // leave a message.
    const auto onlyKept = [&] {
        auto* row = listed->size() == 1 ? qobject_cast<FunctionViewModel*>(listed->at(0)) : nullptr;
        return row && row->func() && row->func()->name() == QLatin1String("Kept") && functionsModule
            && functionsModule->displayMessage().isEmpty();
    };
    runDialogEscape(window, {"the function dialog's colours",
        [&] {
            return newFunction(QStringLiteral("Kept Colour"))
                && clickPath(window, {"colorPickerButton", "moreColorsButton"});
        },
        false, "functionDialog", fieldReads(window, QStringLiteral("nameField"), QStringLiteral("Kept Colour")),
        {"cancelFunctionButton"}});
    // Save needs a function to save.
    QQuickItem* formula = nullptr;
    // Each step needs the one before: the cancelled dialog must be gone before a new one opens,
    // and the formula is validated before it is confirmed. setProperty returns false if the editor
    // has no such property, which stops the chain. The two-argument arg() fills both names in one
    // pass, so a percent sign in the first is not substituted again.
    check(waitGone(window, QStringLiteral("functionDialog")) && newFunction(QStringLiteral("Kept"))
            && (formula = visibleItem(windowRoot(window), QStringLiteral("formulaEditor"))) && functionsModule
            && formula->setProperty("text", functionsModule->chipifyFunction(
                   QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), rect->name())))
            && clickPath(window, {"validateButton", "confirmFunctionButton"})
            && waitGone(window, QStringLiteral("functionDialog"))
            && waitUntil([&] { return listed->size() == 1; }, 5000),
        "a function is added through the function dialog");
    // Nothing lies beneath this window, so the name is empty and onlyKept alone tells whether the
    // list was left as it was.
    runDialogEscape(window,
        {"the functions' save", [&] { return inFunctions(QStringLiteral("saveButton")); }, true, QString(), onlyKept});
    runDialogEscape(window, {"the functions' load",
        [&] { return inFunctions(QStringLiteral("loadButton")) && clickPath(window, {"loadMergeButton"}); }, true,
        QString(), onlyKept});
    checkNoQmlWarnings("after every file dialog");
    QCoreApplication::quit();
}

} // namespace harness
