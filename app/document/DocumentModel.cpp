#include "DocumentModel.h"

#include "DocumentModelWorker.h"
#include "FilePlayerModel.h"
#include "OstrixModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "document/models/FovModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/NameValuePairListModel.h"
#include "document/models/ObjectParametersModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/SegmentationModel.h"
#include "services/FunctionServices.h"
#include "services/WorkspaceServices.h"
#include "zvk/Log.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

#include <cmath>
#include <cstring>

const QUuid DocumentModel::uuidNamespace = QUuid(QStringLiteral("{8130645f-57bd-4c5a-9544-1fa63e24b4e2}"));

void ZozozIzezivObject(bool hFlip, bool vFlip, int angle, bool& flipH, bool& flipV, bool& transpose)
{
    switch (angle) {
    case 90: flipH = hFlip; flipV = !vFlip; transpose = true; break;
    case 180: flipH = !hFlip; flipV = !vFlip; transpose = false; break;
    case 270: flipH = !hFlip; flipV = vFlip; transpose = true; break;
    default: flipH = hFlip; flipV = vFlip; transpose = false; break;
    }
}

namespace {

bool FuzzyEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool FuzzyEqual(QPointF a, QPointF b) { return FuzzyEqual(a.x(), b.x()) && FuzzyEqual(a.y(), b.y()); }

}  // namespace

DocumentModel::DocumentModel(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QList<DocumentModel::EUNIT>>();
    qRegisterMetaType<GrabbedImage>("GrabbedImage");

    m_worker = new DocumentModelWorker(nullptr);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::InheritPriority);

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

    DocumentModelWorker* w = m_worker;
    connect(w, &DocumentModelWorker::renderedImage, this, &DocumentModel::renderedImageWorker);
    connect(w, &DocumentModelWorker::visibleImage, this, &DocumentModel::visibleImageWorker);
    connect(w, &DocumentModelWorker::irImage, this, &DocumentModel::irImageWorker);
    connect(w, &DocumentModelWorker::cursorValueChanged, this, &DocumentModel::cursorValueChangedWorker);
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
    connect(w, &DocumentModelWorker::scaleUpdated, this, &DocumentModel::scaleUpdatedWorker);
    connect(w, &DocumentModelWorker::initPalette, this, &DocumentModel::initPaletteWorker);
    connect(w, &DocumentModelWorker::initShowSaturationColors, this, &DocumentModel::initShowSaturationColorsWorker);
    connect(w, &DocumentModelWorker::workspaceDirtyChanged, this, &DocumentModel::workspaceDirtyChangedWorker);
    connect(w, &DocumentModelWorker::autoSaveWorkspaceChanged, this, &DocumentModel::autoSaveWorkspaceChangedWorker);
    connect(w, &DocumentModelWorker::initImageViewSettings, this, &DocumentModel::initImageViewSettingsWorker);
    connect(w, &DocumentModelWorker::initActivePreset, this, &DocumentModel::initActivePresetWorker);
    connect(w, &DocumentModelWorker::filterStatusChanged, this, &DocumentModel::filterStatusChangedWorker);
    connect(w, &DocumentModelWorker::tickChanged, this, &DocumentModel::tickChanged);
    connect(w, &DocumentModelWorker::syncTokenOut, this, &DocumentModel::syncTokenOut);
    connect(w, &DocumentModelWorker::imageGrabbed, this, &DocumentModel::imageGrabbed);
    connect(w, &DocumentModelWorker::roiStashed, this, &DocumentModel::roiStashed);

    m_worker->Init();

    if (auto* registry = qobject_cast<OstrixModel*>(parent))
        connect(w, &DocumentModelWorker::recordCountChanged, registry,
            &OstrixModel::someDocumentModelWorkerUpdatedTheGlobalRecordCount);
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

DocumentModel::~DocumentModel()
{
    m_image = QImage();
    // The worker may be waiting for a pooled buffer that only a picture still queued to
    // this thread would give back; this thread is about to stop delivering them.
    m_worker->AbortRendering();
    m_thread.quit();
    m_thread.wait();
}

PaletteListModel* DocumentModel::palettes() const
{
    if (auto* registry = qobject_cast<OstrixModel*>(parent()))
        return registry->palettes();
    return PaletteListModel::instance();
}

