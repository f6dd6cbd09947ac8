/*
 * Sets up and tears down the document's two sides: a worker on its own thread, and the sub-models
 * that stay with the document on the GUI thread. The worker is created, moved and started first,
 * then its signals are connected, and Init posts its first request. Signals emitted on the
 * worker's thread are queued to the document and arrive when the GUI event loop runs. On
 * destruction, rendering is aborted before the thread is stopped and waited for, so the worker is
 * gone before the sub-models are.
 */
#include "DocumentModel.h"

#include "DocumentHost.h"
#include "DocumentModelWorker.h"
#include "FilePlayerModel.h"
#include "document/models/FovModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/NameValuePairListModel.h"
#include "document/models/ObjectParametersModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/SegmentationModel.h"
#include "document/models/filters/FilterChainModel.h"

// The document's sub-models and the worker's signals to its slots, made once here.

DocumentModel::DocumentModel(QObject* parent, DocumentHost* host) : QObject(parent), m_host(host)
{
    // Queued signals copy their arguments through the meta-type system, so these types are
    // registered before the worker exists and can send anything.
    qRegisterMetaType<QList<DocumentModel::EUNIT>>();
    qRegisterMetaType<GrabbedImage>("GrabbedImage");

    // Created without a parent because a QObject that has one cannot be moved to another thread;
    // its deletion is arranged below instead.
    m_worker = new DocumentModelWorker(nullptr);
    m_worker->moveToThread(&m_thread);
    // The worker has to be destroyed on its own thread. Qt handles deferred deletes as the thread
    // finishes, so its destructor, which closes a pipeline still open, has run by the time wait()
    // returns.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::InheritPriority);

    // The sub-models are children of the document, so QObject deletes them after the destructor
    // body, when the worker's thread has already ended.
    m_sourceInfo = new NameValuePairListModel(this);
    m_frameInfo = new FrameInfoModel(this);
    m_frameInfoFilter = new FrameInfoModelFilter(this);
    m_frameInfoFilterBackup = new FrameInfoModelFilter(this);
    m_filePlayer = new FilePlayerModel(this);
    m_rois = new RoiListModel(this);
    m_imageEnhancement = new ImageEnhancementModel(this);
    m_objectParameters = new ObjectParametersModel(this);
    m_segmentation = new SegmentationModel(this);
    m_fovModel = new FovModel(this);
    m_filterChain = new FilterChainModel(this);

    m_frameInfoFilter->resetFilter();
    m_frameInfoFilter->setInput(m_frameInfo);

    m_tempTypeStrings = {tr("C"), tr("F"), tr("K"), tr("R")};

    if (PaletteListModel* list = palettes())
        m_paletteIndex = list->indexOf(QStringLiteral("Grayscale"));

    // The default connection type decides at each emit: from the worker's thread the slot is
    // queued, but a signal raised in a posting method, such as isLiveChanged in OpenDual, runs its
    // slot directly when that method is called on the GUI thread.
    DocumentModelWorker* w = m_worker;
    connect(w, &DocumentModelWorker::renderedImage, this, &DocumentModel::renderedImageWorker);
    connect(w, &DocumentModelWorker::visibleImage, this, &DocumentModel::visibleImageWorker);
    connect(w, &DocumentModelWorker::irImage, this, &DocumentModel::irImageWorker);
    connect(w, &DocumentModelWorker::cursorValueChanged, this, &DocumentModel::cursorValueChangedWorker);
    connect(w, &DocumentModelWorker::frameUnreadableChanged, this, &DocumentModel::frameUnreadableChangedWorker);
    connect(w, &DocumentModelWorker::updateFrameInfo, this, &DocumentModel::updateFrameInfoWorker);
    connect(w, &DocumentModelWorker::updateSourceInfo, this, &DocumentModel::updateSourceInfoWorker);
    connect(w, &DocumentModelWorker::availablePresetsUpdated, this, &DocumentModel::availablePresetsUpdatedWorker);
    connect(w, &DocumentModelWorker::sequencingUpdated, this, &DocumentModel::sequencingUpdatedWorker);
    connect(w, &DocumentModelWorker::availableUnitsChanged, this, &DocumentModel::availableUnitsChangedWorker);
    connect(w, &DocumentModelWorker::imageSizeChanged, this, &DocumentModel::imageSizeChangedWorker);
    connect(w, &DocumentModelWorker::fileRecorded, this, &DocumentModel::fileRecordedWorker);
    connect(w, &DocumentModelWorker::initUnit, this, &DocumentModel::initUnitWorker);
    connect(w, &DocumentModelWorker::initNucConfig, this, &DocumentModel::initNucConfigWorker);
    connect(w, &DocumentModelWorker::updateNucMask, this, &DocumentModel::updateNucMaskWorker);
    connect(w, &DocumentModelWorker::updateHasUserCal, this, &DocumentModel::updateHasUserCalWorker);
    connect(w, &DocumentModelWorker::isLiveChanged, this, &DocumentModel::isLiveChangedWorker);
    connect(w, &DocumentModelWorker::didDiscardIncompleteSuperframesChanged, this,
        &DocumentModel::didDiscardIncompleteSuperframesChangedWorker);
    connect(w, &DocumentModelWorker::exportDone, this, &DocumentModel::exportDoneWorker);
    connect(w, &DocumentModelWorker::exportProgress, this, &DocumentModel::exportProgressWorker);
    connect(w, &DocumentModelWorker::isExportingChanged, this, &DocumentModel::isExportingChangedWorker);
    // The name is stored before the signal goes out, so a handler of snapshotSaved can read the
    // new file name from the document.
    connect(w, &DocumentModelWorker::snapshotSaved, this, [this](const QString& name) {
        setLastSnapshotFilename(name);
        emit snapshotSaved();
    });
    connect(w, &DocumentModelWorker::snapshotFailed, this, &DocumentModel::snapshotFailed);
    connect(w, &DocumentModelWorker::scaleUpdated, this, &DocumentModel::scaleUpdatedWorker);
    connect(w, &DocumentModelWorker::initPalette, this, &DocumentModel::initPaletteWorker);
    connect(w, &DocumentModelWorker::initShowSaturationColors, this, &DocumentModel::initShowSaturationColorsWorker);
    connect(w, &DocumentModelWorker::workspaceDirtyChanged, this, &DocumentModel::workspaceDirtyChangedWorker);
    connect(w, &DocumentModelWorker::settingsStorableChanged, this, &DocumentModel::settingsStorableChangedWorker);
    connect(w, &DocumentModelWorker::autoSaveWorkspaceChanged, this, &DocumentModel::autoSaveWorkspaceChangedWorker);
    connect(w, &DocumentModelWorker::initImageViewSettings, this, &DocumentModel::initImageViewSettingsWorker);
    connect(w, &DocumentModelWorker::initActivePreset, this, &DocumentModel::initActivePresetWorker);
    connect(w, &DocumentModelWorker::filterStatusChanged, this, &DocumentModel::filterStatusChangedWorker);
    connect(w, &DocumentModelWorker::tickChanged, this, &DocumentModel::tickChanged);
    connect(w, &DocumentModelWorker::syncTokenOut, this, &DocumentModel::syncTokenOut);
    connect(w, &DocumentModelWorker::imageGrabbed, this, &DocumentModel::imageGrabbed);
    connect(w, &DocumentModelWorker::roiStashed, this, &DocumentModel::roiStashed);
    connect(w, &DocumentModelWorker::initAlignment, this, &DocumentModel::alignmentRestored);

    // Init posts a request that may start on the other thread at once. A signal without a
    // connection is lost, not held back, so the connections that request relies on must be made
    // above this call.
    m_worker->Init();

    // Naming this as the context runs the lambda on the document's thread and ends the connection
    // with the document. The host is captured as a plain pointer and so must outlive the document.
    if (host)
        connect(w, &DocumentModelWorker::recordCountChanged, this,
            [host](uint32_t value) { host->someDocumentModelWorkerUpdatedTheGlobalRecordCount(value); });
    connect(w, &DocumentModelWorker::showAutoFocusRoi, this, &DocumentModel::showAutoFocusRoiWorker);
    connect(w, &DocumentModelWorker::hideAutoFocusRoi, this, &DocumentModel::hideAutoFocusRoiWorker);
    connect(w, &DocumentModelWorker::loadRoisResults, this, &DocumentModel::loadRoisResultsWorker);
    // A stored-settings write that failed or was refused is the user's to know.
    connect(w, &DocumentModelWorker::workspaceMessage, this,
        [this](const QString& message) { emit sendMessageToUser(false, message); });
    connect(w, &DocumentModelWorker::saveRoisResults, this, &DocumentModel::saveRoisResultsWorker);
    connect(w, &DocumentModelWorker::lineProfileUpdated, this, &DocumentModel::lineProfileUpdatedWorker);
    connect(w, &DocumentModelWorker::histogramUpdated, this, &DocumentModel::histogramUpdatedWorker);
    connect(w, &DocumentModelWorker::temporalPlotUpdated, this, &DocumentModel::temporalPlotUpdatedWorker);
    connect(w, &DocumentModelWorker::temporalPlotDirty, this, &DocumentModel::temporalPlotDirtyWorker);
    connect(w, &DocumentModelWorker::temporalPlotBuilt, this, &DocumentModel::temporalPlotBuiltWorker);
}

// The first model attached stays for the document's lifetime here: a later one, or null, is
// ignored and keeps its own parent. Accepting a model makes the document its owner through
// setParent, which needs both to live on the same thread.
void DocumentModel::attachAlignment(QObject* model)
{
    if (m_alignment || !model)
        return;
    model->setParent(this);
    m_alignment = model;
}

DocumentModel::~DocumentModel()
{
    // The picture held here may occupy one of the worker's pooled buffers, so it is let go before
    // the worker is asked to stop.
    m_image = QImage();
    // The worker may be waiting for a pooled buffer that only a picture still queued to
    // this thread would give back; this thread is about to stop delivering them.
    m_worker->AbortRendering();
    // Ends the event loop after the event in progress; requests still queued are dropped.
    // AbortRendering is called directly above rather than posted, since a worker waiting for a
    // buffer would not get to a posted request.
    m_thread.quit();
    // Blocks until the thread has finished, including the worker's deletion. Without it m_thread
    // would be destroyed while running, which Qt treats as fatal.
    m_thread.wait();
}
