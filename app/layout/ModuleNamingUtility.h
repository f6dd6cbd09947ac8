#pragma once
/// \file
/// Default names of new modules: a prefix per kind and a running number.

#include "ModuleKind.h"

#include <QObject>
#include <QString>

/// One counter per named kind (statistics, temporal plot, line-profile plot, metadata,
/// source info, record info, measurement functions), each the last suffix used. A counter
/// advances only when a new module of its kind is placed, so a cancelled placement does
/// not use up a number.
class ModuleNamingUtility : public QObject {
    Q_OBJECT
public:
    explicit ModuleNamingUtility(QObject* parent = nullptr) : QObject(parent) {}

    /// The translated prefix of the kind; "Unknown" for kinds without a prefix of their own.
    static QString getModuleNamePrefix(ModuleKind::ModuleKindEnum kind);
    /// Prefix plus a blank and the next number (kinds 2..8); just the prefix otherwise.
    QString getNextModuleName(ModuleKind::ModuleKindEnum kind) const;
    /// Advances the counter of kinds 2..8; other kinds change nothing.
    void incrementModuleNameSuffix(ModuleKind::ModuleKindEnum kind);
    void resetModuleNumbering();

    int statsModuleLastUsedSuffix() const { return m_stats; }
    void setStatsModuleLastUsedSuffix(int n) { m_stats = n; }
    int temporalPlotLastUsedSuffix() const { return m_temporalPlot; }
    void setTemporalPlotLastUsedSuffix(int n) { m_temporalPlot = n; }
    int lineProfilePlotLastUsedSuffix() const { return m_lineProfilePlot; }
    void setLineProfilePlotLastUsedSuffix(int n) { m_lineProfilePlot = n; }
    int metadataLastUsedSuffix() const { return m_metadata; }
    void setMetadataLastUsedSuffix(int n) { m_metadata = n; }
    int sourceInfoLastUsedSuffix() const { return m_sourceInfo; }
    void setSourceInfoLastUsedSuffix(int n) { m_sourceInfo = n; }
    int recordInfoLastUsedSuffix() const { return m_recordInfo; }
    void setRecordInfoLastUsedSuffix(int n) { m_recordInfo = n; }
    int measFuncLastUsedSuffix() const { return m_measFunc; }
    void setMeasFuncLastUsedSuffix(int n) { m_measFunc = n; }

private:
    int* counterOf(ModuleKind::ModuleKindEnum kind);

    int m_stats = 0;
    int m_temporalPlot = 0;
    int m_lineProfilePlot = 0;
    int m_metadata = 0;
    int m_sourceInfo = 0;
    int m_recordInfo = 0;
    int m_measFunc = 0;
};