bool DocumentModel::isLive() const { return m_worker->isLive(); }

bool DocumentModel::isExporting() const { return m_worker->isExporting(); }

// ---- Setters -------------------------------------------------------------------------------

void DocumentModel::setCursorPos(QPoint position)
{
    if (position == m_cursorPos)
        return;
    m_cursorPos = position;
    emit cursorPosChanged(position);
    m_worker->SetCursor(position.x(), position.y());
}

void DocumentModel::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

void DocumentModel::setActivePreset(int preset)
{
    if (preset == m_activePreset)
        return;
    m_activePreset = preset;
    emit activePresetChanged();
    m_worker->SetActivePreset(preset);
}

void DocumentModel::setShowSaturationColors(bool show)
{
    if (show == m_showSaturationColors)
        return;
    m_showSaturationColors = show;
    emit showSaturationColorsChanged();
    m_worker->setShowSaturationColors(show);
}

void DocumentModel::setShowBadPixels(bool show)
{
    if (show == m_showBadPixels)
        return;
    m_showBadPixels = show;
    emit showBadPixelsChanged();
    m_worker->setShowBadPixels(show);
}

void DocumentModel::setPaletteIndex(int index)
{
    if (index == m_paletteIndex)
        return;
    PaletteListModel* list = palettes();
    const QSharedPointer<zvk::reduce::CPalette> palette = list ? list->at(index) : nullptr;
    if (!palette)
        return;
    m_paletteIndex = index;
    emit paletteIndexChanged();
    m_worker->SetPalette(palette);
}

QString DocumentModel::paletteSource() const
{
    PaletteListModel* list = palettes();
    if (!list)
        return {};
    const QStringList names = list->paletteNames();
    if (m_paletteIndex < 0 || m_paletteIndex >= names.size())
        return {};
    return QStringLiteral("image://palettes/") + names.at(m_paletteIndex);
}

