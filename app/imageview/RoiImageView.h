#pragma once
/// \file
/// `RoiImageView`: the painted item that shows one document's rendered frame under zoom,
/// pan, quarter turns and flips, with the document's ROIs, the bad-pixel picker overlay, the
/// picture-in-picture rectangle editor and the auto-focus rectangle drawn over it. Also the
/// value types its geometry, hit tests and drawing work on, so that they can run (and be
/// tested) without an item.

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>

#include "imageview/DocumentImageLink.h"
#include "export/engine/DrawRoiSettings.h"
#include "imageview/ImageItem.h"
#include "document/models/RoiMask.h"
#include "document/models/RoiModel.h"
#include "zvk/reduce/Stats.h"
#include "zvk/reduce/Units.h"

class QPainter;
class QRawFont;
class RoiListModel;

namespace zvk::reduce {
class CRoiList;
}

/// Identifiers of ROI handles. 0 and above name a point by index.
namespace RoiControlPoint {
inline constexpr int kMove = -1;
inline constexpr int kTop = -2;
inline constexpr int kLeft = -3;
inline constexpr int kBottom = -4;
inline constexpr int kRight = -5;
inline constexpr int kTopLeft = -6;
inline constexpr int kTopRight = -7;
inline constexpr int kBottomLeft = -8;
inline constexpr int kBottomRight = -9;
inline constexpr int kRotate = -10;
}  // namespace RoiControlPoint

/// One handle of a ROI: what it does and where it sits, in real coordinates.
struct SControlPoint {
    int identifier = 0;
    QPointF position;
};

/// The control points of a ROI of `type` with `points`, in handle order; a box type with
/// fewer than four points has none.
void GetControlPoints(int type, const QList<QPointF>& points, QList<SControlPoint>& list);
/// The same for a model; a null model has none.
void GetControlPoints(RoiModel* roi, QList<SControlPoint>& list);
/// Index of the segment whose middle lies nearest `pixel` (polygons close the last one).
int NearestLine(int type, const QList<QPointF>& points, QPoint pixel);
int NearestLine(RoiModel* roi, QPoint pixel);
/// Label box placed 2 px outside `bounds` on the side `namePos` names.
QRectF GetTextRect(const QRectF& bounds, const QSizeF& textSize, int namePos);
/// `label` pushed inside `view` from the edges that cut it, for a ROI (`bounds`) that shows in
/// the view. Unchanged when it fits, or when the ROI lies outside the view.
QRectF KeepLabelInView(const QRectF& label, const QRectF& bounds, const QRectF& view);
/// The 16 x 16 rotate-grip box, 10 px beyond `bounds` opposite the label.
QRectF GetRotateGripRect(const QRectF& bounds, int namePos);
/// Appends the ellipse inscribed in the box of the first four `corners`; false (path
/// untouched) with fewer than four corners or a zero-length side.
bool CalcEllipsePath(const QList<QPointF>& corners, QPainterPath& path);
/// `v` scaled to length 1; the zero vector for a zero (or non-finite) one, so that a
/// degenerate box never yields NaN positions.
QPointF UnitVector(QPointF v);
/// Angle in radians of `p` seen from `centre`; 0 when `p` is the centre.
double AngleAbout(QPointF centre, QPointF p);
/// `points` turned by `radians` about `centre` (clockwise on screen, y down).
QList<QPointF> RotatePointsAbout(const QList<QPointF>& points, QPointF centre, double radians);

/// The pointer shape shown over the handle `identifier`: resize shapes along the handle's
/// direction, the move shape for the whole ROI, the rotate pointer for the grip, and the
/// cross for anything else.
QCursor CursorForControlPoint(int identifier);
/// The 16 x 16 rotate pointer: the icon font's rotate glyph, dark on a white halo one pixel
/// wide. Null when the font resource is missing. GUI thread.
QPixmap RotateCursorPixmap();

/// What a hit test reads of one ROI: its shape and the published copy of its bitmask.
struct SRoiHitShape {
    RoiModel* roi = nullptr;
    int type = RoiModel::RECT;
    QList<QPointF> points;
    int namePos = 0;
    RoiMaskPtr mask;
};

