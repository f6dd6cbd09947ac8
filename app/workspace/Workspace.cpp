/*
 * Holds the workspace's URL, clears the tabs, works out how far an open has come, looks up
 * documents, restores spatial calibrations and copies camera settings between XML streams.
 * `updateProgressModel` compares the records in `m_open` with the totals in `m_progressModel`, so
 * both must be filled before its answer means anything. `obliterate` and the document lookups go
 * through `m_backend`, and do nothing or return null until `setupBackend` has been called. The
 * path, text, calibration and XML helpers are static and work on their arguments alone.
 */
#include "Workspace.h"

#include "WorkspacePaths.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FovModel.h"
#include "layout/DocumentRegistry.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "toolkit/DialogPaths.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    // The file name and the local path are computed from the URL at each call, so their signals go
    // with it, after the store, for bindings to read the new values.
    emit urlChanged();
    emit filenameOnlyChanged();
    emit nonUrlFullPathFilenameChanged();
}

QString Workspace::filenameOnly() const
{
    // Parsing as a URL first decodes escapes and leaves out a query: a path ending in
    // "/my%20work.qzr" gives "my work.qzr".
    return QFileInfo(QUrl(m_url).path()).fileName();
}

QString Workspace::nonUrlFullPathFilename() const
{
    return dialogpaths::localPath(m_url);
}

void Workspace::setSwitchInProgress(bool inProgress)
{
    if (inProgress == m_switchInProgress)
        return;
    m_switchInProgress = inProgress;
    emit switchInProgressChanged();
}

// Modules are deleted through their frames while the tabs still exist, the last one first. The
// inner loop ends because each `deleteModule` lowers the frame's count. Without a backend there is
// nothing to clear.
void Workspace::obliterate()
{
    if (!m_backend)
        return;
    ObjectListModel* tabs = m_backend->tabs();
    for (Tab* tab : tabs->toList<Tab>()) {
        for (Frame* frame : tab->frames()->toList<Frame>()) {
            while (frame->moduleCount() > 0)
                frame->deleteModule(frame->moduleAt(frame->moduleCount() - 1));
        }
    }
    tabs->removeAll();
    // No tab is left to select, so the index must not go on naming a removed one.
    m_backend->setSelectedTabIndex(-1);
    m_backend->notifyNumberOfTabsOpenChanged();
}

// A file counts as opened once its view is loaded too. With 3 files, 1 opened and 1 failed, 3 > 2
// keeps the open going; when the third opens, 3 == 2 + 1 ends it and the failure sets the error
// flag. This method sets that flag but does not clear it. If the total is below the sum, both
// opening flags keep their values.
bool Workspace::updateProgressModel()
{
    int opened = 0;
    int failed = 0;
    for (const FileWorkspaceMetadata& file : m_open.files) {
        if (file.viewLoaded && file.opened)
            ++opened;
        if (file.openFailed)
            ++failed;
    }
    WorkspaceProgressModel& progress = m_progressModel;
    progress.setFilesOpened(opened);
    const int total = progress.totalFilesToOpen();
    if (total > opened + failed) {
        progress.setOpeningFiles(true);
        progress.setDoneOpeningFiles(false);
    } else if (total == opened + failed) {
        progress.setOpeningFiles(false);
        progress.setDoneOpeningFiles(true);
        if (failed != 0 && total > 0)
            progress.setErrorOnFileOpen(true);
    }
    // Cameras take no part in this count, so their half of the progress is reported as done.
    progress.setCamerasConnected(0);
    progress.setConnectingToCameras(false);
    progress.setTotalCamerasToConnect(0);
    progress.setDoneConnectingToCameras(true);
    if (!progress.errorOnFileOpen() && !progress.doneOpeningFiles())
        return false;
    if (progress.errorOnAnalysisModuleCreation())
        return true;
    // Once the files are settled the analysis modules decide: an error in making them ends the
    // open, otherwise the count must reach its total, which 0 of 0 does at once.
    return progress.analysisModulesCreated() == progress.totalAnalysisModulesToCreate();
}

void Workspace::abortWorkspaceOpen()
{
    // Just the progress and the flag change here; the records in `m_open` and documents already
    // made stay as they are.
    m_progressModel.reset();
    m_abortRequested = true;
}

QString Workspace::makePathRelativeIfPossible(const QDir& folder, const QString& path)
{
    return workspacepaths::makeRelativeIfPossible(folder, path);
}

QString Workspace::makePathAbsoluteIfNotAlready(const QDir&, const QString& workspacePath, const QString& storedPath)
{
    return workspacepaths::makeAbsoluteIfNotAlready(workspacePath, storedPath);
}

DocumentModel* Workspace::findDocumentModelByWorker(const QObject* worker) const
{
    // A null worker is turned away here, so `isWorker` is not asked about null.
    if (!m_backend || !worker)
        return nullptr;
    for (DocumentModel* document : m_backend->documentRegistry()->documents()->toList<DocumentModel>()) {
        if (document->isWorker(worker))
            return document;
    }
    return nullptr;
}

