#pragma once
/// \file
/// The palette groups of the palette popup: `PaletteWrapper` (one palette under a readable
/// name), `PaletteCategory` (one named group) and `PaletteHelper`, which builds the fixed
/// groups from the palette names.

#include <QObject>
#include <QString>
#include <QStringList>

class ObjectListModel;

/// One palette as a category shows it. `originalIndex` is the palette's position in the
/// palette list when the categories were built (-1 when no palette of that name was
/// loaded); the popup hands it to the document as its palette index. Immutable.
class PaletteWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int originalIndex READ originalIndex NOTIFY originalIndexChanged)
    Q_PROPERTY(QString internalName READ internalName CONSTANT)
    Q_PROPERTY(QString readableName READ readableName CONSTANT)
    Q_PROPERTY(bool deliveredWithApp READ deliveredWithApp CONSTANT)

public:
    PaletteWrapper(int originalIndex, const QString& internalName, const QString& readableName,
        bool deliveredWithApp, QObject* parent);

    int originalIndex() const { return m_originalIndex; }
    QString internalName() const { return m_internalName; }
    QString readableName() const { return m_readableName; }
    bool deliveredWithApp() const { return m_deliveredWithApp; }

signals:
    /// Never emitted: the index is fixed at construction.
    void originalIndexChanged();

private:
    const int m_originalIndex;
    const QString m_internalName;
    const QString m_readableName;
    const bool m_deliveredWithApp;
};

/// A named group of palettes; its owning wrapper list (a child) holds them in display order.
class PaletteCategory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(ObjectListModel* paletteWrapperListModel READ paletteWrapperListModel CONSTANT)
    Q_PROPERTY(bool deliveredWithApp READ deliveredWithApp CONSTANT)

public:
    PaletteCategory(const QString& name, bool deliveredWithApp, QObject* parent);

    QString name() const { return m_name; }
    void setName(const QString& name);
    ObjectListModel* paletteWrapperListModel() const { return m_wrappers; }
    bool deliveredWithApp() const { return m_deliveredWithApp; }

signals:
    void nameChanged();

private:
    QString m_name;
    ObjectListModel* m_wrappers = nullptr;
    const bool m_deliveredWithApp;
};

/// Builds the palette popup's categories: "All" (empty: the popup shows every other group
/// under it), five fixed groups of the built-in palettes under readable names, and "User
/// Palettes" for every other name when there is one. Category titles are translated.
class PaletteHelper : public QObject {
    Q_OBJECT

public:
    /// Replaces the categories in `categories` (an owning list; the new categories become
    /// its children). A fixed row whose palette is missing is kept with index -1; a user
    /// palette whose name is a fixed row's maps to that row, not to "User Palettes".
    static void buildCategories(ObjectListModel* categories, const QStringList& paletteNames);
    /// The `name` of every category in list order.
    static QStringList buildCategoryStringList(ObjectListModel* categories);
};