/// What the drawing reads of one ROI, copied from its model on the GUI thread.
struct SRoiDrawItem {
    int type = RoiModel::RECT;
    QList<QPointF> points;
    QColor color;
    QString name;
    bool drawName = true;
    int namePos = 0;
    int onImageStat = 0;
    bool drawMinMaxMarkers = true;
    bool fovValid = false;
    zvk::reduce::CStats stats;
    bool active = false;
    bool hovered = false;
};

/// The view's whole drawing state: taken on the GUI thread, read by `paint` on the render
/// thread. Nothing in it points at a live model.
struct SRoiDrawState {
    SImageViewGeometry geometry;
    QImage image;
    bool hasRoiList = false;
    bool showRois = true;
    bool drawRoiNames = false;
    bool drawOnImageStat = true;
    bool drawMinMaxMarkers = false;
    uint32_t statTemperaturePrecision = 2;
    uint32_t statRadiancePrecision = 4;
    uint32_t statCountPrecision = 0;
    float textOpacity = 0.5f;
    uint32_t textPixelSize = 11;
    int mode = 0;
    /// Pictures rendered without a view draw measurement cursors in their small form at any
    /// zoom.
    bool smallMeasurementCursors = false;
    int hoveredControlPoint = 0;
    bool editInProgress = false;
    int editControlPoint = 0;
    zvk::EUnit unit = zvk::EUnit(0);
    QList<SRoiDrawItem> rois;
    bool badPixelPickerEnabled = false;
    QImage badPixelOverlay;
    QPoint badPixelCursor;
    bool pipRoiEditorEnabled = false;
    QRect pipRoi{0, 0, 0, 0};
    bool autoFocusRoiVisible = false;
    QRect autoFocusRoi;
};

/// The painted image item of an imagery view. All properties live on the GUI thread; `paint`
/// may run on the render thread and reads only the drawing state copied in `updatePolish`
/// (`SnapshotForPaint`). Hit tests read ROI shapes and `RoiModel::mask()` only.
class RoiImageView : public ZoomableImageItem {
    Q_OBJECT
    /// The document whose pictures the item shows, handed over in C++ (see
    /// DocumentImageLink); null keeps the last picture.
    Q_PROPERTY(QObject* imageDocument READ imageDocument WRITE setImageDocument NOTIFY imageDocumentChanged)
    Q_PROPERTY(bool showRois READ showRois WRITE setShowRois NOTIFY showRoisChanged)
    Q_PROPERTY(RoiListModel* rois READ rois WRITE setRois NOTIFY roisChanged)
    Q_PROPERTY(EMODE mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool autoEditAfterAdd READ autoEditAfterAdd WRITE setAutoEditAfterAdd NOTIFY autoEditAfterAddChanged)
    Q_PROPERTY(bool drawMinMaxMarkers READ drawMinMaxMarkers WRITE setDrawMinMaxMarkers
            NOTIFY drawMinMaxMarkersChanged)
    Q_PROPERTY(bool drawRoiNames READ drawRoiNames WRITE setDrawRoiNames NOTIFY drawRoiNamesChanged)
    Q_PROPERTY(bool drawOnImageStat READ drawOnImageStat WRITE setDrawOnImageStat NOTIFY drawOnImageStatChanged)
    Q_PROPERTY(uint statTemperaturePrecision READ statTemperaturePrecision WRITE setStatTemperaturePrecision
            NOTIFY statTemperaturePrecisionChanged)
    Q_PROPERTY(uint statRadiancePrecision READ statRadiancePrecision WRITE setStatRadiancePrecision
            NOTIFY statRadiancePrecisionChanged)
    Q_PROPERTY(uint statCountPrecision READ statCountPrecision WRITE setStatCountPrecision
            NOTIFY statCountPrecisionChanged)
    Q_PROPERTY(RoiModel::ENAME_POS defaultNamePos READ defaultNamePos WRITE setDefaultNamePos
            NOTIFY defaultNamePosChanged)
    Q_PROPERTY(RoiModel::EON_IMAGE_STAT defaultOnImageStat READ defaultOnImageStat WRITE setDefaultOnImageStat
            NOTIFY defaultOnImageStatChanged)
    Q_PROPERTY(bool badPixelPickerEnabled READ badPixelPickerEnabled WRITE setBadPixelPickerEnabled
            NOTIFY badPixelPickerEnabledChanged)
    Q_PROPERTY(QPoint badPixelCursor READ badPixelCursor NOTIFY badPixelCursorChanged)
    Q_PROPERTY(QList<RoiImageView::BadPixelInfo> badPixels READ badPixels WRITE setBadPixels NOTIFY badPixelsChanged)
    Q_PROPERTY(bool pipRoiEditorEnabled READ pipRoiEditorEnabled WRITE setPipRoiEditorEnabled
            NOTIFY pipRoiEditorEnabledChanged)
    Q_PROPERTY(QRect pipRoi READ pipRoi WRITE setPipRoi NOTIFY pipRoiChanged)
    Q_PROPERTY(float textOpacity READ textOpacity WRITE setTextOpacity NOTIFY textOpacityChanged)
    Q_PROPERTY(uint textPixelSize READ textPixelSize WRITE setTextPixelSize NOTIFY textPixelSizeChanged)
    Q_PROPERTY(bool panAndZoomInitialized READ panAndZoomInitialized NOTIFY panAndZoomInitializedChanged)

public:
    enum EMODE {
        EDIT = 0, ADD_RECT = 1, ADD_ELLIPSE = 2, ADD_LINE = 3, ADD_CURSOR = 4, ADD_MULTI_LINE = 5,
        ADD_POLYGON = 6, ADD_FREEHAND = 7, ADD_MEASUREMENT_CURSOR = 8, ADD_SQUARE = 9, ADD_CIRCLE = 10,
        ADD_CROSSHAIR = 11, ADD_REMOVE_POINT = 12, ROTATE = 13, SELECT = 14,
    };
    Q_ENUM(EMODE)

