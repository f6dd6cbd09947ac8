/*
 * Holds name/value rows for views and republishes a chosen subset of them. An update matches old
 * and new rows by position: it trims the tail, rewrites rows that differ, then appends the rest,
 * each step inside the notification Qt's model contract requires. The filter passes its input's
 * raw rows through the shared selection helpers into the output's own update.
 */
#include "NameValuePairListModel.h"

#include <algorithm>

namespace {
constexpr int kToolTipRole = Qt::ToolTipRole;
}

NameValuePairListModel::NameValuePairListModel(QObject* parent) : QAbstractListModel(parent) {}

int NameValuePairListModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_rows.size());
}

QVariant NameValuePairListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return {};
    switch (role) {
    case ROLE_NAME:
        return m_rows.at(row).first;
    case ROLE_VALUE:
    case kToolTipRole:
        return m_rows.at(row).second;
    default:
        return {};
    }
}

QHash<int, QByteArray> NameValuePairListModel::roleNames() const
{
    return {{ROLE_NAME, QByteArrayLiteral("name")}, {ROLE_VALUE, QByteArrayLiteral("value")}};
}

QString NameValuePairListModel::valueByName(const QString& name) const
{
    // The -1 for an unknown name fails the bounds check in valueAt, which gives the empty string.
    return valueAt(indexOf(name));
}

QString NameValuePairListModel::valueAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).second : QString();
}

QString NameValuePairListModel::nameAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).first : QString();
}

int NameValuePairListModel::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).first == name)
            return static_cast<int>(i);
    }
    return -1;
}

void NameValuePairListModel::Update(const QList<Row>& rows)
{
    const int count = static_cast<int>(m_rows.size());
    const int wanted = static_cast<int>(rows.size());
    if (wanted < count) {
        // Qt takes an inclusive last row: going from 5 rows to 3 removes rows 3 to 4.
        beginRemoveRows({}, wanted, count - 1);
        m_rows.resize(wanted);
        endRemoveRows();
    }
    // Rows that stay are changed in place, so views keep their delegates and selection.
    for (int i = 0; i < std::min(count, wanted); ++i) {
        // Position decides, not name: turning A, B, C into B, C removes the last row and rewrites
        // the first two.
        if (m_rows.at(i) == rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        emit dataChanged(index(i), index(i));
    }
    if (count < wanted) {
        beginInsertRows({}, count, wanted - 1);
        m_rows.append(rows.mid(count));
        endInsertRows();
    }
    // Emitted even when no row differed; a listening filter carries out its pending reset on this
    // signal.
    emit updated();
}

namespace {
QString nameOfPairRow(const NameValuePairListModel::Row& row)
{
    return row.first;
}
}  // namespace

QStringList NameValuePairListModelFilter::inputNames() const
{
    // Reads the input unchecked, so callers must test hasInput() first, as selectAll does.
    return NamesOf(m_input->rawData(), nameOfPairRow);
}

void NameValuePairListModelFilter::Rebuild()
{
    if (!m_input) {
        m_output->Update({});
        return;
    }
    m_output->Update(SelectedRows(m_input->rawData(), nameOfPairRow));
}

#include "moc_NameValuePairListModel.cpp"
