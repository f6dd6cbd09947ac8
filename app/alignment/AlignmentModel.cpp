// The alignment wizard on the GUI thread: pages, window rules, setters and the requests it
// posts to the document's worker.

#include "alignment/AlignmentModel.h"

#include <QPointer>

#include <cmath>

#include "document/DocumentModel.h"

namespace {

QRect FullWindow(QSize size)
{
    return QRect(QPoint(0, 0), size);
}

// QRect::right() is left + width - 1, so a full window 640 wide ends at 639.
bool IsFull(const QRect& w, QSize maxSize)
{
    return w.left() == 0 && w.top() == 0 && w.right() == maxSize.width() - 1 && w.bottom() == maxSize.height() - 1;
}

}  // namespace

AlignmentModel::AlignmentModel(DocumentModel* document)
    : QObject(document), m_document(document), m_preview(std::make_shared<CAlignmentPreview>())
{
    // The worker emits these signals and this object lives on the GUI thread, so Qt queues each
    // call over to the matching Self slot. Those slots may therefore touch the model's members,
    // which the emitting side must not do.
    connect(this, &AlignmentModel::alignedImageFromWorker, this, &AlignmentModel::alignedImageFromWorkerSelf);
    connect(this, &AlignmentModel::initVisiblePoints, this, &AlignmentModel::initVisiblePointsSelf);
    connect(this, &AlignmentModel::initIRPoints, this, &AlignmentModel::initIRPointsSelf);
    connect(this, &AlignmentModel::initNumPoints, this, &AlignmentModel::initNumPointsSelf);
    connect(this, &AlignmentModel::initVisibleAutoWindow, this, &AlignmentModel::initVisibleAutoWindowSelf);
    connect(this, &AlignmentModel::initIncompleteOverlap, this, &AlignmentModel::initIncompleteOverlapSelf);
    connect(this, &AlignmentModel::initManualIRWindow, this, &AlignmentModel::initManualIRWindowSelf);
    connect(this, &AlignmentModel::applyRefused, this, &AlignmentModel::applyRefusedSelf);
    // Without a document the model still keeps its properties and pages; Post and apply then do
    // nothing.
    if (!m_document)
        return;
    // Installed on the worker thread, ahead of every request this model will post.
    m_document->setAlignmentImageSink(
        [this](QImage infrared, QImage visible) { updateFromWorker(std::move(infrared), std::move(visible)); });
    connect(m_document, &DocumentModel::alignmentRestored, this, &AlignmentModel::initAlignmentWorker);
}

AlignmentModel::~AlignmentModel()
{
    // The hook names this model: it goes before the model does, unless the worker has
    // already stopped (the document is closing), when nothing can call it any more.
    if (m_document)
        m_document->clearAlignmentImageSink();
}

DocumentModelWorker* AlignmentModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

bool AlignmentModel::isLive() const
{
    return m_document && m_document->isLive();
}

// Copies the settings by value on the GUI thread, so that the worker need not read the model. The
// initialiser goes by position and must follow the field order of SAlignmentSettings.
SAlignmentSettings AlignmentModel::Snapshot() const
{
    return {m_numPoints, static_cast<int>(m_fusionMode), m_fusionBlend, m_fusionAlpha, m_irWindowIncrement,
        m_visWindowIncrement};
}

// Sends a request to the preview state on the worker, together with the settings as they are at
// this moment. A setter must therefore store its new value before it posts. The request holds the
// preview through a shared pointer and can outlive the model, so requests should capture values
// and not `this`. With `thenPreview` the document is also asked for a new preview.
template <typename F>
void AlignmentModel::Post(F&& request, bool thenPreview)
{
    if (!m_document)
        return;
    m_document->postAlignmentStep(
        [preview = m_preview, settings = Snapshot(), request = std::forward<F>(request)]() mutable {
            // The settings go in first, so the request already sees the values that belong to it.
            preview->settings = settings;
            request(*preview);
        },
        thenPreview);
}

// ---- Pages -------------------------------------------------------------------------------

void AlignmentModel::setStep(ESTEP step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
    // Both answers depend on the page, so they are announced with each change of step.
    emit canNextChanged();
    emit canPrevChanged();
}

// A window page can be left with an invalid window if the full one is chosen, because next() then
// replaces the window before applying it. The preview page has no next page and is left through
// finish(), cancel() or prev().
bool AlignmentModel::canNext() const
{
    switch (m_step) {
    case STEP_IR_WINDOW: return m_irWindowUseFull || irWindowValid();
    case STEP_VIS_WINDOW: return m_visWindowUseFull || visWindowValid();
    case STEP_FINAL_WINDOW: return !m_manualResizeIRWindow || manualIRWindowValid();
    case STEP_PREVIEW: return false;
    default: return true;
    }
}

