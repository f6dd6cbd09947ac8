/*
 * Adjusts Qt Quick's own dialogs at run time and makes room for them in their window.
 * `DialogWindows` finds the private implementation objects among the children of the dialog's
 * `parentWindow`, so `attach` has to succeed before its other calls have an effect. What must keep
 * reacting to signals goes into small helper objects, each a child of the Qt object it amends: it
 * lives as long as that object, and a repeated call finds it there instead of adding a second.
 * `DialogWindowResizer` stands apart and keeps a stack of window geometries, one entry per push.
 */
#include "toolkit/DialogHelpers.h"

#include "toolkit/DialogPaths.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// Qt's own implementations of file dialogs (and of folder dialogs with `folders`) in the
// window `dialog` shows in.
QList<QObject*> implementations(QObject* dialog, bool folders)
{
    // Without a dialog or a parent window the result is an empty list, so the callers' loops
    // simply do nothing.
    auto* window = dialog ? dialog->property("parentWindow").value<QWindow*>() : nullptr;
    QList<QObject*> found;
    for (QObject* child : window ? window->findChildren<QObject*>() : QList<QObject*>()) {
        // The classes are private to Qt, so they are matched by name and used through properties
        // alone. Hidden implementations are found as well as the one on screen.
        if (child->inherits("QQuickFileDialogImpl") || (folders && child->inherits("QQuickFolderDialogImpl")))
            found.append(child);
    }
    return found;
}

// The item's attached tool tip, the one a QML "ToolTip.text" of the item would give; null
// where the Qt Quick Controls are not loaded.
QObject* attachedToolTip(QQuickItem* item)
{
    // Looked up once, at the first call; the answer, null included, is kept for the rest of the
    // process.
    static const QMetaObject* const toolTipType = QMetaType::fromName("QQuickToolTip*").metaObject();
    return toolTipType ? qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, toolTipType), true)
                       : nullptr;
}

} // namespace

DialogButtonBoxHelper::DialogButtonBoxHelper(QObject* parent) : QObject(parent) {}

void DialogButtonBoxHelper::setButtonBox(QObject* box)
{
    if (box == m_buttonBox)
        return;
    m_buttonBox = box;
    // Comes before the signal, so that a connection a listener makes to the new box in response is
    // not cut again.
    disconnectDefaultSignals();
    emit buttonBoxChanged();
}

void DialogButtonBoxHelper::disconnectDefaultSignals()
{
    if (!m_buttonBox)
        return;
    // A null receiver and a null slot match any receiver's connection to the signal, so
    // connections that are to stay must be made after this.
    QObject::disconnect(m_buttonBox, SIGNAL(accepted()), nullptr, nullptr);
    QObject::disconnect(m_buttonBox, SIGNAL(rejected()), nullptr, nullptr);
}

void DisconnectDialogButtonBox(QObject* dialog)
{
    if (!dialog)
        return;
    const QVariant value = dialog->property("footer");
    QObject* footer = value.value<QObject*>();
    if (!footer)
        return;
    QObject::disconnect(footer, SIGNAL(clicked()), nullptr, nullptr);
    QObject::disconnect(footer, SIGNAL(accepted()), nullptr, nullptr);
    QObject::disconnect(footer, SIGNAL(rejected()), nullptr, nullptr);
}

DialogWindows::DialogWindows(QObject* parent) : QObject(parent) {}

DialogWindows* DialogWindows::create(QQmlEngine*, QJSEngine*)
{
    return new DialogWindows;
}

// Climbs from the parent of `object`, not from `object` itself. An item that is in no window yet
// does not end the search; its own parents are tried next.
QWindow* DialogWindows::windowOf(const QObject* object)
{
    for (const QObject* at = object ? object->parent() : nullptr; at; at = at->parent()) {
        if (const auto* item = qobject_cast<const QQuickItem*>(at)) {
            if (item->window())
                return item->window();
        } else if (auto* window = qobject_cast<QWindow*>(const_cast<QObject*>(at))) {
            return window;
        }
    }
    return nullptr;
}

bool DialogWindows::attach(QObject* dialog) const
{
    if (!dialog)
        return false;
    QWindow* window = windowOf(dialog);
    const QVariant current = dialog->property("parentWindow");
    // An invalid variant means that the dialog has no such property. With no window found, a
    // parent window set earlier stays, and it still counts as success in the answer below.
    if (window && current.isValid() && current.value<QWindow*>() != window)
        dialog->setProperty("parentWindow", QVariant::fromValue(window));
    return dialog->property("parentWindow").value<QWindow*>() != nullptr;
}

