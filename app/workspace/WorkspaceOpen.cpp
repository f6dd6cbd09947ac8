// Opening: reading the file with its tabs, documents and imagery views (phase 1), and
// waiting for every recording to settle (phase 2).

#include "Workspace.h"

#include "WorkspaceFileReader.h"
#include "WorkspacePaths.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/DocumentRegistry.h"
#include "layout/Frame.h"
#include "layout/ModuleKind.h"
#include "layout/ModuleNamingUtility.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "toolkit/DialogPaths.h"
#include "zvk/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// No screen is wider or higher than the window system can describe.
constexpr int maximumWindowSide = 32767;

QString localFileOf(const QString& url)
{
    return dialogpaths::localPath(url);
}

} // namespace

// Returning true means that the workspace file was read, not that its recordings are open: those
// settle later through signals, and phase 3 may start long after this call has returned. False
// leaves the workspace cleared and, for a missing file, with no tabs added.
bool Workspace::open(const QString& url)
{
    // The event handlers test this flag before they go on to the next phase, so an abort left over
    // from an earlier open would hold this one back.
    m_abortRequested = false;
    setUrl(url);
    // m_open.files and m_fileDocuments are paired by index in fileSettled, so both are emptied
    // together. A document left from the last workspace would shift every pair.
    m_open = WorkspaceFileContent();
    m_fileDocuments.clear();
    m_savedPositions.clear();
    m_moduleProblems.clear();
    // Phase 3 starts only while its creating and done flags are both false. A done flag left from
    // an earlier open would keep the analysis modules of this one from being made.
    m_progressModel.reset();
    if (m_backend)
        m_backend->openFilesOverviewListModel()->removeAll();
    const QString local = localFileOf(url);
    const bool exists = !local.isEmpty() && QFileInfo::exists(local);
    m_progressModel.setXmlFileExists(exists);
    if (!exists || !m_backend)
        return false;
    if (!openPhase1_ReadAndCreateDocModels(url))
        return false;
    // A workspace without recordings makes no player connections in createDocuments, so no settle
    // signal would follow. This direct call gives such a workspace its chance to reach phase 3.
    openPhase2_CheckForAllDocModelsReady();
    return true;
}

bool Workspace::workspaceFileHasAtLeastOneTab(const QString& url) const
{
    const QString local = localFileOf(url);
    if (local.isEmpty() || !QFileInfo::exists(local))
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return WorkspaceFileReader::hasAtLeastOneTab(&file);
}

// An unreadable file does not leave early: m_open is still empty, so the totals become 0,
// createDocuments loops over nothing, and the false result keeps open from going on to phase 2.
// The backend is used unchecked, which relies on the test in open.
bool Workspace::openPhase1_ReadAndCreateDocModels(const QString& url)
{
    const QString local = localFileOf(url);
    if (!QFileInfo::exists(local))
        return false;
    QFile file(local);
    const bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        // The tab count is taken here, before createTabs appends the tabs of this file, so it
        // covers just the tabs that were open already.
        m_open = WorkspaceFileReader::read(&file, url, m_backend->tabs()->size());
        file.close();
        if (m_open.damaged) {
            // Saving over the file would lose what could not be read: the user saves anew.
            zvk::logger().WriteLine(("The workspace file " + local + " is damaged; it opens untitled.").toStdString());
            m_backend->setWorkspaceUntitled(true);
        }
        // The tabs must exist before the records are checked, because a record's tab index is
        // tested against the whole tab list. With 2 tabs open and 3 in the file the count is 5, so
        // index 4 is kept and index 5 is dropped.
        createTabs();
        dropRecordsPlacedNowhere();
    }

    // Counted after the unplaced records are gone, so the total holds no module that will never be
    // made. One functions module and analysis lists of 2 and 3 give 6.
    int analysisModules = int(m_open.functionsModules.size());
    for (const auto& list : m_open.analysis)
        analysisModules += int(list.size());
    WorkspaceProgressModel& progress = m_progressModel;
    progress.setTabsAndLayoutsCreated(true);
    progress.setOpeningFiles(true);
    progress.setTotalFilesToOpen(int(m_open.files.size()));
    progress.setFilesOpened(0);
    progress.setTotalCamerasToConnect(int(m_open.cameras.size()));
    progress.setCamerasConnected(0);
    progress.setTotalAnalysisModulesToCreate(analysisModules);
    progress.setAnalysisModulesCreated(0);
    progress.setCreatingAnalysisModules(false);
    progress.setDoneCreatingAnalysisModules(false);

    createDocuments();

    progress.setOpeningFiles(false);
    // Phase 3 waits for this flag, so it is not raised here. The phase 2 check reads it after
    // updateProgressModel has run.
    progress.setDoneOpeningFiles(false);
    progress.setConnectingToCameras(false);
    progress.setDoneConnectingToCameras(true);
    return readable;
}

