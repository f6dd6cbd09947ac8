#pragma once
/// \file
/// `DocumentModelWorker`: the half of a document that lives on the document's own thread.
/// It owns the image pipeline, the qzr container the recording came from and the pools of
/// rendered pictures, runs every request posted to it, one at a time in posting order, and
/// reports back only through signals, which arrive queued on the GUI thread.
///
/// Public request functions only post: they copy their arguments into an invoke event and
/// may be called from any thread (in practice the GUI thread). The bodies they post run on
/// the worker thread and are the only code that touches the pipeline.

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QRect>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DocumentSettings.h"
#include "DocumentTypes.h"
#include "document/models/RoiMask.h"
#include "plots/engine/PlotData.h"
#include "toolkit/InvokeEvent.h"
#include "formats/QZRFileSystem.h"
#include "zvk/DateTime.h"
#include "zvk/Delegate.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/imaging/Pipeline.h"

class ImageQueue;
// The export record; only the export units need its definition.
struct ExportSettings;

class DocumentModelWorker : public QObject {
    Q_OBJECT

public:
    /// Event types of the coalesced requests; 1000 carries the ordered ones.
    enum ERequestType : int {
        OrderedRequest = 1000,
        TickRequest = 1001,
        LevelAndSpanRequest = 1002,
        ScaleOptionsRequest = 1003,
        JumpRequest = 1004,
        BoundsRequest = 1005,
        RoiChangedRequest = 1006,
        SegmentationRequest = 1007,
        FusionPipRequest = 1008,
        FusionOptionsRequest = 1009,
        FusionLevelAndSpanRequest = 1010,
        PaletteRequest = 1011,
        AlignmentPreviewRequest = 1012,
        // A step of a walk over other frames (a plot's build): ordered like 1000, but it
        // leaves the pipeline where the walk is rather than at the frame shown.
        WalkStepRequest = 1013,
    };

    /// Frame-move step limit handed to the pipeline: no limit.
    static constexpr uint32_t kNoStepLimit = 0xFFFFFFFFu;

    explicit DocumentModelWorker(QObject* parent = nullptr);
    ~DocumentModelWorker() override;

    bool event(QEvent* e) override;

    /// Posts `f` as an ordered request and returns the future of its result, fulfilled on
    /// the worker thread; continue it with a context object on the GUI thread. When the
    /// worker goes before the request ran, the future reports cancelled.
    template <typename F>
    auto run(F&& f) -> QFuture<std::invoke_result_t<std::decay_t<F>>>
    {
        return postInvokeWithFuture(this, std::forward<F>(f));
    }

    // ---- Direct calls (any thread) -------------------------------------------------------

    bool isLive() const { return m_live.load(); }
    /// Marks the source live (a camera of the camera layer) or not, with `isLiveChanged`;
    /// the next open clears it.
    void SetLive(bool live)
    {
        m_live.store(live);
        emit isLiveChanged();
    }
    /// True while an export request or the ROI CSV export is queued or running.
    bool isExporting() const { return m_exportRuns.load() > 0; }
    /// Frames of the open recording, 0 when none: a copy kept by open and close, so the GUI
    /// thread never reaches into the pipeline.
    uint32_t numFrames() const { return m_numFrames.load(); }
    /// Stops every export requested so far (not those requested later).
    void StopExport()
    {
        m_stopExportRequested.store(true);
        m_stoppedExports.store(m_requestedExports.load());
    }
    /// From now on no render waits for a pooled buffer: the document calls this before it
    /// asks the thread to quit, since the pictures the worker might wait for can sit in
    /// events queued to the GUI thread, which is itself about to wait for the worker.
    void AbortRendering();

    /// The pipeline's objects; only inside a request (on the worker thread).
    zvk::reduce::CRoiList* rois() { return &m_pipeline.rois(); }
    zvk::reduce::CReduceObjectArray* reduceObjects() { return &m_pipeline.reduceObjects(); }
    zvk::ir::CReducer* reducer() { return &m_pipeline.reducer(); }
    zvk::ir::CPipeline* pipeline() { return &m_pipeline; }

    // ---- Requests: opening, playback, closing --------------------------------------------

    void Init();
    void Open(const QString& path);
    void OpenDual(const QString& irPath, const QString& visiblePath);
    void Close();
    void Play(int32_t speed);
    void QueueTick();
    /// +1 or -1; any other direction posts nothing.
    void Step(int32_t direction);
    void JumpTo(uint32_t frame);
    void JumpToTime(const zvk::CDateTime& time);
    void JumpToFirst();
    void JumpToLast();
    void SetBounds(uint32_t start, uint32_t end, bool loop);
    void SetBoundsByTime(zvk::CDateTime start, zvk::CDateTime end, bool loop);
    void SetActivePreset(int32_t preset);
    void SetDiscardIncompleteSuperframes(bool discard);
    void SetOkToDiscardFirstAndLastSuperframe(bool ok);
    void SetCursor(int32_t x, int32_t y);
    void SyncTokenIn(quint64 token);
    void GrabImage();
    void SaveWorkspace();
    void setAutoSaveWorkspace(bool autoSave);
    void setImageViewSettings(double zoom, QPointF pan, bool hFlip, bool vFlip, int32_t angle);
    /// Posts the copy of frames into a new recording at the local path of `fileUrl` (a file
    /// URL text without extension) plus the extension `ExtractOverwriteCheck` tests:
    /// `preset` -1 every preset, -3 the active one; `range` 0 the whole recording, 1 the
    /// play bounds; every `decimation`-th frame of each preset (1 and above). Runs as an
    /// export: `isExporting` meanwhile, `exportProgress` per frame, `StopExport` stops it
    /// with the frames copied so far, and it ends with `exportDone`.
    void Extract(const QString& fileUrl, int preset, int range, int decimation);
    /// Direct call (any thread): whether the file an extraction to `fileUrl` would write
    /// exists. The extension is the one found when the recording was opened; false while
    /// no recording is open.
    bool ExtractOverwriteCheck(const QString& fileUrl) const;