void AlignmentModel::next()
{
    if (!canNext())
        return;
    switch (m_step) {
    case STEP_IR_WINDOW:
        if (m_irWindowUseFull)
            setIRWindow(FullWindow(m_irWindowMaxSize));
        // Applying a window completes at once here: no source takes windows.
        applyIRWindow();
        setStep(m_visCanWindow ? STEP_VIS_WINDOW : STEP_ALIGN_METHOD);
        break;
    case STEP_VIS_WINDOW:
        if (m_visWindowUseFull)
            setVisWindow(FullWindow(m_visWindowMaxSize));
        applyVisWindow();
        setStep(STEP_ALIGN_METHOD);
        break;
    case STEP_ALIGN_METHOD: setStep(STEP_ALIGN); break;
    // The final window page is for live sources; a recording goes straight to the preview.
    case STEP_ALIGN: setStep(isLive() ? STEP_FINAL_WINDOW : STEP_PREVIEW); break;
    case STEP_FINAL_WINDOW: setStep(STEP_PREVIEW); break;
    default: break;
    }
}

void AlignmentModel::prev()
{
    if (canPrev())
        setStep(static_cast<ESTEP>(m_step - 1));
}

void AlignmentModel::start()
{
    // A recording has no sensor windows to set, so the wizard opens at the method page. For a live
    // source the step is left as it is.
    if (!m_busy && !isLive())
        setStep(STEP_ALIGN_METHOD);
}

void AlignmentModel::finish()
{
    apply();
    setStep(STEP_IR_WINDOW);
}

void AlignmentModel::cancel()
{
    setStep(STEP_IR_WINDOW);
}

void AlignmentModel::apply()
{
    if (!m_document)
        return;
    QPointer<AlignmentModel> self(this);
    // The record is read when the document runs this callback, not when apply() is called. The
    // callback shares ownership of the preview, and an empty result means that there is nothing to
    // apply.
    m_document->applyAlignmentFrom([preview = m_preview, self]() -> std::optional<zvk::ir::AlignmentData> {
        // A record of no points, or with a transform that coincident or collinear points
        // made singular, would replace a working alignment with nothing useful.
        if (!AlignmentUsable(preview->record)) {
            if (self)
                emit self->applyRefused();
            return std::nullopt;
        }
        return preview->record;
    });
}

void AlignmentModel::applyRefusedSelf()
{
    if (m_document)
        emit m_document->sendMessageToUser(false,
            tr("The alignment was not applied: place three or four point pairs that are distinct and not in a line, "
               "and wait for the preview."));
}

void AlignmentModel::reset()
{
    // Only the preview's lists are emptied here. The model's own lists follow when
    // updateFromWorker reports default points.
    Post([](CAlignmentPreview& p) {
        p.irPoints.clear();
        p.visiblePoints.clear();
        p.dirty = true;
    }, true);
}

void AlignmentModel::initAlignmentWorker(zvk::ir::AlignmentData alignment)
{
    const int n = alignment.pointCount;
    // A record without three or four points is ignored, and the points already placed remain.
    if (n != 3 && n != 4)
        return;
    QList<QPointF> ir, visible;
    for (int i = 0; i < n; ++i) {
        ir.append(QPointF(alignment.infraredPoints[i].x, alignment.infraredPoints[i].y));
        visible.append(QPointF(alignment.visiblePoints[i].x, alignment.visiblePoints[i].y));
    }
    if (n != m_numPoints) {
        // The count has to be stored before the Post below, whose snapshot carries it to the
        // worker. Members are also set before their signals, so a view that writes the same points
        // back meets the equality check and posts nothing.
        m_numPoints = n;
        emit numPointsChanged();
    }
    if (!SameAlignmentPoints(ir, m_irPoints)) {
        m_irPoints = ir;
        emit irPointsChanged();
    }
    if (!SameAlignmentPoints(visible, m_visiblePoints)) {
        m_visiblePoints = visible;
        emit visiblePointsChanged();
    }
    // The restored record is handed over as it is: dirty is not set and no preview is requested,
    // unlike when the user moves a point.
    Post([ir, visible, alignment](CAlignmentPreview& p) {
        p.irPoints = ir;
        p.visiblePoints = visible;
        p.record = alignment;
    }, false);
}

// ---- Windows -----------------------------------------------------------------------------

