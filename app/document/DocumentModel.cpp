/*
 * Keeps the GUI thread's side of one document and hands the work to its DocumentModelWorker. A
 * typical setter returns on an equal value, stores a new one, emits the change and then tells the
 * worker, so the screen follows at once without waiting. Values the worker takes as a group, such
 * as the view settings, are resent together whenever one of them changes. Export, snapshot and ROI
 * requests are passed on, and plot records are created here and registered with the worker. Where
 * an answer has to come back later, it does so through a future.
 */
#include "DocumentModel.h"

#include "DocumentHost.h"
#include "DocumentModelWorker.h"
#include "FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/RoiModel.h"
#include "export/engine/ExportSettings.h"
#include "toolkit/DialogPaths.h"
#include "zvk/Log.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QUrl>

#include <cmath>

const QUuid DocumentModel::uuidNamespace = QUuid(QStringLiteral("{8130645f-57bd-4c5a-9544-1fa63e24b4e2}"));

// Expresses flips plus a rotation as two flips and a transpose. A quarter turn is a transpose with
// one axis flipped, a half turn is both axes flipped, and the caller's own flips toggle these:
// angle 180 with hFlip alone gives flipH false and flipV true. Any angle other than 90, 180 or 270
// is handled as no rotation.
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
    // The relative test below fails at zero, where the smaller magnitude is 0 and even a
    // difference of 1e-15 would count, so an absolute limit applies instead.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    // The tolerance grows with the values: 1000 and 1000.0000000001 differ by about 1e-10, which
    // scaled is about 100 and below 1000, so they are equal.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

}  // namespace

// Rounding noise counts as no change, so a binding that writes a recomputed pan back does not set
// off another round of signals.
bool DocumentModel::SamePan(QPointF a, QPointF b) { return FuzzyEqual(a.x(), b.x()) && FuzzyEqual(a.y(), b.y()); }

// A host's answer stands even when it is null, which is why the callers in this class test the
// list before using it.
PaletteListModel* DocumentModel::palettes() const
{
    if (m_host)
        return m_host->palettes();
    return PaletteListModel::instance();
}

bool DocumentModel::isLive() const { return m_worker->isLive(); }

void DocumentModel::attachRealtimeForTest(QObject* realtime)
{
    // The signal depends on the pointer changing, but the worker is told on every call; passing
    // null makes it not live.
    if (m_realtime != realtime) {
        m_realtime = realtime;
        emit realtimeChanged();
    }
    m_worker->SetLive(realtime != nullptr);
}

bool DocumentModel::isExporting() const { return m_worker->isExporting(); }

// ---- Setters -------------------------------------------------------------------------------

void DocumentModel::setCursorPos(QPoint position)
{
    if (position == m_cursorPos)
        return;
    // Stored before the signal, so a slot that reads the position gets the new one, and a slot
    // that sets the same position again returns at the test above.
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
    // The lookup comes before the store: an index for which the list gives no palette leaves the
    // held index, the signal and the worker untouched.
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
    // The list can be shorter than the held index expects, or the index negative; the source is
    // then empty instead of naming a palette that is not there.
    if (m_paletteIndex < 0 || m_paletteIndex >= names.size())
        return {};
    return QStringLiteral("image://palettes/") + names.at(m_paletteIndex);
}

