#pragma once
/// \file
/// The list model through which application models hand ordered lists of QObjects to QML.

#include <QAbstractListModel>
#include <QList>
#include <QObject>

/// A flat list of QObject pointers shown to QML with the single role "item" (257).
///
/// An owning list schedules `deleteLater()` on every object it removes and on every
/// object it still holds when it is destroyed; a non-owning list never deletes anything.
/// Every removing operation has a `detach…` twin that never deletes. Every object that
/// enters the list is marked as owned by C++, so the QML engine never collects it. The
/// list neither parents nor watches its entries: an entry deleted elsewhere must be
/// detached first. GUI-thread object; not locked.
class ObjectListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)
    Q_PROPERTY(bool owning READ owning CONSTANT)

public:
    static constexpr int ItemRole = Qt::UserRole + 1;

    ObjectListModel(bool owning, QObject* parent);
    /// An owning list (also the meta-type system's default construction).
    explicit ObjectListModel(QObject* parent = nullptr);
    ~ObjectListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The object at the row for "item" and any other application role (from
    /// Qt::UserRole up); an invalid QVariant for Qt's own roles and outside the list.
    QVariant data(const QModelIndex& index, int role = ItemRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int size() const { return static_cast<int>(m_entries.size()); }
    bool owning() const { return m_owning; }

    /// The entries converted to `T*` without a run-time check; the caller states the type
    /// it put in.
    template <typename T>
    QList<T*> toList() const
    {
        QList<T*> result;
        result.reserve(m_entries.size());
        for (QObject* entry : m_entries)
            result.append(static_cast<T*>(entry));
        return result;
    }

    /// The entry at `index`, null outside 0..size-1.
    Q_INVOKABLE QObject* at(int index) const;
    Q_INVOKABLE bool contains(QObject* item) const;
    /// Row of the first entry equal to `item`, -1 when there is none.
    Q_INVOKABLE int indexOf(QObject* item) const;
    /// Moves the entry at `fromIndex` to `toIndex`; nothing unless both are rows and differ.
    Q_INVOKABLE void move(int fromIndex, int toIndex);

public slots:
    void push_back(QObject* item);
    void append(QObject* item);
    void push_front(QObject* item);
    void prepend(QObject* item);
    /// Inserts so that `item` becomes row `index`; an index past the end (or below 0) is
    /// clamped into 0..size.
    void insertAt(int index, QObject* item);
    /// Removes the first entry equal to `item`; false when there is none.
    bool remove(QObject* item);
    bool detach(QObject* item);
    void removeAt(int index);
    void detachAt(int index);
    /// Removes the half-open range begin..end-1 (end clamped to the size); nothing for a
    /// negative bound, a begin outside the list or an empty or reversed range.
    void removeRange(int begin, int end);
    void detachRange(int begin, int end);
    /// Removes every entry with one removal notification.
    void removeAll();
    void detachAll();

signals:
    void sizeChanged();

private:
    void insertEntry(int row, QObject* item);
    void takeRange(int begin, int end, bool mayDelete);

    QList<QObject*> m_entries;
    const bool m_owning;
};

/// An `ObjectListModel` that owns its entries.
class OwningObjectListModel : public ObjectListModel {
    Q_OBJECT
public:
    explicit OwningObjectListModel(QObject* parent = nullptr) : ObjectListModel(true, parent) {}
};

/// An `ObjectListModel` that never deletes its entries.
class NonOwningObjectListModel : public ObjectListModel {
    Q_OBJECT
public:
    explicit NonOwningObjectListModel(QObject* parent = nullptr) : ObjectListModel(false, parent) {}
};