bool AlignmentModel::WindowValid(const QRect& w, QSize maxSize, QSize minSize, QPoint increment)
{
    // An increment of 0 counts as 1, since a remainder by zero is undefined.
    const int ix = std::max(1, increment.x()), iy = std::max(1, increment.y());
    const int width = w.right() - w.left() + 1, height = w.bottom() - w.top() + 1;
    // With a maximum width of 640 and an increment of 4, left 8 and width 632 pass: the right edge
    // is 639 and both divide by 4. Left 10 fails, because 10 % 4 is 2.
    return w.right() <= maxSize.width() - 1 && w.bottom() <= maxSize.height() - 1 && width >= minSize.width() &&
        height >= minSize.height() && w.left() % ix == 0 && width % ix == 0 && w.top() % iy == 0 && height % iy == 0;
}

bool AlignmentModel::irWindowValid() const
{
    return WindowValid(m_irWindow, m_irWindowMaxSize, m_irWindowMinSize, m_irWindowIncrement);
}

bool AlignmentModel::visWindowValid() const
{
    return WindowValid(m_visWindow, m_visWindowMaxSize, m_visWindowMinSize, m_visWindowIncrement);
}

bool AlignmentModel::manualIRWindowValid() const
{
    return WindowValid(m_manualIRWindow, m_irWindowMaxSize, m_irWindowMinSize, m_irWindowIncrement);
}

bool AlignmentModel::irWindowIsFull() const
{
    return IsFull(m_irWindow, m_irWindowMaxSize);
}

bool AlignmentModel::visWindowIsFull() const
{
    return IsFull(m_visWindow, m_visWindowMaxSize);
}

void AlignmentModel::setIRWindow(const QRect& window)
{
    if (window == m_irWindow)
        return;
    m_irWindow = window;
    emit irWindowChanged();
    // canNext() reads the validity of this window on its page, so it may change along with it.
    emit canNextChanged();
}

void AlignmentModel::setVisWindow(const QRect& window)
{
    if (window == m_visWindow)
        return;
    m_visWindow = window;
    emit visWindowChanged();
    emit canNextChanged();
}

void AlignmentModel::setIRWindowUseFull(bool useFull)
{
    if (useFull == m_irWindowUseFull)
        return;
    m_irWindowUseFull = useFull;
    emit irWindowUseFullChanged();
    emit canNextChanged();
}

void AlignmentModel::setVisWindowUseFull(bool useFull)
{
    if (useFull == m_visWindowUseFull)
        return;
    m_visWindowUseFull = useFull;
    emit visWindowUseFullChanged();
    emit canNextChanged();
}

void AlignmentModel::setSensors(const SAlignmentSensor& ir, const SAlignmentSensor& visible)
{
    // Everything is stored before the first signal goes out, so a slot that reads several of these
    // properties never meets a mix of old and new limits.
    m_irWindowMaxSize = ir.maxSize;
    m_irWindowMinSize = ir.minSize;
    m_irWindowIncrement = ir.increment;
    m_irWindowCurrent = ir.current;
    m_irCanWindow = ir.canWindow;
    m_visWindowMaxSize = visible.maxSize;
    m_visWindowMinSize = visible.minSize;
    m_visWindowIncrement = visible.increment;
    m_visWindowCurrent = visible.current;
    m_visCanWindow = visible.canWindow;
    // The two window signals are included although the windows keep their values, because whether
    // a window is valid or full depends on the limits just replaced. All entries need the same
    // signature, without parameters, to share this list.
    for (auto signal : {&AlignmentModel::irWindowMaxSizeChanged, &AlignmentModel::irWindowMinSizeChanged,
             &AlignmentModel::irWindowIncrementChanged, &AlignmentModel::irWindowCurrentChanged,
             &AlignmentModel::irCanWindowChanged, &AlignmentModel::visWindowMaxSizeChanged,
             &AlignmentModel::visWindowMinSizeChanged, &AlignmentModel::visWindowIncrementChanged,
             &AlignmentModel::visWindowCurrentChanged, &AlignmentModel::visCanWindowChanged,
             &AlignmentModel::irWindowChanged, &AlignmentModel::visWindowChanged, &AlignmentModel::canNextChanged})
        emit(this->*signal)();
}

void AlignmentModel::applyIRWindow() {}

void AlignmentModel::applyVisWindow() {}

void AlignmentModel::fullIRWindow()
{
    setIRWindow(FullWindow(m_irWindowMaxSize));
    applyIRWindow();
}

void AlignmentModel::fullVisWindow()
{
    setVisWindow(FullWindow(m_visWindowMaxSize));
    applyVisWindow();
}