    /// One bad pixel of the picker overlay; `flag` picks the colour.
    struct BadPixelInfo {
        int32_t x = 0;
        int32_t y = 0;
        bool flag = false;
        friend bool operator==(const BadPixelInfo&, const BadPixelInfo&) = default;
    };

    /// What drawing a frame with its ROIs needs without a view (see the export engine).
    using DrawRoiSettings = exportengine::DrawRoiSettings;

    explicit RoiImageView(QQuickItem* parent = nullptr);
    ~RoiImageView() override;

    QObject* imageDocument() const { return m_imageLink.document(); }
    void setImageDocument(QObject* document);
    bool panAndZoomInitialized() const { return m_panAndZoomInitialized; }
    bool showRois() const { return m_showRois; }
    void setShowRois(bool value);
    RoiListModel* rois() const { return m_rois; }
    void setRois(RoiListModel* rois);
    EMODE mode() const { return m_mode; }
    void setMode(EMODE value);
    bool autoEditAfterAdd() const { return m_autoEditAfterAdd; }
    void setAutoEditAfterAdd(bool value);
    bool drawMinMaxMarkers() const { return m_drawMinMaxMarkers; }
    void setDrawMinMaxMarkers(bool value);
    bool drawRoiNames() const { return m_drawRoiNames; }
    void setDrawRoiNames(bool value);
    bool drawOnImageStat() const { return m_drawOnImageStat; }
    void setDrawOnImageStat(bool value);
    uint statTemperaturePrecision() const { return m_statTemperaturePrecision; }
    void setStatTemperaturePrecision(uint value);
    uint statRadiancePrecision() const { return m_statRadiancePrecision; }
    void setStatRadiancePrecision(uint value);
    uint statCountPrecision() const { return m_statCountPrecision; }
    void setStatCountPrecision(uint value);
    RoiModel::ENAME_POS defaultNamePos() const { return m_defaultNamePos; }
    void setDefaultNamePos(RoiModel::ENAME_POS value);
    RoiModel::EON_IMAGE_STAT defaultOnImageStat() const { return m_defaultOnImageStat; }
    void setDefaultOnImageStat(RoiModel::EON_IMAGE_STAT value);
    bool badPixelPickerEnabled() const { return m_badPixelPickerEnabled; }
    void setBadPixelPickerEnabled(bool value);
    QPoint badPixelCursor() const { return m_badPixelCursor; }
    QList<BadPixelInfo> badPixels() const { return m_badPixels; }
    void setBadPixels(const QList<BadPixelInfo>& value);
    bool pipRoiEditorEnabled() const { return m_pipRoiEditorEnabled; }
    void setPipRoiEditorEnabled(bool value);
    /// The stored rectangle normalised.
    QRect pipRoi() const { return m_pipRoi.normalized(); }
    void setPipRoi(const QRect& value);
    float textOpacity() const { return m_textOpacity; }
    void setTextOpacity(float value);
    uint textPixelSize() const { return m_textPixelSize; }
    void setTextPixelSize(uint value);

