/*
 * Keeps an ordered list of object pointers and announces each change of it to attached views.
 * Additions funnel into insertEntry and removals into takeRange, which bracket the change with the
 * begin/end calls of QAbstractListModel and then emit sizeChanged; move reorders in place and
 * leaves the size signal alone. The public methods check or clamp their indexes first, because
 * these two helpers trust what they are given.
 */
#include "ObjectListModel.h"

#include <QJSEngine>

#include <algorithm>

ObjectListModel::ObjectListModel(bool owning, QObject* parent)
    : QAbstractListModel(parent), m_owning(owning)
{
}

ObjectListModel::ObjectListModel(QObject* parent) : ObjectListModel(true, parent) {}

ObjectListModel::~ObjectListModel()
{
    if (m_owning) {
        for (QObject* entry : std::as_const(m_entries)) {
            // Null entries are allowed in the list, so they are skipped here.
            if (entry)
                entry->deleteLater();
        }
    }
    m_entries.clear();
}

int ObjectListModel::rowCount(const QModelIndex&) const
{
    return size();
}

QVariant ObjectListModel::data(const QModelIndex& index, int /*role*/) const
{
    // Every role yields the entry, so callers may ask with any role.
    const int row = index.row();
    if (row < 0 || row >= size())
        return {};
    return QVariant::fromValue(m_entries.at(row));
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    return {{ItemRole, QByteArrayLiteral("item")}};
}

QObject* ObjectListModel::at(int index) const
{
    return index >= 0 && index < size() ? m_entries.at(index) : nullptr;
}

bool ObjectListModel::contains(QObject* item) const
{
    return m_entries.contains(item);
}

int ObjectListModel::indexOf(QObject* item) const
{
    return static_cast<int>(m_entries.indexOf(item));
}

void ObjectListModel::move(int fromIndex, int toIndex)
{
    const int n = size();
    // Equal indexes must stop here: beginMoveRows refuses a move onto the row itself, and
    // endMoveRows may not follow a refused begin.
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n || fromIndex == toIndex)
        return;
    // Qt names the destination as the row before which the moved row lands.
    const int destination = toIndex > fromIndex ? toIndex + 1 : toIndex;
    beginMoveRows(QModelIndex(), fromIndex, fromIndex, QModelIndex(), destination);
    m_entries.move(fromIndex, toIndex);
    endMoveRows();
}

void ObjectListModel::insertEntry(int row, QObject* item)
{
    // Without this mark, a parentless object handed to QML by an invokable such as at() could be
    // garbage-collected while still listed.
    if (item)
        QJSEngine::setObjectOwnership(item, QJSEngine::CppOwnership);
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(row, item);
    endInsertRows();
    emit sizeChanged();
}

void ObjectListModel::push_back(QObject* item)
{
    insertEntry(size(), item);
}

void ObjectListModel::append(QObject* item)
{
    insertEntry(size(), item);
}

void ObjectListModel::push_front(QObject* item)
{
    insertEntry(0, item);
}

void ObjectListModel::prepend(QObject* item)
{
    insertEntry(0, item);
}

void ObjectListModel::insertAt(int index, QObject* item)
{
    insertEntry(std::clamp(index, 0, size()), item);
}

// Removes the half-open range begin..end-1, which must be non-empty and inside the list. Qt wants
// an inclusive last row, so 2 and 5 announce rows 2 to 4 and drop three entries.
void ObjectListModel::takeRange(int begin, int end, bool mayDelete)
{
    beginRemoveRows(QModelIndex(), begin, end - 1);
    if (mayDelete && m_owning) {
        // Deleted later, so the objects are still alive while views handle the removal.
        for (int i = begin; i < end; ++i) {
            if (QObject* entry = m_entries.at(i))
                entry->deleteLater();
        }
    }
    m_entries.remove(begin, end - begin);
    endRemoveRows();
    emit sizeChanged();
}

bool ObjectListModel::remove(QObject* item)
{
    const int row = indexOf(item);
    if (row < 0)
        return false;
    takeRange(row, row + 1, true);
    return true;
}

bool ObjectListModel::detach(QObject* item)
{
    const int row = indexOf(item);
    if (row < 0)
        return false;
    // The object stays marked as C++-owned after leaving, so the caller must see to its deletion.
    takeRange(row, row + 1, false);
    return true;
}

void ObjectListModel::removeAt(int index)
{
    if (index >= 0 && index < size())
        takeRange(index, index + 1, true);
}

void ObjectListModel::detachAt(int index)
{
    if (index >= 0 && index < size())
        takeRange(index, index + 1, false);
}

void ObjectListModel::removeRange(int begin, int end)
{
    if (begin < 0 || end < 0 || begin >= size())
        return;
    // With five entries, 3 and 9 become 3 and 5, removing rows 3 and 4.
    end = std::min(end, size());
    if (end > begin)
        takeRange(begin, end, true);
}

void ObjectListModel::detachRange(int begin, int end)
{
    if (begin < 0 || end < 0 || begin >= size())
        return;
    end = std::min(end, size());
    if (end > begin)
        takeRange(begin, end, false);
}

void ObjectListModel::removeAll()
{
    // An empty list would otherwise announce the invalid rows 0 to -1.
    if (!m_entries.isEmpty())
        takeRange(0, size(), true);
}

void ObjectListModel::detachAll()
{
    if (!m_entries.isEmpty())
        takeRange(0, size(), false);
}

#include "moc_ObjectListModel.cpp"
