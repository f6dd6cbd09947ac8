#pragma once
/// \file
/// Plain lists of strings, floats and doubles shown to QML under the one role "modelData".

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

/// What the three value lists share: the single role, the row count and `sizeChanged`.
/// Rows are not checked: callers keep 0 <= row < size. GUI-thread object; not locked.
class ValueListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ rowCountValue NOTIFY sizeChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    /// Role 0 (Qt::DisplayRole) named "modelData", nothing else.
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sizeChanged();

protected:
    virtual int rowCountValue() const = 0;
    /// Emits the class's change signals after a change of rows: `sizeChanged`, then the
    /// list's own signal where the class has one.
    virtual void emitListChanged() { emit sizeChanged(); }

    void beginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void beginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;
};

/// The list operations of one element type. Each change announces its exact rows with the
/// root as parent and is followed by the class's change signals.
template <typename T>
class TValueListModel : public ValueListModelBase {
public:
    using ValueListModelBase::ValueListModelBase;

    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(m_values.size()); }
    /// The value for Qt::DisplayRole and Qt::EditRole, an invalid QVariant for other roles.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return QVariant::fromValue(m_values.at(index.row()));
    }

    int size() const { return static_cast<int>(m_values.size()); }
    void push_back(const T& value) { insertRow(size(), value); }
    void push_front(const T& value) { insertRow(0, value); }

protected:
    int rowCountValue() const override { return size(); }

    /// An index past the end appends; a negative one prepends.
    void insertRow(int index, const T& value)
    {
        const int row = qBound(0, index, size());
        beginInsert(row);
        m_values.insert(row, value);
        endInsertRows();
        emitListChanged();
    }
    void removeRow(int index)
    {
        beginRemove(index);
        m_values.removeAt(index);
        endRemoveRows();
        emitListChanged();
    }
    void resetValues(const QList<T>& values)
    {
        beginResetModel();
        m_values = values;
        endResetModel();
        emitListChanged();
    }
    /// Stores a row written through the model and announces it for that role alone.
    void storeRow(const QModelIndex& index, const T& value, int role)
    {
        m_values[index.row()] = value;
        emit dataChanged(index, index, {role});
    }

    QList<T> m_values;
};

/// A list of texts; rows cannot be edited through the model. Searches compare exactly
/// (case-sensitive).
class StringListModel : public TValueListModel<QString> {
    Q_OBJECT
    Q_PROPERTY(QStringList stringList READ stringList WRITE setStringList NOTIFY sizeChanged)
public:
    explicit StringListModel(QObject* parent = nullptr) : TValueListModel(parent) {}

    QStringList stringList() const { return m_values; }
    void setStringList(const QStringList& list) { resetValues(list); }

    Q_INVOKABLE void append(const QString& value) { push_back(value); }
    Q_INVOKABLE void prepend(const QString& value) { push_front(value); }
    Q_INVOKABLE void insertAt(int index, const QString& value) { insertRow(index, value); }
    Q_INVOKABLE void removeAt(int index) { removeRow(index); }
    Q_INVOKABLE void removeAll() { resetValues({}); }
    Q_INVOKABLE QString at(int index) const { return m_values.at(index); }
    /// Removes the first row equal to `value`; false, emitting nothing, when there is none.
    Q_INVOKABLE bool remove(const QString& value);
    Q_INVOKABLE bool contains(const QString& value) const { return m_values.contains(value); }
    /// The first row equal to `value`, -1 when there is none.
    Q_INVOKABLE int indexOf(const QString& value) const { return static_cast<int>(m_values.indexOf(value)); }
};

/// A list of single-precision numbers; a delegate writes a row by assigning `modelData`.
class FloatListModel : public TValueListModel<float> {
    Q_OBJECT
    Q_PROPERTY(QList<float> floatList READ floatList WRITE setFloatList NOTIFY floatListChanged)
public:
    explicit FloatListModel(QObject* parent = nullptr) : TValueListModel(parent) {}

    QList<float> floatList() const { return m_values; }
    void setFloatList(const QList<float>& list) { resetValues(list); }
    /// Stores `value` (0 when it does not convert) for role 0 or 2; false for other roles.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    Q_INVOKABLE void append(float value) { push_back(value); }
    Q_INVOKABLE void prepend(float value) { push_front(value); }
    Q_INVOKABLE void insertAt(int index, float value) { insertRow(index, value); }
    Q_INVOKABLE void removeAt(int index) { removeRow(index); }
    Q_INVOKABLE void removeAll() { resetValues({}); }
    Q_INVOKABLE float at(int index) const { return m_values.at(index); }

signals:
    void floatListChanged();

protected:
    void emitListChanged() override;
};

/// A list of double-precision numbers; a delegate writes a row by assigning `modelData`.
class DoubleListModel : public TValueListModel<double> {
    Q_OBJECT
    Q_PROPERTY(QList<double> doubleList READ doubleList WRITE setDoubleList NOTIFY doubleListChanged)
public:
    explicit DoubleListModel(QObject* parent = nullptr) : TValueListModel(parent) {}

    QList<double> doubleList() const { return m_values; }
    void setDoubleList(const QList<double>& list) { resetValues(list); }
    /// Stores `value` (0 when it does not convert) for role 0 or 2; false for other roles.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    Q_INVOKABLE void append(double value) { push_back(value); }
    Q_INVOKABLE void prepend(double value) { push_front(value); }
    Q_INVOKABLE void insertAt(int index, double value) { insertRow(index, value); }
    Q_INVOKABLE void removeAt(int index) { removeRow(index); }
    Q_INVOKABLE void removeAll() { resetValues({}); }
    Q_INVOKABLE double at(int index) const { return m_values.at(index); }

signals:
    void doubleListChanged();

protected:
    void emitListChanged() override;
};
