/*
 * Completes the list models whose storage and row signals live in the header's template. Writes
 * through setData go to storeRow, which announces the row, and then signal the whole list; the
 * size stays as it was.
 */
#include "toolkit/ValueListModels.h"

QHash<int, QByteArray> ValueListModelBase::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("modelData")}};
}

bool StringListModel::remove(const QString& value)
{
    // Later duplicates stay: removing "a" from a, b, a leaves b, a.
    const int row = indexOf(value);
    if (row < 0)
        return false;
    removeRow(row);
    return true;
}

namespace {
bool isValueRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
}
}  // namespace

bool FloatListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isValueRole(role))
        return false;
    storeRow(index, value.toFloat(), role);
    emit floatListChanged();
    return true;
}

// Runs after the template has ended its row change or reset, so handlers already see the new list.
void FloatListModel::emitListChanged()
{
    emit sizeChanged();
    emit floatListChanged();
}

bool DoubleListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isValueRole(role))
        return false;
    storeRow(index, value.toDouble(), role);
    emit doubleListChanged();
    return true;
}

void DoubleListModel::emitListChanged()
{
    emit sizeChanged();
    emit doubleListChanged();
}

#include "moc_ValueListModels.cpp"
