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
}

void UnhandledKeys::setItem(QQuickItem* item)
{
    if (m_item == item)
        return;
    if (m_item)
        m_item->removeEventFilter(this);
    m_item = item;
    if (m_item)
        m_item->installEventFilter(this);
    emit itemChanged();
}

bool UnhandledKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_item && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const int code = key->key();
        if (plain && !key->isAutoRepeat()
            && (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space))
            emit pressed(code);
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_UnhandledKeys.cpp"
