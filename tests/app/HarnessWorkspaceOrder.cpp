// Mode "wsorder": on the sample, a rectangle, a line and an ellipse ROI drawn with the mouse,
// each shown at once in the header's ROI selector; a frame of [Statistics 1 (of the line),
// Measurement Functions 1 (selected)], whose function dialog is opened and cancelled, saved through "Save Workspace As..." and read back with
// xmllint; the workspace opened three times through "Open Workspace...", each time with the
// frame in its saved order and selection and the ROI selector holding exactly the current
// ROIs; saved again, the frames read back the same; then the recording closed under the
// statistics module. QML warns of nothing on the way.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace harness {

namespace {

const QStringList kSavedOrder = {QStringLiteral("Statistics 1"), QStringLiteral("Measurement Functions 1")};

// A ROI drawn with the mouse in the default mode of the tool bar's family button, from one
// recording pixel to another; null (the failure checked) when no ROI of that mode appears.
RoiModel* drawRoi(QQuickWindow* window, Backend* backend, RoiImageView* painted, DocumentModel* document,
    const QString& familyButton, RoiImageView::EMODE mode, QPoint from, QPoint to)
{
    QQuickItem* button = findNamed(window->contentItem(), familyButton);
    check(button && button->property("selectedRoiType").toInt() == mode, familyButton + " offers its mode");
    check(clickItem(window, button) && backend->roiMode() == mode, familyButton + " turns its mode on");
    RoiListModel* rois = document->rois();
    const int before = rois->count();
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    dragMouse(window, painted->mapToScene(geometry.RealToVisible(from)), painted->mapToScene(geometry.RealToVisible(to)));
    check(waitUntil([&] { return rois->count() == before + 1; }, 5000), "the drag adds one ROI");
    return rois->count() > before ? rois->roiAt(before) : nullptr;
}

// The ROI selector's shown name and the entry its buttons edit are both `roi`'s.
void checkHeaderShows(QQuickWindow* window, Backend* backend, RoiModel* roi)
{
    QQuickItem* shown = findNamed(window->contentItem(), QStringLiteral("shownRoiName"));
    const auto edited = [&] {
        // As the properties button finds it: the entry at the selected index.
        auto* entry = qobject_cast<GlobalRoiModel*>(backend->globalRoiListModel()->at(backend->selectedGlobalRoiModelIndex()));
        return entry ? entry->roiModel() : nullptr;
    };
    const bool follows = roi && shown && waitUntil([&] {
        return shown->property("text").toString() == roi->name() && edited() == roi;
    }, 5000);
    check(follows, QString("the header shows the drawn %1 and its properties button edits it (it shows \"%2\")")
                       .arg(roi ? roi->name() : QStringLiteral("ROI"),
                           shown ? shown->property("text").toString() : QString()));
}

// The frame of the first tab that holds a statistics module; null when none does.
Frame* statisticsFrame(Backend* backend)
{
    Tab* tab = backend->tabAt(0);
    for (int f = 0; tab && f < Tab::frameCount; ++f) {
        Frame* frame = tab->frameAt(f);
        for (int m = 0; frame && m < frame->moduleCount(); ++m) {
            if (frame->moduleAt(m)->kind() == ModuleKind::STATS)
                return frame;
        }
    }
    return nullptr;
}

QStringList moduleNames(Frame* frame)
{
    QStringList names;
    for (int m = 0; frame && m < frame->moduleCount(); ++m)
        names << frame->moduleAt(m)->name();
    return names;
}

// The frame holds the saved modules in their saved order with the second selected.
void checkFrameAsSaved(Backend* backend, const QString& when)
{
    Frame* frame = statisticsFrame(backend);
    check(moduleNames(frame) == kSavedOrder && frame->selectedModuleIndex() == 1,
        QString("%1: the frame holds [%2] with module %3 selected")
            .arg(when, moduleNames(frame).join(", "))
            .arg(frame ? frame->selectedModuleIndex() : -2));
}

// What xmllint reads of a workspace file's frames: each frame's selected index and the
// names of its modules, in file order.
QString framesByXmllint(const QString& file)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
        {QStringLiteral("--xpath"), QStringLiteral("//frame/@selectedmoduleindex | //frame//module/name"), file});
    if (!xmllint.waitForFinished(30000) || xmllint.exitCode() != 0)
        return QString();
    return QString::fromUtf8(xmllint.readAllStandardOutput()).simplified();
}

bool clickNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(window->contentItem(), name)) != nullptr; }, 5000);
    // Menus fade in.
    settle(250);
    return clickItem(window, item);
}

} // namespace

