#pragma once
/// \file
/// Helpers for QML dialogs: cutting a button box's default accept/reject connections, and
/// a window attachment that makes room for a page and gives it back later.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QtQml/qqml.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;
class QWindow;

/// With a button box assigned, pressing its buttons no longer accepts or rejects the
/// dialog on its own: the page decides. The box is not owned and not tracked.
class DialogButtonBoxHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* buttonBox READ buttonBox WRITE setButtonBox NOTIFY buttonBoxChanged)
public:
    explicit DialogButtonBoxHelper(QObject* parent = nullptr);

    QObject* buttonBox() const { return m_buttonBox; }
    /// A different box is stored and its default connections cut at once.
    void setButtonBox(QObject* box);
    /// Cuts every connection of the box's `accepted()` and `rejected()`, whatever the
    /// receiver; connections made later are not affected.
    Q_INVOKABLE void disconnectDefaultSignals();

signals:
    void buttonBoxChanged();

private:
    QObject* m_buttonBox = nullptr;
};

/// Cuts every connection of `clicked()`, `accepted()` and `rejected()` of the object in
/// the dialog's "footer" property; nothing when there is no footer.
void DisconnectDialogButtonBox(QObject* dialog);

/// The QML singleton `DialogWindows` of "com.vyra.zvkui", through which every Qt Quick
/// dialog is opened: such a dialog looks for its window only once, when it completes, and
/// shows nothing when it found none then (declared in an item that was not yet in a window).
/// GUI thread only; holds no state.
class DialogWindows : public QObject {
    Q_OBJECT
public:
    explicit DialogWindows(QObject* parent = nullptr);

    static DialogWindows* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    /// The window of the nearest Qt Quick item (or window) among the object's parents; null
    /// when none is in a window.
    static QWindow* windowOf(const QObject* object);
    /// Sets the dialog's `parentWindow` to `windowOf(dialog)` when that differs; true when the
    /// dialog has a window to show in afterwards.
    Q_INVOKABLE bool attach(QObject* dialog) const;
    /// Once the save dialog is shown: Qt 6.4's own file dialog takes a typed name only when
    /// the user presses Enter in the name field, and its accept button stays disabled until
    /// then; from here every edit of the name selects that file in the dialog's folder at
    /// once (as a file URL, so that a '#' in it stays), and a click accepts it.
    Q_INVOKABLE void takeTypedNames(QObject* dialog) const;
};

/// Made by `DialogWindows::takeTypedNames` as a child of the name field of one shown Qt
/// Quick file dialog (`implementation`); selects the typed name in it at every edit.
class TypedFileName : public QObject {
    Q_OBJECT
public:
    TypedFileName(QObject* field, QObject* implementation);

private slots:
    void edited();

private:
    QObject* m_field;
    QPointer<QObject> m_implementation;
};

/// Attached to a Qt Quick window: `pushMinSize` grows the window to at least a size (kept
/// inside the screen's available area at the right and bottom) and raises its minimum
/// size; `popMinSize` undoes the latest push, but leaves the position or size alone where
/// the user moved or resized the window in between. Pushes nest. Its parent must be a
/// `QQuickWindow`; on any other parent both calls do nothing. GUI thread only.
class DialogWindowResizer : public QObject {
    Q_OBJECT
public:
    explicit DialogWindowResizer(QObject* parent = nullptr);

    static DialogWindowResizer* qmlAttachedProperties(QObject* object);

    Q_INVOKABLE void pushMinSize(QSize size);
    /// Without a matching push it does nothing.
    Q_INVOKABLE void popMinSize();

private slots:
    void xChangedWindow(int x);
    void yChangedWindow(int y);
    void widthChangedWindow(int width);
    void heightChangedWindow(int height);

private:
    struct Entry {
        QRect geometry;
        QSize minimumSize;
    };

    QQuickWindow* m_window = nullptr;
    QList<std::optional<Entry>> m_stack;
    bool m_moved = false;
    bool m_resized = false;
    bool m_busy = false;
    std::optional<QRect> m_lastRequested;
};

QML_DECLARE_TYPEINFO(DialogWindowResizer, QML_HAS_ATTACHED_PROPERTIES)
