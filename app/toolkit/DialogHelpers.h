#pragma once
/// \file
/// Helpers for QML dialogs: cutting a button box's default accept/reject connections, and
/// a window attachment that makes room for a page and gives it back later.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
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
    /// It also gives the name field the keyboard with the stem of the name it proposes (one
    /// left from an earlier save) selected (`dialogpaths::proposedStemLength`), so that a name
    /// typed over it replaces it and keeps the extension, and makes Enter in it do what a
    /// click on the accept button does.
    Q_INVOKABLE void takeTypedNames(QObject* dialog) const;
    /// Once a file or folder dialog is shown: Qt 6.4's folder list reads the local path of
    /// its folder URL back as a URL, so that a '#', '?' or '%' in a folder's name cuts or
    /// changes the path and the folder lists as empty. From here the shown dialog's list is
    /// given, at every change of the dialog's folder, that path with those characters
    /// escaped once more, which it reads back as the folder's own path.
    Q_INVOKABLE void listFoldersAsNamed(QObject* dialog) const;
    /// Once a file or folder dialog is shown: Qt 6.4's own dialog keeps its folder list, and
    /// each entry's size and time as they were read, from one opening to the next; a file
    /// written since in place (a recording saved) kept its old facts. From here every opening
    /// reads the folder shown anew, replacing every entry. Nothing when no such dialog shows.
    Q_INVOKABLE void readFolderAfresh(QObject* dialog) const;
    /// Once a file or folder dialog is shown: Qt 6.4's own dialog draws its breadcrumb of
    /// folders on a fixed white ground, under crumbs in the text colour of the style's buttons,
    /// which is light; from here that ground is left clear, so that the crumbs stand on the
    /// dialog's header, drawn in the palette as they are.
    Q_INVOKABLE void clearBreadcrumbGround(QObject* dialog) const;
    /// Once a file dialog is shown: Qt 6.4's own dialog sizes its filter box by the box's
    /// ground alone and keeps its fixed width, so that a long filter ("Radiometric JPEG files
    /// (*.jpg *.jpeg)") is cut; from here the box asks for its widest filter, and the dialog
    /// widens to give it that room as far as its window allows; where even that room is too
    /// little, the box elides its text (`NameFilterElision`).
    Q_INVOKABLE void fitNameFilters(QObject* dialog) const;
    /// Once a file or folder dialog is shown: Qt 6.4's own dialog selects and highlights an
    /// entry of every folder it comes to (its first, or the folder it came up from), so that
    /// Open took a folder or file the user never chose. From here only the user's pick is
    /// selected (`ChosenEntrySelection`).
    Q_INVOKABLE void selectChosenOnly(QObject* dialog) const;
    /// Once a file or folder dialog is shown: Qt 6.4's own dialog gives the up button of its
    /// breadcrumb an image icon, which the style's tool button does not draw; from here it
    /// shows the icon font's glyph for a folder up, with a tool tip.
    Q_INVOKABLE void giveUpButtonIcon(QObject* dialog) const;
    /// Once a file, folder or colour dialog is shown: Qt's own dialog there (a popup of the
    /// dialog's window), which QML is not told of; null when none is shown.
    Q_INVOKABLE QObject* shownImplementation(QObject* dialog) const;
};

/// Made by `DialogWindows::takeTypedNames` as a child of the name field of one shown Qt
/// Quick file dialog (`implementation`); selects the typed name in it at every edit and
/// when the editing ends. Qt 6.4 binds the field to the last name of the selected file and,
/// when the editing ends, selects that text inside the folder shown, which cut a typed path
/// down to its last name in the folder shown: here the field keeps what was typed, a path
/// with folders (absolute, from "~", or below the folder shown) selects the file it names,
/// and the field shows the name of a file picked otherwise (in the list, or when opened).
/// Qt 6.4 also puts the name of the entry it chooses on entering a folder (the folder it came
/// up from, a first file) into the field: here the typed name stays and, in the new folder,
/// names the file there; a folder picked in the list, to be entered, leaves the name too.
class TypedFileName : public QObject {
    Q_OBJECT
public:
    TypedFileName(QObject* field, QObject* implementation);

