#pragma once
/// \file
/// `PaletteListModel`: the one application-wide list of colour palettes that documents
/// pick from by index.

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>

namespace zvk::reduce {
class CPalette;
}

/// The palettes built into the program, in the order of their table, each titled with its
/// name. Built by the constructor and never changed afterwards, so once constructed any
/// thread may read it (the file previews do so from their loading threads); the palettes
/// handed out are shared, not copied, and must be treated as read-only.
class PaletteListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList paletteNames READ paletteNames NOTIFY paletteNamesChanged)

public:
    /// Loads the built-in palettes and registers this list as the instance.
    explicit PaletteListModel(QObject* parent = nullptr);
    /// Drops the registration when this list is the registered one.
    ~PaletteListModel() override;

    /// The most recently constructed list that still exists; null when there is none.
    static PaletteListModel* instance();

    /// The shared palette at `index`; null for a negative index or one not below `count()`.
    QSharedPointer<zvk::reduce::CPalette> at(int index) const;
    /// Position of the first palette named exactly `name` (letter case counts); -1 when none.
    Q_INVOKABLE int indexOf(const QString& name) const;
    /// The names in list order.
    QStringList paletteNames() const { return m_names; }
    int count() const { return static_cast<int>(m_palettes.size()); }

signals:
    /// Declared for bindings; the list does not change after construction.
    void paletteNamesChanged();

private:
    static std::atomic<PaletteListModel*> s_instance;

    QList<QSharedPointer<zvk::reduce::CPalette>> m_palettes;
    QStringList m_names;
};