void DocumentModel::setAutoSaveWorkspace(bool autoSave)
{
    if (autoSave == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = autoSave;
    emit autoSaveWorkspaceChanged();
    m_worker->setAutoSaveWorkspace(autoSave);
}

void DocumentModel::PostViewSettings()
{
    m_worker->setImageViewSettings(m_imageViewZoom, m_imageViewPan, m_imageViewHFlip, m_imageViewVFlip,
        m_imageViewAngle);
}

void DocumentModel::setImageViewZoom(double zoom)
{
    if (zoom == m_imageViewZoom)
        return;
    m_imageViewZoom = zoom;
    emit imageViewZoomChanged();
    PostViewSettings();
}

void DocumentModel::setImageViewPan(QPointF pan)
{
    if (FuzzyEqual(pan, m_imageViewPan))
        return;
    m_imageViewPan = pan;
    emit imageViewPanChanged();
    PostViewSettings();
}

void DocumentModel::setImageViewHFlip(bool flip)
{
    if (flip == m_imageViewHFlip)
        return;
    m_imageViewHFlip = flip;
    emit imageViewHFlipChanged();
    PostViewSettings();
}

void DocumentModel::setImageViewVFlip(bool flip)
{
    if (flip == m_imageViewVFlip)
        return;
    m_imageViewVFlip = flip;
    emit imageViewVFlipChanged();
    PostViewSettings();
}

void DocumentModel::setImageViewAngle(int angle)
{
    if (angle == m_imageViewAngle)
        return;
    m_imageViewAngle = angle;
    emit imageViewAngleChanged();
    PostViewSettings();
}

void DocumentModel::setApplyNuc(bool apply)
{
    if (apply == m_applyNuc)
        return;
    m_applyNuc = apply;
    emit applyNucChanged();
    m_worker->SetNucConfig(m_applyNuc, m_applyBP);
}

void DocumentModel::setApplyBP(bool apply)
{
    if (apply == m_applyBP)
        return;
    m_applyBP = apply;
    emit applyBPChanged();
    m_worker->SetNucConfig(m_applyNuc, m_applyBP);
}

void DocumentModel::setDiscardIncompleteSuperframes(bool discard)
{
    if (discard == m_discardIncompleteSuperframes)
        return;
    m_discardIncompleteSuperframes = discard;
    emit discardIncompleteSuperframesChanged();
    m_worker->SetDiscardIncompleteSuperframes(discard);
}

void DocumentModel::setOkToDiscardFirstAndLastSuperframe(bool ok)
{
    if (ok == m_okToDiscardFirstAndLastSuperframe)
        return;
    m_okToDiscardFirstAndLastSuperframe = ok;
    emit okToDiscardFirstAndLastSuperframeChanged();
    m_worker->SetOkToDiscardFirstAndLastSuperframe(ok);
}

void DocumentModel::setWantVisible(bool want)
{
    if (want == m_wantVisible)
        return;
    m_wantVisible = want;
    emit wantVisibleChanged();
    m_worker->setWantVisible(want);
}

void DocumentModel::setWantIR(bool want)
{
    if (want == m_wantIR)
        return;
    m_wantIR = want;
    emit wantIRChanged();
    m_worker->setWantIR(want);
}

void DocumentModel::PostTimezoneHandling()
{
    m_worker->setTimezoneHandling(static_cast<zvk::CDateTime::ETimeZoneType>(m_treatUnknownTimezoneAs),
        static_cast<zvk::CDateTime::ETimeZoneType>(m_displayTimezone));
}

namespace {

// The two time-zone properties take the three zone types only; anything else from QML would
// reach the worker as a zone it cannot interpret.
bool IsTimezoneType(int type, const char* property)
{
    if (type >= DocumentModel::TIMEZONE_UTC && type <= DocumentModel::TIMEZONE_UNKNOWN)
        return true;
    zvk::logger().WriteLine(std::string("A document's ") + property + " cannot be " + std::to_string(type));
    return false;
}

}  // namespace

void DocumentModel::setTreatUnknownTimezoneAs(int type)
{
    if (type == m_treatUnknownTimezoneAs || !IsTimezoneType(type, "treatUnknownTimezoneAs"))
        return;
    m_treatUnknownTimezoneAs = type;
    emit treatUnknownTimezoneAsChanged();
    PostTimezoneHandling();
}

void DocumentModel::setDisplayTimezone(int type)
{
    if (type == m_displayTimezone || !IsTimezoneType(type, "displayTimezone"))
        return;
    m_displayTimezone = type;
    emit displayTimezoneChanged();
    PostTimezoneHandling();
}

void DocumentModel::setSnapshotDirectory(const QString& directory)
{
    if (directory == m_snapshotDirectory)
        return;
    m_snapshotDirectory = directory;
    emit snapshotDirectoryChanged();
}

QString DocumentModel::snapshotDirectoryUrl() const { return QUrl::fromLocalFile(m_snapshotDirectory).toString(); }

void DocumentModel::setSnapshotDirectoryUrl(const QString& url)
{
    setSnapshotDirectory(QDir::toNativeSeparators(QUrl(url).toLocalFile()));
}

void DocumentModel::setLastSnapshotFilename(const QString& name)
{
    if (name == m_lastSnapshotFilename)
        return;
    m_lastSnapshotFilename = name;
    emit lastSnapshotFilenameChanged();
}

void DocumentModel::setUuid(const QUuid& uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
}

void DocumentModel::setModuleName(const QString& name)
{
    if (name == m_moduleName && name.isNull() == m_moduleName.isNull())
        return;
    m_moduleName = name;
    emit moduleNameChanged();
}

QString DocumentModel::name() const
{
    if (!isFile())
        return tr("Untitled");
    return QUrl(m_filePlayer->filename(), QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
}

// ---- Invokables ------------------------------------------------------------------------------

void DocumentModel::clearDidDiscardIncompleteSuperframeFlag()
{
    if (!m_didDiscardIncompleteSuperframes)
        return;
    m_didDiscardIncompleteSuperframes = false;
    emit didDiscardIncompleteSuperframesChanged();
}

void DocumentModel::exportRadiometricJpeg(const QString& fileName)
{
    // Exports arrive with the export subsystem; the user learns at once instead of waiting.
    emit exportDone(false, tr("Exporting is not available yet: %1 was not written.").arg(fileName));
}

void DocumentModel::exportRoiCSV(const QString& fileName, bool withHeader)
{
    Q_UNUSED(withHeader)
    emit exportDone(false, tr("Exporting is not available yet: %1 was not written.").arg(fileName));
}

void DocumentModel::stopExport() { m_worker->StopExport(); }

void DocumentModel::extract(const QString& fileName, int preset, int range, int decimation)
{
    m_worker->Extract(fileName, preset, range, decimation);
}

void DocumentModel::saveWorkspace() { m_worker->SaveWorkspace(); }

void DocumentModel::syncTokenIn(quint64 token) { m_worker->SyncTokenIn(token); }

void DocumentModel::grabImage() { m_worker->GrabImage(); }

void DocumentModel::stashRoi(RoiModel* roi)
{
    if (roi)
        m_worker->StashRoi(roi->ref());
}

void DocumentModel::loadRois(const QString& fileName, bool cleanBeforeLoad, bool emitResult)
{
    m_worker->LoadRois(fileName, cleanBeforeLoad, emitResult);
}

void DocumentModel::saveRois(const QString& fileName, bool emitResult) { m_worker->SaveRois(fileName, emitResult); }

void DocumentModel::backupFrameInfoFilterBeforeEditing()
{
    m_frameInfoFilterBackup->unselectAll();
    const QStringList selected = m_frameInfoFilter->filter();
    for (int i = 0; i < m_frameInfo->rowCount(); ++i) {
        const QString name = m_frameInfo->nameAt(i);
        if (selected.contains(name))
            m_frameInfoFilterBackup->addToFilter(name);
    }
}

void DocumentModel::revertToBackupFrameInfoFilter()
{
    m_frameInfoFilter->unselectAll();
    const QStringList selected = m_frameInfoFilterBackup->filter();
    for (int i = 0; i < m_frameInfo->rowCount(); ++i) {
        const QString name = m_frameInfo->nameAt(i);
        if (selected.contains(name))
            m_frameInfoFilter->addToFilter(name);
    }
}

void DocumentModel::clearBackupFrameInfoFilter() { m_frameInfoFilterBackup->unselectAll(); }

// ---- Worker slots --------------------------------------------------------------------------

void DocumentModel::renderedImageWorker(QImage image)
{
    m_image = std::move(image);
    emit imageChanged();
}

void DocumentModel::visibleImageWorker(QImage image)
{
    m_visibleImage = std::move(image);
    emit visibleImageChanged();
}

void DocumentModel::irImageWorker(QImage image)
{
    m_irImage = std::move(image);
    emit irImageChanged();
}

void DocumentModel::cursorValueChangedWorker(double value)
{
    m_cursorValue = value;
    emit cursorValueChanged(value);
}

void DocumentModel::updateFrameInfoWorker(QList<FrameInfoItem> items, quint64 frameNumber, quint64 timestamp,
    quint8 preset)
{
    m_frameInfo->Update(items, frameNumber, timestamp, preset);
}

void DocumentModel::updateSourceInfoWorker(QList<StringPair> list) { m_sourceInfo->Update(list); }

void DocumentModel::availablePresetsUpdatedWorker(uchar mask)
{
    if (mask != m_availablePresets) {
        m_availablePresets = mask;
        emit availablePresetsChanged();
    }
    if (m_activePreset >= 0 && (m_availablePresets & (1 << m_activePreset)) == 0)
        setActivePreset(PRESET_ALL);
}

void DocumentModel::sequencingUpdatedWorker(bool sequencing, bool superframing)
{
    const bool superframingWasOn = m_isSuperframing;
    if (sequencing != m_isSequencing) {
        m_isSequencing = sequencing;
        emit isSequencingChanged();
    }
    if (superframing != m_isSuperframing) {
        m_isSuperframing = superframing;
        emit isSuperframingChanged();
    }
    if (!sequencing && !superframing)
        setActivePreset(PRESET_ALL);
    else if (superframingWasOn && !superframing && m_activePreset == PRESET_SUPERFRAME)
        setActivePreset(PRESET_ALL);
}

void DocumentModel::imageSizeChangedWorker(int width, int height)
{
    m_imageSize = QSize(width, height);
    emit imageSizeChanged();
}

void DocumentModel::fileRecordedWorker(QString fileName)
{
    if (auto* registry = qobject_cast<OstrixModel*>(parent()))
        registry->quickCollection()->addRecentItem(QUrl::fromLocalFile(fileName).toString());
}

void DocumentModel::initNucConfigWorker(bool applyNuc, bool applyBP)
{
    if (applyNuc != m_applyNuc) {
        m_applyNuc = applyNuc;
        emit applyNucChanged();
    }
    if (applyBP != m_applyBP) {
        m_applyBP = applyBP;
        emit applyBPChanged();
    }
}

void DocumentModel::updateNucMaskWorker(uchar hasNucMask, uchar hasBPMask)
{
    if (hasNucMask != m_hasNucMask) {
        m_hasNucMask = hasNucMask;
        emit hasNucMaskChanged();
    }
    if (hasBPMask != m_hasBPMask) {
        m_hasBPMask = hasBPMask;
        emit hasBPMaskChanged();
    }
}

void DocumentModel::updateHasUserCalWorker(bool hasUserCal)
{
    if (hasUserCal == m_hasUserCal)
        return;
    m_hasUserCal = hasUserCal;
    emit hasUserCalChanged();
}

void DocumentModel::isLiveChangedWorker()
{
    emit isLiveChanged();
    emit isFileChanged();
}

void DocumentModel::didDiscardIncompleteSuperframesChangedWorker(bool value)
{
    if (value == m_didDiscardIncompleteSuperframes)
        return;
    m_didDiscardIncompleteSuperframes = value;
    emit didDiscardIncompleteSuperframesChanged();
}

void DocumentModel::exportDoneWorker(bool success, QString msg) { emit exportDone(success, msg); }

void DocumentModel::exportProgressWorker(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
    bool useFrameNumbers, bool done)
{
    emit exportProgress(current, total, pass, passes, useFrameNumbers, done);
}

void DocumentModel::isExportingChangedWorker() { emit isExportingChanged(); }

void DocumentModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status)
{
    Q_UNUSED(status)
    const bool same = scale.size() == m_scaleValues.size()
        && std::memcmp(scale.constData(), m_scaleValues.constData(), sizeof(double) * scale.size()) == 0;
    if (same)
        return;
    m_scaleValues = std::move(scale);
    emit scaleUpdated();
}

void DocumentModel::initPaletteWorker(QString name)
{
    if (PaletteListModel* list = palettes()) {
        const int index = list->indexOf(name);
        if (index >= 0)
            setPaletteIndex(index);
    }
}

void DocumentModel::initShowSaturationColorsWorker(bool value)
{
    if (value == m_showSaturationColors)
        return;
    m_showSaturationColors = value;
    emit showSaturationColorsChanged();
}

void DocumentModel::workspaceDirtyChangedWorker(bool dirty)
{
    if (dirty == m_workspaceDirty)
        return;
    m_workspaceDirty = dirty;
    emit workspaceDirtyChanged();
}

void DocumentModel::autoSaveWorkspaceChangedWorker(bool value)
{
    if (value == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = value;
    emit autoSaveWorkspaceChanged();
}

void DocumentModel::initImageViewSettingsWorker(double zoom, QPointF pan, bool hflip, bool vflip, int angle)
{
    const bool panChanged = !FuzzyEqual(pan, m_imageViewPan);
    const bool zoomChanged = zoom != m_imageViewZoom;
    const bool hChanged = hflip != m_imageViewHFlip;
    const bool vChanged = vflip != m_imageViewVFlip;
    const bool angleChanged = angle != m_imageViewAngle;
    m_imageViewZoom = zoom;
    m_imageViewPan = pan;
    m_imageViewHFlip = hflip;
    m_imageViewVFlip = vflip;
    m_imageViewAngle = angle;
    if (panChanged)
        emit imageViewPanChanged();
    if (zoomChanged)
        emit imageViewZoomChanged();
    if (hChanged)
        emit imageViewHFlipChanged();
    if (vChanged)
        emit imageViewVFlipChanged();
    if (angleChanged)
        emit imageViewAngleChanged();
}

void DocumentModel::initActivePresetWorker(int value)
{
    if (value == m_activePreset)
        return;
    m_activePreset = value;
    emit activePresetChanged();
}

void DocumentModel::filterStatusChangedWorker(int value)
{
    if (value == m_filterStatus)
        return;
    m_filterStatus = value;
    emit filterStatusChanged();
}

void DocumentModel::showAutoFocusRoiWorker(int x, int y, int width, int height)
{
    emit showAutoFocusRoi(x, y, width, height);
}

void DocumentModel::hideAutoFocusRoiWorker() { emit hideAutoFocusRoi(); }

void DocumentModel::loadRoisResultsWorker(bool success, QString message) { emit sendMessageToUser(success, message); }

void DocumentModel::saveRoisResultsWorker(bool success, QString message) { emit sendMessageToUser(success, message); }

// ---- Emissivity and plot records ---------------------------------------------------------------

namespace {

struct EmissivityResult {
    bool ok = false;
    float emissivity = 0.0f;
    float temperature = 0.0f;
};

}  // namespace

void DocumentModel::calculateEmissivityThen(RoiModel* roi, float knownTemp, QJSValue callback)
{
    std::shared_ptr<zvk::reduce::SRoi> region = roi ? roi->ref() : nullptr;
    DocumentModelWorker* worker = m_worker;
    // The body reaches the pipeline through the worker, which lives until the document's
    // destructor has waited for its thread: a request still queued then is dropped unrun
    // and its future cancelled, so the continuation below never runs.
    QFuture<EmissivityResult> future = worker->run([worker, region, knownTemp] {
        EmissivityResult result;
        const int32_t found = region ? worker->pipeline()->rois().IndexOf(region) : -1;
        const uint32_t index = found < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(found);
        result.ok = worker->pipeline()->CalcEmissivity(index, knownTemp, result.emissivity, result.temperature);
        return result;
    });
    // Always a later event on this thread, also when the worker was so quick that the
    // future had finished before the continuation was attached: QML never sees the callback
    // run inside its own call. Posted to the document, so a document that is gone drops it.
    QPointer<DocumentModel> guard(this);
    future.then(QtFuture::Launch::Sync, [guard, callback](EmissivityResult result) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, callback, result]() mutable {
                if (!guard || !callback.isCallable())
                    return;
                callback.call({QJSValue(result.ok), QJSValue(double(result.emissivity)),
                    QJSValue(double(result.temperature))});
            },
            Qt::QueuedConnection);
    });
}