// The main menu's entry and its file dialog, as a user goes through them.
bool workspaceThroughMenu(QQuickWindow* window, const QString& entry, bool save, const QString& name,
    const QString& folder)
{
    const bool opened = clickNamed(window, QStringLiteral("mainMenuButton"))
        && waitUntil([&] { return visibleItem(window->contentItem(), entry) != nullptr; }, 3000);
    check(opened, "the main menu opens");
    const bool picked = opened && clickNamed(window, entry);
    check(picked, entry + " is clicked");
    if (!picked)
        return false;
    if (!save) {
        // The question comes first when the workspace has changes; a busy machine may show it
        // late, so the wait ends on whichever of it and the file dialog shows.
        QQuickItem* dontSave = nullptr;
        waitUntil([&] {
            dontSave = visibleItem(window->contentItem(), "Don't Save");
            return dontSave != nullptr || shownQuickDialog(window) != nullptr;
        }, 10000);
        if (dontSave) {
            settle(250);
            clickItem(window, dontSave);
        }
    }
    return throughQuickFileDialog(window, save, name, folder);
}

namespace {

// The ROI selector lists exactly the ROIs of the one open recording, each with its name.
void checkSelectorHoldsCurrentRois(QQuickWindow* window, Backend* backend, DocumentModel* document, int load)
{
    QQuickItem* combo = findNamed(window->contentItem(), QStringLiteral("roiComboBox"));
    ObjectListModel* entries = backend->globalRoiListModel();
    const int rois = document ? document->rois()->count() : -1;
    QStringList listed;
    bool allCurrent = true;
    for (int i = 0; i < entries->size(); ++i) {
        auto* entry = static_cast<GlobalRoiModel*>(entries->at(i));
        listed << entry->roiName();
        allCurrent = allCurrent && entry->roiModel() && entry->documentModel() == document
            && document->rois()->rois()->contains(entry->roiModel()) && !entry->roiName().isEmpty();
    }
    check(combo && combo->property("count").toInt() == rois && entries->size() == rois && allCurrent,
        QString("after load %1 the ROI selector lists the recording's %2 ROIs and no blank row: [%3]")
            .arg(load)
            .arg(rois)
            .arg(listed.join(", ")));
}

// While the progress dialog fades out after the opening, a click on the main menu's button
// opens the menu; Escape closes it again.
void clickWhileProgressFades(QQuickWindow* window, QObject* progressDialog)
{
    // Opened first (its fade in is the other time it shows without being open), then going.
    const bool fading = progressDialog
        && waitUntil([&] { return progressDialog->property("opened").toBool(); }, 30000)
        && waitUntil([&] {
               return progressDialog->property("visible").toBool() && !progressDialog->property("opened").toBool();
           }, 30000);
    check(fading, "the progress dialog closes by itself and fades out");
    QQuickItem* menuButton = findNamed(window->contentItem(), QStringLiteral("mainMenuButton"));
    check(fading && clickItem(window, menuButton), "the main menu's button is clicked while it fades");
    const bool stillFading = progressDialog && progressDialog->property("visible").toBool();
    QQuickItem* entry = nullptr;
    const bool menuOpened =
        waitUntil([&] { return (entry = visibleItem(windowRoot(window), QStringLiteral("openWorkspaceEntry"))); }, 3000);
    check(menuOpened && stillFading,
        QString("the click during the fade opens the main menu (menu %1, fading at the click %2)").arg(menuOpened).arg(stillFading));
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !visibleItem(windowRoot(window), QStringLiteral("openWorkspaceEntry")); }, 3000),
        "Escape closes the menu");
}

// Every item the progress icon draws, in window coordinates.
QRectF drawnArea(QQuickItem* item)
{
    QRectF area = sceneRect(item);
    for (QQuickItem* child : item->childItems()) {
        if (child->isVisible())
            area |= drawnArea(child);
    }
    return area;
}