DocumentModel* Workspace::findDocumentModelByFilename(const QString& filename) const
{
    if (!m_backend)
        return nullptr;
    for (DocumentModel* document : m_backend->documentRegistry()->documents()->toList<DocumentModel>()) {
        // The order matters: the player is used after the document is known to be a file and to
        // have one. The comparison is exact, so the caller must pass the name in the form the
        // player holds.
        if (document->isFile() && document->filePlayer() && document->filePlayer()->filename() == filename)
            return document;
    }
    return nullptr;
}

// With "Stats 10" in the list, the text "Stats 1" is found when `exact` is false and not found
// when it is true. An empty list gives false.
bool Workspace::stringExistsInList(const QStringList& list, const QString& text, bool exact)
{
    for (const QString& element : list) {
        if (exact ? element == text : element.contains(text))
            return true;
    }
    return false;
}

// A negative method means that no method was read, and the view's calibration is left alone.
// Methods 1 to 4 restore just the fields that belong to them; 0 and unlisted numbers reset the
// manual fields and select method 0.
void Workspace::setupSpatialCalOnIvm(ImageryViewModule* module, const SpatialCalMetadata& cal)
{
    if (!module || !module->documentModel() || !module->documentModel()->fovModel() || cal.method < 0)
        return;
    SpatialCalibrationModel* model = module->spatialCalibrationModel();
    if (!model)
        return;
    switch (cal.method) {
    case 1:
        model->setSelectedMethodIndex(1);
        model->setSelectedHorizontalFovUnitIndex(cal.horizontalFovUnitIndex);
        model->setFpaWidthInPixels(cal.fpaWidthInPixels);
        model->setHorizontalFov(cal.horizontalFov);
        break;
    case 2:
        model->setSelectedMethodIndex(2);
        model->setPixelPitchInMicrons(cal.pixelPitchInMicrons);
        model->setFocalLengthInMillimeters(cal.focalLengthInMillimeters);
        break;
    case 3:
        model->setSelectedMethodIndex(3);
        model->setManualIhFov(cal.manualIhFov);
        model->setManualIvFov(cal.manualIvFov);
        model->setSelectedManualFovUnitIndex(cal.manualFovUnitIndex);
        break;
    case 4:
        model->setSelectedMethodIndex(4);
        // The region is restored by name, so the selected index is cleared first and no earlier
        // choice stands beside it.
        model->setSelectedLineRoiIndex(-1);
        model->setLineRoiNameFromQzrWorkspace(cal.lineRoiName);
        model->setMeasuredLineRoiLength(cal.measuredLineRoiLength);
        model->setSelectedDistanceUnitIndex(cal.distanceUnitIndex);
        model->setSelectedLineRoiLengthUnitIndex(cal.lineRoiLengthUnitIndex);
        model->setMeasuredDistance(cal.measuredDistance);
        break;
    default:
        model->setSelectedMethodIndex(0);
        model->setManualIhFov(0);
        model->setManualIvFov(0);
        model->setSelectedManualFovUnitIndex(1);
        model->calculateResults();
        break;
    }
    // Read back from the model and not taken from `cal`, so that an unlisted method such as 7,
    // selected as 0 above, is not remembered as 7.
    model->setMethodIndexFromQzrWorkspace(model->selectedMethodIndex());
    model->calculateResults();
}

// The current token is handled before the reader moves, so the element it stands on is copied as
// well. Elements ahead of `endTag` are copied without their text. If the reader starts on an
// element around `endTag`, the fragment opens that element without closing it, and so is not a
// whole document. Input that breaks off gives the part copied so far.
QString Workspace::readCameraInfoTags(QXmlStreamReader& reader, const QString& endTag)
{
    QString fragment;
    QXmlStreamWriter writer(&fragment);
    writer.setAutoFormatting(false);
    bool started = false;
    while (!reader.atEnd()) {
        if (reader.isStartElement()) {
            if (reader.name() == endTag)
                started = true;
            writer.writeStartElement(reader.name().toString());
            writer.writeAttributes(reader.attributes());
        } else if (reader.isCharacters()) {
            if (started)
                writer.writeCharacters(reader.text().toString());
        } else if (reader.isEndElement()) {
            writer.writeEndElement();
            // Leaves without moving on, so the reader stays on this end tag and the caller's next
            // read goes past it.
            if (reader.name() == endTag)
                break;
        }
        reader.readNext();
    }
    return fragment;
}

// Stopping at the end of `endTag` is needed, because a fragment from `readCameraInfoTags` may lack
// the closing tags of outer elements and reading on would run into an error. Such outer elements
// are still open in `writer` afterwards and are the caller's to close. An empty fragment writes
// nothing.
void Workspace::writeCameraInfoTags(const QString& fragment, QXmlStreamWriter& writer, const QString& endTag)
{
    QXmlStreamReader reader(fragment);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            writer.writeStartElement(reader.name().toString());
            writer.writeAttributes(reader.attributes());
        } else if (reader.isCharacters()) {
            writer.writeCharacters(reader.text().toString());
        } else if (reader.isEndElement()) {
            writer.writeEndElement();
            if (reader.name() == endTag)
                break;
        }
    }
}

#include "moc_Workspace.cpp"
