// The item's properties, its tie to the document's ROI list, and the copy of the drawing
// state that painting works on.
#include "RoiImageView.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"

#include <QMetaType>
#include <QPicture>
#include <QQuickWindow>
#include <QRawFont>
#include <QRunnable>

namespace {

// Destroys the label glyph cache on the render thread, where it was made. A window that
// goes before its next frame deletes its pending jobs without running them; the cache then
// goes with the job.
class CDeleteLabelFontJob : public QRunnable {
public:
    explicit CDeleteLabelFontJob(QRawFont* font) : m_font(font) {}
    ~CDeleteLabelFontJob() override { delete m_font; }
    void run() override
    {
        delete m_font;
        // Cleared because the destructor runs after this and would otherwise delete the same font
        // twice.
        m_font = nullptr;
    }

private:
    QRawFont* m_font;
};

}  // namespace

RoiImageView::RoiImageView(QQuickItem* parent) : ZoomableImageItem(parent)
{
    qRegisterMetaType<QPicture*>("QPicture *");
    qRegisterMetaType<RoiImageView::BadPixelInfo>();
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setFocus(true);
}

// The base destructor's release reaches only the base class, so an item destroyed inside
// its window hands the glyph cache to the render thread here. An item that painted
// without a window (into an image) made it on the painting thread and frees it itself.
RoiImageView::~RoiImageView()
{
    // On success the job owns the font and the member is null. A false result means no cache,
    // where the delete does nothing, or no window, where the font is still ours.
    if (!handOffLabelFont())
        delete m_labelFont;
}

bool RoiImageView::handOffLabelFont()
{
    QQuickWindow* w = window();
    if (!m_labelFont || !w)
        return false;
    // The window takes ownership of the job and runs it on its render thread at the start of a
    // coming frame.
    w->scheduleRenderJob(new CDeleteLabelFontJob(m_labelFont), QQuickWindow::BeforeSynchronizingStage);
    // Gives up ownership, so a second call, such as the destructor's after `releaseResources`,
    // finds nothing to hand off.
    m_labelFont = nullptr;
    return true;
}

void RoiImageView::setImageDocument(QObject* document)
{
    if (m_imageLink.setDocument(document, this))
        emit imageDocumentChanged();
}

// Most setters only compare, store, signal and then repaint (or nothing more).
#define VELMORA_SIMPLE_SETTER(Setter, member, signal, after)                                                         \
    void RoiImageView::Setter(decltype(member) value)                                                                \
    {                                                                                                                \
        if (member == value)                                                                                         \
            return;                                                                                                  \
        member = value;                                                                                              \
        emit signal();                                                                                               \
        after;                                                                                                       \
    }

// Each parameter takes its type from the field. The field is written before the signal, so
// handlers read the new value, and an equal value returns early, which also ends binding loops.
VELMORA_SIMPLE_SETTER(setShowRois, m_showRois, showRoisChanged, repaint())
VELMORA_SIMPLE_SETTER(setDrawMinMaxMarkers, m_drawMinMaxMarkers, drawMinMaxMarkersChanged, repaint())
VELMORA_SIMPLE_SETTER(setDrawRoiNames, m_drawRoiNames, drawRoiNamesChanged, repaint())
VELMORA_SIMPLE_SETTER(setDrawOnImageStat, m_drawOnImageStat, drawOnImageStatChanged, repaint())
VELMORA_SIMPLE_SETTER(setStatTemperaturePrecision, m_statTemperaturePrecision, statTemperaturePrecisionChanged,
    repaint())
VELMORA_SIMPLE_SETTER(setStatRadiancePrecision, m_statRadiancePrecision, statRadiancePrecisionChanged, repaint())
VELMORA_SIMPLE_SETTER(setStatCountPrecision, m_statCountPrecision, statCountPrecisionChanged, repaint())
VELMORA_SIMPLE_SETTER(setTextOpacity, m_textOpacity, textOpacityChanged, repaint())
VELMORA_SIMPLE_SETTER(setTextPixelSize, m_textPixelSize, textPixelSizeChanged, repaint())
VELMORA_SIMPLE_SETTER(setMode, m_mode, modeChanged, (void)0)
VELMORA_SIMPLE_SETTER(setAutoEditAfterAdd, m_autoEditAfterAdd, autoEditAfterAddChanged, (void)0)
VELMORA_SIMPLE_SETTER(setDefaultNamePos, m_defaultNamePos, defaultNamePosChanged, (void)0)
VELMORA_SIMPLE_SETTER(setDefaultOnImageStat, m_defaultOnImageStat, defaultOnImageStatChanged, (void)0)