void DialogWindows::takeTypedNames(QObject* dialog) const
{
    // The save dialog shown alone: the window's open dialogs have their own implementations,
    // where a name followed into another folder would select a file that is not there.
    QObject* shown = shownImplementation(dialog);
    auto* footer = shown && shown->inherits("QQuickFileDialogImpl") ? shown->property("footer").value<QQuickItem*>()
                                                                    : nullptr;
    QObject* field = footer ? footer->findChild<QObject*>(QStringLiteral("fileNameTextField")) : nullptr;
    if (!field)
        return;
    // One `TypedFileName` serves the field for its whole life. The dialog and its accept label are
    // given anew at each call, as they may differ from those of the last opening.
    auto* typed = field->findChild<TypedFileName*>(QString(), Qt::FindDirectChildrenOnly);
    if (!typed)
        typed = new TypedFileName(field, shown);
    typed->setDialog(dialog);
    typed->setAcceptLabel(dialog->property("acceptLabel").toString());
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    const int stem = int(dialogpaths::proposedStemLength(field->property("text").toString()));
    // Selects the leading part of the proposed name, so that typing replaces that part and leaves
    // the rest of the name standing.
    QMetaObject::invokeMethod(field, "select", Q_ARG(int, 0), Q_ARG(int, stem));
}

void DialogWindows::listFoldersAsNamed(QObject* dialog) const
{
    for (QObject* child : implementations(dialog, true)) {
        auto* list = child->property("contentItem").value<QQuickItem*>();
        QObject* model = list ? list->property("model").value<QObject*>() : nullptr;
        // The direct child marks a model that is already handled. The new object connects itself
        // in its constructor and belongs to the model, so no pointer to it is kept here.
        if (model && model->inherits("QQuickFolderListModel")
            && !model->findChild<EscapedFolderList*>(QString(), Qt::FindDirectChildrenOnly))
            new EscapedFolderList(model, child);
    }
}

// Works on the visible dialog alone: called before the dialog shows, it finds no implementation
// and returns.
void DialogWindows::readFolderAfresh(QObject* dialog) const
{
    QObject* shown = shownImplementation(dialog);
    auto* list = shown ? shown->property("contentItem").value<QQuickItem*>() : nullptr;
    QObject* model = list ? list->property("model").value<QObject*>() : nullptr;
    if (!model || !model->inherits("QQuickFolderListModel"))
        return;
    // The list has no call to read its folder again; its watcher hears of some changes only,
    // and even then tells the view of a change to the last entry alone. A new sort order is
    // the one request after which it reads every entry anew and replaces them all: the order
    // is turned and turned back, and the list ends in the order it had.
    const bool reversed = model->property("sortReversed").toBool();
    model->setProperty("sortReversed", !reversed);
    model->setProperty("sortReversed", reversed);
}

void DialogWindows::clearBreadcrumbGround(QObject* dialog) const
{
    for (QObject* child : implementations(dialog, true)) {
        auto* header = child->property("header").value<QQuickItem*>();
        for (QQuickItem* item : header ? header->findChildren<QQuickItem*>() : QList<QQuickItem*>()) {
            auto* ground = item->inherits("QQuickFolderBreadcrumbBar")
                ? item->property("background").value<QQuickItem*>()
                : nullptr;
            // A transparent ground lets whatever the header draws behind the bar show through.
            if (ground)
                ground->setProperty("color", QColor(Qt::transparent));
        }
    }
}

void DialogWindows::fitNameFilters(QObject* dialog) const
{
    // QQuickComboBox::WidestText.
    constexpr int kWidestText = 1;
    // Folder dialogs are left out here; the combo boxes wanted are those in the footer of a file
    // dialog.
    for (QObject* child : implementations(dialog, false)) {
        auto* footer = child->property("footer").value<QQuickItem*>();
        for (QQuickItem* item : footer ? footer->findChildren<QQuickItem*>() : QList<QQuickItem*>()) {
            if (item->inherits("QQuickComboBox")) {
                // The box now asks for the width of its longest entry. Where the layout grants
                // less, `NameFilterElision` shortens the text shown.
                item->setProperty("implicitContentWidthPolicy", kWidestText);
                if (!item->findChild<NameFilterElision*>(QString(), Qt::FindDirectChildrenOnly))
                    new NameFilterElision(item);
            }
        }
    }
}