void Workspace::createTabs()
{
    // Maximized and full screen are optional in the file; where one is absent, the window keeps
    // its present state.
    if (m_open.maximized)
        m_backend->setIsMaximized(*m_open.maximized);
    if (m_open.fullScreen)
        m_backend->setIsFullScreen(*m_open.fullScreen);
    if (m_open.hasDimensions) {
        // A saved size from another screen setup is forced into the usable range: a width of 40000
        // becomes 32767, and one below the host's minimum becomes that minimum.
        m_backend->setWindowWidth(std::clamp(m_open.width, WorkspaceHost::minimumWindowWidth(), maximumWindowSide));
        m_backend->setWindowHeight(std::clamp(m_open.height, WorkspaceHost::minimumWindowHeight(), maximumWindowSide));
        m_backend->setInitialWindowSizingDone(true);
    }
    for (const WorkspaceTabRecord& record : m_open.tabs) {
        auto* tab = new Tab(m_backend, QStringLiteral("title unset"));
        m_backend->tabs()->append(tab);
        m_backend->notifyNumberOfTabsOpenChanged();
        tab->setTitle(record.title);
        if (record.layoutType)
            tab->setLayoutType(*record.layoutType);
        for (const WorkspaceFrameRecord& frameRecord : record.frames) {
            Frame* frame = tab->frameAt(frameRecord.index);
            // A bad frame index costs only that frame's settings. It is noted in the problem list,
            // and the other frames of the tab are still restored.
            if (!frame || frameRecord.index < 0 || frameRecord.index >= Tab::frameCount) {
                m_open.problems.append(tr("Tab \"%1\" names frame %2, which does not exist.")
                                           .arg(record.title)
                                           .arg(frameRecord.index));
                continue;
            }
            frame->setSelectedModuleIndex(frameRecord.selectedModuleIndex);
            // A share outside (0, 1) would give a frame no room or all of it: the default stays.
            const auto share = [](std::optional<double> value) { return value && *value > 0 && *value < 1; };
            // 0.25 is applied, while 0, 1, a missing value and a NaN all fail the test. Width and
            // height are judged separately, so one bad share does not discard the other.
            if (share(frameRecord.percentageLayoutWidth))
                frame->setPercentageLayoutWidth(*frameRecord.percentageLayoutWidth);
            if (share(frameRecord.percentageLayoutHeight))
                frame->setPercentageLayoutHeight(*frameRecord.percentageLayoutHeight);
            // The test is for null, not for empty: an empty name that is not null is still handed
            // to the frame.
            if (!frameRecord.moduleNameToSelect.isNull())
                frame->setModuleNameToSetIndexFromAfterWorkspaceLoaded(frameRecord.moduleNameToSelect);
        }
    }
    ModuleNamingUtility* names = m_backend->moduleNamingUtility();
    // The suffixes are told apart by position alone, so the order of the slots here must match the
    // order in which they were filled. An absent slot leaves that kind's last used suffix as it
    // was.
    const auto& suffix = m_open.suffixes;
    if (suffix[0])
        names->setStatsModuleLastUsedSuffix(*suffix[0]);
    if (suffix[1])
        names->setTemporalPlotLastUsedSuffix(*suffix[1]);
    if (suffix[2])
        names->setLineProfilePlotLastUsedSuffix(*suffix[2]);
    if (suffix[3])
        names->setMetadataLastUsedSuffix(*suffix[3]);
    if (suffix[4])
        names->setSourceInfoLastUsedSuffix(*suffix[4]);
    if (suffix[5])
        names->setRecordInfoLastUsedSuffix(*suffix[5]);
    if (suffix[6])
        names->setMeasFuncLastUsedSuffix(*suffix[6]);
}