    /// The text of the dialog's accept button, which Enter presses.
    void setAcceptLabel(const QString& label) { m_acceptLabel = label; }
    /// The QtQuick.Dialogs dialog shown through the implementation: its name is followed while
    /// it saves only.
    void setDialog(QObject* dialog) { m_dialog = dialog; }
    /// The file a typed `name` selects in the dialog showing `folder`: `dialogpaths::fileUrl`
    /// of it, with a leading "~" standing for the home folder.
    static QUrl typedFileUrl(const QString& name, const QString& folder);

private slots:
    void edited();
    void entered();
    void selectedElsewhere();
    void folderChanged();

private:
    QObject* m_field;
    QPointer<QObject> m_implementation;
    QPointer<QObject> m_dialog;
    QString m_acceptLabel;
    // The folder shown as last told: while the dialog's folder differs, Qt is choosing an
    // entry of the new folder by itself, which the typed name outlives.
    QUrl m_folder;
    bool m_selecting = false;
};

/// Made by `DialogWindows::selectChosenOnly` as a child of one shown Qt Quick file or folder
/// dialog (`implementation`). Nothing of its list is highlighted until the user picks an
/// entry (a click, the keyboard), and the highlighted entry is always the one selected. Until
/// then, and again after a click on the list's empty space, a folder dialog selects the folder
/// it shows, which Open takes; an open dialog selects nothing, and Open stays off; a save
/// dialog selects the name typed (`TypedFileName`).
class ChosenEntrySelection : public QObject {
    Q_OBJECT
public:
    explicit ChosenEntrySelection(QObject* implementation);

    /// As on the dialog's opening: Qt's own choice there dropped.
    void restart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void folderChanged();
    void countChanged();
    void locationFieldToggled();

private:
    /// The selection with no pick: the folder shown, nothing, or the name typed.
    void dropPick();
    /// Takes the highlight off an entry that is not the one selected.
    void dropStrayHighlight();
    QUrl selection() const;
    QQuickItem* nameField() const;
    bool saving() const;

    QPointer<QObject> m_implementation;
    QPointer<QQuickItem> m_list;
    QPointer<QQuickItem> m_locationField;
    bool m_folders = false;
};

/// Made by `DialogWindows::giveUpButtonIcon` as a child of a breadcrumb's up button: its tool
/// tip shows while the pointer is over the button.
class UpButtonTip : public QObject {
    Q_OBJECT
public:
    explicit UpButtonTip(QQuickItem* button);

private slots:
    void update();

private:
    QQuickItem* m_button;
};

/// Made by `DialogWindows::fitNameFilters` as a child of one Qt Quick file dialog's filter
/// box, whose text field cuts a filter too long for it in the middle of a pattern: the box
/// shows the filter elided at its right end, and a tool tip over the box reads it whole, as
/// the box's list does. Done here rather than by a QML item given to the box: such an item,
/// made from a script library, kept its bindings alive past the dialog's at the engine's end,
/// where they ran while the engine was being taken down.
class NameFilterElision : public QObject {
    Q_OBJECT
public:
    explicit NameFilterElision(QQuickItem* box);

private slots:
    void update();

private:
    QQuickItem* m_box;
    QPointer<QQuickItem> m_field;
};

/// Made by `DialogWindows::listFoldersAsNamed` as a child of one Qt Quick dialog's folder
/// list model (`model`); hands it the dialog's folder at every change.
class EscapedFolderList : public QObject {
    Q_OBJECT
public:
    EscapedFolderList(QObject* model, QObject* implementation);

    /// The URL whose local path, read back as a URL by Qt 6.4's folder list, gives `folder`'s
    /// own local path: `folder` itself unless its path holds '#', '?' or '%'.
    static QUrl listedFolderUrl(const QUrl& folder);

private slots:
    void folderChanged();

private:
    QObject* m_model;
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
