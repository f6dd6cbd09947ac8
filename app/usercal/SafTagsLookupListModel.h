#pragma once
/// \file
/// The SAF tag dictionary as two definition lists (all presets, per preset) with a filter.

#include <QObject>
#include <QString>
#include <QStringList>

#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/TagFile.h"

/// A copy of the process-wide tag dictionary taken at construction; definitions with a
/// "Sub-Frame" parameter go to the per-preset list, the others to the all-presets list.
/// The filtered lists only borrow definitions. GUI-thread object.
class SafTagsLookupListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* allPresetsTagDefListModel READ allPresetsTagDefListModel CONSTANT)
    Q_PROPERTY(ObjectListModel* specPresetTagDefListModel READ specPresetTagDefListModel CONSTANT)
    Q_PROPERTY(ObjectListModel* allFilteredListModel READ allFilteredListModel CONSTANT)
    Q_PROPERTY(ObjectListModel* specFilteredListModel READ specFilteredListModel CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterChanged)

public:
    explicit SafTagsLookupListModel(QObject* parent = nullptr);
    ~SafTagsLookupListModel() override;

    ObjectListModel* allPresetsTagDefListModel() const { return m_allPresets; }
    ObjectListModel* specPresetTagDefListModel() const { return m_specPreset; }
    ObjectListModel* allFilteredListModel() const { return m_allFiltered; }
    ObjectListModel* specFilteredListModel() const { return m_specFiltered; }
    QString filterText() const { return m_filterText; }
    /// Names match by prefix; from three characters on descriptions match anywhere too;
    /// case never matters. An empty filter leaves both filtered lists empty.
    void setFilterText(const QString& text);

    /// Exact, case-sensitive name comparison in the chosen list; -1 when absent.
    Q_INVOKABLE int findIndexByName(const QString& name, bool useAllPresetsTagList) const;
    Q_INVOKABLE bool exists(const QString& name, bool useAllPresetsTagList) const
    {
        return findIndexByName(name, useAllPresetsTagList) >= 0;
    }
    /// The row, in the chosen list, of the definition a concrete tag name matches; -1.
    Q_INVOKABLE int findTagIndexInBifurcatedList(const QString& bakedInTag, bool allPresets) const;
    /// The numbers the concrete name holds for the definition's parameters, in order.
    Q_INVOKABLE QStringList getParamValuesInTag(const QString& bakedInTag) const;

signals:
    void filterChanged();

private:
    void filter();

    zvk::CTagFile m_dictionary;
    ObjectListModel* m_allPresets;
    ObjectListModel* m_specPreset;
    ObjectListModel* m_allFiltered;
    ObjectListModel* m_specFiltered;
    QString m_filterText;
};