    QPoint RotateFlip(QPoint p) const { return geometry().RotateFlip(p); }
    QPointF RotateFlip(QPointF p) const { return geometry().RotateFlip(p); }
    QPoint RotateFlipR(QPoint q) const { return geometry().RotateFlipR(q); }
    QPointF RotateFlipR(QPointF q) const { return geometry().RotateFlipR(q); }
    QPoint VisibleToReal(QPointF p) const { return geometry().VisibleToReal(p); }
    QPointF VisibleToRealF(QPointF p) const { return geometry().VisibleToRealF(p); }
    QPointF RealToVisible(QPoint q) const { return geometry().RealToVisible(q); }
    QRectF RealToVisible(const QRect& r) const { return geometry().RealToVisible(r); }
    QPointF RealToVisibleF(QPointF q) const { return geometry().RealToVisibleF(q); }
    QPointF BoundPan(QPointF p) const { return geometry().BoundPan(p); }
    /// The handle shown at the same screen place under the view's rotation and flips.
    int RotateFlipControlPoint(int id) const;
    static int RotateFlipControlPoint(int id, bool effectiveHFlip, bool effectiveVFlip, bool swapAxes);
    /// A box handle a quarter (resp. eighth) turn further clockwise on screen.
    static int RotateControlPointBy90(int id);
    static int RotateControlPointBy45(int id);

    /// Gives a new ROI the view's default label position and on-image statistic.
    void setDefaultsOnRoi(RoiModel* roi);

    /// ROI (and control point) under the real `pixel`: handles and grips of every ROI first,
    /// then bodies, then the tolerance band around them. False with null and -1 on a miss.
    bool RoiHitTest(QPoint pixel, RoiModel*& roi, int& identifier) const;
    /// Vertex or segment of a multi-line or polygon under `pixel`.
    bool AddRemovePointHitTest(QPoint pixel, RoiModel*& roi, int& index, bool& onSegment) const;
    /// The hit tests on plain shapes; `index` is a position in `shapes`. The geometry's
    /// `realSize` bounds the exact body tests.
    static bool RoiHitTestShapes(const SImageViewGeometry& geometry, const QList<SRoiHitShape>& shapes,
        QPoint pixel, int& index, int& identifier);
    static bool AddRemovePointHitTestShapes(const SImageViewGeometry& geometry, const QList<SRoiHitShape>& shapes,
        QPoint pixel, int& index, int& vertexOrSegment, bool& onSegment);

    /// The view's drawing state as a value, its rectangle cut to the picture (the zoomed image's
    /// visible part, or the fitted image without margins). GUI thread.
    DrawRoiSettings drawRoiSettings() const;
    /// Real pixels to picture pixels of a snapshot.
    static QPointF RealToVisibleF(QPointF q, const DrawRoiSettings& settings);
    static QPointF RealToVisible(QPoint q, const DrawRoiSettings& settings);
    /// Draws `image` framed as `settings` says and the ROIs of `rois` (entry 0 only by its
    /// markers) with `painter`, which must paint on a QImage: that keeps this safe on a worker
    /// thread. Any thread; touches only its arguments. False, with a log line and nothing
    /// drawn, for another paint device, an empty image or snapshot, or no painter.
    static bool DrawRois(QPainter* painter, const QImage& image, const DrawRoiSettings& settings,
        const zvk::reduce::CRoiList* rois, zvk::EUnit unit);

    /// Copies what `paint` draws; GUI thread. `updatePolish` calls it before each frame.
    void SnapshotForPaint();
    const SRoiDrawState& drawState() const { return m_drawState; }
    void paint(QPainter* painter) override;
    /// The ROI overlay of the copied state (only from `paint`).
    void drawROIs(QPainter* painter, double zoom);
    /// Draws the ROIs of `state` with `painter` in item coordinates. `labelFont` is the
    /// grip glyph cache, made on first use; the caller owns it.
    static void DrawRoiOverlay(QPainter* painter, const SRoiDrawState& state, double zoom, QRawFont*& labelFont);
    /// Maps image pixels of the oriented frame onto the painter's target by `geometry`'s
    /// zoom or fit, flips and quarter turn; returns the drawing scale. The view and the
    /// pictures drawn off the view share it, so both place a ROI on the same pixels.
    static double ApplyImageTransform(QPainter* painter, const SImageViewGeometry& geometry);
    static QString FormatStatDouble(zvk::EUnit unit, double value, uint temperaturePrecision,
        uint radiancePrecision, uint countsPrecision);
    /// The label's statistic line; empty for none.
    static QString StatisticText(const SRoiDrawItem& roi, const SRoiDrawState& state);