    /// Posts one export run of `settings` (GUI thread); it ends with `exportDone`, progress
    /// through `exportProgress`, and `isExporting` is true from now until then.
    void Export(ExportSettings settings);

    /// Writes the active ROI's values of the current frame as CSV (with a header block when
    /// asked) on the worker; ends with `exportDone`, `isExporting` set meanwhile. The file
    /// named by `fileUrl` (a URL or a path; ".csv" appended unless it ends so, with case) is
    /// replaced only by a complete file.
    void ExportRoiCSV(const QString& fileUrl, bool header);

    /// Exports the current image as a radiometric JPEG at `fileUrl` (a file URL) through
    /// `Export`, at the rendered size with the ROIs drawn and no other overlay.
    void ExportRadiometricJpeg(const QString& fileUrl);

    /// Posts a snapshot: the current frame (every subframe of a superframe) as raw data with
    /// the document's view settings, written as a new one-frame recording at `path` (a local
    /// path without extension, to which the chosen format adds its own; its folder is made
    /// when missing). Ends with `snapshotSaved(path)` or `snapshotFailed()`; a failed write
    /// leaves no file.
    void Snapshot(const QString& path);

    // ---- Requests: units and corrections -------------------------------------------------

    void SetUnit(zvk::EUnit unit, zvk::ETempType tempType);
    void SetNucConfig(bool applyNuc, bool applyBP);

    // ---- Requests: pictures --------------------------------------------------------------

    void setShowBadPixels(bool show);
    void setShowSaturationColors(bool show);
    void setWantVisible(bool want);
    void setWantIR(bool want);

    // ---- Requests: scale, level and span, segmentation, palette --------------------------

    void SetLevelAndSpan(zvk::ir::ELevelAndSpan mode, double minimum, double maximum);
    void SetScaleOptions(zvk::ir::EScaleMode mode, uint32_t plateau, uint8_t sharpness, int32_t linearIgnore,
        bool useLog);
    void SetLockScale(bool locked);
    void SetSegmentation(bool enabled, double minimum, double maximum);
    void SetPalette(QSharedPointer<zvk::reduce::CPalette> palette);

    // ---- Requests: visible/infrared fusion (coalesced; each renders again) ----------------

    void SetKfxFusionOptions(zvk::ir::EKfxFusionMode mode, double blend, double hcfAlpha);
    /// `window` normalised: the pipeline's window runs from (x, y) to (x + width, y + height),
    /// as `kfxFusionPIPWindowChanged` reports it, so a window sent back comes back unchanged.
    void SetKfxFusionPipWindow(QRect window);
    void SetKfxFusionLevelAndSpan(double minimum, double maximum);
    /// Coalesced: `UpdateAlignmentPreview` on the worker.
    void QueueUpdateAlignmentPreview();
    /// Worker thread: `availableKFXFusionModesChanged` (all six modes, only with fusion
    /// support) and `kfxFusionAvailableChanged`.
    void PushAvailableKfxFusionModes();
    /// Worker thread, with fusion support: mode, blend and alpha, then the picture-in-picture
    /// window, made from the image size when none is set yet.
    void PushInitialKfxFusionOptions();
    void PushKfxFusionLevelAndSpanUpdate();
    /// Worker thread: the alignment sink with copies of both pictures, while both are wanted.
    void UpdateAlignmentPreview();
    /// Worker thread: the renderer fuses with `alignment` from now on, which is also written
    /// beside the recording ("<name>-align.json"); a failed write is logged and reported with
    /// `workspaceMessage`. Then the frame is drawn again.
    void setAlignment(zvk::ir::AlignmentData alignment);
    /// Worker thread, at open: the alignment last applied to this recording (its
    /// "<name>-align.json"), when there is a usable one, goes to the renderer and to the
    /// wizard (`initAlignment`), so that the recording is fused, and aligned again, from
    /// where the user left it.
    void RestoreAlignment();
    /// Where this recording's alignment file is (empty when no name can be made).
    std::string AlignmentFileName();

    // ---- Requests: the image-filter chain (ordered; each re-renders the current frame) ------