void DocumentModel::setAutoSaveWorkspace(bool autoSave)
{
    // The worker decides at the close, and its echo of an earlier choice can still be on
    // its way here, leaving the value seen on this side behind the last one asked for: a
    // choice equal to that value must still reach the worker, or an earlier "save" stands.
    m_worker->setAutoSaveWorkspace(autoSave);
    if (autoSave == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = autoSave;
    emit autoSaveWorkspaceChanged();
}

// Each call sends all five view values, so a setter must store its own value first or the old one
// goes out again.
void DocumentModel::PostViewSettings()
{
    m_worker->setImageViewSettings(m_imageViewZoom, m_imageViewPan, m_imageViewHFlip, m_imageViewVFlip,
        m_imageViewAngle);
}

void DocumentModel::setImageViewZoom(double zoom)
{
    // Compared exactly, unlike the pan, so even the smallest zoom step is stored and sent.
    if (zoom == m_imageViewZoom)
        return;
    m_imageViewZoom = zoom;
    emit imageViewZoomChanged();
    PostViewSettings();
}

void DocumentModel::setImageViewPan(QPointF pan)
{
    if (SamePan(pan, m_imageViewPan))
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
    // The worker takes both flags in one call, so the unchanged one is resent as it is held here.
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

// Both arguments have the same type, so the compiler would not notice a swap: how an unknown zone
// is read comes first, the zone shown second.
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
    // The range test relies on TIMEZONE_UTC being the lowest and TIMEZONE_UNKNOWN the highest
    // value, with only valid types between them.
    if (type >= DocumentModel::TIMEZONE_UTC && type <= DocumentModel::TIMEZONE_UNKNOWN)
        return true;
    zvk::logger().WriteLine(std::string("A document's ") + property + " cannot be " + std::to_string(type));
    return false;
}

}  // namespace

void DocumentModel::setTreatUnknownTimezoneAs(int type)
{
    // A refused value is logged and changes nothing: the former zone stays, and neither a signal
    // nor a request to the worker follows.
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
    // Kept on this side only. The worker sees the folder as part of the full path that
    // saveSnapshot builds.
    m_snapshotDirectory = directory;
    emit snapshotDirectoryChanged();
}

QString DocumentModel::snapshotDirectoryUrl() const { return QUrl::fromLocalFile(m_snapshotDirectory).toString(); }

void DocumentModel::setSnapshotDirectoryUrl(const QString& url)
{
    // The path is the stored form and the URL is derived from it on each read, so both properties
    // share one value and one signal.
    setSnapshotDirectory(QDir::toNativeSeparators(dialogpaths::localPath(url)));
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
    // QString treats null and empty as equal, so isNull is compared as well: going from an empty
    // name to a null one is a change and is signalled.
    if (name == m_moduleName && name.isNull() == m_moduleName.isNull())
        return;
    m_moduleName = name;
    emit moduleNameChanged();
}

QString DocumentModel::name() const
{
    if (!isFile())
        return tr("Untitled");
    // Only the last part of the path is shown, percent-decoded: a URL ending in run%201.bin gives
    // "run 1.bin".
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
    m_worker->ExportRadiometricJpeg(fileName);
}

void DocumentModel::saveSnapshot()
{
    // An empty path would make QDir stand for the current directory and the snapshot would land
    // there, so the request ends here with a signal.
    if (m_snapshotDirectory.isEmpty()) {
        zvk::logger().WriteLine("Snapshot: no snapshot folder is set");
        emit snapshotFailed();
        return;
    }
    // The milliseconds tell apart snapshots taken within the same second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    m_worker->Snapshot(QDir(m_snapshotDirectory).filePath(QStringLiteral("Snapshot_") + stamp));
}

void DocumentModel::exportRoiCSV(const QString& fileName, bool withHeader)
{
    m_worker->ExportRoiCSV(fileName, withHeader);
}

void DocumentModel::stopExport() { m_worker->StopExport(); }

void DocumentModel::extract(const QString& fileName, int preset, int range, int decimation)
{
    m_worker->Extract(fileName, preset, range, decimation);
}

// ---- The export and extract models' requests ----------------------------------------------

void DocumentModel::exportFrames(ExportSettings settings) { m_worker->Export(std::move(settings)); }

bool DocumentModel::extractOverwriteCheck(const QString& fileUrl) const
{
    return m_worker->ExtractOverwriteCheck(fileUrl);
}

void DocumentModel::saveWorkspace() { m_worker->SaveWorkspace(); }

void DocumentModel::syncTokenIn(quint64 token) { m_worker->SyncTokenIn(token); }

void DocumentModel::grabImage() { m_worker->GrabImage(); }

void DocumentModel::stashRoi(RoiModel* roi)
{
    // The worker receives the shared region and not the model object, so the region stays valid
    // even if the RoiModel is deleted meanwhile.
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
    // Emptied first so that nothing from an earlier backup stays. The copy then walks the rows of
    // m_frameInfo, which means that a selected name without a row at this moment is not backed up.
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
    // Clearing first is what drops the names selected since the backup; the loop only adds.
    m_frameInfoFilter->unselectAll();
    const QStringList selected = m_frameInfoFilterBackup->filter();
    for (int i = 0; i < m_frameInfo->rowCount(); ++i) {
        const QString name = m_frameInfo->nameAt(i);
        if (selected.contains(name))
            m_frameInfoFilter->addToFilter(name);
    }
}