// Once the progress dialog is open, each of its five rows has its icon in a place of its own
// and its text starting right of everything the icon draws.
void checkProgressRowsBesideIcons(QQuickWindow* window, QObject* progressDialog, const QString& when)
{
    const bool opened =
        progressDialog && waitUntil([&] { return progressDialog->property("opened").toBool(); }, 30000);
    QStringList covered;
    for (int i = 0; opened && i < 5; ++i) {
        QQuickItem* row = findNamed(windowRoot(window), QStringLiteral("progressRow%1").arg(i));
        QQuickItem* icon = row ? row->property("icon").value<QQuickItem*>() : nullptr;
        QQuickItem* label = row ? row->property("label").value<QQuickItem*>() : nullptr;
        if (!icon || !label) {
            covered << QStringLiteral("row %1 missing").arg(i);
            continue;
        }
        const QRectF place = sceneRect(icon);
        const QRectF drawn = drawnArea(icon);
        const QRectF text = sceneRect(label);
        if (place.width() < drawn.width() || drawn.right() > text.left())
            covered << QStringLiteral("\"%1\" from x %2, its icon's place %3 wide, drawn from %4 to %5")
                           .arg(label->property("text").toString())
                           .arg(text.left())
                           .arg(place.width())
                           .arg(drawn.left())
                           .arg(drawn.right());
    }
    check(opened && covered.isEmpty(),
        when + ": every progress row's text starts right of its icon" + (covered.isEmpty() ? QString() : ": " + covered.join("; ")));
}

// Opens the saved workspace through the menu and waits for its new recording, its ROIs and
// modules, and for the progress dialog to have faded out; with `clickWhileFading`, clicks
// the main menu's button while it fades.
DocumentModel* openSaved(QQuickWindow* window, Backend* backend, const QString& files, int roiCount,
    bool clickWhileFading)
{
    ImageryViewModule* before = firstImageryView(backend);
    const QPointer<DocumentModel> previous(before ? before->documentModel() : nullptr);
    check(workspaceThroughMenu(window, QStringLiteral("openWorkspaceEntry"), false, QStringLiteral("order.qzrwsp"), files),
        "\"Open Workspace...\" opens order.qzrwsp");
    auto* progressDialog = window->findChild<QObject*>(QStringLiteral("workspaceProgressDialog"));
    checkProgressRowsBesideIcons(window, progressDialog, QStringLiteral("\"Open Workspace...\" of order.qzrwsp"));
    if (clickWhileFading)
        clickWhileProgressFades(window, progressDialog);
    DocumentModel* document = nullptr;
    const bool done = waitUntil([&] {
        ImageryViewModule* view = firstImageryView(backend);
        document = view ? view->documentModel() : nullptr;
        return !previous && document && loadedView(view)
            && backend->workspace()->progressModel()->doneCreatingAnalysisModules()
            && document->rois()->count() == roiCount && backend->globalRoiListModel()->size() >= roiCount
            && !(progressDialog && progressDialog->property("visible").toBool());
    }, 30000);
    check(done, "the workspace opens with a new document of its recording, and its ROIs");
    settle(500);
    return done ? document : nullptr;
}

// Closes the recording as a user does, from its frame's close button.
void closeRecording(QQuickWindow* window, Backend* backend, DocumentModel* document)
{
    QPointer<DocumentModel> recording(document);
    QQuickItem* close = closeButtonOf(window, firstImageryView(backend));
    check(clickItem(window, close), "the recording's frame is closed");
    QQuickItem* dontSave = nullptr;
    waitUntil([&] { return !recording || (dontSave = visibleItem(window->contentItem(), "dontSaveButton")); }, 5000);
    if (dontSave)
        clickItem(window, dontSave);
    check(waitUntil([&] { return !recording; }, 10000), "the recording is closed");
}

// Statistics of the line beside the image, then the functions module placed in its frame.
void buildSavedFrame(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* line)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), line, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a statistics module is offered");
    Module* stats = backend->newModuleWaitingToBeFramedByUser();
    QQuickItem* statsView = placeOfferedModuleOnRight(window, backend, stats);
    check(statsView != nullptr, "the statistics module is shown beside the image");
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    const QRectF statsArea = sceneRect(statsView);
    QQuickItem* place = nullptr;
    waitUntil([&] {
        return (place = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->property("text").toString() == QLatin1String("Place In This Frame") && item->isEnabled()
                && statsArea.contains(sceneRect(item).center());
        })) != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, place), "the functions module is placed in the statistics module's frame");
    check(waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000), "the placement ends");
    checkFrameAsSaved(backend, "before saving");
}

