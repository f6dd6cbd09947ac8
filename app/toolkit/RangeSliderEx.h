#pragma once
/// \file
/// The two-handle range slider of the QML toolkit and its handles.

#include <QPointF>
#include <QQuickItem>

class RangeSliderEx;

/// One handle of a `RangeSliderEx`: its value (stored as given, never limited), its picture
/// item and its pressed and hovered flags. Its slider is its QObject parent.
class RangeSliderExHandle : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QQuickItem* handle READ handle WRITE setHandle NOTIFY handleChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double visualPosition READ visualPosition NOTIFY visualPositionChanged)
public:
    explicit RangeSliderExHandle(QObject* parent = nullptr);

    double value() const { return m_value; }
    /// Stores the value unchanged; on a change emits the value and both position signals.
    void setValue(double value);
    QQuickItem* handle() const { return m_handle; }
    /// Hides the previous picture and takes it off the slider; the new one becomes the
    /// slider's visual child.
    void setHandle(QQuickItem* item);
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    /// (value − from) / (to − from) limited to 0..1 (NaN gives 0); 0 without a slider.
    double position() const;
    /// The position as drawn: reversed for a vertical slider and under a right-to-left
    /// system locale.
    double visualPosition() const;

    RangeSliderEx* slider() const;

    /// One step (the slider's step size, 0.1 when it is not positive) up or down, limited.
    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

signals:
    void valueChanged();
    void handleChanged();
    void pressedChanged();
    void hoveredChanged();
    void positionChanged();
    void visualPositionChanged();
    void moved();

private:
    void step(double direction);

    double m_value = 0.0;
    QQuickItem* m_handle = nullptr;
    bool m_pressed = false;
    bool m_hovered = false;
};

