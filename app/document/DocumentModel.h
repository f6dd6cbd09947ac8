#pragma once
/// \file
/// `DocumentModel`: one open document as QML sees it. It lives on the GUI thread as a
/// child of the document registry, owns the worker thread and its `DocumentModelWorker`,
/// the per-document sub-models and a mirror of the worker's state. Setters store, notify
/// and post one request to the worker; the worker's results arrive on slots ending in
/// `Worker`, which store and notify.

#include <QImage>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

#include "DocumentTypes.h"
#include "plots/engine/PlotData.h"
#include "zvk/Delegate.h"

#include <QFuture>

class DocumentHost;
struct ExportSettings;
class DocumentModelWorker;
class FilePlayerModel;
class RoiListModel;
class RoiModel;
class ImageEnhancementModel;
class ObjectParametersModel;
class SegmentationModel;
class FovModel;
class FilterChainModel;
class FrameInfoModel;
class FrameInfoModelFilter;
class MeasurementFunctionsModel;
class NameValuePairListModel;
class PaletteListModel;

namespace zvk::reduce {
class CReduceObjectArray;
}

/// The view's flips and rotation as the flip and transpose flags of a raster copy.
void ZozozIzezivObject(bool hFlip, bool vFlip, int angle, bool& flipH, bool& flipV, bool& transpose);

class DocumentModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/FilePlayerModel.h")
    Q_MOC_INCLUDE("document/models/RoiListModel.h")
    Q_MOC_INCLUDE("document/models/ImageEnhancementModel.h")
    Q_MOC_INCLUDE("document/models/ObjectParametersModel.h")
    Q_MOC_INCLUDE("document/models/SegmentationModel.h")
    Q_MOC_INCLUDE("document/models/FovModel.h")
    Q_MOC_INCLUDE("document/models/filters/FilterChainModel.h")
    Q_MOC_INCLUDE("document/models/FrameInfoModel.h")
    Q_MOC_INCLUDE("document/models/NameValuePairListModel.h")
    Q_MOC_INCLUDE("document/models/PaletteListModel.h")

    Q_PROPERTY(FilePlayerModel* filePlayer READ filePlayer CONSTANT)
    Q_PROPERTY(RoiListModel* rois READ rois CONSTANT)
    Q_PROPERTY(ImageEnhancementModel* imageEnhancement READ imageEnhancement CONSTANT)
    Q_PROPERTY(ObjectParametersModel* objectParameters READ objectParameters CONSTANT)
    Q_PROPERTY(NameValuePairListModel* sourceInfo READ sourceInfo CONSTANT)
    Q_PROPERTY(FrameInfoModel* frameInfo READ frameInfo CONSTANT)
    Q_PROPERTY(FrameInfoModelFilter* frameInfoFilter READ frameInfoFilter CONSTANT)
    Q_PROPERTY(SegmentationModel* segmentation READ segmentation CONSTANT)
    Q_PROPERTY(FovModel* fovModel READ fovModel CONSTANT)
    /// The document's alignment wizard (an AlignmentModel, which the registry attaches when
    /// it creates the document: the document includes nothing of the alignment subsystem).
    Q_PROPERTY(QObject* alignment READ alignment CONSTANT)
    Q_PROPERTY(FilterChainModel* filterChain READ filterChain CONSTANT)
    Q_PROPERTY(PaletteListModel* palettes READ palettes CONSTANT)

    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QImage visibleImage READ visibleImage NOTIFY visibleImageChanged)
    Q_PROPERTY(QImage irImage READ irImage NOTIFY irImageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QPoint cursorPos READ cursorPos WRITE setCursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(double cursorValue READ cursorValue NOTIFY cursorValueChanged)
    Q_PROPERTY(bool frameUnreadable READ frameUnreadable NOTIFY frameUnreadableChanged)
    Q_PROPERTY(int unreadableFrame READ unreadableFrame NOTIFY frameUnreadableChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(QObject* realtime READ realtime NOTIFY realtimeChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(int activePreset READ activePreset WRITE setActivePreset NOTIFY activePresetChanged)
    Q_PROPERTY(int availablePresets READ availablePresets NOTIFY availablePresetsChanged)
    Q_PROPERTY(bool isSequencing READ isSequencing NOTIFY isSequencingChanged)
    Q_PROPERTY(bool isSuperframing READ isSuperframing NOTIFY isSuperframingChanged)
    Q_PROPERTY(bool showSaturationColors READ showSaturationColors WRITE setShowSaturationColors NOTIFY
            showSaturationColorsChanged)
    Q_PROPERTY(bool showBadPixels READ showBadPixels WRITE setShowBadPixels NOTIFY showBadPixelsChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(QString paletteSource READ paletteSource NOTIFY paletteIndexChanged)
    Q_PROPERTY(QList<double> scaleValues READ scaleValues NOTIFY scaleUpdated)
    Q_PROPERTY(bool workspaceDirty READ workspaceDirty NOTIFY workspaceDirtyChanged)
    Q_PROPERTY(bool settingsStorable READ settingsStorable NOTIFY settingsStorableChanged)
    Q_PROPERTY(bool autoSaveWorkspace READ autoSaveWorkspace WRITE setAutoSaveWorkspace NOTIFY
            autoSaveWorkspaceChanged)
    Q_PROPERTY(double imageViewZoom READ iamgeViewZoom WRITE setImageViewZoom NOTIFY imageViewZoomChanged)
    Q_PROPERTY(QPointF imageViewPan READ imageViewPan WRITE setImageViewPan NOTIFY imageViewPanChanged)
    Q_PROPERTY(bool imageViewHFlip READ imageViewHFlip WRITE setImageViewHFlip NOTIFY imageViewHFlipChanged)
    Q_PROPERTY(bool imageViewVFlip READ imageViewVFlip WRITE setImageViewVFlip NOTIFY imageViewVFlipChanged)
    Q_PROPERTY(int imageViewAngle READ imageViewAngle WRITE setImageViewAngle NOTIFY imageViewAngleChanged)
    Q_PROPERTY(int filterStatus READ filterStatus NOTIFY filterStatusChanged)
    Q_PROPERTY(bool applyNuc READ applyNuc WRITE setApplyNuc NOTIFY applyNucChanged)
    Q_PROPERTY(bool applyBP READ applyBP WRITE setApplyBP NOTIFY applyBPChanged)
    Q_PROPERTY(int hasNucMask READ hasNucMask NOTIFY hasNucMaskChanged)
    Q_PROPERTY(int hasBPMask READ hasBPMask NOTIFY hasBPMaskChanged)
    Q_PROPERTY(bool hasUserCal READ hasUserCal NOTIFY hasUserCalChanged)
    Q_PROPERTY(bool discardIncompleteSuperframes READ discardIncompleteSuperframes WRITE
            setDiscardIncompleteSuperframes NOTIFY discardIncompleteSuperframesChanged)
    Q_PROPERTY(bool okToDiscardFirstAndLastSuperframe READ okToDiscardFirstAndLastSuperframe WRITE
            setOkToDiscardFirstAndLastSuperframe NOTIFY okToDiscardFirstAndLastSuperframeChanged)
    Q_PROPERTY(bool didDiscardIncompleteSuperframes READ didDiscardIncompleteSuperframes NOTIFY
            didDiscardIncompleteSuperframesChanged)
    Q_PROPERTY(bool isDual READ isDual CONSTANT)
    Q_PROPERTY(bool wantVisible READ wantVisible WRITE setWantVisible NOTIFY wantVisibleChanged)
    Q_PROPERTY(bool wantIR READ wantIR WRITE setWantIR NOTIFY wantIRChanged)
    Q_PROPERTY(int treatUnknownTimezoneAs READ treatUnknownTimezoneAs WRITE setTreatUnknownTimezoneAs NOTIFY
            treatUnknownTimezoneAsChanged)
    Q_PROPERTY(int displayTimezone READ displayTimezone WRITE setDisplayTimezone NOTIFY displayTimezoneChanged)
    Q_PROPERTY(QString snapshotDirectory READ snapshotDirectory WRITE setSnapshotDirectory NOTIFY
            snapshotDirectoryChanged)
    Q_PROPERTY(QString snapshotDirectoryUrl READ snapshotDirectoryUrl WRITE setSnapshotDirectoryUrl NOTIFY
            snapshotDirectoryChanged)
    Q_PROPERTY(QString lastSnapshotFilename READ lastSnapshotFilename NOTIFY lastSnapshotFilenameChanged)
    Q_PROPERTY(QUuid uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)

    // Units (document units and unit strings).
    Q_PROPERTY(EUNIT unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(ETEMPTYPE tempType READ tempType WRITE setTempType NOTIFY unitChanged)
    Q_PROPERTY(QList<DocumentModel::EUNIT> availableUnits READ availableUnits NOTIFY availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitStrings READ availableUnitStrings NOTIFY availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitShortStrings READ availableUnitShortStrings NOTIFY availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitCalIconStrings READ availableUnitCalIconStrings NOTIFY
            availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitCalDescriptionStrings READ availableUnitCalDescriptionStrings NOTIFY
            availableUnitsChanged)
    Q_PROPERTY(QStringList tempTypeStrings READ tempTypeStrings CONSTANT)
    Q_PROPERTY(int tempTypeIndex READ tempTypeIndex WRITE setTempTypeIndex NOTIFY unitChanged)
    Q_PROPERTY(int unitIndex READ unitIndex WRITE setUnitIndex NOTIFY unitChanged)
    Q_PROPERTY(QString tempUnits READ tempUnits NOTIFY tempUnitsUpdated)

public:
    enum EPRESET {
        PRESET_SUPERFRAME = -2,
        PRESET_ALL = -1,
        PRESET_0 = 0, PRESET_1, PRESET_2, PRESET_3, PRESET_4, PRESET_5, PRESET_6, PRESET_7,
    };
    Q_ENUM(EPRESET)
    enum EFILTERSTATUS { FILTER_READY = 0, FILTER_BUSY = 1, FILTER_ERROR = 2 };
    Q_ENUM(EFILTERSTATUS)
    /// The numbering of the time-zone type of `zvk::CDateTime`.
    enum ETIMEZONETYPE { TIMEZONE_UTC = 0, TIMEZONE_LOCAL = 1, TIMEZONE_UNKNOWN = 2 };
    enum EUNIT {
        TEMPERATURE_FACTORY = 5,
        RADIANCE_FACTORY = 4,
        OBJECT_SIGNAL = 3,
        TEMPERATURE_USER = 2,
        RADIANCE_USER = 1,
        COUNTS = 0,
        RGB_AVERAGE = 11,
        RED_CHANNEL = 8,
        GREEN_CHANNEL = 9,
        BLUE_CHANNEL = 10,
        UNIT_ERROR = 12,
    };
    Q_ENUM(EUNIT)
    enum ETEMPTYPE { CELSIUS = 0, KELVIN = 2, FAHRENHEIT = 1, RANKINE = 3 };
    Q_ENUM(ETEMPTYPE)

    /// {8130645f-57bd-4c5a-9544-1fa63e24b4e2}: the namespace of document identities.
    static const QUuid uuidNamespace;

    /// `host` is the registry that opened the document (usually also its `parent`): the
    /// document reaches the palette list, the quick collection and the measurement
    /// functions through it. Without one it uses the process's palette list.
    explicit DocumentModel(QObject* parent = nullptr, DocumentHost* host = nullptr);
    ~DocumentModel() override;

    DocumentModelWorker* worker() const { return m_worker; }
    FilePlayerModel* filePlayer() const { return m_filePlayer; }
    RoiListModel* rois() const { return m_rois; }
    ImageEnhancementModel* imageEnhancement() const { return m_imageEnhancement; }
    ObjectParametersModel* objectParameters() const { return m_objectParameters; }
    NameValuePairListModel* sourceInfo() const { return m_sourceInfo; }
    FrameInfoModel* frameInfo() const { return m_frameInfo; }
    FrameInfoModelFilter* frameInfoFilter() const { return m_frameInfoFilter; }
    SegmentationModel* segmentation() const { return m_segmentation; }
    FovModel* fovModel() const { return m_fovModel; }
    QObject* alignment() const { return m_alignment; }
    /// Once, right after construction; the document owns `model` from then on.
    void attachAlignment(QObject* model);
    FilterChainModel* filterChain() const { return m_filterChain; }
    /// The registry's palette list; null when the document has no registry parent.
    PaletteListModel* palettes() const;

    QImage image() const { return m_image; }
    QImage visibleImage() const { return m_visibleImage; }
    QImage irImage() const { return m_irImage; }
    QSize imageSize() const { return m_imageSize; }
    QPoint cursorPos() const { return m_cursorPos; }
    void setCursorPos(QPoint position);
    /// NaN while the current frame is unreadable.
    double cursorValue() const { return m_cursorValue; }
    /// The reader could not deliver the current frame, `unreadableFrame` (-1 otherwise):
    /// the document holds no value of it (no scale, no cursor value) until a frame is read.
    bool frameUnreadable() const { return m_unreadableFrame >= 0; }
    int unreadableFrame() const { return static_cast<int>(m_unreadableFrame); }
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool isLive() const;
    bool isFile() const { return !isLive(); }
    /// The camera layer's object of a live document (user correction, camera information,
    /// correction and calibration files); null for a recording.
    QObject* realtime() const { return m_realtime.data(); }
    /// Test hook standing in for the camera layer: makes the document live with `realtime`
    /// as its camera object, or a recording again with null. Opening a file ends it.
    Q_INVOKABLE void attachRealtimeForTest(QObject* realtime);
    bool isExporting() const;
    int activePreset() const { return m_activePreset; }
    void setActivePreset(int preset);
    int availablePresets() const { return m_availablePresets; }
    bool isSequencing() const { return m_isSequencing; }
    bool isSuperframing() const { return m_isSuperframing; }
    bool showSaturationColors() const { return m_showSaturationColors; }
    void setShowSaturationColors(bool show);
    bool showBadPixels() const { return m_showBadPixels; }
    void setShowBadPixels(bool show);
    int paletteIndex() const { return m_paletteIndex; }
    void setPaletteIndex(int index);
    QString paletteSource() const;
    QList<double> scaleValues() const { return m_scaleValues; }
    bool workspaceDirty() const { return m_workspaceDirty; }
    /// Whether the open recording (or its package) can keep its settings; known from the
    /// moment the player reports it open, false before and for a closed recording.
    bool settingsStorable() const { return m_settingsStorable; }
    /// Changed settings that a save would store: what the save questions offer.
    bool hasSettingsToSave() const { return m_workspaceDirty && m_settingsStorable; }
    bool autoSaveWorkspace() const { return m_autoSaveWorkspace; }
    void setAutoSaveWorkspace(bool autoSave);
    double iamgeViewZoom() const { return m_imageViewZoom; }
    void setImageViewZoom(double zoom);
    QPointF imageViewPan() const { return m_imageViewPan; }
    void setImageViewPan(QPointF pan);
    bool imageViewHFlip() const { return m_imageViewHFlip; }
    void setImageViewHFlip(bool flip);
    bool imageViewVFlip() const { return m_imageViewVFlip; }
    void setImageViewVFlip(bool flip);
    int imageViewAngle() const { return m_imageViewAngle; }
    void setImageViewAngle(int angle);
    int filterStatus() const { return m_filterStatus; }
    bool applyNuc() const { return m_applyNuc; }
    void setApplyNuc(bool apply);
    bool applyBP() const { return m_applyBP; }
    void setApplyBP(bool apply);
    int hasNucMask() const { return m_hasNucMask; }
    int hasBPMask() const { return m_hasBPMask; }
    bool hasUserCal() const { return m_hasUserCal; }
    bool discardIncompleteSuperframes() const { return m_discardIncompleteSuperframes; }
    void setDiscardIncompleteSuperframes(bool discard);
    bool okToDiscardFirstAndLastSuperframe() const { return m_okToDiscardFirstAndLastSuperframe; }
    void setOkToDiscardFirstAndLastSuperframe(bool ok);
    bool didDiscardIncompleteSuperframes() const { return m_didDiscardIncompleteSuperframes; }
    bool isDual() const { return m_isDual; }
    void setIsDual() { m_isDual = true; }
    bool wantVisible() const { return m_wantVisible; }
    void setWantVisible(bool want);
    bool wantIR() const { return m_wantIR; }
    void setWantIR(bool want);
    int treatUnknownTimezoneAs() const { return m_treatUnknownTimezoneAs; }
    void setTreatUnknownTimezoneAs(int type);
    int displayTimezone() const { return m_displayTimezone; }
    void setDisplayTimezone(int type);
    QString snapshotDirectory() const { return m_snapshotDirectory; }
    void setSnapshotDirectory(const QString& directory);
    QString snapshotDirectoryUrl() const;
    void setSnapshotDirectoryUrl(const QString& url);
    QString lastSnapshotFilename() const { return m_lastSnapshotFilename; }
    void setLastSnapshotFilename(const QString& name);
    QUuid uuid() const { return m_uuid; }
    void setUuid(const QUuid& uuid);
    QString moduleName() const { return m_moduleName; }
    void setModuleName(const QString& name);
    /// The file-name part of the player's file name; "Untitled" for a live source.
    QString name() const;

    // Units.
    EUNIT unit() const { return m_unit; }
    void setUnit(EUNIT unit);
    ETEMPTYPE tempType() const { return m_tempType; }
    void setTempType(ETEMPTYPE type);
    QList<EUNIT> availableUnits() const { return m_availableUnits; }
    QStringList availableUnitStrings() const { return m_availableUnitStrings; }
    QStringList availableUnitShortStrings() const { return m_availableUnitShortStrings; }
    QStringList availableUnitCalIconStrings() const { return m_availableUnitCalIconStrings; }
    QStringList availableUnitCalDescriptionStrings() const { return m_availableUnitCalDescriptionStrings; }
    QStringList tempTypeStrings() const { return m_tempTypeStrings; }
    int tempTypeIndex() const { return m_tempType; }
    /// Takes 0 to 3 only: any other value names no scale, and would index past the four
    /// scale names.
    void setTempTypeIndex(int index);
    int unitIndex() const;
    void setUnitIndex(int index);
    QString tempUnits() const;
    Q_INVOKABLE bool hasUnit(DocumentModel::EUNIT unit) const;
    Q_INVOKABLE float tempKtoDoc(float kelvin) const;
    Q_INVOKABLE float tempDocToK(float temperature) const;

    Q_INVOKABLE void clearDidDiscardIncompleteSuperframeFlag();
    Q_INVOKABLE void exportRadiometricJpeg(const QString& fileName);
    /// Writes the current frame as a one-frame recording "Snapshot_<date>_<time>" (the format
    /// adds its extension) in `snapshotDirectory`, through the worker; ends with
    /// `snapshotSaved` or, also without a folder, `snapshotFailed`.
    Q_INVOKABLE void saveSnapshot();
    Q_INVOKABLE void exportRoiCSV(const QString& fileName, bool withHeader);
    Q_INVOKABLE void stopExport();
    Q_INVOKABLE void extract(const QString& fileName, int preset, int range, int decimation);

    // The export and extract models' requests, forwarded to the worker.
    /// Posts the export `settings` describe to the worker (`DocumentModelWorker::Export`);
    /// the outcome arrives through `exportProgress` and `exportDone`.
    void exportFrames(ExportSettings settings);
    /// Whether an extraction to `fileUrl` would replace a file, as the worker last learnt the
    /// recording's extension (`DocumentModelWorker::ExtractOverwriteCheck`).
    bool extractOverwriteCheck(const QString& fileUrl) const;

    Q_INVOKABLE void saveWorkspace();
    Q_INVOKABLE void syncTokenIn(quint64 token);
    Q_INVOKABLE void grabImage();
    Q_INVOKABLE void stashRoi(RoiModel* roi);
    Q_INVOKABLE void loadRois(const QString& fileName, bool cleanBeforeLoad, bool emitResult);
    Q_INVOKABLE void saveRois(const QString& fileName, bool emitResult);
    Q_INVOKABLE void backupFrameInfoFilterBeforeEditing();
    Q_INVOKABLE void revertToBackupFrameInfoFilter();
    Q_INVOKABLE void clearBackupFrameInfoFilter();

    /// Works out on the worker which emissivity makes the ROI's mean `knownTemp` (in the
    /// document's unit and scale) and later calls `callback(ok, emissivity, temperature)`
    /// once on this thread; never when the document or its worker went first.
    Q_INVOKABLE void calculateEmissivityThen(RoiModel* roi, float knownTemp, QJSValue callback);
    /// New plot records for a ROI, already handed to the worker, which fills them from now on.
    LineProfileDataPtr CreateLineProfileData(std::shared_ptr<zvk::reduce::SRoi> roi);
    HistogramDataPtr CreateHistogramData(std::shared_ptr<zvk::reduce::SRoi> roi, uint16_t numClasses);
    TemporalPlotDataPtr CreateTemporalPlotData(std::shared_ptr<zvk::reduce::SRoi> roi);

    // ---- Plot records: what the plots, the functions and the bad-pixel picker ask of the
    // worker. Each posts, in order with the document's other requests, what the worker's
    // member of the same name does (DocumentModelWorker.h), so that none of them reaches
    // the worker itself.
    void AddTemporalPlotData(TemporalPlotDataPtr data);
    void RemoveLineProfileData(LineProfileDataPtr data);
    void SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type, EThickProfileStat stat);
    void RemoveHistogramData(HistogramDataPtr data);
    void SetHistogramSettings(HistogramDataPtr data, uint16_t numClasses);
    void RemoveTemporalPlotData(TemporalPlotDataPtr data);
    void SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat);
    void BuildTemporalPlot(TemporalPlotDataPtr data);
    void BuildTemporalPlots(QList<TemporalPlotDataPtr> list);
    /// On the calling thread, as the worker's: starts a build of a function plot across
    /// the recordings of its function data.
    void BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data);
    /// The worker's record array: only its address may be taken here, for a context that
    /// the worker alone reads.
    zvk::reduce::CReduceObjectArray* reduceObjects() const;
    /// Runs `edit` on the worker thread, in order with the other requests, with the record
    /// array under its write lock; with `masksChanged` the worker then announces the
    /// correction masks again. The future finishes after that, and reports cancelled when
    /// the worker went first.
    QFuture<void> EditRecords(std::function<void(zvk::reduce::CReduceObjectArray&)> edit, bool masksChanged);

    // ---- The worker's order of requests, for callers that do not know the worker ------------

    /// `object` is this document's worker (the sender of a slot the worker's signals reach).
    bool isWorker(const QObject* object) const;
    /// Calls `done` in `context`'s thread once the worker has carried out every request
    /// posted before this call, or once the worker went without running them; at once,
    /// inside this call, when it has already carried them out.
    void whenPostedRequestsDone(QObject* context, std::function<void()> done);

    // ---- The alignment wizard's and the spatial calibration's requests --------------------
    /// Installs `sink` on the worker, ahead of every later request; the worker hands it the
    /// infrared and the visible picture, on its own thread, at each alignment preview step.
    void setAlignmentImageSink(zvk::delegate<void(QImage, QImage)> sink);
    /// Removes the sink and waits until the worker has; nothing once the worker's thread
    /// has stopped (the document is closing), when nothing calls the sink any more.
    void clearAlignmentImageSink();
    /// Runs `step` on the worker thread, in order with the other requests, then, with
    /// `thenPreview`, one alignment preview step.
    void postAlignmentStep(std::function<void()> step, bool thenPreview);
    /// Coalesced: one alignment preview step on the worker.
    void queueAlignmentPreview();
    /// Runs `record` on the worker thread; the alignment it gives becomes the document's,
    /// fused from then on and written beside the recording. Nothing for none.
    void applyAlignmentFrom(std::function<std::optional<zvk::ir::AlignmentData>()> record);
    /// Posts `fov` to the worker as the document's field of view.
    void setFov(zvk::reduce::CFOVReduceObject fov);

signals:
    /// A ROI plot's record from the worker: its samples no longer fit its statistic or its
    /// file (records of measurement functions go to the registry's functions model).
    void temporalPlotDirty(TemporalPlotDataPtr data);
    /// A ROI plot's build ended, `success` false when it failed or was cancelled.
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);

signals:
    void closed(DocumentModel* doc);
    void nameChanged();
    void imageChanged();
    void visibleImageChanged();
    void irImageChanged();
    void imageSizeChanged();
    void cursorPosChanged(QPoint value);
    void cursorValueChanged(double value);
    void frameUnreadableChanged();
    void isActiveChanged();
    void isLiveChanged();
    void isFileChanged();
    void realtimeChanged();
    void isExportingChanged();
    void activePresetChanged();
    void availablePresetsChanged();
    void isSequencingChanged();
    void isSuperframingChanged();
    void showSaturationColorsChanged();
    void showBadPixelsChanged();
    void paletteIndexChanged();
    void scaleUpdated();
    void workspaceDirtyChanged();
    void settingsStorableChanged();
    void autoSaveWorkspaceChanged();
    void imageViewZoomChanged();
    void imageViewPanChanged();
    void imageViewHFlipChanged();
    void imageViewVFlipChanged();
    void imageViewAngleChanged();
    void filterStatusChanged();
    void applyNucChanged();
    void applyBPChanged();
    void hasNucMaskChanged();
    void hasBPMaskChanged();
    void hasUserCalChanged();
    void discardIncompleteSuperframesChanged();
    void okToDiscardFirstAndLastSuperframeChanged();
    void didDiscardIncompleteSuperframesChanged();
    void wantVisibleChanged();
    void wantIRChanged();
    void treatUnknownTimezoneAsChanged();
    void displayTimezoneChanged();
    void snapshotDirectoryChanged();
    void lastSnapshotFilenameChanged();
    void uuidChanged();
    void moduleNameChanged();
    void unitChanged();
    void availableUnitsChanged();
    void tempUnitsUpdated();
    void exportDone(bool success, QString msg);
    void exportProgress(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes, bool useFrameNumbers,
        bool done);
    void tickChanged(qulonglong value);
    void syncTokenOut(qulonglong value);
    void imageGrabbed(GrabbedImage image);
    void roiStashed(QString text);
    void showAutoFocusRoi(int x, int y, int width, int height);
    void hideAutoFocusRoi();
    void sendMessageToUser(bool success, QString message);
    // Results of the document's own ROI plots; records of measurement functions go to the
    // registry's functions model instead.
    void lineProfileUpdated(DocumentModel* document, LineProfileDataPtr data);
    void histogramUpdated(DocumentModel* document, HistogramDataPtr data);
    void temporalPlotUpdated(DocumentModel* document, TemporalPlotDataPtr data);
    // Declared for the interface; nothing emits them yet.
    void frameNumberChanged();
    void filtersActiveChanged();
    void snapshotSaved();
    void snapshotFailed();
    /// The alignment last applied to the recording, read back at open, for the wizard.
    void alignmentRestored(zvk::ir::AlignmentData alignment);

private slots:
    void renderedImageWorker(QImage image);
    void visibleImageWorker(QImage image);
    void irImageWorker(QImage image);
    void cursorValueChangedWorker(double value);
    void frameUnreadableChangedWorker(bool unreadable, uint32_t frame);
    void updateFrameInfoWorker(QList<FrameInfoItem> items, quint64 frameNumber, quint64 timestamp, quint8 preset);
    void updateSourceInfoWorker(QList<StringPair> list);
    void availablePresetsUpdatedWorker(uchar mask);
    void sequencingUpdatedWorker(bool sequencing, bool superframing);
    void availableUnitsChangedWorker(QList<zvk::EUnit> units);
    void imageSizeChangedWorker(int width, int height);
    void fileRecordedWorker(QString fileName);
    void initUnitWorker(zvk::EUnit unit, zvk::ETempType tempType);
    void initNucConfigWorker(bool applyNuc, bool applyBP);
    void updateNucMaskWorker(uchar hasNucMask, uchar hasBPMask);
    void updateHasUserCalWorker(bool hasUserCal);
    void isLiveChangedWorker();
    void didDiscardIncompleteSuperframesChangedWorker(bool value);
    void exportDoneWorker(bool success, QString msg);
    void exportProgressWorker(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
        bool useFrameNumbers, bool done);
    void isExportingChangedWorker();
    void scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status);
    void initPaletteWorker(QString name);
    void initShowSaturationColorsWorker(bool value);
    void workspaceDirtyChangedWorker(bool dirty);
    void settingsStorableChangedWorker(bool storable);
    void autoSaveWorkspaceChangedWorker(bool value);
    void initImageViewSettingsWorker(double zoom, QPointF pan, bool hflip, bool vflip, int angle);
    void initActivePresetWorker(int value);
    void filterStatusChangedWorker(int value);
    void showAutoFocusRoiWorker(int x, int y, int width, int height);
    void hideAutoFocusRoiWorker();
    void loadRoisResultsWorker(bool success, QString message);
    void saveRoisResultsWorker(bool success, QString message);
    void lineProfileUpdatedWorker(LineProfileDataPtr data);
    void histogramUpdatedWorker(HistogramDataPtr data);
    void temporalPlotUpdatedWorker(TemporalPlotDataPtr data);
    void temporalPlotDirtyWorker(TemporalPlotDataPtr data);
    void temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success);