#undef VELMORA_SIMPLE_SETTER

void RoiImageView::orientationChanged()
{
    // A zoom of 0 means the image is fitted, so its actual scale depends on the orientation; an
    // explicit zoom keeps its scale through a turn.
    if (m_zoom == 0.0)
        emit actualZoomChanged();
    // The old pan may lie outside the bounds of the new orientation, so it is clamped and applied
    // again.
    setPan(BoundPan(m_pan));
}

void RoiImageView::panApplied()
{
    m_panAndZoomInitialized = true;
    emit panAndZoomInitializedChanged();
}

void RoiImageView::setBadPixels(const QList<BadPixelInfo>& value)
{
    if (m_badPixels == value)
        return;
    m_badPixels = value;
    // Only marks the overlay as stale. The next snapshot taken with the picker on redraws it, so
    // several changes before one frame cost a single rebuild.
    m_badPixelOverlayDirty = true;
    emit badPixelsChanged();
    repaint();
}

void RoiImageView::setBadPixelPickerEnabled(bool value)
{
    if (m_badPixelPickerEnabled == value)
        return;
    // The picker and the PIP editor exclude each other. The other is switched off before this flag
    // is set, so both are never on together; the call back with false does not recurse further.
    if (value)
        setPipRoiEditorEnabled(false);
    m_badPixelPickerEnabled = value;
    emit badPixelPickerEnabledChanged();
    const QSize real = realSize();
    // The cursor returns to the middle on switching on and off alike: a 640 x 480 frame gives
    // (320, 240).
    m_badPixelCursor = QPoint(real.width() / 2, real.height() / 2);
    emit badPixelCursorChanged();
    repaint();
}

void RoiImageView::setPipRoiEditorEnabled(bool value)
{
    if (m_pipRoiEditorEnabled == value)
        return;
    if (value) {
        setBadPixelPickerEnabled(false);
        // The hovered handle field is shared with ROI hovering, so an identifier left from there
        // must not carry over into the editor.
        m_hoveredControlPoint = 0;
    }
    m_pipRoiEditorEnabled = value;
    emit pipRoiEditorEnabledChanged();
    // A default QRect has right = left - 1, so the first switch finds it inverted and replaces it
    // by a centred one of half the frame's size. For 640 x 480 the corners are (160, 120) and
    // (479, 359), which is 320 x 240 because QRect's right and bottom are inclusive.
    if (m_pipRoi.left() > m_pipRoi.right() || m_pipRoi.top() > m_pipRoi.bottom()) {
        const QSize real = realSize();
        const int left = real.width() / 4, top = real.height() / 4;
        m_pipRoi.setCoords(left, top, real.width() / 2 + left - 1, real.height() / 2 + top - 1);
        emit pipRoiChanged();
    }
    repaint();
}

void RoiImageView::setPipRoi(const QRect& value)
{
    // Compares with what `pipRoi()` returns, so writing back a value just read leaves a stored
    // inverted rectangle as it is.
    if (value == m_pipRoi.normalized())
        return;
    m_pipRoi = value;
    emit pipRoiChanged();
    // With the editor off the new rectangle just waits in the field; switching the editor on
    // repaints.
    if (m_pipRoiEditorEnabled)
        repaint();
}

void RoiImageView::showAutoFocusRoi(int x, int y, int width, int height)
{
    m_autoFocusRoi = QRect(x, y, width, height);
    m_autoFocusRoiVisible = true;
    repaint();
}

void RoiImageView::hideAutoFocusRoi()
{
    m_autoFocusRoiVisible = false;
    repaint();
}

void RoiImageView::setDefaultsOnRoi(RoiModel* roi)
{
    if (!roi)
        return;
    roi->setNamePos(m_defaultNamePos);
    // For these two types the default statistic counts only as on or off: anything but STAT_NONE
    // becomes STAT_MEAN.
    if (roi->type() == RoiModel::CURSOR || roi->type() == RoiModel::CROSSHAIR)
        roi->setOnImageStat(m_defaultOnImageStat != RoiModel::STAT_NONE ? RoiModel::STAT_MEAN : RoiModel::STAT_NONE);
    else
        roi->setOnImageStat(m_defaultOnImageStat);
}

