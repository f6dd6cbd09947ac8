/*
 * Two event filters work together: one on the item sees keys that came up to it, one on its window
 * sees keys before the focused control gets them. The window filter steps in for a closed combo
 * box alone and stops the event there, so the item's filter doesn't report the same press again.
 * The window filter follows the item whenever it changes window.
 */
#include "toolkit/UnhandledKeys.h"

#include <QKeyEvent>

UnhandledKeys::UnhandledKeys(QObject* parent)
    : QObject(parent)
{
}

UnhandledKeys::~UnhandledKeys()
{
    if (m_item)
        m_item->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
}

void UnhandledKeys::setItem(QQuickItem* item)
{
    if (m_item == item)
        return;
    if (m_item) {
        m_item->removeEventFilter(this);
        disconnect(m_item, nullptr, this, nullptr);
    }
    m_item = item;
    if (m_item) {
        m_item->installEventFilter(this);
        connect(m_item, &QQuickItem::windowChanged, this, &UnhandledKeys::watchWindow);
    }
    watchWindow();
    emit itemChanged();
}

void UnhandledKeys::watchWindow()
{
    QQuickWindow* window = m_item ? m_item->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

namespace {

bool isPlainKey(const QKeyEvent* key)
{
    // Shift and the keypad modifier pass, which Key_Enter needs since the keypad sends it with
    // that modifier. A held key counts once.
    return !key->isAutoRepeat() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isReturn(int code)
{
    return code == Qt::Key_Return || code == Qt::Key_Enter;
}

} // namespace

bool UnhandledKeys::eventFilter(QObject* watched, QEvent* event)
{
    // The item may be destroyed without setItem being called; its QPointer is then null, and a
    // filter left on the window must not use it.
    if (event->type() != QEvent::KeyPress || !m_item)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    if (watched == m_item) {
        if (isPlainKey(key) && (isReturn(code) || code == Qt::Key_Space))
            emit pressed(code);
    } else if (watched == m_window && isPlainKey(key) && isReturn(code)) {
        QQuickItem* focused = m_window->activeFocusItem();
        QObject* list = focused ? focused->property("popup").value<QObject*>() : nullptr;
        // An open list keeps its Return, to choose the highlighted entry.
        if (focused && focused->inherits("QQuickComboBox") && !focused->property("editable").toBool()
            && !(list && list->property("visible").toBool()) && m_item->isAncestorOf(focused)) {
            emit pressed(code);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_UnhandledKeys.cpp"
