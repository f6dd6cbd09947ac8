#pragma once
/// \file
/// `WindowEditor`: the camera layer's rectangle editor over a preview image, which edits a
/// sensor window within a minimum and a maximum size and a position and size increment.

#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>

/// A painted item (QML "WindowEditor" of "com.vyra.zvkcamui" 1.0) that shows `image`
/// stretched over the item, the `currentWindow` dashed for reference and the edited
/// `window` solid. A drag inside the window moves it, a drag from its bottom-right corner
/// resizes it. Every window it stores is first `constrained`, so the edited window is
/// always within the limits whatever QML or the mouse ask for. GUI thread only.
class WindowEditor : public QQuickPaintedItem {
    Q_OBJECT
    // A binding that has no picture to give (its source has gone) resets it to none.
    Q_PROPERTY(QImage image READ image WRITE setImage RESET resetImage NOTIFY imageChanged)
    Q_PROPERTY(QRect window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QRect currentWindow READ currentWindow WRITE setCurrentWindow NOTIFY currentWindowChanged)
    Q_PROPERTY(QSize minimumSize READ minimumSize WRITE setMinimumSize NOTIFY limitsChanged)
    Q_PROPERTY(QSize maximumSize READ maximumSize WRITE setMaximumSize NOTIFY limitsChanged)
    Q_PROPERTY(QPoint increment READ increment WRITE setIncrement NOTIFY limitsChanged)

public:
    explicit WindowEditor(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void resetImage() { setImage(QImage()); }
    QRect window() const { return m_window; }
    /// Stores `constrained(window)`; emits `windowChanged` when that differs from the held one.
    void setWindow(const QRect& window);
    QRect currentWindow() const { return m_currentWindow; }
    void setCurrentWindow(const QRect& window);
    QSize minimumSize() const { return m_minimumSize; }
    /// Limits re-constrain the held window. A non-positive size or increment component
    /// counts as 1; a minimum above the maximum is lowered to it.
    void setMinimumSize(const QSize& size);
    QSize maximumSize() const { return m_maximumSize; }
    void setMaximumSize(const QSize& size);
    QPoint increment() const { return m_increment; }
    void setIncrement(const QPoint& increment);

    /// The window nearest to `window` that obeys the limits: the size a multiple of the
    /// increment between the minimum and the maximum size (the limits themselves when no
    /// multiple lies between them), the position a non-negative multiple of the increment
    /// that keeps the window inside the maximum size.
    Q_INVOKABLE QRect constrained(const QRect& window) const;

    void paint(QPainter* painter) override;

signals:
    void imageChanged();
    void windowChanged();
    void currentWindowChanged();
    void limitsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class EDrag { None, Move, Resize };
    QPointF toSensor(QPointF itemPoint) const;
    QRectF toItem(const QRect& sensorRect) const;
    void limitsEdited();

    QImage m_image;
    QRect m_window;
    QRect m_currentWindow;
    QSize m_minimumSize{4, 4};
    QSize m_maximumSize{4, 4};
    QPoint m_increment{1, 1};
    EDrag m_drag = EDrag::None;
    QPointF m_dragStart;
    QRect m_dragWindow;
};