void DialogWindows::selectChosenOnly(QObject* dialog) const
{
    for (QObject* child : implementations(dialog, true)) {
        // A dialog that opens again keeps its helper, which must drop the pick of the last
        // opening; a new helper does the same from its constructor.
        if (auto* chosen = child->findChild<ChosenEntrySelection*>(QString(), Qt::FindDirectChildrenOnly))
            chosen->restart();
        else
            new ChosenEntrySelection(child);
    }
}

void DialogWindows::giveUpButtonIcon(QObject* dialog) const
{
    for (QObject* child : implementations(dialog, true)) {
        auto* header = child->property("header").value<QQuickItem*>();
        for (QQuickItem* item : header ? header->findChildren<QQuickItem*>() : QList<QQuickItem*>()) {
            auto* up = item->inherits("QQuickFolderBreadcrumbBar") ? item->property("upButton").value<QQuickItem*>()
                                                                  : nullptr;
            if (!up)
                continue;
            // Font Awesome 4's "level-up", the font every icon of the program is drawn in.
            QFont font = up->property("font").value<QFont>();
            // Only the family is replaced in a copy of the button's font, so the glyph keeps the
            // size the style chose.
            font.setFamily(QStringLiteral("FontAwesome"));
            up->setProperty("font", font);
            up->setProperty("text", QStringLiteral("\uf148"));
            // The button is as wide as high: the style's side padding would leave the glyph
            // too little room and elide it.
            up->setProperty("leftPadding", 0);
            up->setProperty("rightPadding", 0);
            if (!up->findChild<UpButtonTip*>(QString(), Qt::FindDirectChildrenOnly))
                new UpButtonTip(up);
        }
    }
}