/// A slider that chooses [first, second] inside [from, to] (from > to inverts it). It draws
/// nothing: QML gives the background, gutter and handle pictures, and the slider hit-tests
/// them, drags relative to the press, keeps the handles from crossing, pans the gutter
/// with a fixed span and snaps when asked. GUI thread only.
class RangeSliderEx : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double from READ from WRITE setFrom NOTIFY fromChanged)
    Q_PROPERTY(double to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(RangeSliderExHandle* first READ first CONSTANT)
    Q_PROPERTY(RangeSliderExHandle* second READ second CONSTANT)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    Q_PROPERTY(bool horizontal READ horizontal NOTIFY orientationChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY orientationChanged)
    Q_PROPERTY(QQuickItem* background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(double leftPadding READ leftPadding WRITE setLeftPadding NOTIFY leftPaddingChanged)
    Q_PROPERTY(double rightPadding READ rightPadding WRITE setRightPadding NOTIFY rightPaddingChanged)
    Q_PROPERTY(double topPadding READ topPadding WRITE setTopPadding NOTIFY topPaddingChanged)
    Q_PROPERTY(double bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY bottomPaddingChanged)
    Q_PROPERTY(ESNAP_MODE snapMode READ snapMode WRITE setSnapMode NOTIFY snapModeChanged)
    Q_PROPERTY(double stepSize READ stepSize WRITE setStepSize NOTIFY stepSizeChanged)
    Q_PROPERTY(double availableWidth READ availableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(double availableHeight READ availableHeight NOTIFY availableHeightChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(QQuickItem* gutter READ gutter WRITE setGutter NOTIFY gutterChanged)
    Q_PROPERTY(bool gutterHovered READ gutterHovered WRITE setGutterHovered NOTIFY gutterHoveredChanged)
    Q_PROPERTY(bool gutterPressed READ gutterPressed WRITE setGutterPressed NOTIFY gutterPressedChanged)
public:
    enum ESNAP_MODE { NoSnap = 0, SnapAlways = 1, SnapOnRelease = 2 };
    Q_ENUM(ESNAP_MODE)

    explicit RangeSliderEx(QQuickItem* parent = nullptr);

    double from() const { return m_from; }
    /// Never touches the handle values; both handles' positions are signalled.
    void setFrom(double from);
    double to() const { return m_to; }
    void setTo(double to);
    RangeSliderExHandle* first() const { return m_first; }
    RangeSliderExHandle* second() const { return m_second; }
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    bool horizontal() const { return m_orientation == Qt::Horizontal; }
    bool vertical() const { return m_orientation == Qt::Vertical; }
    QQuickItem* background() const { return m_background; }
    void setBackground(QQuickItem* item);
    /// The mean of the four paddings; writing sets all four.
    double padding() const { return (m_leftPadding + m_rightPadding + m_topPadding + m_bottomPadding) * 0.25; }
    void setPadding(double padding);
    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding);
    double rightPadding() const { return m_rightPadding; }
    void setRightPadding(double padding);
    double topPadding() const { return m_topPadding; }
    void setTopPadding(double padding);
    double bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(double padding);
    ESNAP_MODE snapMode() const { return m_snapMode; }
    void setSnapMode(ESNAP_MODE mode);
    double stepSize() const { return m_stepSize; }
    void setStepSize(double stepSize);
    double availableWidth() const { return width() - (m_leftPadding + m_rightPadding); }
    double availableHeight() const { return height() - (m_topPadding + m_bottomPadding); }
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    QQuickItem* gutter() const { return m_gutter; }
    void setGutter(QQuickItem* item);
    bool gutterHovered() const { return m_gutterHovered; }
    void setGutterHovered(bool hovered);
    bool gutterPressed() const { return m_gutterPressed; }
    void setGutterPressed(bool pressed);

    /// Both values limited to the range; they are not put in order.
    Q_INVOKABLE void setValues(double firstValue, double secondValue);

    /// Which picture lies under `point` (slider coordinates): at most one result is true.
    /// Overlapping handles go to the one that can move away from a range end, else to
    /// the nearer outer edge.
    void HitTest(QPointF point, bool& firstHit, bool& secondHit, bool& gutterHit) const;
    /// Raises the upper handle's picture above the lower one's.
    void lapHandles(RangeSliderExHandle* upper, RangeSliderExHandle* lower);
    RangeSliderExHandle* topHandle() const;
    RangeSliderExHandle* bottomHandle() const;

    /// `v` limited to [min(from, to), max(from, to)].
    double limit(double value) const;
    /// The step used for snapping and stepping: `stepSize`, 0.1 when it is not positive.
    double effectiveStep() const { return m_stepSize > 0 ? m_stepSize : 0.1; }

signals:
    void fromChanged();
    void toChanged();
    void orientationChanged();
    void backgroundChanged();
    void paddingChanged();
    void leftPaddingChanged();
    void rightPaddingChanged();
    void topPaddingChanged();
    void bottomPaddingChanged();
    void snapModeChanged();
    void stepSizeChanged();
    void availableWidthChanged();
    void availableHeightChanged();
    void hoveredChanged();
    void gutterChanged();
    void gutterHoveredChanged();
    void gutterPressedChanged();
    void gutterMoved(double firstVal, double secondVal);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void emitPositionsChanged();
    void dragGutter(double delta);
    double snapped(double value) const;
    /// True when `item` is set, enabled and contains the point.
    bool itemContains(const QQuickItem* item, QPointF point) const;

    double m_from = 0.0;
    double m_to = 1.0;
    RangeSliderExHandle* m_first = nullptr;
    RangeSliderExHandle* m_second = nullptr;
    Qt::Orientation m_orientation = Qt::Horizontal;
    QQuickItem* m_background = nullptr;
    double m_leftPadding = 0;
    double m_topPadding = 0;
    double m_rightPadding = 0;
    double m_bottomPadding = 0;
    ESNAP_MODE m_snapMode = NoSnap;
    double m_stepSize = 0;
    bool m_hovered = false;
    QQuickItem* m_gutter = nullptr;
    bool m_gutterHovered = false;
    bool m_gutterPressed = false;
    QPointF m_pressPosition;
    double m_pressFirstValue = 0;
    double m_pressSecondValue = 0;
};
