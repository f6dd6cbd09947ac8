/*
 * Holds one frame's information as a flat list of named rows, and filters such a list by name into
 * a second list that the filter owns. New data enters through `Update`, which alters the rows in
 * place and then emits `updated`. The filter listens to that signal on its input and runs
 * `Rebuild`, which pushes the chosen rows, along with the frame's number, timestamp and preset,
 * through the output's own `Update`. A reset requested while no input is set is remembered and
 * carried out at the input's next update.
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
    // An invalid index has row -1, so it ends here with an empty QVariant.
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

// An unknown name becomes -1 in `indexOf`, which `valueAt` turns into an empty string, so a caller
// cannot tell a missing row from one with an empty value.
QString FrameInfoModel::valueByName(const QString& name) const
{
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
    // `count` stays the old size throughout. Going from 5 rows to 3 removes rows 2 past the end, 3
    // and 4, and compares 0 to 2; going from 3 to 5 compares 0 to 2 and inserts 3 and 4.
    const int count = static_cast<int>(m_rows.size());
    const int wanted = static_cast<int>(rows.size());
    bool namesDiffer = count != wanted;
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
    // Stored after the rows, so a handler of the row signals still reads the previous frame's
    // number; `updated` is the first signal at which rows and frame data agree.
    m_frameNumber = frameNumber;
    m_timestamp = timestamp;
    m_preset = preset;
    emit updated();
    if (namesDiffer)
        emit namesChanged();
}

FrameInfoModelFilter::FrameInfoModelFilter(QObject* parent)
    : QObject(parent), m_output(new FrameInfoModel(this))
{
}

void FrameInfoModelFilter::setInput(FrameInfoModel* model)
{
    if (model == m_input)
        return;
    disconnect(m_updatedConnection);
    disconnect(m_destroyedConnection);
    m_input = model;
    if (m_input) {
        m_updatedConnection = connect(m_input, &FrameInfoModel::updated, this, &FrameInfoModelFilter::updatedInput);
        m_destroyedConnection = connect(m_input, &QObject::destroyed, this, &FrameInfoModelFilter::destroyedInput);
    }
    // A pending reset survives the change of input: this `Rebuild` still uses the old filter, and
    // the reset follows with the new input's first `updated`.
    emit inputChanged();
    Rebuild();
}

void FrameInfoModelFilter::setFilter(const QStringList& names)
{
    m_filter = names;
    m_resetPending = false;
    Rebuild();
    emit filterChanged();
}

void FrameInfoModelFilter::resetFilter()
{
    if (!m_input) {
        m_resetPending = true;
        return;
    }
    m_resetPending = false;
    selectAll();
}

void FrameInfoModelFilter::addToFilter(const QString& name)
{
    // Cleared even when the name is already listed: an explicit edit of the filter cancels a
    // waiting reset, which would otherwise overwrite it.
    m_resetPending = false;
    if (m_filter.contains(name))
        return;
    m_filter.append(name);
    emit filterChanged();
    Rebuild();
}

void FrameInfoModelFilter::removeFromFilter(const QString& name)
{
    m_resetPending = false;
    if (!m_filter.removeOne(name))
        return;
    emit filterChanged();
    Rebuild();
}

bool FrameInfoModelFilter::isInFilter(const QString& name) const
{
    return m_filter.contains(name);
}

// Copies the names present at this moment. A row that later arrives under a new name stays hidden
// until it is added or everything is selected again. Without an input the filter ends up empty.
void FrameInfoModelFilter::selectAll()
{
    m_resetPending = false;
    m_filter.clear();
    if (m_input) {
        for (const FrameInfoItem& row : m_input->rawData())
            m_filter.append(row.name);
    }
    emit filterChanged();
    Rebuild();
}

void FrameInfoModelFilter::unselectAll()
{
    m_resetPending = false;
    m_filter.clear();
    emit filterChanged();
    Rebuild();
}

void FrameInfoModelFilter::updatedInput()
{
    if (m_input && m_resetPending)
        resetFilter();
    else
        Rebuild();
}

void FrameInfoModelFilter::destroyedInput()
{
    // The input is going away: only forget it; the output keeps the rows it shows.
    m_input = nullptr;
    disconnect(m_updatedConnection);
    disconnect(m_destroyedConnection);
    emit inputChanged();
}

void FrameInfoModelFilter::Rebuild()
{
    if (!m_input) {
        m_output->Update({}, 0, 0, 0);
        return;
    }
    QList<FrameInfoItem> rows;
    // Walking the input keeps its row order, whatever the order of the filter. Filter names
    // without a matching row are skipped but stay in the filter, so their rows show again once the
    // input has them.
    for (const FrameInfoItem& row : m_input->rawData()) {
        if (m_filter.contains(row.name))
            rows.append(row);
    }
    m_output->Update(rows, m_input->frameNumber(), m_input->timestamp(), m_input->preset());
}

#include "moc_FrameInfoModel.cpp"