// Afterwards each remaining record names an existing tab and a frame below Tab::frameCount.
// createDocuments depends on this, since it follows tabAt and frameAt without testing the result.
void Workspace::dropRecordsPlacedNowhere()
{
    const int tabCount = m_backend->tabs()->size();
    // Generic because the lists hold different record types; all it needs from them is a place and
    // a moduleName.
    auto dropUnplaced = [&](auto& list) {
        for (auto it = list.begin(); it != list.end();) {
            const ModulePlace& place = it->place;
            if (place.tabIndex >= 0 && place.tabIndex < tabCount && place.frameIndex >= 0
                && place.frameIndex < Tab::frameCount) {
                ++it;
                continue;
            }
            // The message is built before the erase, which destroys the record that both `it` and
            // `place` refer to. The iterator returned by erase is already the next record, so only
            // kept records are stepped over.
            m_open.problems.append(tr("The module \"%1\" names frame %2, which does not exist.")
                                       .arg(it->moduleName)
                                       .arg(place.frameIndex));
            it = list.erase(it);
        }
    };
    dropUnplaced(m_open.files);
    dropUnplaced(m_open.functionsModules);
    for (auto& list : m_open.analysis)
        dropUnplaced(list);
    // Camera records carry no module name; they are only counted.
    m_open.cameras.removeIf([&](const CameraWorkspaceMetadata& camera) {
        return camera.place.tabIndex < 0 || camera.place.tabIndex >= tabCount || camera.place.frameIndex < 0
            || camera.place.frameIndex >= Tab::frameCount;
    });
}

void Workspace::createDocuments()
{
    AppSettingsModel* settings = m_backend->appSettingsModel();
    for (FileWorkspaceMetadata& record : m_open.files) {
        const QFileInfo info(localFileOf(record.fileUrl));
        // These flags only record what was found. A missing or unreadable recording still gets its
        // document, module and place in the frame.
        record.exists = info.exists();
        record.readable = record.exists && info.isReadable();
        DocumentModel* document = m_backend->documentRegistry()->createDocument(record.fileUrl);
        // Appended once per record and in record order, so that index i means the same recording
        // here and in m_open.files.
        m_fileDocuments.append(document);
        // The worker opens the file at once on its own thread and may answer before a
        // connection to it is made here; the player's own signals, connected when the
        // document was made, carry the answer to this thread in every case.
        const QPointer<DocumentModel> settled(document);
        // The guarded pointer turns null if the document is deleted before its player answers, so
        // a late signal cannot reach a dead document.
        connect(document->filePlayer(), &FilePlayerModel::openedChanged, this,
            [this, settled] {
                if (settled && settled->filePlayer()->opened())
                    fileSettled(settled, true);
            },
            Qt::SingleShotConnection);
        connect(document->filePlayer(), &FilePlayerModel::openFailed, this,
            [this, settled] { fileSettled(settled, false); }, Qt::SingleShotConnection);
        // The cast is unchecked: restoreModule has to return an ImageryViewModule for this kind,
        // and the result is used at once.
        auto* module = static_cast<ImageryViewModule*>(restoreModule(ModuleKind::IMAGERY_VIEW, record.moduleName,
            document, nullptr, nullptr, m_backend->newModuleOptions()));
        module->setSliderDisplayUnit(settings->sliderDisplayUnitDefault());
        // Connected before createView at the end of the loop, so that a view which loads
        // immediately is still noticed. The handler finds the record by default name, which is
        // therefore also set before the view is made.
        connect(module, &Module::qmlLoaderDoneChanged, this, &Workspace::setQmlLoaderDoneOnFileMetaAndCheckToRunOpenPhase3);
        module->setDefaultName(record.defaultName);
        // A unit the slider does not have shows frame numbers.
        module->setSliderDisplayUnit(record.sliderDisplayUnit <= AppSettingsModel::SLIDER_DISPLAY_ABS_TIME
                ? AppSettingsModel::QSettingPlaybackSliderDisplayUnit(record.sliderDisplayUnit)
                : AppSettingsModel::SLIDER_DISPLAY_FRAME);
        // Microseconds are shown for a precision of exactly 6; a stored 3, for example, turns them
        // off.
        if (document->filePlayer())
            document->filePlayer()->setShowMicrosecondsInTimes(record.fractionalSecondsPrecision == 6);
        attachAtSavedPosition(m_backend->tabAt(record.place.tabIndex)->frameAt(record.place.frameIndex), module,
            record.place.position);
        m_backend->addOpenFilesOverview(record.fileUrl, QUrl(record.fileUrl).fileName(QUrl::FullyDecoded), document);
        setupSpatialCalOnIvm(module, record.spatialCalibration);
        module->createView();
    }
}

