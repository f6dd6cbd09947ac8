#pragma once
/// \file
/// Tells QML of the Return, Enter and Space presses that no item under a given item took.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

/// Watches `item` (in practice a window's popup overlay) and emits `pressed(key)` for each
/// press of Return, Enter or Space without Ctrl, Alt or Meta that reaches it: a key event
/// goes up from the item with the focus through its parents until one takes it, so one that
/// reaches the overlay was taken by nothing inside the popup that held the focus. The event
/// itself goes on unchanged. GUI thread only; the item is not owned.
class UnhandledKeys : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
public:
    explicit UnhandledKeys(QObject* parent = nullptr);
    ~UnhandledKeys() override;

    QQuickItem* item() const { return m_item; }
    /// Stops watching the previous item and watches this one (none for null).
    void setItem(QQuickItem* item);

signals:
    void itemChanged();
    /// `key` is Qt::Key_Return, Qt::Key_Enter or Qt::Key_Space.
    void pressed(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_item;
};