    /// Each posts one ordered request after `FiltersPushBusy`, so the document reads Busy
    /// until the last request of a burst has run.
    void SetFiltersEnabled(bool enabled);
    void AddFilter(std::shared_ptr<zvk::ir::IImageFilter> filter);
    void RemoveFilter(std::shared_ptr<zvk::ir::IImageFilter> filter);
    void MoveFilter(std::shared_ptr<zvk::ir::IImageFilter> filter, int dir);
    void MoveFilterByIndex(int fromIndex, int toIndex);
    void SetFilterActive(std::shared_ptr<zvk::ir::IImageFilter> filter, bool active);
    /// Runs `call` on the worker thread between frames: the one way to change a parameter of
    /// a filter that is in the chain.
    void SetFilterSettings(zvk::delegate<void()> call);
    /// GUI thread: counts a filter request before it is posted.
    void FiltersPushBusy();
    /// Worker thread: the last step of every filter request.
    void FiltersPopBusy();
    /// Worker thread: the re-reduction and render after a change of the chain.
    void FiltersUpdated();
    /// Worker thread: `filtersActiveChanged` when the pipeline's answer changed.
    void PushFiltersActive();
    /// Worker thread: `initFilterChain` with the pipeline's chain, in chain order.
    void PushFilterChain();

    // ---- Requests: plot records (ordered) ----------------------------------------------------