    Q_INVOKABLE void deleteSelectedRois();
    Q_INVOKABLE void deleteAllRois();
    Q_INVOKABLE void selectNextRoi();
    Q_INVOKABLE void nudgeRoiLeft() { nudgeRoi(-1, 0); }
    Q_INVOKABLE void nudgeRoiRight() { nudgeRoi(1, 0); }
    Q_INVOKABLE void nudgeRoiUp() { nudgeRoi(0, -1); }
    Q_INVOKABLE void nudgeRoiDown() { nudgeRoi(0, 1); }
    /// Moves every selected ROI by (`dx`, `dy`) real pixels, also beyond the recording;
    /// nothing during a drag or without a ROI list.
    Q_INVOKABLE void nudgeRoi(int dx, int dy);
    Q_INVOKABLE void loadRois(const QString& fname, bool keepOld);
    Q_INVOKABLE void saveRois(const QString& fname);
    Q_INVOKABLE void showAutoFocusRoi(int x, int y, int width, int height);
    Q_INVOKABLE void hideAutoFocusRoi();

    /// The hover state the pointer handling sets; the drawing highlights from it.
    void setHoveredRoi(RoiModel* roi, int controlPoint);
    RoiModel* hoveredRoi() const { return m_hoveredRoi; }
    int hoveredControlPoint() const { return m_hoveredControlPoint; }
    /// The add/remove-point hover result is a segment rather than a vertex.
    bool hoveredAddPoint() const { return m_hoveredAddPoint; }

    /// A press started a drawing or an edit that is not finished.
    bool editInProgress() const { return m_editInProgress; }
    /// A mouse drag is panning the view.
    bool panning() const { return m_panning; }
    /// Space is held: a left press pans.
    bool panKeyHeld() const { return m_panKeyHeld; }

    /// One hover step for the item position `pos` over the real `pixel` (which may lie
    /// outside the recording): the inside state with `entered` and `exited`, `hoverPos` and
    /// `cursorPos`, and the hit test whose result the drawing highlights.
    void DoHoverMove(QPointF pos, QPoint pixel);
    /// Sets the item's pointer shape for the current mode, hover and drag, or unsets it.
    void UpdateCursor();
    /// The PIP handle under the real `pixel`: -6 to -9 for the corners (boxes of 11 x 11
    /// real pixels), -1 inside the rectangle. False, with `handle` unchanged, elsewhere.
    bool PipRoiHitTest(QPoint pixel, int& handle) const;
    /// One step of a handle, point or body drag of the active ROI with the pointer at the
    /// real `pixel`; the points go to the ROI's `setPoints`.
    void DoEditMove(QPoint pixel, Qt::KeyboardModifiers modifiers);
    /// One step of a rotation drag of the active ROI with the pointer at the real `pixel`; a
    /// pixel on the centre of rotation keeps the points as they are.
    void DoRotateMove(QPoint pixel);

public slots:
    void activeRoiChangedRois();
    void destroyedRois();
    void roisChangedRois();

signals:
    void imageDocumentChanged();
    void showRoisChanged();
    void roisChanged();
    void modeChanged();
    void autoEditAfterAddChanged();
    void drawMinMaxMarkersChanged();
    void drawRoiNamesChanged();
    void drawOnImageStatChanged();
    void statTemperaturePrecisionChanged();
    void statRadiancePrecisionChanged();
    void statCountPrecisionChanged();
    void defaultNamePosChanged();
    void defaultOnImageStatChanged();
    void badPixelPickerEnabledChanged();
    void badPixelCursorChanged();
    void badPixelsChanged();
    void pipRoiEditorEnabledChanged();
    void pipRoiChanged();
    void textOpacityChanged();
    void textPixelSizeChanged();
    void panAndZoomInitializedChanged();
    void badPixelToggle();
    /// The user picked `roi` in the view (a click on it, on the free image, Tab): it is the
    /// view's active ROI now, also when it already was its document's.
    void roiPicked(RoiModel* roi);

protected:
    void updatePolish() override;
    void zoomApplied() override { UpdateCursor(); }
    void panApplied() override;
    /// A quarter turn changes the fitted scale and the pan's bounds.
    void orientationChanged() override;
    void releaseResources() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Losing the grab ends no drag and no pan.
    void mouseUngrabEvent() override;
    /// A double click acts only as its two presses and releases.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QList<SRoiHitShape> hitShapes() const;
    void rebuildBadPixelOverlay();
    /// Schedules the glyph cache's destruction on the window's render thread; false without
    /// a cache or a window.
    bool handOffLabelFont();
    /// The whole real pixel under a mouse event, its position first snapped to whole item
    /// pixels.
    QPoint eventPixel(const QMouseEvent* event) const;
    /// The active ROI that drags and drawings change; null for none or the whole-image ROI.
    RoiModel* editTarget() const;
    void startPan(const QMouseEvent* event);
    void startRotation(RoiModel* roi, QPoint pixel);
    /// Makes `roi` the active and only selected ROI, and says the user picked it.
    void pickRoi(RoiModel* roi);
    void finishDrawing();
    void leftPress(const QMouseEvent* event, QPoint pixel);
    void leftPressInMode(const QMouseEvent* event, QPoint pixel);
    void rightPress();
    void leftRelease();
    void pipDragMove(QPoint pixel);
    /// The multi-press and freehand drawings and the vertex drag follow the pointer; false
    /// when the mode or state has nothing to follow.
    bool followPointer(QPoint pixel, Qt::KeyboardModifiers modifiers);
    /// A Shift press or release during a single-drag drawing or an edit drag applies the
    /// constraint at once.
    void replayShift(Qt::KeyboardModifiers modifiers);
    bool pipKeyPress(QKeyEvent* event);
    bool pickerKeyPress(QKeyEvent* event);