LineProfileDataPtr DocumentModel::CreateLineProfileData(std::shared_ptr<zvk::reduce::SRoi> roi)
{
    LineProfileDataPtr data(new LineProfileData);
    data->roi = std::move(roi);
    m_worker->AddLineProfileData(data);
    return data;
}

HistogramDataPtr DocumentModel::CreateHistogramData(std::shared_ptr<zvk::reduce::SRoi> roi, uint16_t numClasses)
{
    HistogramDataPtr data(new HistogramData);
    data->roi = std::move(roi);
    data->numClasses = numClasses;
    m_worker->AddHistogramData(data);
    return data;
}

TemporalPlotDataPtr DocumentModel::CreateTemporalPlotData(std::shared_ptr<zvk::reduce::SRoi> roi)
{
    TemporalPlotDataPtr data(new TemporalPlotData);
    data->roi = std::move(roi);
    m_worker->AddTemporalPlotData(data);
    return data;
}

MeasurementFunctionsModel* DocumentModel::measurementFunctions() const
{
    auto* registry = qobject_cast<OstrixModel*>(parent());
    return registry ? registry->measurementFunctions() : nullptr;
}

void DocumentModel::lineProfileUpdatedWorker(LineProfileDataPtr data)
{
    emit lineProfileUpdated(this, data);
}

void DocumentModel::histogramUpdatedWorker(HistogramDataPtr data)
{
    emit histogramUpdated(this, data);
}

void DocumentModel::temporalPlotUpdatedWorker(TemporalPlotDataPtr data)
{
    if (!data)
        return;
    if (!data->func) {
        emit temporalPlotUpdated(this, data);
    } else if (MeasurementFunctionsModel* functions = measurementFunctions()) {
        emit functions->temporalPlotUpdated(data);
    }
}

void DocumentModel::temporalPlotDirtyWorker(TemporalPlotDataPtr data)
{
    if (!data || !data->func)
        return;
    if (MeasurementFunctionsModel* functions = measurementFunctions())
        emit functions->temporalPlotDirty(data);
}

void DocumentModel::temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success)
{
    if (!data || !data->func)
        return;
    if (MeasurementFunctionsModel* functions = measurementFunctions())
        emit functions->temporalPlotBuilt(data, success);
}

#include "moc_DocumentModel.cpp"