// After this a revert would leave the filter with nothing selected, so any revert has to come
// before it.
void DocumentModel::clearBackupFrameInfoFilter() { m_frameInfoFilterBackup->unselectAll(); }

// ---- Emissivity and plot records ---------------------------------------------------------------

namespace {

struct EmissivityResult {
    // The defaults are what the callback receives if the calculation fails without writing its
    // outputs.
    bool ok = false;
    float emissivity = 0.0f;
    float temperature = 0.0f;
};

}  // namespace

// The request makes three hops: the calculation runs on the worker, the continuation on whichever
// thread completes the future, and the callback back on the document's thread, where the QML
// engine may be called. The result travels by value between them.
void DocumentModel::calculateEmissivityThen(RoiModel* roi, float knownTemp, QJSValue callback)
{
    // Taken before the request is queued: the shared pointer keeps the region alive until the
    // worker gets to it, whatever happens to the RoiModel.
    std::shared_ptr<zvk::reduce::SRoi> region = roi ? roi->ref() : nullptr;
    DocumentModelWorker* worker = m_worker;
    // The body reaches the pipeline through the worker, which lives until the document's
    // destructor has waited for its thread: a request still queued then is dropped unrun
    // and its future cancelled, so the continuation below never runs.
    QFuture<EmissivityResult> future = worker->run([worker, region, knownTemp] {
        EmissivityResult result;
        // The index is looked up when the task runs, since regions added or removed after the
        // request could have shifted it. No region, or one no longer in the list, gives -1 and is
        // passed on as 0xFFFFFFFF.
        const int32_t found = region ? worker->pipeline()->rois().IndexOf(region) : -1;
        const uint32_t index = found < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(found);
        result.ok = worker->pipeline()->CalcEmissivity(index, knownTemp, result.emissivity, result.temperature);
        return result;
    });
    // Always a later event on this thread, also when the worker was so quick that the
    // future had finished before the continuation was attached: QML never sees the callback
    // run inside its own call. Posted to the document, so a document that is gone drops it.
    QPointer<DocumentModel> guard(this);
    // With a sync launch this body may run on the worker's thread, so it does no more than post
    // the result.
    future.then(QtFuture::Launch::Sync, [guard, callback](EmissivityResult result) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, callback, result]() mutable {
                // An argument that is not a function ends here: the calculation has run, but its
                // result is dropped without an error.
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
    // The region is filled in before the record is handed over, because from then on the worker
    // may read it on its own thread. The caller gets the same shared record, not a copy.
    data->roi = std::move(roi);
    m_worker->AddLineProfileData(data);
    return data;
}

HistogramDataPtr DocumentModel::CreateHistogramData(std::shared_ptr<zvk::reduce::SRoi> roi, uint16_t numClasses)
{
    HistogramDataPtr data(new HistogramData);
    data->roi = std::move(roi);
    // Like the region, the class count has to be in place before AddHistogramData makes the record
    // visible to the worker.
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
    // Without a host the result is null, the same answer a host gives when it has no functions, so
    // callers need a single test.
    return m_host ? m_host->measurementFunctions() : nullptr;
}

bool DocumentModel::isWorker(const QObject* object) const
{
    // Compares identity only, so a caller can recognise the worker, for instance as a signal's
    // sender, without being given the pointer. Null is never the worker.
    return object && static_cast<const QObject*>(m_worker) == object;
}

void DocumentModel::whenPostedRequestsDone(QObject* context, std::function<void()> done)
{
    // The empty task queues behind the requests posted earlier, so its end marks theirs. A normal
    // end runs done through then, a cancelled task through onCanceled; since both lead to the same
    // function, done cannot take its call as proof that the requests were carried out. It runs in
    // the thread of context.
    m_worker->run([] {}).then(context, done).onCanceled(context, done);
}

#include "moc_DocumentModel.cpp"