void AlignmentModel::revertIRWindow()
{
    if (m_irWindow == m_irWindowCurrent)
        return;
    // The current window is the one last given to setSensors, so this discards edits made since
    // then.
    m_irWindow = m_irWindowCurrent;
    emit irWindowChanged();
    emit canNextChanged();
}

void AlignmentModel::revertVisWindow()
{
    if (m_visWindow == m_visWindowCurrent)
        return;
    m_visWindow = m_visWindowCurrent;
    emit visWindowChanged();
    emit canNextChanged();
}

void AlignmentModel::revertManualIRWindowToCurrent()
{
    if (m_manualIRWindow == m_irWindow)
        return;
    // Assigned directly and not through setManualIRWindow, which would mark the window as edited.
    m_manualIRWindow = m_irWindow;
    emit manualIRWindowChanged();
    emit canNextChanged();
}

void AlignmentModel::revertManualIRWindowToRecommended()
{
    if (m_manualIRWindow == m_recommendedIRWindow)
        return;
    m_manualIRWindow = m_recommendedIRWindow;
    emit manualIRWindowChanged();
    emit canNextChanged();
}

void AlignmentModel::setManualIRWindow(const QRect& window)
{
    if (window == m_manualIRWindow)
        return;
    m_manualIRWindow = window;
    // The mark is set before the window is announced, so a slot on manualIRWindowChanged already
    // sees it.
    setManualIRWindowDirty(true);
    emit manualIRWindowChanged();
}

void AlignmentModel::setManualIRWindowDirty(bool dirty)
{
    if (dirty == m_manualIRWindowDirty)
        return;
    m_manualIRWindowDirty = dirty;
    emit manualIRWindowDirtyChanged();
}

// ---- Points and parameters ---------------------------------------------------------------

void AlignmentModel::setNumPoints(int numPoints)
{
    if (numPoints == m_numPoints)
        return;
    m_numPoints = numPoints;
    emit numPointsChanged();
    // The request only marks the preview for recomputation; the number itself travels in the
    // settings that Post adds.
    Post([](CAlignmentPreview& p) { p.dirty = true; }, true);
}

void AlignmentModel::setIRPoints(const QList<QPointF>& points)
{
    if (SameAlignmentPoints(points, m_irPoints))
        return;
    m_irPoints = points;
    emit irPointsChanged();
    // The list is captured by value, so later edits in the model do not reach a request that is
    // still waiting.
    Post([points](CAlignmentPreview& p) {
        p.irPoints = points;
        p.dirty = true;
    }, true);
}

void AlignmentModel::setVisiblePoints(const QList<QPointF>& points)
{
    if (SameAlignmentPoints(points, m_visiblePoints))
        return;
    m_visiblePoints = points;
    emit visiblePointsChanged();
    Post([points](CAlignmentPreview& p) {
        p.visiblePoints = points;
        p.dirty = true;
    }, true);
}

bool AlignmentModel::SetDouble(double& field, double value)
{
    // A NaN always counts as a change.
    if (field == value)
        return false;
    field = value;
    return true;
}

// These setters store and announce, and post nothing: their values are not part of Snapshot(). One
// that should influence the preview would need a field there and a Post after the change.
#define ALIGNMENT_DOUBLE_SETTER(Setter, member, signal) \
    void AlignmentModel::Setter(double value)           \
    {                                                   \
        if (SetDouble(member, value))                   \
            emit signal();                              \
    }
ALIGNMENT_DOUBLE_SETTER(setTargetDistance, m_targetDistance, targetDistanceChanged)
ALIGNMENT_DOUBLE_SETTER(setIRPixelPitch, m_irPixelPitch, irPixelPitchChanged)
ALIGNMENT_DOUBLE_SETTER(setIRFocalLength, m_irFocalLength, irFocalLengthChanged)
ALIGNMENT_DOUBLE_SETTER(setVisPixelPitch, m_visPixelPitch, visPixelPitchChanged)
ALIGNMENT_DOUBLE_SETTER(setVisFocalLength, m_visFocalLength, visFocalLengthChanged)
ALIGNMENT_DOUBLE_SETTER(setMountOffsetX, m_mountOffsetX, mountOffsetXChanged)
ALIGNMENT_DOUBLE_SETTER(setMountOffsetY, m_mountOffsetY, mountOffsetYChanged)
ALIGNMENT_DOUBLE_SETTER(setMountOffsetZ, m_mountOffsetZ, mountOffsetZChanged)
#undef ALIGNMENT_DOUBLE_SETTER

void AlignmentModel::setAutoResizeVisWindow(bool value)
{
    if (value == m_autoResizeVisWindow)
        return;
    m_autoResizeVisWindow = value;
    emit autoResizeVisWindowChanged();
}