    void AddLineProfileData(LineProfileDataPtr data);
    void RemoveLineProfileData(LineProfileDataPtr data);
    void SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type, EThickProfileStat stat);
    void AddHistogramData(HistogramDataPtr data);
    void RemoveHistogramData(HistogramDataPtr data);
    void SetHistogramSettings(HistogramDataPtr data, uint16_t numClasses);
    void AddTemporalPlotData(TemporalPlotDataPtr data);
    void RemoveTemporalPlotData(TemporalPlotDataPtr data);
    /// Whether the per-frame update holds `data` once the requests posted before ran.
    QFuture<bool> HoldsTemporalPlotData(TemporalPlotDataPtr data);
    /// Posts a change of the plotted statistic: the record starts over (a build of it ends
    /// as cancelled), `temporalPlotDirty`, and with a live source the current sample.
    void SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat);
    /// Posts a build of the record over every frame within the play bounds.
    void BuildTemporalPlot(TemporalPlotDataPtr data);
    /// Posts one build of all the records (of this document) in one pass over the frames:
    /// one posted step per frame, `temporalPlotUpdated` per step and `temporalPlotBuilt`
    /// for each record at the end (false when a frame, a ROI or a frame's information is
    /// missing, or a record's `building` was cleared).
    void BuildTemporalPlots(QList<TemporalPlotDataPtr> list);
    /// Worker thread: one step of that build, at `frame`, navigating with `filter`.
    void BuildTemporalPlotFrame(const QList<TemporalPlotDataPtr>& list, uint32_t frame, int8_t filter);
    /// `BuildTemporalPlotsMultiMeas` with one record.
    void BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data);
    /// Builds function plots over several recordings, on the calling thread: resets the
    /// records and posts the preparation to the worker of every document of the last
    /// record's function data. The workers then take each step together, the samples
    /// aligned by frame, by time since each recording's first frame or by absolute time
    /// (the function data's `align`); the one that completes a phase evaluates, appends
    /// and posts the next. Ends with `temporalPlotBuilt` from that worker: true when a
    /// recording ran out of frames, false when a document could not be prepared or
    /// measured, absolute times do not overlap, or a record was cancelled.
    void BuildTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list);
    /// Worker thread: this document's part of one step of that build.
    void BuildTemporalPlotFrameMultiMeas(const QList<TemporalPlotDataPtr>& list, int8_t filter);
    /// Worker thread: every line profile and histogram of the current frame (and a live
    /// source's temporal plots), then `plotsUpdated`.
    void UpdatePlots();
    /// Worker thread: only the records of this very ROI object; no `plotsUpdated`.
    void UpdatePlots(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    /// Worker thread: `temporalPlotDirty` for every temporal plot.
    void DirtyTemporalPlots();
    /// Worker thread: after the pixel values changed their meaning (unit, corrections): a live
    /// source's records are emptied, a recording's keep their samples and stop building; each
    /// is reported stale.
    void InvalidateTemporalPlots();
    /// Worker thread: the same for one ROI's temporal plots; nothing while live.
    void DirtyTemporalPlots(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    /// Worker thread: the computations, announced with the record's update signal.
    void UpdateLineProfileData(const LineProfileDataPtr& data);
    void UpdateHistogramData(const HistogramDataPtr& data);
    /// Live sample of the current frame: appended, or the last one replaced when the frame
    /// number repeats; announced while the record's mutex is held.
    void UpdateTemporalPlotData(const TemporalPlotDataPtr& data);

    // ---- Requests: ROIs ------------------------------------------------------------------

    /// Makes the ROI at once (on the calling thread) and posts its joining the list.
    std::shared_ptr<zvk::reduce::SRoi> CreateRoi(zvk::reduce::ERoiType type);
    void RemoveRoi(std::shared_ptr<zvk::reduce::SRoi> roi);
    void SetActiveRoi(std::shared_ptr<zvk::reduce::SRoi> roi);
    void StashRoi(std::shared_ptr<zvk::reduce::SRoi> roi);
    void RenameRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QString& name);
    void UpdateRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QList<QPointF>& points);
    void UpdateRoiInfo(std::shared_ptr<zvk::reduce::SRoi> roi, const QColor& color, int paletteIndex);
    void UpdateRoiOptions(std::shared_ptr<zvk::reduce::SRoi> roi, bool drawName, bool drawMinMaxMarkers);
    /// Where the name label sits and which statistic is drawn beside the ROI: both are
    /// written into the record here, in order with the other requests, so the GUI thread
    /// never writes the record itself. Rewrites the stored settings; pushes nothing.
    void UpdateRoiLabel(std::shared_ptr<zvk::reduce::SRoi> roi, zvk::reduce::ERoiNamePos namePos,
        zvk::reduce::ERoiOnImageStatistic onImageStat);
    void UpdateRoiObjPar(std::shared_ptr<zvk::reduce::SRoi> roi, bool useEmissivity, double emissivity,
        bool useDistance, double distance);
    void UpdateIsotherm(std::shared_ptr<zvk::reduce::SRoi> roi, bool useMin, double minimum, bool useMax,
        double maximum, bool invert);
    void SaveRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QString& path);
    void LoadRois(const QString& path, bool replace, bool report);
    void SaveRois(const QString& path, bool report);

    // ---- Source and frame information ----------------------------------------------------

    /// Posts both time-zone settings (ordered): what an unzoned time is taken to be and the
    /// zone times are shown in. On the worker they replace the current pair and both
    /// information lists are pushed again.
    void setTimezoneHandling(zvk::CDateTime::ETimeZoneType treatUnknownAs, zvk::CDateTime::ETimeZoneType display);
    /// Worker thread: `updateSourceInfo` with the rows describing the recording and camera;
    /// a recording without source information gives the single row "Type".
    void PushSourceInfoUpdate();
    /// Worker thread: `updateFrameInfo` with the rows of every stream's frame information,
    /// then `frameTimeChanged`; nothing when stream 0 has no frame information for the
    /// current preset.
    void PushFrameInfoUpdate();

    // ---- Stored document settings ---------------------------------------------------------

    /// Worker thread: rebuilds the stored settings with `directory` as the base folder of
    /// the filter chain's file paths, with the ROI list only when `includeRois`, updates the
    /// dirty state against the text last loaded or saved and replaces the workspace record.
    void SaveWorkspaceToReduceObject(const std::string& directory, bool includeRois);
    /// Worker thread: applies the workspace record's settings; `directory` is the base
    /// folder of the filter chain. A record that is missing or does not parse changes nothing.
    void LoadWorkspaceFromReduceObject(const std::string& directory);
    /// Worker thread: the workspace record goes back to the text last loaded or saved (it is
    /// removed when there was none) and the document is clean; the pipeline keeps its state.
    void RevertWorkspaceReduceObject();

    // ---- Requests: object parameters and field of view ------------------------------------

    /// The eight values of `objectParameters` override the recording's; the frame is
    /// reduced and drawn again and `updateImageObjectParameters` reports what is in force.
    void SetObjectParameters(zvk::reduce::CObjectParametersReduceObject objectParameters);
    /// Ends the override: the recording's own values come back, recomputed as above.
    void DefaultObjectParameters();
    /// Stores the field of view (the record's own automatic values when `fov` asks for
    /// them, none when `fov` is not valid) in the recording's record, its user calibration
    /// and, where its format can keep them, the recording itself; a failed write is logged
    /// and reported with `workspaceMessage`. Then `updateFov` and the frame drawn again.
    void SetFov(zvk::reduce::CFOVReduceObject fov);
    /// Worker thread: the recomputation after an object-parameter change.
    void ImageObjectParametersUpdated();

    // ---- Worker-thread operations (used by the request bodies and by tests) --------------

    void doTick(bool advance);
    /// A tick of timed playback: the step on as few of the scheduler's threads as keep it
    /// well inside the period the ticks come at (see StepThreads.h).
    void TimedTick();
    /// Threads the next timed step may use; all the scheduler offers when not playing.
    /// Any thread may ask.
    size_t timedStepThreads() const;
    void UpdateCursor();
    void ScaleUpdated();
    void PushScaleUpdate();
    void PushLevelAndSpanUpdate();
    void PushImageRangeUpdate();
    void PushAvailableScaleModes();
    void PushRoiPalette(const zvk::reduce::CPalette* palette);
    void PushStatsUpdate(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    void PushStatsUpdate();
    void PushIsothermUpdate();
    /// `initRois`, followed by `roiMasksUpdated` with the masks of the whole list.
    void PushRois();
    /// `roiMasksUpdated` with the one ROI's mask copy; called after each rebuild of it.
    void PushRoiMask(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    /// `roiMasksUpdated` with one pair per ROI of the list, from index 0.
    void PushRoiMasks();
    void PushInitialUnit();
    void PushAvailableUnits();
    void PushFovUpdate();
    void PushNucMaskUpdate();
    void PushHasUserCalUpdate();
    void PushFilterStatusUpdate();
    /// The segmentation as the GUI stores it without posting it back.
    void PushInitialSegmentation();
    void RoiUpdated(uint32_t index);
    /// The stored document settings: the record is rewritten after every change of a stored
    /// view setting and written into the recording on close.
    void SaveWorkspaceToReduceObject();
    void LoadWorkspaceFromReduceObject();
    void SaveWorkspaceImpl();
    bool SettingsStorable();
    void CloseImpl();

    /// Renders the current frame into a fresh pooled buffer (`renderedImage`); false when
    /// no buffer could be had or the pipeline refused (nothing to emit then).
    bool RenderCurrent();
    /// The infrared picture and the alignment preview, when they are wanted.
    void RefreshIrAndAlignment();

    // Pool plumbing, exposed for the pool's tests.
    void GetBMPWrapper(QImage& image, zvk::TypedImageView& view);
    void GetVisibleWrapper(QImage& image);
    void GetIRWrapper(QImage& image);
    ImageQueue* renderedPool() const { return m_renderedPool; }

    /// Called with (IR image, visible image) while both are wanted; installed by the
    /// document's alignment model. Runs on the worker thread.
    zvk::delegate<void(QImage, QImage)> alignmentImageSink;

public slots:
    /// Debug lines (so the process log) for an encoder process's notifications: its
    /// `errorOccurred` and its `finished`. The movie export waits on its encoder instead
    /// and connects neither; they are here for a process that reports by signal.
    void exportError(QProcess::ProcessError error);
    void exportExit(int exitcode, QProcess::ExitStatus exitStatus);

signals:
    void opened();
    void openFailed();
    void closed();
    void stopped();
    void frameNumberChanged(uint32_t value);
    /// Follows `frameNumberChanged` of every frame the reader cannot deliver (`unreadable`
    /// true: nothing of that frame is reduced, measured, rendered or pushed), and of the
    /// first frame read after one (false).
    void frameUnreadableChanged(bool unreadable, uint32_t frame);
    void frameTimeChanged(zvk::CDateTime value);
    void initPlayBounds(uint32_t start, uint32_t end);
    void initPlayBoundsTime(zvk::CDateTime start, zvk::CDateTime end);
    void initFileTimeInfo(zvk::CDateTime first, zvk::CDateTime last, zvk::CDuration duration);
    void renderedImage(QImage image);
    /// The saved alignment read back at open, for the document's alignment wizard.
    void initAlignment(zvk::ir::AlignmentData alignment);
    void visibleImage(QImage image);
    void irImage(QImage image);
    void cursorValueChanged(double value);
    void imageSizeChanged(int width, int height);
    void updateFrameInfo(QList<FrameInfoItem> data, quint64 frameNumber, quint64 timestamp, quint8 preset);
    void updateSourceInfo(QList<StringPair> data);
    void availablePresetsUpdated(uchar mask);
    void sequencingUpdated(bool sequencing, bool superframing);
    void initActivePreset(int value);
    void didDiscardIncompleteSuperframesChanged(bool value);
    void availableUnitsChanged(QList<zvk::EUnit> units);
    void initUnit(zvk::EUnit unit, zvk::ETempType tempType);
    void initNucConfig(bool applyNuc, bool applyBP);
    void updateNucMask(uchar hasNucMask, uchar hasBPMask);
    void updateHasUserCal(bool hasUserCal);
    void isLiveChanged();
    void scaleUpdated(QList<double> scale, QList<uint8_t> status);
    void initPalette(QString name);
    void initShowSaturationColors(bool value);
    void workspaceDirtyChanged(bool dirty);
    /// Whether the recording just opened can keep its settings (its format takes them, or
    /// it is a package), sent before `opened`; false once it is closed.
    void settingsStorableChanged(bool storable);
    /// The stored settings could not be written into the recording or its package (the
    /// document stays dirty), or stored settings asked for something the recording cannot
    /// give; `message` is for the user.
    void workspaceMessage(QString message);
    void autoSaveWorkspaceChanged(bool value);
    void initImageViewSettings(double zoom, QPointF pan, bool hflip, bool vflip, int angle);
    void filterStatusChanged(int value);
    void filtersActiveChanged(bool value);
    void initFilterChain(bool enabled, QList<zvk::ir::IImageFilterPtr> filters);
    void lineProfileUpdated(LineProfileDataPtr data);
    void histogramUpdated(HistogramDataPtr data);
    void temporalPlotUpdated(TemporalPlotDataPtr data);
    void temporalPlotDirty(TemporalPlotDataPtr data);
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);
    void plotsUpdated();
    void exportDone(bool success, QString msg);
    void exportProgress(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes, bool useFrameNumbers,
        bool done);
    void isExportingChanged();
    /// A snapshot, or an export asked to count as one, has written `fname`.
    void snapshotSaved(QString fname);
    void snapshotFailed();
    void loadRoisResults(bool success, QString message);
    void saveRoisResults(bool success, QString message);
    void tickChanged(qulonglong value);
    void syncTokenOut(qulonglong value);
    void imageGrabbed(GrabbedImage image);
    void roiStashed(QString text);
    void initLevelAndSpanMode(zvk::ir::ELevelAndSpan value);
    void initLevelAndSpan(double minValue, double maxValue);
    void levelAndSpanUpdated(double minValue, double maxValue);
    void availableScaleModesChanged(QList<zvk::ir::EScaleMode> modes);
    void initScaleOptions(zvk::ir::EScaleMode scaleMode, uint32_t plateauP, uint8_t ldxSharpness,
        int32_t linearIgnore, bool useLog, bool lockScale);
    void imageRangeUpdated(double minValue, double maxValue);
    void kfxFusionAvailableChanged(bool kfxFusionAvailable);
    void kfxFusionModeChanged(zvk::ir::EKfxFusionMode mode);
    void kfxFusionBlendChanged(double blend);
    void kfxFusionHcfAlphaChanged(double hcfAlpha);
    void kfxFusionPIPWindowChanged(QRect pip);
    void availableKFXFusionModesChanged(QList<zvk::ir::EKfxFusionMode> modes);
    void kfxFusionLevelAndSpanUpdated(double minValue, double maxValue);
    void initSegmentation(bool enabled, double minValue, double maxValue);
    void initRois(QList<RoiPair> values, uint32_t active);
    void initRoiPalette(QList<QColor> palette);
    void statsUpdated(QList<StatPair> values);
    void isothermsUpdated(QList<RoiIsoPair> values);
    /// Mask copies, sent after every rebuild of a ROI's bitmask: when a ROI joins the list,
    /// after its points change, after each whole-list push and, at the next statistics
    /// push of the whole list, after the image size changed (which rebuilds every mask).
    void roiMasksUpdated(QList<RoiMaskPair> values);
    void initImageObjectParameters(bool override, zvk::reduce::CObjectParametersReduceObject objPar);
    void updateImageObjectParameters(zvk::reduce::CObjectParametersReduceObject objPar);
    void updateFov(zvk::reduce::CFOVReduceObject fovReduce);
    // Live sources only; a recording never emits these.
    void recordCountChanged(uint32_t value);
    void fileRecorded(QString path);
    void showAutoFocusRoi(int x, int y, int width, int height);
    void hideAutoFocusRoi();

private:
    // The export run and its pieces (export/DocumentWorkerExport.cpp).
    void ExportRun(ExportSettings& settings, uint64_t request);
    bool ExportStopped(uint64_t request) const { return m_stoppedExports.load() >= request; }
    bool ExportFrameRange(const ExportSettings& settings, uint32_t& first, uint32_t& last) const;
    /// The data loop: each frame of the range (with the worker's preset selection) fetched
    /// for export, then handed to `write`; `visited` counts the frames written.
    bool ExportLoop(const ExportSettings& settings, uint64_t request, uint32_t& visited,
        const std::function<bool(uint32_t)>& write);
    bool ExportFrames(const ExportSettings& settings, uint64_t request, uint32_t& visited, uint32_t pass,
        uint32_t passes, const std::function<bool(uint32_t)>& write);
    /// The rendered loop: as the data loop, each frame rendered through the palette and
    /// composed into `composed` (the export picture at `GetExportRenderSize`, RGB888) before
    /// `write` runs; `rendered` receives the palette picture. Both are allocated here, once
    /// per run. A movie writer reads `composed` in `write`.
    bool ExportRenderedLoop(const ExportSettings& settings, uint64_t request, uint32_t& visited, QImage& composed,
        QImage& rendered, uint32_t pass, uint32_t passes, const std::function<bool(uint32_t)>& write);
    bool GetFrameForExport(const ExportSettings& settings, uint32_t frame, int8_t preset);
    QSize GetExportRenderSize(const ExportSettings& settings) const;
    bool RenderFrame(QImage& canvas, QImage& rendered, const ExportSettings& settings);
    bool RenderOverlay(QImage& canvas, const QImage& rendered, const ExportSettings& settings);
    bool ExportCurrentImage(const ExportSettings& settings, bool radiometric);
    bool ExportFrameImage(const ExportSettings& settings, QImage& rendered, long frame);
    bool ExportFrameRadiometic(const ExportSettings& settings, QImage& rendered, long frame);
    bool BuildRadiometricPayload(std::unique_ptr<zvk::IFile>& payload);
    bool ExportRenderedTiffMovie(const ExportSettings& settings, uint64_t request, uint32_t& visited);
    // Movies (export/DocumentWorkerMovies.cpp); `error` receives the reason of a refusal.
    bool ExportMovieAvi(const ExportSettings& settings, uint64_t request, uint32_t& visited, QString& error);
    bool ExportMovieEncoded(const ExportSettings& settings, uint64_t request, uint32_t& visited, QString& error);
    bool ExportPlayerPackage(const ExportSettings& settings, uint64_t request);
    void SnapshotImpl(const QString& path);
    bool PutCurrentFrame(zvk::file::IImagerFileStream* stream, uint8_t preset, zvk::reduce::CReduceObjectArray& records);
    bool ExportDataFrame(const ExportSettings& settings, zvk::TypedImage& scratch, long frame);
    bool ExportFrameCsv(const ExportSettings& settings, long frame);
    bool ExportDataTiffMovie(const ExportSettings& settings, uint64_t request, uint32_t& visited);
    bool ExportStats(const std::string& path);
    // Frame extraction (export/DocumentWorkerExtract.cpp).
    void ExtractRun(const QString& fileUrl, int preset, int range, int decimation, uint64_t request);
    /// Worker thread: keeps the extension an extraction would write for the GUI thread's
    /// overwrite question; empty while nothing is open.
    void CacheExtractExtension();
    /// Makes the folder an export or extraction writes into when it is missing, as a user who
    /// typed or kept a folder expects; the reason for the user (logged) when it cannot be made
    /// or written into, empty when files can go there or `folder` is empty.
    static QString PrepareOutputFolder(const std::string& folder);
    bool ExportRoiBitmasks(const std::string& path);
    std::string ExportCsvHeader();
    void ExportRoiCsvNow(QString path, bool header);
    bool WriteRoiCsvFile(const std::string& path, bool header);
    template <typename F>
    void post(F&& body)
    {
        postInvoke(this, std::forward<F>(body));
    }
    template <typename F>
    void postCoalesced(ERequestType type, F&& body)
    {
        postCoalescedInvoke(this, type, std::forward<F>(body));
    }
    /// Posts the next step of a walk over the recording's frames, in order with the other
    /// requests; unlike them it does not bring the frame shown back first.
    template <typename F>
    void postWalkStep(F&& body)
    {
        using Stored = std::decay_t<F>;
        invoke_detail::post(this, new TInvokeEvent<Stored>(WalkStepRequest, std::forward<F>(body)));
    }
    /// Reads and processes the frame shown again when a walk left the pipeline at another
    /// one, so that whatever runs next works on the frame on screen. Nothing is rendered or
    /// announced: the picture and readings shown are that frame's already.
    void ReturnToShownFrame();

    // Request bodies (worker thread).
    void OpenImpl(const QString& irPath, const QString& visiblePath);
    void StepImpl(int32_t direction);
    void StopPlaying();
    void ResetTimedSteps();
    void JumpToImpl(uint32_t frame);
    void JumpToEndImpl(bool last);
    void SetBoundsImpl(uint32_t start, uint32_t end, bool loop, bool byTime);
    void SetActivePresetImpl(int32_t preset);
    void SetDiscardIncompleteSuperframesImpl(bool discard);
    void SetCursorImpl(int32_t x, int32_t y);
    void GrabImageImpl();
    void SetUnitImpl(zvk::EUnit unit, zvk::ETempType tempType);
    void SetNucConfigImpl(bool applyNuc, bool applyBP);
    void RecomputeAfterReduce(bool unitChange);
    void ShowBadPixelsImpl(bool show);
    void ShowSaturationColorsImpl(bool show);
    void WantVisibleImpl(bool want);
    void WantIRImpl(bool want);
    void SetLevelAndSpanImpl(zvk::ir::ELevelAndSpan mode, double minimum, double maximum);
    void SetScaleOptionsImpl(zvk::ir::EScaleMode mode, uint32_t plateau, uint8_t sharpness, int32_t linearIgnore,
        bool useLog);
    void SetLockScaleImpl(bool locked);
    void SetSegmentationImpl(bool enabled, double minimum, double maximum);
    void SetPaletteImpl(const QSharedPointer<zvk::reduce::CPalette>& palette);
    void KfxFusionUpdated();
    void AddRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    void RemoveRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    void SetActiveRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    void StashRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi);
    void RenameRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, const QString& name);
    void UpdateRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, const QList<QPointF>& points);
    void UpdateRoiInfoImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, const QColor& color, int paletteIndex);
    void UpdateRoiOptionsImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, bool drawName, bool drawMinMax);
    void UpdateRoiLabelImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, zvk::reduce::ERoiNamePos namePos,
        zvk::reduce::ERoiOnImageStatistic onImageStat);
    void UpdateRoiObjParImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, bool useEmissivity, double emissivity,
        bool useDistance, double distance);
    void UpdateIsothermImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, bool useMin, double minimum, bool useMax,
        double maximum, bool invert);
    void SaveRoiImpl(const std::shared_ptr<zvk::reduce::SRoi>& roi, const QString& path);
    void LoadRoisImpl(const QString& path, bool replace, bool report);
    void SaveRoisImpl(const QString& path, bool report);
    void PostRoiRescale();
    void PostRoiRepaint();
    void RoiRescaleImpl();
    void RoiRepaintImpl();
    void RescaleByColourIsotherms();

    // Frame moves with the worker's selection and bounds.
    bool MoveFirst(uint32_t& frame, bool* outOfRange, bool* discarded);
    bool MoveLast(uint32_t& frame, bool* outOfRange, bool* discarded);
    bool MoveNext(uint32_t from, uint32_t& frame, bool& outOfRange, bool* discarded);
    bool MovePrevious(uint32_t from, uint32_t& frame, bool& outOfRange, bool* discarded);
    bool MoveNearest(uint32_t target, uint32_t& frame, bool* discarded);
    bool ReadFrame(uint32_t frame);
    /// Reads and reduces frame `frame` as the frame step does and reports whether it could
    /// be read, `reduced` whether it was reduced too; on failure the frame becomes the
    /// unreadable current frame (logged once per frame).
    bool ReadCurrentFrame(uint32_t frame, bool& reduced);
    /// Whether the reader delivers the recording's first or its last frame.
    bool FirstOrLastFrameReadable();
    /// Line profiles and histograms lose their values while the current frame is unreadable.
    void ClearPlots();
    // Temporal plots (DocumentWorkerTemporalPlots.cpp).
    void StartTemporalPlotBuild(const QList<TemporalPlotDataPtr>& list);
    /// Reads the frame and measures the ROIs the records plot; false when the frame cannot be
    /// read or a plotted ROI left the list.
    bool MeasureTemporalFrame(const QList<TemporalPlotDataPtr>& list, uint32_t frame, int8_t filter);
    bool CurrentFrameStamp(uint64_t& frameNumber, uint64_t& ticks);
    /// With the record's mutex held. `live`: false when a function's value is not to be had.
    bool TemporalPlotValue(TemporalPlotData& data, double& value, bool live);
    bool FunctionPlotValue(TemporalPlotData& data, double& value, bool live);
    // Builds across recordings (DocumentWorkerTemporalPlotsAcross.cpp).
    void PrepareTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list);
    /// The time of `frame` from its frame information, without reading its pixels.
    bool FrameTime(uint32_t frame, zvk::CDateTime& time);
    void EndTemporalPlotBuild(const QList<TemporalPlotDataPtr>& list, bool success);
    void PostTemporalPlotStepsMultiMeas(const QList<TemporalPlotDataPtr>& list);
    void SampleTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list, const zvk::CDateTime& nextAlign,
        bool ended);
    void ReportDiscard(bool discarded);
    void InitialiseRanges(bool& announceLevelAndSpan);
    zvk::reduce::EIsothermUnit CurrentIsothermUnit() const;
    // Stored document settings (DocumentWorkerUnits.cpp).
    SDocumentSettings CurrentDocumentSettings();
    void ApplyDocumentSettings(const SDocumentSettings& settings, zvk::CXMLFile& document,
        const std::string& directory);
    zvk::EUnit OfferedUnit(zvk::EUnit unit);
    void SetFovImpl(const zvk::reduce::CFOVReduceObject& fov);

    zvk::ir::CPipeline m_pipeline;
    int32_t m_playSpeed = 0;
    uint32_t m_frameNumber = 0;
    // A walk (a plot's build, an export's frames) read a frame other than m_frameNumber
    // into the pipeline, and the frame shown has not been read back since.
    bool m_pipelineAwayFromShownFrame = false;
    uint32_t m_boundStart = 0;
    uint32_t m_boundEnd = 0;
    zvk::CDateTime m_frameTime;
    zvk::CDateTime m_boundStartTime;
    zvk::CDateTime m_boundEndTime;
    zvk::CDateTime m_fileFirstTime;
    zvk::CDateTime m_fileLastTime;
    zvk::CDuration m_fileDuration;
    bool m_loopPlayback = true;
    int8_t m_activePreset = -1;
    std::pair<int32_t, int32_t> m_cursor{0, 0};
    QImage m_renderedImage;
    std::atomic<bool> m_stopExportRequested{false};
    // Export requests are numbered as they are made; a stop covers every number up to the
    // last one requested when it came, so a later request never clears an earlier stop.
    std::atomic<uint64_t> m_requestedExports{0};
    std::atomic<uint64_t> m_stoppedExports{0};
    std::atomic<int> m_exportRuns{0};
    // The extension of an extraction's output, written on the worker thread at open and
    // close and read by the GUI thread's overwrite question.
    mutable std::mutex m_extractMutex;
    bool m_extractOpen = false;
    std::string m_extractExtension;
    std::atomic<bool> m_live{false};
    bool m_firstTickPending = true;
    std::string m_paletteName;
    std::string m_storedSettingsText;
    /// The baseline as `ComparableDocumentSettings` gives it: what the dirty state compares.
    std::string m_storedSettingsChoices;
    bool m_workspaceDirty = true;
    std::atomic<bool> m_autoSaveWorkspace{false};
    int32_t m_lastImageWidth = -1;
    int32_t m_lastImageHeight = -1;
    ImageQueue* m_renderedPool = nullptr;
    bool m_filtersActive = false;
    std::string m_fileDirectory;
    double m_imageViewZoom = 0.0;
    QPointF m_imageViewPan;
    bool m_imageViewHFlip = false;
    bool m_imageViewVFlip = false;
    int32_t m_imageViewAngle = 0;
    bool m_imageViewSettingsPending = false;
    CQZRFileSystem m_container;
    std::atomic<bool> m_saveRequested{false};
    int32_t m_filterStatus = 0;
    // Filter requests posted and not yet run; the only filter state both threads touch.
    std::atomic<int32_t> m_filterBusy{0};
    // The path the user opened (a package's own path for a recording inside one).
    std::string m_openedPath;
    // Plot records, touched only on the worker thread, in insertion order.
    QList<LineProfileDataPtr> m_lineProfiles;
    QList<HistogramDataPtr> m_histograms;
    QList<TemporalPlotDataPtr> m_temporalPlots;
    bool m_lastOpenSucceeded = true;
    uint64_t m_tickCount = 0;
    // Timed playback's ticks as the GUI thread posts them: how many so far, and the steady
    // clock's nanoseconds at the last, from which the worker finds their period.
    std::atomic<uint64_t> m_ticksPosted{0};
    std::atomic<int64_t> m_lastTickPostNs{0};
    // The arena of fewer threads and its rule (worker thread).
    struct SStepArena;
    struct SStepArenaDelete {
        void operator()(SStepArena* arena) const;
    };
    std::unique_ptr<SStepArena, SStepArenaDelete> m_stepArena;
    // Its threads for the next timed step, 0 before the first playback.
    std::atomic<size_t> m_timedStepThreads{0};
    bool m_wantVisible = false;
    ImageQueue* m_visiblePool = nullptr;
    QImage m_visibleImage;
    bool m_wantIR = false;
    ImageQueue* m_irPool = nullptr;
    QImage m_irImage;
    zvk::CDateTime::ETimeZoneType m_treatUnknownTimezoneAs = zvk::CDateTime::Unknown;
    zvk::CDateTime::ETimeZoneType m_displayTimezone = zvk::CDateTime::Unknown;
    std::atomic<uint32_t> m_numFrames{0};
    // The current frame could not be read: its buffers hold no picture of it, so nothing
    // derived from them may reach the interface until a frame is read again.
    bool m_frameUnreadable = false;
    // Frames of the open recording whose failure has been logged.
    std::set<uint32_t> m_loggedUnreadableFrames;
    // The list's image size when the masks were last pushed; a change means that every
    // mask was rebuilt at the new size.
    uint32_t m_maskedImageWidth = 0;
    uint32_t m_maskedImageHeight = 0;
};