// A window can hold implementations of several dialogs, shown or not; the first visible one is the
// answer, null if there is none. Colour dialogs count too, so callers that need a file dialog or a
// folder list check for it themselves.
QObject* DialogWindows::shownImplementation(QObject* dialog) const
{
    auto* window = dialog ? dialog->property("parentWindow").value<QWindow*>() : nullptr;
    for (QObject* child : window ? window->findChildren<QObject*>() : QList<QObject*>()) {
        if ((child->inherits("QQuickFileDialogImpl") || child->inherits("QQuickFolderDialogImpl")
                || child->inherits("QQuickColorDialogImpl"))
            && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

NameFilterElision::NameFilterElision(QQuickItem* box)
    : QObject(box), m_box(box)
{
    connect(box, SIGNAL(currentTextChanged()), this, SLOT(update()));
    connect(box, SIGNAL(hoveredChanged()), this, SLOT(update()));
    connect(box, &QQuickItem::widthChanged, this, &NameFilterElision::update);
    connect(box, SIGNAL(contentItemChanged()), this, SLOT(update()));
    // The signals tell of changes only; this first call treats the text and width the box already
    // has.
    update();
}

void NameFilterElision::update()
{
    auto* field = m_box->property("contentItem").value<QQuickItem*>();
    // A style may replace the content item. The old one is let go and the new one connected just
    // at such a change, so repeated updates do not pile up connections.
    if (field != m_field) {
        if (m_field)
            disconnect(m_field, nullptr, this, nullptr);
        m_field = field;
        if (field) {
            connect(field, &QQuickItem::widthChanged, this, &NameFilterElision::update);
            connect(field, SIGNAL(fontChanged(QFont)), this, SLOT(update()));
        }
    }
    if (!field)
        return;
    const QString text = m_box->property("currentText").toString();
    // The width left for text: a field 120 wide with paddings of 8 and 12 has room for 100, so a
    // text 140 wide is elided and one 90 wide is shown whole.
    const qreal room = field->width() - field->property("leftPadding").toReal() - field->property("rightPadding").toReal();
    // Before the layout has given the field a width there is nothing to measure against; the width
    // signal brings the next try.
    if (room <= 0)
        return;
    const QString shown = QFontMetricsF(field->property("font").value<QFont>()).elidedText(text, Qt::ElideRight, room);
    // Once `displayText` has been set, the box no longer follows its current text by itself, which
    // is why each change of `currentText` has to pass through here. The full text is read from
    // `currentText`, so an elided text is never elided again.
    if (m_box->property("displayText").toString() != shown)
        m_box->setProperty("displayText", shown);
    QObject* tip = attachedToolTip(m_box);
    if (!tip)
        return;
    const bool elided = shown != text;
    tip->setProperty("text", text);
    tip->setProperty("delay", 500);
    // The tip holds the full text and appears only when the box could not show it. The delay above
    // is in milliseconds.
    tip->setProperty("visible", elided && m_box->property("hovered").toBool());
}

UpButtonTip::UpButtonTip(QQuickItem* button)
    : QObject(button), m_button(button)
{
    connect(button, SIGNAL(hoveredChanged()), this, SLOT(update()));
    connect(button, &QQuickItem::visibleChanged, this, &UpButtonTip::update);
    update();
}

void UpButtonTip::update()
{
    QObject* tip = attachedToolTip(m_button);
    if (!tip)
        return;
    tip->setProperty("text", QCoreApplication::translate("DialogWindows", "Parent Folder"));
    tip->setProperty("delay", 500);
    // Visibility is part of the condition so that a button hidden under the pointer takes its tip
    // along, even while `hovered` still reads true.
    tip->setProperty("visible", m_button->isVisible() && m_button->property("hovered").toBool());
}

TypedFileName::TypedFileName(QObject* field, QObject* implementation)
    : QObject(field), m_field(field), m_implementation(implementation)
{
    // The field's binding to the selected file's last name goes, keeping the name it shows;
    // Qt's own handling of the end of an edit goes too (nothing else of Qt's dialog or of
    // its QML listens to it).
    QQmlProperty::write(field, QStringLiteral("text"), field->property("text"));
    // Must precede the connection to `editingFinished` below, which it would otherwise remove as
    // well.
    QObject::disconnect(field, SIGNAL(editingFinished()), nullptr, nullptr);
    // `textEdited` tells of the user's edits only, so a name written into the field by
    // `selectedElsewhere` does not come back through it.
    connect(field, SIGNAL(textEdited()), this, SLOT(edited()));
    connect(field, SIGNAL(editingFinished()), this, SLOT(edited()));
    connect(field, SIGNAL(accepted()), this, SLOT(entered()));
    connect(implementation, SIGNAL(selectedFileChanged(QUrl)), this, SLOT(selectedElsewhere()));
    connect(implementation, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(folderChanged()));
    // Remembered so that `selectedElsewhere` can tell a choice in the folder shown from one made
    // while Qt is entering another.
    m_folder = implementation->property("currentFolder").toUrl();
}

void TypedFileName::folderChanged()
{
    if (!m_implementation)
        return;
    m_folder = m_implementation->property("currentFolder").toUrl();
    // The name typed (or proposed) names the file of that name in the folder now shown.
    edited();
}

QUrl TypedFileName::typedFileUrl(const QString& name, const QString& folder)
{
    // With the home folder /home/me, "~/a.txt" becomes /home/me/a.txt and "~" the home folder
    // itself. A name such as "~x" is not special and is taken relative to `folder`.
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        return dialogpaths::fileUrl(QDir::homePath() + name.mid(1));
    return dialogpaths::fileUrl(name, folder);
}

void TypedFileName::selectedElsewhere()
{
    // `edited` sets the selection itself, and the signal comes back here while it does; without
    // the flag the field would be rewritten as the user types.
    if (m_selecting || !m_implementation)
        return;
    // Qt's own choice in a folder it is entering, told before the folder is.
    const QUrl folder = m_implementation->property("currentFolder").toUrl();
    if (folder != m_folder)
        return;
    const QUrl selected = m_implementation->property("selectedFile").toUrl();
    // The text is resolved before it is compared with the selection: "~/a.txt" stays as typed
    // while it names the selected file, and is not cut down to "a.txt".
    const QString text = m_field->property("text").toString();
    // A folder picked to be entered, or the file the name typed names already.
    if (selected.isEmpty() || QFileInfo(selected.toLocalFile()).isDir()
        || selected == typedFileUrl(text, folder.toString()))
        return;
    const QString name = selected.fileName();
    if (text != name)
        QQmlProperty::write(m_field, QStringLiteral("text"), name);
}

void TypedFileName::entered()
{
    // Brings the selection up to date with the text first, as the deferred step below reads the
    // selection and not the field.
    edited();
    // As a click would, once the key press is done: the dialog's own click handling opens
    // a typed folder instead of accepting it.
    QTimer::singleShot(0, this, [this] {
        // Asked again because this runs from the event loop, after the key press, when the
        // implementation or its selection may have gone.
        if (!m_implementation || m_implementation->property("selectedFile").toUrl().isEmpty())
            return;
        auto* footer = m_implementation->property("footer").value<QQuickItem*>();
        QObject* box = nullptr;
        QObject* accept = nullptr;
        const QString& label = m_acceptLabel;
        // The accept button is known by its label alone, the one `takeTypedNames` passed on. If no
        // button carries it, or it is disabled, Return has no further effect.
        for (QObject* child : footer ? footer->findChildren<QObject*>() : QList<QObject*>()) {
            if (child->inherits("QQuickDialogButtonBox"))
                box = child;
            else if (child->inherits("QQuickAbstractButton") && child->property("text").toString() == label)
                accept = child;
        }
        if (!box || !accept || !accept->property("enabled").toBool())
            return;
        // Emits the box's `clicked` signal with the button as its argument. The type is spelled
        // out as text because the class is private, and the argument is passed by address, hence
        // the pointer to a pointer.
        QMetaObject::invokeMethod(box, "clicked", QGenericArgument("QQuickAbstractButton*", &accept));
    });
}

void TypedFileName::edited()
{
    // QtQuick.Dialogs' FileDialog.SaveFile: a dialog that saves and later opens names no file
    // while it opens, where the file must exist.
    constexpr int kSaveFile = 2;
    if (!m_implementation || (m_dialog && m_dialog->property("fileMode").toInt() != kSaveFile))
        return;
    const QString name = m_field->property("text").toString();
    const QString folder = m_implementation->property("currentFolder").toUrl().toString();
    // An empty or unusable name selects nothing, and the accept button stays disabled.
    m_selecting = true;
    // The change signal is delivered during this call, so `m_selecting` has to be set before it
    // and cleared after it.
    m_implementation->setProperty("selectedFile", typedFileUrl(name, folder));
    m_selecting = false;
}

EscapedFolderList::EscapedFolderList(QObject* model, QObject* implementation)
    : QObject(model), m_model(model), m_implementation(implementation)
{
    connect(implementation, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(folderChanged()));
    // Treats the folder already shown, for which no change signal will come.
    folderChanged();
}

QUrl EscapedFolderList::listedFolderUrl(const QUrl& folder)
{
    if (!folder.isLocalFile())
        return folder;
    const QString path = folder.toLocalFile();
    // These characters are the ones that change meaning when a path is read as a URL; a folder
    // without them keeps its URL as it is.
    if (!path.contains(QLatin1Char('#')) && !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('%')))
        return folder;
    QString escaped = path;
    // The percent sign goes first, or the signs added by the other two would be escaped again.
    // "50% #1" becomes "50%25 %231"; in the other order its "#" would end as "%2523".
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('#'), QLatin1String("%23"))
        .replace(QLatin1Char('?'), QLatin1String("%3F"));
    // `fromLocalFile` encodes the percent signs once more, so the first decoding of the URL gives
    // the escaped path and a second one the real name.
    return QUrl::fromLocalFile(escaped);
}

void EscapedFolderList::folderChanged()
{
    if (!m_implementation)
        return;
    // Runs after the list's own binding to the folder, which it overrides until the next change.
    const QUrl folder = listedFolderUrl(m_implementation->property("currentFolder").toUrl());
    // Equal when the list's own binding has already set the right folder, as for a plain name; the
    // list is then not made to load it again.
    if (m_model->property("folder").toUrl() != folder)
        m_model->setProperty("folder", folder);
}

DialogWindowResizer::DialogWindowResizer(QObject* parent)
    : QObject(parent), m_window(qobject_cast<QQuickWindow*>(parent))
{
    // Attached to anything but a `QQuickWindow`, the object stays inert: no connections here, and
    // push and pop return early.
    if (!m_window)
        return;
    connect(m_window, &QWindow::xChanged, this, &DialogWindowResizer::xChangedWindow);
    connect(m_window, &QWindow::yChanged, this, &DialogWindowResizer::yChangedWindow);
    connect(m_window, &QWindow::widthChanged, this, &DialogWindowResizer::widthChangedWindow);
    connect(m_window, &QWindow::heightChanged, this, &DialogWindowResizer::heightChangedWindow);
}

DialogWindowResizer* DialogWindowResizer::qmlAttachedProperties(QObject* object)
{
    return new DialogWindowResizer(object);
}

void DialogWindowResizer::xChangedWindow(int x)
{
    // The window system may report a requested position after `m_busy` is down again, so a value
    // equal to the request does not count as the user's move. With 200 requested, a late 200 is
    // ignored and 230 sets `m_moved`.
    if (!m_busy && (!m_lastRequested || x != m_lastRequested->x()))
        m_moved = true;
}

void DialogWindowResizer::yChangedWindow(int y)
{
    if (!m_busy && (!m_lastRequested || y != m_lastRequested->y()))
        m_moved = true;
}

void DialogWindowResizer::widthChangedWindow(int width)
{
    // Kept apart from moving, because `popMinSize` gives back the old size after a move but not
    // after a resize by the user.
    if (!m_busy && (!m_lastRequested || width != m_lastRequested->width()))
        m_resized = true;
}

void DialogWindowResizer::heightChangedWindow(int height)
{
    if (!m_busy && (!m_lastRequested || height != m_lastRequested->height()))
        m_resized = true;
}

void DialogWindowResizer::pushMinSize(QSize size)
{
    m_window = qobject_cast<QQuickWindow*>(parent());
    if (!m_window)
        return;
    const QRect geometry = m_window->geometry();
    // The first push of a run forgets what the user did before it; nested pushes keep the flags.
    if (m_stack.isEmpty()) {
        m_moved = false;
        m_resized = false;
    }
    if (size.width() <= geometry.width() && size.height() <= geometry.height()) {
        // The window is large enough already. An empty entry is still pushed, so that the matching
        // pop takes this one and not an outer entry.
        m_stack.append(std::nullopt);
        return;
    }
    // Grows each dimension on its own and shrinks neither: a window of 800x500 asked for 600x700
    // becomes 800x700.
    const QSize newSize(std::max(size.width(), geometry.width()), std::max(size.height(), geometry.height()));
    QPoint newPosition = geometry.topLeft();
    bool move = false;
    if (const QScreen* screen = m_window->screen()) {
        const QRect available = screen->availableGeometry();
        const QMargins margins = m_window->frameMargins();
        if (newPosition.x() + newSize.width() + margins.right() > available.right()) {
            // Shifts the window left by what would stick out. With a right edge of 1919 and no
            // frame, x 1300 and width 800 reach 2100, so x becomes 1119.
            newPosition.setX(available.right() - (newSize.width() + margins.right()));
            move = true;
        }
        if (newPosition.y() + newSize.height() + margins.bottom() > available.bottom()) {
            newPosition.setY(available.bottom() - (newSize.height() + margins.bottom()));
            move = true;
        }
    }
    const QSize oldMinimum = m_window->minimumSize();
    // The minimum is only ever raised here; a larger one set by others holds.
    const QSize newMinimum(std::max(oldMinimum.width(), size.width()), std::max(oldMinimum.height(), size.height()));

    // Marks the change signals delivered during these calls as the resizer's own.
    m_busy = true;
    if (move)
        m_window->setPosition(newPosition);
    m_window->resize(newSize);
    if (newMinimum != oldMinimum)
        m_window->setMinimumSize(newMinimum);
    m_busy = false;

    // For reports that arrive after `m_busy` is cleared: the handlers compare them with this
    // rectangle.
    m_lastRequested = QRect(newPosition, newSize);
    // Holds the state from before the growth, which the matching pop puts back.
    m_stack.append(Entry{geometry, oldMinimum});
}

void DialogWindowResizer::popMinSize()
{
    m_window = qobject_cast<QQuickWindow*>(parent());
    if (!m_window || m_stack.isEmpty())
        return;
    // Entries come off in reverse order of the pushes; an empty one means that its push changed
    // nothing.
    const std::optional<Entry> entry = m_stack.takeLast();
    if (entry) {
        m_busy = true;
        m_lastRequested = entry->geometry;
        // The minimum goes down first, since the larger one would keep the window from returning
        // to its smaller size.
        m_window->setMinimumSize(entry->minimumSize);
        // A size chosen by the user stays, and the position with it. After a mere move the old
        // size returns where the window now stands; otherwise size and position both return.
        if (!m_resized) {
            if (m_moved)
                m_window->resize(entry->geometry.size());
            else
                m_window->setGeometry(entry->geometry);
        }
        m_busy = false;
    }
    // The flags are cleared with the last entry only, so a resize made at an inner level is
    // respected by the outer pops too.
    if (m_stack.isEmpty()) {
        m_moved = false;
        m_resized = false;
    }
}

#include "moc_DialogHelpers.cpp"