void AlignmentModel::setManualResizeIRWindow(bool value)
{
    if (value == m_manualResizeIRWindow)
        return;
    m_manualResizeIRWindow = value;
    emit manualResizeIRWindowChanged();
}

// ---- Fusion: each change travels with the coalesced preview request ------------------------

void AlignmentModel::setFusionMode(EFUSION_MODE mode)
{
    if (mode == m_fusionMode)
        return;
    m_fusionMode = mode;
    emit fusionModeChanged();
    // The empty request exists for the settings that Post carries. The points have not changed, so
    // dirty stays as it is. It has to be posted before the preview is queued, or that preview
    // could still be fused in the old mode.
    Post([](CAlignmentPreview&) {}, false);
    if (m_document)
        m_document->queueAlignmentPreview();
}

void AlignmentModel::setFusionAlpha(double value)
{
    // The comparison is exact, so even the smallest slider movement counts. Each one posts its
    // settings, while the previews themselves are merged.
    if (!SetDouble(m_fusionAlpha, value))
        return;
    emit fusionAlphaChanged();
    Post([](CAlignmentPreview&) {}, false);
    if (m_document)
        m_document->queueAlignmentPreview();
}

void AlignmentModel::setFusionBlend(double value)
{
    if (!SetDouble(m_fusionBlend, value))
        return;
    emit fusionBlendChanged();
    // As with the mode and alpha, the settings go ahead of the queued preview, so the picture
    // shows the new blend.
    Post([](CAlignmentPreview&) {}, false);
    if (m_document)
        m_document->queueAlignmentPreview();
}

// ---- The preview and its results ---------------------------------------------------------

void AlignmentModel::updateFromWorker(QImage infrared, QImage visible)
{
    // Runs on the worker through the sink set in the constructor. The preview state needs no lock
    // because posted requests change it on that same thread. Nothing else of the model is read or
    // written here; results leave as signals.
    const SAlignmentPreviewResult r = m_preview->Update(infrared, visible);
    if (r.defaultVisiblePoints)
        emit initVisiblePoints(*r.defaultVisiblePoints);
    if (r.defaultIRPoints)
        emit initIRPoints(*r.defaultIRPoints);
    if (r.irWindow)
        emit initManualIRWindow(*r.irWindow);
    if (r.incompleteOverlap)
        emit initIncompleteOverlap(*r.incompleteOverlap);
    if (r.visibleWindow)
        emit initVisibleAutoWindow(*r.visibleWindow);
    // The image goes last. Queued calls to one object arrive in the order they were emitted, so
    // the points and windows of this update are in place before its picture.
    if (r.image)
        emit alignedImageFromWorker(*r.image);
}

void AlignmentModel::alignedImageFromWorkerSelf(QImage image)
{
    m_alignedImage = std::move(image);
    emit alignedImageChanged();
}

void AlignmentModel::initIRPointsSelf(QList<QPointF> points)
{
    // Unlike setIRPoints, this posts nothing back. The points came from the preview itself, and
    // returning them would mark it dirty and request another preview for no change.
    if (SameAlignmentPoints(points, m_irPoints))
        return;
    m_irPoints = std::move(points);
    emit irPointsChanged();
}

void AlignmentModel::initVisiblePointsSelf(QList<QPointF> points)
{
    if (SameAlignmentPoints(points, m_visiblePoints))
        return;
    // Stored without a Post for the same reason as the infrared points.
    m_visiblePoints = std::move(points);
    emit visiblePointsChanged();
}

void AlignmentModel::initNumPointsSelf(int numPoints)
{
    if (numPoints == m_numPoints)
        return;
    m_numPoints = numPoints;
    emit numPointsChanged();
}

void AlignmentModel::initVisibleAutoWindowSelf(QRect window)
{
    if (window == m_autoVisWindow)
        return;
    // Kept apart from m_visWindow: the proposal is announced, but the visible window in use does
    // not change.
    m_autoVisWindow = window;
    emit autoVisWindowChanged();
}

void AlignmentModel::initIncompleteOverlapSelf(bool incomplete)
{
    if (incomplete == m_incompleteOverlap)
        return;
    m_incompleteOverlap = incomplete;
    emit incompleteOverlapChanged();
}

void AlignmentModel::initManualIRWindowSelf(QRect window)
{
    if (window == m_manualIRWindow)
        return;
    // The recommendation is stored separately so that revertManualIRWindowToRecommended can
    // restore it after the user has edited the manual window.
    m_recommendedIRWindow = window;
    m_manualIRWindow = window;
    emit manualIRWindowChanged();
}