void RoiImageView::setHoveredRoi(RoiModel* roi, int controlPoint)
{
    // Pointer moves that stay on the same ROI and handle cost no repaint.
    if (m_hoveredRoi == roi && m_hoveredControlPoint == controlPoint)
        return;
    m_hoveredRoi = roi;
    m_hoveredControlPoint = controlPoint;
    repaint();
}

// ---- The ROI list --------------------------------------------------------------------------

void RoiImageView::setRois(RoiListModel* rois)
{
    if (m_rois == rois)
        return;
    // Must come before the switch: `destroyedRois` does not check its sender, so the old list's
    // later destruction would otherwise clear the new one.
    if (m_rois)
        disconnect(m_rois, nullptr, this, nullptr);
    m_rois = rois;
    // Both pointers refer to models of the old list and would dangle once it deletes them.
    m_hoveredRoi = nullptr;
    m_pointEditRoi = nullptr;
    if (m_rois) {
        connect(m_rois, &RoiListModel::activeRoiChanged, this, &RoiImageView::activeRoiChangedRois);
        connect(m_rois, &QObject::destroyed, this, &RoiImageView::destroyedRois);
        connect(m_rois, &RoiListModel::roisChanged, this, &RoiImageView::roisChangedRois);
        connect(m_rois, &RoiListModel::redrawRois, this, &RoiImageView::roisChangedRois);
    }
    emit roisChanged();
    repaint();
}

void RoiImageView::activeRoiChangedRois()
{
    repaint();
}

void RoiImageView::destroyedRois()
{
    // Runs from the QObject destructor, when the list's own part is already gone, so the pointer
    // is dropped without calling into it. All three are cleared before the signal, so handlers
    // read null.
    m_rois = nullptr;
    m_hoveredRoi = nullptr;
    m_pointEditRoi = nullptr;
    emit roisChanged();
    repaint();
}

void RoiImageView::roisChangedRois()
{
    // A hovered or edited model that left the list is about to be deleted.
    if (m_hoveredRoi && (!m_rois || !m_rois->rois()->contains(m_hoveredRoi)))
        m_hoveredRoi = nullptr;
    // Checked apart from the hovered ROI, as the two can be different models.
    if (m_pointEditRoi && (!m_rois || !m_rois->rois()->contains(m_pointEditRoi)))
        m_pointEditRoi = nullptr;
    repaint();
}

void RoiImageView::deleteSelectedRois()
{
    if (!m_rois)
        return;
    m_rois->removeSelectedRois();
    repaint();
}

void RoiImageView::deleteAllRois()
{
    if (!m_rois)
        return;
    m_rois->removeAllRois();
    repaint();
}

void RoiImageView::selectNextRoi()
{
    // The empty list must return here, since the step below takes a remainder by the count.
    if (!m_rois || m_rois->count() == 0)
        return;
    const int count = m_rois->count();
    const int current = m_rois->activeIndex();
    // Wraps at the end: with three ROIs, active index 2 gives (2 + 1) % 3 = 0. With none active (a
    // negative index) it starts at entry 1, or at 0 when that is the only one.
    const int next = current >= 0 ? (current + 1) % count : (count > 1 ? 1 : 0);
    pickRoi(m_rois->roiAt(next));
    repaint();
}

void RoiImageView::loadRois(const QString& fname, bool keepOld)
{
    if (!m_rois)
        return;
    // The worker drops the present ROIs only once the file has loaded.
    m_rois->load(fname, !keepOld);
}

void RoiImageView::saveRois(const QString& fname)
{
    if (m_rois)
        m_rois->save(fname);
}

// ---- Drawing state and item life -------------------------------------------------------

