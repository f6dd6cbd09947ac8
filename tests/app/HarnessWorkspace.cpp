// The workspace mode of the window harness: a workspace of two tabs over the sample is
// saved, the program quits and starts again on it, and the same tabs, layouts, ROI and
// palette come back on screen; then a workspace naming a missing file opens with the
// progress dialog and its error log.

#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>

namespace harness {

namespace {

// Both runs share this name: the save run gives it to its ROI and the reopen run searches for it,
// since no pointer outlives the restart.
const QString kRoiName = QStringLiteral("Workspace ROI");

// The save and the check of the stored setting both build the URL here, so the two strings can be
// compared exactly.
QString workspaceUrl(const QString& home)
{
    return QUrl::fromLocalFile(home + "/two tabs.qzrwsp").toString();
}

} // namespace

// Builds a state that differs between the two tabs, saves it and quits. The values set here are
// the ones driveWorkspaceReopen checks for, so change them in both places.
void driveWorkspaceSave(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    DocumentModel* document = openedSample(window, backend);
    check(waitUntil([&] { return loadedView(firstImageryView(backend)) != nullptr; }, 15000), "the imagery view is loaded");
    // Without a document there is nothing to set up or save, so the run ends here instead of going
    // on with a null pointer.
    if (!document) {
        QCoreApplication::quit();
        return;
    }
    PaletteListModel* palettes = document->palettes();
    const int ironbow = palettes ? palettes->indexOf("Ironbow") : -1;
    document->setPaletteIndex(ironbow);
    RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
    check(roi != nullptr, "a ROI is added");
    if (roi) {
        roi->setName(kRoiName);
        // The four corners go round the rectangle in order: x from 10 to 60 and y from 10 to 40,
        // so 50 by 30.
        roi->setPoints({QPointF(10, 10), QPointF(60, 10), QPointF(60, 40), QPointF(10, 40)});
    }
    backend->addTab();
    // The two setters below act on the selected tab, so the new one is selected first; the tab at
    // index 0 keeps its layout type 0.
    backend->setSelectedTabIndex(1);
    backend->setSelectedTabLayoutType(2);
    backend->setSelectedTabTitle("Second");
    settle(500);
    window->grabWindow().save(folder + "/workspace_before.png");
    check(backend->workspace()->save(workspaceUrl(home)), "the workspace is saved");
    // A successful save() does not mean the recording's settings are stored yet. Quitting before
    // the pending count reaches 0 could leave the palette and ROI out of what the next run reads.
    check(waitUntil([&] { return backend->workspace()->settingsSavesPending() == 0; }, 15000),
        "the recording's settings are stored");
    check(QSettings().value("workspaceFilename").toString() == workspaceUrl(home), "it is the workspace to start with");
    QCoreApplication::quit();
}

// Checks the tabs first, then waits for the view, the modules, the palette and the ROI in turn, as
// these may arrive after the window is up. The second half replaces that workspace with a broken
// one.
void driveWorkspaceReopen(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    DocumentModel* document = openedSample(window, backend);
    check(backend->numberOfTabsOpen() == 2, "the two tabs come back");
    Tab* first = backend->tabAt(0);
    Tab* second = backend->tabAt(1);
    check(first && first->layoutType() == 0, "the first tab has its one frame");
    check(second && second->layoutType() == 2 && second->title() == "Second", "the second tab its quadrants and title");
    check(waitUntil([&] { return loadedView(firstImageryView(backend)) != nullptr; }, 15000),
        "the imagery view is shown again");
    check(waitUntil([&] { return backend->workspace()->progressModel()->doneCreatingAnalysisModules(); }, 15000),
        "the open ends");
    if (document) {
        PaletteListModel* palettes = document->palettes();
        // The index is looked up by name on this run too, so the check does not depend on the
        // palette's position in the list.
        check(palettes && waitUntil([&] { return document->paletteIndex() == palettes->indexOf("Ironbow"); }, 10000),
            "the palette comes back");
        bool found = false;
        check(waitUntil([&] {
            for (RoiModel* roi : document->rois()->rois()->toList<RoiModel>())
                found = found || roi->name() == kRoiName;
            return found;
        }, 10000), "the ROI comes back");
    }
    // A ROI picked in the tool bar and a palette previewed are no change of the recording.
    if (document && loadedView(firstImageryView(backend))) {
        selectInRoiToolBar(window, document, QStringLiteral("Image ROI"), kRoiName);
        previewPalette(window, loadedView(firstImageryView(backend)), document, "the recording reopened");
        // Read after both actions above, so a change wrongly recorded by either one fails here.
        check(!document->workspaceDirty(), "the reopened recording lists no change");
    }
    settle(500);
    window->grabWindow().save(folder + "/workspace_reopened.png");

    // A workspace naming a file that is not there: the dialog opens and keeps its log.
    const QString missing = home + "/missing.qzrwsp";
    QFile file(missing);
    file.open(QIODevice::WriteOnly);
    // One tab with one frame and one module, whose recording gone.fits is not created here.
    file.write("<workspace><tabs><tab><title>M</title><frames><frame index=\"0\"><modules><module><name>gone</name>"
               "<defaultName>gone</defaultName><kind>1</kind><kinddetails><fileurl>gone.fits</fileurl></kinddetails>"
               "</module></modules></frame></frames></tab></tabs></workspace>");
    // Closing flushes the buffered text to disk, which must happen before the window is told to
    // open the file.
    file.close();
    QMetaObject::invokeMethod(window, "wipeWorkspace");
    // The window's functions are called by name, with the URL wrapped in a QVariant, the type QML
    // gives an untyped parameter.
    QMetaObject::invokeMethod(window, "openWorkspaceFile", Q_ARG(QVariant, QUrl::fromLocalFile(missing).toString()));
    auto* dialog = window->findChild<QObject*>("workspaceProgressDialog");
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000), "the progress dialog opens");
    WorkspaceProgressModel* progress = backend->workspace()->progressModel();
    check(waitUntil([&] { return progress->errorLog().contains("File not found: "); }, 15000),
        "its error log names the missing file");
    // The error may be logged while the open is still finishing; the pause gives a dialog that
    // closes by itself time to do so before the next check.
    settle(1500);
    check(dialog && dialog->property("opened").toBool(), "the dialog stays open on errors");
    // The recording that did not open shows nothing: the ROI tool bar names no document.
    QQuickItem* source = findNamed(window->contentItem(), QStringLiteral("shownSourceName"));
    QQuickItem* roiName = findNamed(window->contentItem(), QStringLiteral("shownRoiName"));
    // Both items are tested for null before the wait, because the lambda reads their text without
    // testing again.
    check(source && roiName && waitUntil([&] {
        return source->property("text").toString().isEmpty() && roiName->property("text").toString().isEmpty();
    }, 10000), "the ROI tool bar names no document and no ROI (\"" + (source ? source->property("text").toString() : QString())
            + "\")");
    window->grabWindow().save(folder + "/workspace_missing_file.png");
    QCoreApplication::quit();
}

} // namespace harness
