#pragma once
/// \file
/// `PaletteListModel`: the one application-wide list of colour palettes that documents
/// pick from by index.

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>

#include "toolkit/ObjectListModel.h"

namespace zvk::reduce {
class CPalette;
}

/// The palettes built into the program (the folder ":/palettes", in file-name order; in a
/// program without those resources the library's built-in table, in its own order), then
/// those of the user's palette folder (the local data location + "/palettes", created when
/// missing), each listed under its title. A name may occur twice; lookups by name take the
/// first. The list changes only through `load()`, which runs on the GUI thread; the
/// lookups (`at`, `indexOf`, `paletteNames`) are locked, so the file previews may call them
/// from their loading threads. The palettes handed out are shared, not copied, and must be
/// treated as read-only.
class PaletteListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList paletteNames READ paletteNames NOTIFY paletteNamesChanged)
    Q_PROPERTY(ObjectListModel* palettes READ palettes CONSTANT)

public:
    /// Loads the palettes and registers this list as the instance.
    explicit PaletteListModel(QObject* parent = nullptr);
    /// Drops the registration when this list is the registered one.
    ~PaletteListModel() override;

    /// The most recently constructed list that still exists; null when there is none.
    static PaletteListModel* instance();

    /// Rebuilds the list from both folders and emits `paletteNamesChanged` once. A file
    /// that does not open or does not read as a palette is left out with a log line. The
    /// earlier `PaletteModel` items are deleted later; palettes already handed out live on.
    Q_INVOKABLE void load();

    /// The shared palette at `index`; null for a negative index or one not below `count()`.
    QSharedPointer<zvk::reduce::CPalette> at(int index) const;
    /// `at(paletteIndex(name))`.
    QSharedPointer<zvk::reduce::CPalette> paletteByName(const QString& name) const;
    /// Position of the first palette named exactly `name` (letter case counts); -1 when none.
    Q_INVOKABLE int indexOf(const QString& name) const;
    int paletteIndex(const QString& name) const { return indexOf(name); }
    /// The names in list order.
    QStringList paletteNames() const;
    int count() const;
    /// One `PaletteModel` per palette, in list order; owned by this list. GUI thread only.
    ObjectListModel* palettes() { return &m_paletteModels; }

    /// Where the user's palette files are looked for.
    static QString userPaletteFolder();

signals:
    /// Emitted once at the end of every `load()`.
    void paletteNamesChanged();

private:
    struct SLoaded {
        QList<QSharedPointer<zvk::reduce::CPalette>> palettes;
        QStringList names;
    };
    void LoadFolder(const QString& folder, SLoaded& loaded);
    void LoadBuiltinTable(SLoaded& loaded);
    void Append(const QSharedPointer<zvk::reduce::CPalette>& palette, const QString& fallbackTitle, SLoaded& loaded);

    static std::atomic<PaletteListModel*> s_instance;

    ObjectListModel m_paletteModels{true, nullptr};
    mutable QMutex m_lock;
    QList<QSharedPointer<zvk::reduce::CPalette>> m_palettes;
    QStringList m_names;
};
