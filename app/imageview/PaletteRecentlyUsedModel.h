#pragma once
/// \file
/// `PaletteRecentlyUsedModel`: the palettes the user picked last, kept across restarts.

#include <QObject>
#include <QStringList>

class AppSettingsModel;
class ObjectListModel;
class PaletteWrapper;

/// The recently used palettes, most recent first, as wrappers that belong to the palette
/// categories (the list never deletes them). Loaded once from the settings; a stored name
/// that is no longer a palette is skipped, so it disappears at the next save. Written back
/// only by `saveToAppSettings`. GUI thread only.
class PaletteRecentlyUsedModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* lastFourPalettesListModel READ lastFourPalettesListModel CONSTANT)

public:
    /// Without settings: the list starts empty and nothing is saved.
    explicit PaletteRecentlyUsedModel(QObject* parent);
    /// The settings, the palette names and the categories, which the creator (the root
    /// object) hands over.
    PaletteRecentlyUsedModel(AppSettingsModel* settings, const QStringList& paletteNames,
        ObjectListModel* categories, QObject* parent);

    ObjectListModel* lastFourPalettesListModel() const { return m_list; }

    /// Moves `pw` to the front when listed; otherwise puts it first, dropping the last entry
    /// when exactly four are listed (a longer list loaded from the settings is not trimmed).
    Q_INVOKABLE void addAsMostRecent(PaletteWrapper* pw);
    /// Stores the internal names in list order, leaving out empty ones.
    Q_INVOKABLE void saveToAppSettings();

private:
    void Load(const QStringList& paletteNames, ObjectListModel* categories);

    AppSettingsModel* m_settings = nullptr;
    ObjectListModel* m_list = nullptr;
};
