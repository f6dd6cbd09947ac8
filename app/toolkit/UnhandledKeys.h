#pragma once
/// \file
/// Tells QML of the Return, Enter and Space presses that no item under a given item took.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

/// Watches `item` (in practice a dialog's own item) and emits `pressed(key)` for each press of
/// Return, Enter or Space without Ctrl, Alt or Meta that reaches it: a key event goes up from
/// the item with the focus through its parents until one takes it, so one that reaches the
/// item was taken by nothing inside it; the event itself goes on unchanged. Return and Enter
/// on a closed, non-editable combo box inside the item count as untaken too (Qt's combo box
/// takes them to open its list, where a desktop dialog presses its default button): those
/// are emitted and go no further. GUI thread only; the item is not owned.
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
    void watchWindow();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
};
