#pragma once
/// \file
/// `NameValuePairListModel`: rows of name/value texts, such as a recording's source
/// information.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include "document/models/NameSelectionFilter.h"

/// A one-column list model of (name, value) rows. Names need not be unique: a lookup by
/// name takes the first row with exactly that name (letter case counts). GUI thread only.
class NameValuePairListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)

    using Row = std::pair<QString, QString>;

    explicit NameValuePairListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// "name" and "value"; the tool-tip role gives the value too; anything else is invalid.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Value of the first row named `name`; empty when there is none.
    Q_INVOKABLE QString valueByName(const QString& name) const;
    /// Value or name of row `index`; empty outside the list.
    Q_INVOKABLE QString valueAt(int index) const;
    Q_INVOKABLE QString nameAt(int index) const;
    /// Position of the first row named `name`; -1 when none.
    Q_INVOKABLE int indexOf(const QString& name) const;

    /// Replaces the rows with `rows`, announcing only the rows that were removed, added or
    /// changed, then emits `updated`.
    void Update(const QList<Row>& rows);
    const QList<Row>& rawData() const { return m_rows; }

signals:
    void updated();

private:
    QList<Row> m_rows;
};

/// The name/value rows whose names a user selected, published as a second
/// `NameValuePairListModel` (`output`). GUI thread only.
class NameValuePairListModelFilter : public NameSelectionFilterOf<NameValuePairListModel> {
    Q_OBJECT
    Q_PROPERTY(NameValuePairListModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(NameValuePairListModel* output READ output CONSTANT)

public:
    explicit NameValuePairListModelFilter(QObject* parent = nullptr) : NameSelectionFilterOf(parent) {}

protected:
    QStringList inputNames() const override;
    void Rebuild() override;
};
