/*
 * Holds a frame's header rows as a flat list and turns the next frame's rows into remove, change
 * and insert notifications instead of a model reset. The filter picks rows by name from its input
 * model and hands them to its output model's `Update`, so the views of both models are notified in
 * the same way. Lookups by name scan the list from the start, and the field getters share one
 * range rule.
 */
#include "FrameInfoModel.h"

#include <algorithm>

FrameInfoModel::FrameInfoModel(QObject* parent) : QAbstractListModel(parent) {}

int FrameInfoModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_rows.size());
}

QVariant FrameInfoModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1, so this test turns it away as well.
    if (row < 0 || row >= m_rows.size())
        return {};
    const FrameInfoItem& item = m_rows.at(row);
    switch (role) {
    case ROLE_NAME:
        return item.name;
    case ROLE_VALUE:
    case Qt::ToolTipRole:
        return item.value;
    case ROLE_TYPE:
        return item.type;
    case ROLE_UNIT:
        return item.unit;
    default:
        return {};
    }
}

QHash<int, QByteArray> FrameInfoModel::roleNames() const
{
    return {{ROLE_NAME, QByteArrayLiteral("name")}, {ROLE_VALUE, QByteArrayLiteral("value")},
        {ROLE_TYPE, QByteArrayLiteral("type")}, {ROLE_UNIT, QByteArrayLiteral("unit")}};
}

QString FrameInfoModel::valueByName(const QString& name) const
{
    // A missing name needs no test here: `indexOf` gives -1, which `valueAt` answers with an empty
    // string.
    return valueAt(indexOf(name));
}

QString FrameInfoModel::valueAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).value : QString();
}

QString FrameInfoModel::nameAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).name : QString();
}

QString FrameInfoModel::typeAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).type : QString();
}

QString FrameInfoModel::unitAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).unit : QString();
}

int FrameInfoModel::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).name == name)
            return static_cast<int>(i);
    }
    return -1;
}

void FrameInfoModel::Update(
    const QList<FrameInfoItem>& rows, quint64 frameNumber, quint64 timestamp, quint8 preset)
{
    const int count = static_cast<int>(m_rows.size());
    const int wanted = static_cast<int>(rows.size());
    bool namesDiffer = count != wanted;
    // At most one of the removal and the insertion runs. Going from 5 rows to 3 removes rows 3 to
    // 4 here; going from 3 to 5 announces rows 3 to 4 below and appends `rows.mid(3)`.
    if (wanted < count) {
        beginRemoveRows({}, wanted, count - 1);
        m_rows.resize(wanted);
        endRemoveRows();
    }
    // Rows that stay are changed in place: a new frame usually changes values only, and
    // views keep their delegates.
    for (int i = 0; i < std::min(count, wanted); ++i) {
        if (m_rows.at(i) == rows.at(i))
            continue;
        namesDiffer = namesDiffer || m_rows.at(i).name != rows.at(i).name;
        m_rows[i] = rows.at(i);
        emit dataChanged(index(i), index(i));
    }
    if (count < wanted) {
        beginInsertRows({}, count, wanted - 1);
        m_rows.append(rows.mid(count));
        endInsertRows();
    }
    // Stored before `updated`, so its slots read rows and frame values of the same frame; slots of
    // the row signals above still see the previous frame number.
    m_frameNumber = frameNumber;
    m_timestamp = timestamp;
    m_preset = preset;
    emit updated();
    if (namesDiffer)
        emit namesChanged();
}

namespace {
QString nameOfRow(const FrameInfoItem& row)
{
    return row.name;
}
}  // namespace

QStringList FrameInfoModelFilter::inputNames() const
{
    return NamesOf(m_input->rawData(), nameOfRow);
}

void FrameInfoModelFilter::Rebuild()
{
    if (!m_input) {
        m_output->Update({}, 0, 0, 0);
        return;
    }
    m_output->Update(SelectedRows(m_input->rawData(), nameOfRow), m_input->frameNumber(), m_input->timestamp(),
        m_input->preset());
}

#include "moc_FrameInfoModel.cpp"
