#include "UserCalibrationTagListModel.h"

#include "UserCalibrationModel.h"
#include "zvk/Log.h"

UserCalibrationTagListModel::UserCalibrationTagListModel(std::vector<zvk::SNameValuePair>& tags,
                                                         UserCalibrationModel* cal, QObject* parent)
    : QAbstractListModel(parent), m_tags(tags), m_cal(cal)
{
    emit sizeChanged();
}

int UserCalibrationTagListModel::rowCount(const QModelIndex&) const
{
    return size();
}

QVariant UserCalibrationTagListModel::data(const QModelIndex& index, int role) const
{
    if (!inRange(index.row()))
        return {};
    const zvk::SNameValuePair& tag = m_tags[static_cast<size_t>(index.row())];
    if (role == ROLE_NAME)
        return QString::fromStdString(tag.name);
    if (role == ROLE_VALUE || role == Qt::ToolTipRole)
        return QString::fromStdString(tag.value);
    return {};
}

bool UserCalibrationTagListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!inRange(index.row()) || (role != ROLE_NAME && role != ROLE_VALUE))
        return false;
    const QString text = value.toString();
    zvk::SNameValuePair& tag = m_tags[static_cast<size_t>(index.row())];
    if (role == ROLE_NAME ? !acceptable(text, QString::fromStdString(tag.value))
                          : !acceptable(QString::fromStdString(tag.name), text))
        return false;
    (role == ROLE_NAME ? tag.name : tag.value) = text.toStdString();
    emit dataChanged(index, index, {role});
    markChanged(false);
    return true;
}

QHash<int, QByteArray> UserCalibrationTagListModel::roleNames() const
{
    return {{ROLE_NAME, "name"}, {ROLE_VALUE, "value"}};
}

QString UserCalibrationTagListModel::nameAt(int index) const
{
    return inRange(index) ? QString::fromStdString(m_tags[static_cast<size_t>(index)].name) : QString();
}

QString UserCalibrationTagListModel::valueAt(int index) const
{
    return inRange(index) ? QString::fromStdString(m_tags[static_cast<size_t>(index)].value) : QString();
}

int UserCalibrationTagListModel::indexOf(const QString& name) const
{
    const std::string key = name.toStdString();
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i].name == key)
            return static_cast<int>(i);
    return -1;
}

bool UserCalibrationTagListModel::setValueAt(int index, const QString& value)
{
    return inRange(index) && setData(this->index(index), value, ROLE_VALUE);
}

bool UserCalibrationTagListModel::setNameAt(int index, const QString& name)
{
    return inRange(index) && setData(this->index(index), name, ROLE_NAME);
}

int UserCalibrationTagListModel::add(const QString& name, const QString& value)
{
    if (!acceptable(name, value))
        return -1;
    append(name.toStdString(), value.toStdString());
    markChanged(true);
    return size() - 1;
}

int UserCalibrationTagListModel::addOrReplace(const QString& name, const QString& value)
{
    if (!acceptable(name, value))
        return -1;
    const int row = indexOf(name);
    if (row < 0) {
        append(name.toStdString(), value.toStdString());
        markChanged(true);
        return size() - 1;
    }
    // A removal and an insertion, so that views rebuild the row's delegate.
    beginRemoveRows({}, row, row);
    m_tags.erase(m_tags.begin() + row);
    endRemoveRows();
    emit sizeChanged();
    beginInsertRows({}, row, row);
    m_tags.insert(m_tags.begin() + row, zvk::SNameValuePair(name.toStdString(), value.toStdString()));
    endInsertRows();
    emit sizeChanged();
    markChanged(true);
    return row;
}

bool UserCalibrationTagListModel::rename(const QString& origName, const QString& newName)
{
    const int row = indexOf(origName);
    return row >= 0 && setNameAt(row, newName);
}

bool UserCalibrationTagListModel::removeAt(int index)
{
    if (!inRange(index))
        return false;
    beginRemoveRows({}, index, index);
    m_tags.erase(m_tags.begin() + index);
    endRemoveRows();
    emit sizeChanged();
    markChanged(false);
    return true;
}

void UserCalibrationTagListModel::removeAll()
{
    while (size() > 0)
        removeAt(0);
}

bool UserCalibrationTagListModel::isAcceptableName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

bool UserCalibrationTagListModel::isAcceptableValue(const QString& value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}

void UserCalibrationTagListModel::reset()
{
    beginResetModel();
    endResetModel();
    emit sizeChanged();
}

bool UserCalibrationTagListModel::acceptable(const QString& name, const QString& value) const
{
    if (!isAcceptableName(name)) {
        zvk::logger().WriteLine("SAF tag refused: a tag name must be non-empty, without blanks or line breaks.");
        return false;
    }
    if (!isAcceptableValue(value)) {
        zvk::logger().WriteLine("SAF tag refused: the value of \"" + name.toStdString() + "\" holds a line break.");
        return false;
    }
    return true;
}

void UserCalibrationTagListModel::append(std::string name, std::string value)
{
    const int row = size();
    beginInsertRows({}, row, row);
    m_tags.emplace_back(std::move(name), std::move(value));
    endInsertRows();
    emit sizeChanged();
}

void UserCalibrationTagListModel::markChanged(bool holdsCal)
{
    if (!m_cal)
        return;
    m_cal->setDirty(true);
    if (holdsCal)
        m_cal->setHasCal(true);
}