    DocumentImageLink m_imageLink{[this](const QImage& image) { setImage(image); }};
    bool m_panAndZoomInitialized = false;
    bool m_showRois = true;
    RoiListModel* m_rois = nullptr;
    bool m_pointerInside = false;
    QPoint m_pressPoint;
    QPoint m_lastEditPos;
    bool m_panning = false;
    EMODE m_mode = EDIT;
    bool m_editInProgress = false;
    int m_editControlPoint = 0;
    RoiModel* m_hoveredRoi = nullptr;
    int m_hoveredControlPoint = 0;
    QList<QPointF> m_newPoints;
    bool m_autoEditAfterAdd = true;
    bool m_panKeyHeld = false;
    bool m_drawMinMaxMarkers = false;
    bool m_drawRoiNames = false;
    bool m_badPixelPickerEnabled = false;
    QList<BadPixelInfo> m_badPixels;
    QImage m_badPixelOverlay;
    bool m_badPixelOverlayDirty = false;
    QPoint m_badPixelCursor;
    bool m_pipRoiEditorEnabled = false;
    QRect m_pipRoi;
    QRect m_pipRoiAtPress;
    QPointF m_panAtPress;
    QRect m_boundsAtPress;
    QPointF m_rotationCentre;
    double m_rotationStartAngle = 0.0;
    /// A rotation pressed on its exact centre has no start direction until the pointer
    /// leaves it.
    bool m_rotationStartValid = false;
    bool m_hoveredAddPoint = true;
    RoiModel* m_pointEditRoi = nullptr;
    float m_textOpacity = 0.5f;
    uint m_textPixelSize = 11;
    /// Made and used on the render thread while painting; destroyed there by a render job.
    QRawFont* m_labelFont = nullptr;
    bool m_drawOnImageStat = true;
    uint m_statTemperaturePrecision = 2;
    uint m_statRadiancePrecision = 4;
    uint m_statCountPrecision = 0;
    RoiModel::ENAME_POS m_defaultNamePos = RoiModel::TOP_LEFT;
    RoiModel::EON_IMAGE_STAT m_defaultOnImageStat = RoiModel::STAT_NONE;
    bool m_autoFocusRoiVisible = false;
    QRect m_autoFocusRoi;

    SRoiDrawState m_drawState;
};

Q_DECLARE_METATYPE(RoiImageView::BadPixelInfo)