// Several events lead here, often repeatedly. The progress model is refreshed first because the
// conditions below are read from it and not from the records.
void Workspace::openPhase2_CheckForAllDocModelsReady()
{
    updateProgressModel();
    // Phase 3 runs once per open, whichever event completes the count.
    if (m_progressModel.doneOpeningFiles() && !m_progressModel.creatingAnalysisModules()
        && !m_progressModel.doneCreatingAnalysisModules())
        openPhase3_CreateAnalysisModules();
}

// A null document marks no record, yet the phase 2 check still runs. After an abort the outcome is
// still recorded, but no further phase is started.
void Workspace::fileSettled(DocumentModel* document, bool opened)
{
    if (document) {
        // Both sizes are tested because m_fileDocuments is the shorter list while createDocuments
        // is still filling it. The loop does not stop at the first match: if one document stands
        // at positions 0 and 2, both records are marked.
        for (int i = 0; i < m_open.files.size() && i < m_fileDocuments.size(); ++i) {
            if (m_fileDocuments.at(i) != document)
                continue;
            (opened ? m_open.files[i].opened : m_open.files[i].openFailed) = true;
        }
    }
    if (!m_abortRequested)
        openPhase2_CheckForAllDocModelsReady();
}

void Workspace::fileOpened()
{
    // sender() gives the worker only while a signal is being delivered, so a plain call to this
    // slot finds no worker. fileSettled accepts a null document.
    fileSettled(findDocumentModelByWorker(sender()), true);
}

void Workspace::fileOpenFailed()
{
    fileSettled(findDocumentModelByWorker(sender()), false);
}

void Workspace::setQmlLoaderDoneOnFileMetaAndCheckToRunOpenPhase3()
{
    auto* module = qobject_cast<Module*>(sender());
    if (!module)
        return;
    disconnect(module, &Module::qmlLoaderDoneChanged, this, &Workspace::setQmlLoaderDoneOnFileMetaAndCheckToRunOpenPhase3);
    for (FileWorkspaceMetadata& record : m_open.files) {
        // Matching is by default name, so every record that shares the name is marked by the one
        // module.
        if (record.defaultName == module->defaultName() && module->qmlLoaderDone())
            record.viewLoaded = true;
    }
    updateProgressModel();
    // The same conditions as in phase 2, repeated because the last view may load after the last
    // recording has settled, or before it.
    if (!m_abortRequested && !m_progressModel.creatingAnalysisModules() && !m_progressModel.doneCreatingAnalysisModules()
        && m_progressModel.doneOpeningFiles())
        openPhase3_CreateAnalysisModules();
}

// Success and failure of a camera do the same thing: neither changes a camera record, and both
// only run the phase 2 check again.
void Workspace::cameraConnected()
{
    if (!m_abortRequested)
        openPhase2_CheckForAllDocModelsReady();
}

void Workspace::cameraConnectFailed()
{
    if (!m_abortRequested)
        openPhase2_CheckForAllDocModelsReady();
}

void Workspace::setQmlLoaderDoneOnCameraMetaAndCheckToRunOpenPhase3()
{
    auto* module = qobject_cast<Module*>(sender());
    if (!module)
        return;
    disconnect(module, &Module::qmlLoaderDoneChanged, this, &Workspace::setQmlLoaderDoneOnCameraMetaAndCheckToRunOpenPhase3);
    for (CameraWorkspaceMetadata& record : m_open.cameras) {
        // For cameras the default name is taken from the third of the record's texts, in place of
        // the named field that file records have.
        if (record.texts[2] == module->defaultName() && module->qmlLoaderDone())
            record.viewLoaded = true;
    }
    updateProgressModel();
    if (!m_abortRequested && !m_progressModel.creatingAnalysisModules() && !m_progressModel.doneCreatingAnalysisModules()
        && m_progressModel.doneOpeningFiles())
        openPhase3_CreateAnalysisModules();
}
