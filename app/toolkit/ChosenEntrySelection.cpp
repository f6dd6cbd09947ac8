#include "toolkit/DialogHelpers.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QTimer>

ChosenEntrySelection::ChosenEntrySelection(QObject* implementation)
    : QObject(implementation)
    , m_implementation(implementation)
    , m_list(implementation->property("contentItem").value<QQuickItem*>())
    , m_folders(implementation->inherits("QQuickFolderDialogImpl"))
{
    connect(implementation, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(folderChanged()));
    auto* header = implementation->property("header").value<QQuickItem*>();
    for (QQuickItem* item : header ? header->findChildren<QQuickItem*>() : QList<QQuickItem*>()) {
        if (item->inherits("QQuickFolderBreadcrumbBar"))
            m_locationField = item->property("textField").value<QQuickItem*>();
    }
    if (m_locationField)
        connect(m_locationField, &QQuickItem::visibleChanged, this, &ChosenEntrySelection::locationFieldToggled);
    if (m_list && m_list->inherits("QQuickListView")) {
        connect(m_list, SIGNAL(countChanged()), this, SLOT(countChanged()));
        m_list->installEventFilter(this);
    }
    restart();
}

void ChosenEntrySelection::restart()
{
    folderChanged();
}

QQuickItem* ChosenEntrySelection::nameField() const
{
    auto* footer = m_folders ? nullptr : m_implementation->property("footer").value<QQuickItem*>();
    return footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
}

bool ChosenEntrySelection::saving() const
{
    // Qt shows the name field in its save mode only; one dialog may open to save, later to open.
    QQuickItem* field = nameField();
    return field && field->isVisible();
}

QUrl ChosenEntrySelection::selection() const
{
    return m_implementation->property(m_folders ? "selectedFolder" : "selectedFile").toUrl();
}

void ChosenEntrySelection::dropPick()
{
    if (!m_implementation)
        return;
    if (m_list)
        m_list->setProperty("currentIndex", -1);
    const QUrl shown = m_implementation->property("currentFolder").toUrl();
    if (m_folders) {
        if (shown.isLocalFile())
            m_implementation->setProperty("selectedFolder", shown);
    } else if (QQuickItem* field = saving() ? nameField() : nullptr) {
        m_implementation->setProperty(
            "selectedFile", TypedFileName::typedFileUrl(field->property("text").toString(), shown.toString()));
    } else {
        m_implementation->setProperty("selectedFile", QUrl());
    }
}

void ChosenEntrySelection::dropStrayHighlight()
{
    if (!m_implementation || !m_list || m_list->property("currentIndex").toInt() < 0)
        return;
    auto* current = m_list->property("currentItem").value<QQuickItem*>();
    const QUrl highlighted = current ? current->property("file").toUrl() : QUrl();
    if (!current || highlighted != selection())
        m_list->setProperty("currentIndex", -1);
}

void ChosenEntrySelection::folderChanged()
{
    // Runs after Qt chose an entry of the new folder. The save dialog's typed name follows the
    // folder by itself (`TypedFileName`).
    if (!m_implementation)
        return;
    if (saving()) {
        if (m_list)
            m_list->setProperty("currentIndex", -1);
    } else {
        dropPick();
    }
    QTimer::singleShot(0, this, [this] {
        dropStrayHighlight();
        // A folder typed into the location field and entered with Return: Qt gives the entry it
        // chose the keyboard, which closes the field, and then toggles the field once more,
        // which opens it again, Open off while it shows. Closed here, as Return means.
        if (m_locationField && m_locationField->isVisible() && m_list)
            m_list->forceActiveFocus();
    });
}

void ChosenEntrySelection::locationFieldToggled()
{
    // Qt sets Open on or off at each change of the selection, and off while the location field
    // shows; it does not look again once the field has closed, which a typed folder closes
    // after it was entered. The selection told once more lets it.
    if (!m_folders || !m_implementation || !m_locationField || m_locationField->isVisible())
        return;
    const QUrl selected = selection();
    if (selected.isEmpty())
        return;
    m_implementation->setProperty("selectedFolder", QUrl());
    m_implementation->setProperty("selectedFolder", selected);
}

void ChosenEntrySelection::countChanged()
{
    // After Qt has set a highlight it kept for the entry it chose, until its list had filled.
    QTimer::singleShot(0, this, &ChosenEntrySelection::dropStrayHighlight);
}

bool ChosenEntrySelection::eventFilter(QObject* watched, QEvent* event)
{
    // The list itself sees only the presses that no entry took: those on its empty space.
    if (watched == m_list && event->type() == QEvent::MouseButtonPress) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        int index = -1;
        QMetaObject::invokeMethod(m_list, "indexAt", Q_RETURN_ARG(int, index),
            Q_ARG(qreal, at.x() + m_list->property("contentX").toReal()),
            Q_ARG(qreal, at.y() + m_list->property("contentY").toReal()));
        if (index < 0)
            dropPick();
    }
    return false;
}