private:
    /// Two pans alike but for rounding.
    static bool SamePan(QPointF a, QPointF b);
    MeasurementFunctionsModel* measurementFunctions() const;
    void PostViewSettings();
    void PostTimezoneHandling();
    void RebuildUnitStrings();

    QThread m_thread;
    DocumentHost* m_host = nullptr;
    DocumentModelWorker* m_worker = nullptr;
    NameValuePairListModel* m_sourceInfo = nullptr;
    FrameInfoModel* m_frameInfo = nullptr;
    FrameInfoModelFilter* m_frameInfoFilter = nullptr;
    FrameInfoModelFilter* m_frameInfoFilterBackup = nullptr;
    FilePlayerModel* m_filePlayer = nullptr;
    RoiListModel* m_rois = nullptr;
    ImageEnhancementModel* m_imageEnhancement = nullptr;
    ObjectParametersModel* m_objectParameters = nullptr;
    SegmentationModel* m_segmentation = nullptr;
    FovModel* m_fovModel = nullptr;
    QObject* m_alignment = nullptr;
    FilterChainModel* m_filterChain = nullptr;

    QImage m_image;
    QImage m_visibleImage;
    QImage m_irImage;
    QSize m_imageSize{-1, -1};
    QPoint m_cursorPos{0, 0};
    double m_cursorValue = 0.0;
    qint64 m_unreadableFrame = -1;
    bool m_isActive = false;
    int m_activePreset = PRESET_ALL;
    int m_availablePresets = 0;
    bool m_isSequencing = false;
    bool m_isSuperframing = false;
    bool m_showSaturationColors = true;
    bool m_showBadPixels = false;
    int m_paletteIndex = -1;
    QList<double> m_scaleValues;
    bool m_workspaceDirty = true;
    bool m_settingsStorable = false;
    bool m_autoSaveWorkspace = false;
    double m_imageViewZoom = 0.0;
    QPointF m_imageViewPan{0.0, 0.0};
    bool m_imageViewHFlip = false;
    bool m_imageViewVFlip = false;
    int m_imageViewAngle = 0;
    int m_filterStatus = FILTER_READY;
    bool m_applyNuc = true;
    bool m_applyBP = true;
    int m_hasNucMask = 0;
    int m_hasBPMask = 0;
    bool m_hasUserCal = false;
    // Owned by the camera layer, which may let it go first.
    QPointer<QObject> m_realtime;
    bool m_discardIncompleteSuperframes = true;
    bool m_okToDiscardFirstAndLastSuperframe = true;
    bool m_didDiscardIncompleteSuperframes = false;
    bool m_isDual = false;
    bool m_wantVisible = false;
    bool m_wantIR = false;
    int m_treatUnknownTimezoneAs = TIMEZONE_UNKNOWN;
    int m_displayTimezone = TIMEZONE_UNKNOWN;
    QString m_snapshotDirectory;
    QString m_lastSnapshotFilename;
    QUuid m_uuid;
    QString m_moduleName;

    EUNIT m_unit = UNIT_ERROR;
    ETEMPTYPE m_tempType = CELSIUS;
    QList<EUNIT> m_availableUnits;
    QStringList m_availableUnitStrings;
    QStringList m_availableUnitShortStrings;
    QStringList m_availableUnitCalIconStrings;
    QStringList m_availableUnitCalDescriptionStrings;
    QStringList m_tempTypeStrings;
};

Q_DECLARE_METATYPE(QList<DocumentModel::EUNIT>)
