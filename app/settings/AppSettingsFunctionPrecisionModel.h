#pragma once
/// \file
/// The measurement functions' result precisions: one `FunctionResultPrecisionModel` row
/// per standard unit (row N is unit N) with its representation and digits, held and
/// filtered by `AppSettingsFunctionPrecisionModel`.

#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

/// One standard unit's result format. Setters store and signal only on a change. GUI thread only.
class FunctionResultPrecisionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString translatedName READ translatedName CONSTANT)
    Q_PROPERTY(ResultRepresentation representation READ representation WRITE setRepresentation NOTIFY
            representationChanged)
    Q_PROPERTY(uint precision READ precision WRITE setPrecision NOTIFY precisionChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool oddRowHighlight READ oddRowHighlight NOTIFY oddRowHighlightChanged)

public:
    enum ResultRepresentation { RR_INTEGER = 0, RR_FIXED_POINT = 1, RR_EXPONENTIAL = 2 };
    Q_ENUM(ResultRepresentation)

    FunctionResultPrecisionModel(const QString& settingsBase, const QString& translatedName,
        ResultRepresentation representation, unsigned precision, ResultRepresentation defaultRepresentation,
        unsigned defaultPrecision, bool oddRowHighlight, QObject* parent = nullptr);

    QString qSettingBase() const { return m_settingsBase; }
    QString translatedName() const { return m_translatedName; }
    ResultRepresentation representation() const { return m_representation; }
    void setRepresentation(ResultRepresentation representation);
    ResultRepresentation defaultRepresentation() const { return m_defaultRepresentation; }
    unsigned precision() const { return m_precision; }
    void setPrecision(unsigned precision);
    unsigned defaultPrecision() const { return m_defaultPrecision; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool oddRowHighlight() const { return m_oddRowHighlight; }
    void setOddRowHighlight(bool highlight);

signals:
    void representationChanged();
    void precisionChanged();
    void visibleChanged();
    void oddRowHighlightChanged();

private:
    QString m_settingsBase;
    QString m_translatedName;
    ResultRepresentation m_representation;
    ResultRepresentation m_defaultRepresentation;
    unsigned m_precision;
    unsigned m_defaultPrecision;
    bool m_visible = true;
    bool m_oddRowHighlight;
};

/// The 59 rows, their keys in the group "functionPrecision" of the store (a key only while
/// its value differs from the row's default), and the search filter of the settings page.
/// GUI thread only.
class AppSettingsFunctionPrecisionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* precisionListModel READ precisionListModel CONSTANT)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool filterHasResults READ filterHasResults NOTIFY filterHasResultsChanged)
    Q_PROPERTY(QStringList resultRepresentationStrings READ resultRepresentationStrings CONSTANT)

public:
    explicit AppSettingsFunctionPrecisionModel(QObject* parent = nullptr);

    ObjectListModel* precisionListModel() { return &m_rows; }
    /// The row of standard unit `index`, or null.
    FunctionResultPrecisionModel* row(int index) const;
    QString filter() const { return m_filter; }
    bool filterHasResults() const { return m_filterHasResults; }
    /// "Integer", "Fixed Point", "Exponential", indexed by `ResultRepresentation`.
    QStringList resultRepresentationStrings() const;

    /// "functionPrecision/FuncPrecision" + base + "ResultRep" (or "ResultPrec").
    QString generateRepresentationKey(const QString& base) const;
    QString generatePrecisionKey(const QString& base) const;

    /// Rebuilds the rows from the standard unit table, each read from the store.
    void setupFromStandardUnitsAndLoad();
    /// Reads every row again; only rows whose values change signal.
    void load();
    Q_INVOKABLE void save();
    /// Removes both keys of every row; the rows keep their values until `load`.
    void resetToDefaults();
    void saveRepAndPrecisionIfNotDefault(int row);
    /// Shows the rows whose translated name contains the text (any case), striped from true.
    void setFilter(const QString& text);
    /// Empties the filter (signalling even when it was empty) and shows every row.
    Q_INVOKABLE void clearFilter();

    static void declareQMLForContainedClasses();

signals:
    void filterChanged();
    void filterHasResultsChanged();

private:
    void setFilterHasResults(bool has);
    FunctionResultPrecisionModel::ResultRepresentation readRepresentation(
        const QString& base, FunctionResultPrecisionModel::ResultRepresentation fallback) const;
    unsigned readPrecision(const QString& base, unsigned fallback) const;

    OwningObjectListModel m_rows;
    QString m_filter;
    bool m_filterHasResults = true;
};
