#pragma once
/// \file
/// `FrameInfoModel`: the frame-header rows of a document's current frame, and
/// `FrameInfoModelFilter`: a user's selection of those rows by name.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "document/DocumentTypes.h"
#include "document/models/NameSelectionFilter.h"

/// A one-column list model of frame-information rows (name, value, type, unit) with the
/// frame number, time stamp and preset of the frame they belong to. Type and unit are kept
/// as delivered. A lookup by name takes the first row with exactly that name (letter case
/// counts). GUI thread only.
class FrameInfoModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(quint64 frameNumber READ frameNumber NOTIFY updated)
    Q_PROPERTY(quint64 timestamp READ timestamp NOTIFY updated)
    Q_PROPERTY(quint8 preset READ preset NOTIFY updated)

public:
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)
    static constexpr int ROLE_TYPE = Qt::UserRole + 3;
    static constexpr int ROLE_UNIT = Qt::UserRole + 4;

    explicit FrameInfoModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// "name", "value", "type", "unit"; the tool-tip role gives the value; anything else,
    /// and a row outside the list, is invalid.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Value of the first row named `name`; empty when there is none.
    Q_INVOKABLE QString valueByName(const QString& name) const;
    /// The fields of row `index`; empty outside the list.
    Q_INVOKABLE QString valueAt(int index) const;
    Q_INVOKABLE QString nameAt(int index) const;
    Q_INVOKABLE QString typeAt(int index) const;
    Q_INVOKABLE QString unitAt(int index) const;
    /// Position of the first row named `name`; -1 when none.
    Q_INVOKABLE int indexOf(const QString& name) const;

    quint64 frameNumber() const { return m_frameNumber; }
    quint64 timestamp() const { return m_timestamp; }
    quint8 preset() const { return m_preset; }

    /// Replaces the rows, announcing only the rows removed, added or changed, and the frame
    /// values; emits `updated`, then `namesChanged` when a row was removed or added or a
    /// row's name changed.
    void Update(const QList<FrameInfoItem>& rows, quint64 frameNumber, quint64 timestamp, quint8 preset);
    const QList<FrameInfoItem>& rawData() const { return m_rows; }

signals:
    void updated();
    void namesChanged();

private:
    QList<FrameInfoItem> m_rows;
    quint64 m_frameNumber = 0;
    quint64 m_timestamp = 0;
    quint8 m_preset = 0;
};

/// The frame-information rows whose names a user selected, published as a second
/// `FrameInfoModel` (`output`) with the input's frame values. GUI thread only.
class FrameInfoModelFilter : public NameSelectionFilterOf<FrameInfoModel> {
    Q_OBJECT
    Q_PROPERTY(FrameInfoModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(FrameInfoModel* output READ output CONSTANT)

public:
    explicit FrameInfoModelFilter(QObject* parent = nullptr) : NameSelectionFilterOf(parent) {}

protected:
    QStringList inputNames() const override;
    void Rebuild() override;
};