void RoiImageView::rebuildBadPixelOverlay()
{
    const QSize real = realSize();
    // The overlay has one pixel per real pixel, so a new frame size needs a new image, and the bad
    // pixels must be drawn again even if their list is unchanged.
    if (m_badPixelOverlay.size() != real) {
        m_badPixelOverlay = real.isEmpty() ? QImage() : QImage(real, QImage::Format_RGBA8888_Premultiplied);
        m_badPixelOverlayDirty = true;
    }
    if (!m_badPixelOverlayDirty)
        return;
    m_badPixelOverlayDirty = false;
    if (m_badPixelOverlay.isNull())
        return;
    // A newly made QImage has uninitialised pixels, and a reused one still shows the previous
    // list.
    m_badPixelOverlay.fill(Qt::transparent);
    const QRect inside(QPoint(0, 0), real);
    for (const BadPixelInfo& pixel : m_badPixels) {
        // The list may hold coordinates beyond the present frame; in a 640 x 480 frame x = 640 is
        // skipped.
        if (inside.contains(pixel.x, pixel.y))
            m_badPixelOverlay.setPixelColor(pixel.x, pixel.y, pixel.flag ? QColor(255, 128, 0) : QColor(0, 0, 255));
    }
}

void RoiImageView::SnapshotForPaint()
{
    SRoiDrawState& s = m_drawState;
    s.geometry = geometry();
    s.image = m_image;
    s.hasRoiList = m_rois != nullptr;
    s.showRois = m_showRois;
    s.drawRoiNames = m_drawRoiNames;
    s.drawOnImageStat = m_drawOnImageStat;
    s.drawMinMaxMarkers = m_drawMinMaxMarkers;
    s.statTemperaturePrecision = m_statTemperaturePrecision;
    s.statRadiancePrecision = m_statRadiancePrecision;
    s.statCountPrecision = m_statCountPrecision;
    s.textOpacity = m_textOpacity;
    s.textPixelSize = m_textPixelSize;
    s.mode = m_mode;
    s.hoveredControlPoint = m_hoveredControlPoint;
    s.editInProgress = m_editInProgress;
    s.editControlPoint = m_editControlPoint;
    s.badPixelPickerEnabled = m_badPixelPickerEnabled;
    // While the picker is off the stale mark stays set, and the rebuild happens in the first
    // snapshot after it is switched on.
    if (m_badPixelPickerEnabled)
        rebuildBadPixelOverlay();
    // With the picker off the drawing gets a null image, while the member keeps its pixels for the
    // next use.
    s.badPixelOverlay = m_badPixelPickerEnabled ? m_badPixelOverlay : QImage();
    s.badPixelCursor = m_badPixelCursor;
    s.pipRoiEditorEnabled = m_pipRoiEditorEnabled;
    s.pipRoi = m_pipRoi;
    s.autoFocusRoiVisible = m_autoFocusRoiVisible;
    s.autoFocusRoi = m_autoFocusRoi;
    // The state object is reused from frame to frame. ROIs and unit are reset before the early
    // return, or a view that lost its list would go on drawing the old ones.
    s.rois.clear();
    s.unit = zvk::EUnit(0);
    if (!m_rois)
        return;
    // A list without a document keeps the unit set above.
    if (const DocumentModel* document = m_rois->document())
        s.unit = zvk::EUnit(document->unit());
    const RoiModel* active = m_rois->activeRoi();
    const QList<RoiModel*> models = m_rois->rois()->toList<RoiModel>();
    s.rois.reserve(models.size());
    for (const RoiModel* roi : models) {
        if (!roi)
            continue;
        SRoiDrawItem item;
        item.type = roi->type();
        item.points = roi->points();
        item.color = roi->color();
        item.name = roi->name();
        item.drawName = roi->drawName();
        item.namePos = roi->namePos();
        item.onImageStat = roi->onImageStat();
        item.drawMinMaxMarkers = roi->drawMinMaxMarkers();
        item.fovValid = roi->fovValid();
        item.stats = roi->stats();
        // Identity is settled here and stored as plain flags, so the item needs no pointer to its
        // model.
        item.active = roi == active;
        item.hovered = roi == m_hoveredRoi;
        s.rois.append(std::move(item));
    }
}

void RoiImageView::updatePolish()
{
    // Qt calls this on the GUI thread before the scene graph synchronises, so the models can be
    // read directly.
    SnapshotForPaint();
}

void RoiImageView::releaseResources()
{
    QQuickPaintedItem::releaseResources();
    // The item still has its window at this point, which the hand-off needs. Painting again later
    // makes a new cache, as the member is null.
    handOffLabelFont();
}

#include "moc_RoiImageView.cpp"