// The selected functions module's dialog opened with its variables tree, and cancelled.
void openAndCancelFunctionDialog(QQuickWindow* window, Backend* backend)
{
    Frame* frame = statisticsFrame(backend);
    Module* functions = frame ? frame->selectedModule() : nullptr;
    QQuickItem* functionsView = nullptr;
    waitUntil([&] { return functions && (functionsView = functions->view()) && functionsView->isVisible(); }, 15000);
    check(clickItem(window, functionsView ? visibleItem(functionsView, "addFirstFunctionButton") : nullptr),
        "\"Add a Function\" opens the dialog");
    auto* dialog = functionsView ? functionsView->property("functionDialog").value<QObject*>() : nullptr;
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the function dialog is open");
    QQuickItem* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    check(clickItem(window, findNamed(footer, "cancelFunctionButton")), "Cancel is pressed");
    check(dialog && waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
}

// Saved through "Save Workspace As..." into `files` as `name`: what xmllint reads of its frames.
QString saveThroughMenu(QQuickWindow* window, Backend* backend, const QString& files, const QString& name)
{
    check(workspaceThroughMenu(window, QStringLiteral("saveWorkspaceAsEntry"), true, name, files),
        "\"Save Workspace As...\" saves " + name);
    const QString saved = files + u'/' + name;
    check(waitUntil([&] { return QFileInfo(saved).size() > 0; }, 10000), "the workspace file is written: " + name);
    // The recording's settings go into it on its worker, which reports them stored a moment
    // later; until then a workspace opened next rightly asks to save them.
    check(waitUntil([&] { return !backend->thereAreChangesInTheWorkspaceFilesOrCameras(); }, 10000),
        "with " + name + " saved, no recording or module has changes left to save");
    return framesByXmllint(saved);
}

// The statistics module picked in its frame's module list, its recording closed under it.
void closeUnderStatistics(QQuickWindow* window, Backend* backend, DocumentModel* document)
{
    Frame* shown = statisticsFrame(backend);
    check(clickNamed(window, kSavedOrder.first()) && shown && shown->selectedModuleIndex() == 0,
        "the statistics module is picked in its frame");
    settle(500);
    if (document)
        closeRecording(window, backend, document);
    Frame* left = statisticsFrame(backend);
    Module* orphan = left ? left->moduleAt(0) : nullptr;
    check(orphan && orphan->view()
            && visibleItem(orphan->view(), "This Statistics Module is not tracking any items") != nullptr,
        "the statistics module tracks nothing once its recording is closed");
    settle(500);
}

} // namespace

void driveWorkspaceOrder(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    // Keys reach the file dialog's location field only in the active window.
    check(activateForKeys(window), "the window is active for the keyboard");
    // Each new ROI sorts before the one drawn before it.
    RoiModel* rect = drawRoi(window, backend, painted, document, "polygonFamilyButton", RoiImageView::ADD_RECT,
        QPoint(200, 150), QPoint(300, 230));
    checkHeaderShows(window, backend, rect);
    RoiModel* line = drawRoi(window, backend, painted, document, "lineFamilyButton", RoiImageView::ADD_LINE,
        QPoint(100, 300), QPoint(400, 320));
    checkHeaderShows(window, backend, line);
    buildSavedFrame(window, backend, document, line);
    openAndCancelFunctionDialog(window, backend);
    // Drawn after the dialog has closed, the ellipse changes the variables its tree lists.
    RoiModel* ellipse = drawRoi(window, backend, painted, document, "roundFamilyButton", RoiImageView::ADD_ELLIPSE,
        QPoint(350, 100), QPoint(450, 180));
    checkHeaderShows(window, backend, ellipse);
    const int roiCount = document->rois()->count();

    const QString files = home + QStringLiteral("/order files");
    QDir().mkpath(files);
    const QString savedFrames = saveThroughMenu(window, backend, files, QStringLiteral("order.qzrwsp"));
    check(savedFrames.contains(QStringLiteral(
              "selectedmoduleindex=\"1\" <name>Statistics 1</name> <name>Measurement Functions 1</name>")),
        "xmllint reads the frame as saved: " + savedFrames);
    // The program's smallest window, where the progress dialog's rows were seen covered.
    takeSmallestSize(window);
    for (int load = 1; load <= 3; ++load) {
        document = openSaved(window, backend, files, roiCount, load == 1);
        checkFrameAsSaved(backend, QString("load %1").arg(load));
        checkSelectorHoldsCurrentRois(window, backend, document, load);
        checkNoQmlWarnings(QString("through workspace load %1").arg(load));
    }
    window->grabWindow().save(folder + "/wsorder_reopened.png");
    const QString againFrames = saveThroughMenu(window, backend, files, QStringLiteral("again.qzrwsp"));
    check(!savedFrames.isEmpty() && againFrames == savedFrames, "xmllint reads the same frames in both files: " + againFrames);

    closeUnderStatistics(window, backend, document);
    checkNoQmlWarnings("once the recording under the statistics module is closed");
    QCoreApplication::quit();
}

} // namespace harness
