/*
 * Builds default names for new modules from a translated prefix and a counter per kind.
 * getNextModuleName() only previews a name; incrementModuleNameSuffix() has to follow once the
 * name is used, or the next request returns the same one. Both find their counter through
 * counterOf(), so they agree on which kinds are numbered.
 */
#include "ModuleNamingUtility.h"

#include <limits>

QString ModuleNamingUtility::getModuleNamePrefix(ModuleKind::ModuleKindEnum kind)
{
    switch (kind) {
    case ModuleKind::METADATA:
        return tr("Metadata");
    case ModuleKind::STATS:
        return tr("Statistics");
    case ModuleKind::TEMPORAL_PLOT:
        return tr("Temporal Plot");
    case ModuleKind::LINE_PROFILE_PLOT:
        return tr("Line Profile Plot");
    case ModuleKind::SOURCE_INFO:
        return tr("Source Info");
    case ModuleKind::RECORD_INFO:
        return tr("Record Info");
    case ModuleKind::MEASUREMENT_FUNCTIONS:
        return tr("Measurement Functions");
    default:
        return tr("Unknown", "kind of module");
    }
}

// Null marks a kind without numbering, such as IMAGERY_VIEW, and both callers test for it. A kind
// added here needs a prefix above too, or it is named "Unknown 1".
int* ModuleNamingUtility::counterOf(ModuleKind::ModuleKindEnum kind)
{
    switch (kind) {
    case ModuleKind::METADATA:
        return &m_metadata;
    case ModuleKind::STATS:
        return &m_stats;
    case ModuleKind::TEMPORAL_PLOT:
        return &m_temporalPlot;
    case ModuleKind::LINE_PROFILE_PLOT:
        return &m_lineProfilePlot;
    case ModuleKind::SOURCE_INFO:
        return &m_sourceInfo;
    case ModuleKind::RECORD_INFO:
        return &m_recordInfo;
    case ModuleKind::MEASUREMENT_FUNCTIONS:
        return &m_measFunc;
    default:
        return nullptr;
    }
}

QString ModuleNamingUtility::getNextModuleName(ModuleKind::ModuleKindEnum kind) const
{
    const int* counter = const_cast<ModuleNamingUtility*>(this)->counterOf(kind);
    QString name = getModuleNamePrefix(kind);
    // A counter of 0 gives "Statistics 1"; one of -1 gives 0 and so plain "Statistics". Widening
    // before the addition keeps the largest int from overflowing.
    if (counter) {
        // Counters restored from a workspace may be anything; only a positive number is shown.
        const long long next = static_cast<long long>(*counter) + 1;
        if (next > 0)
            name += QLatin1Char(' ') + QString::number(next);
    }
    return name;
}

void ModuleNamingUtility::incrementModuleNameSuffix(ModuleKind::ModuleKindEnum kind)
{
    int* counter = counterOf(kind);
    // Stops at the largest int, since signed overflow is undefined behaviour.
    if (counter && *counter < std::numeric_limits<int>::max())
        ++*counter;
}

void ModuleNamingUtility::resetModuleNumbering()
{
    m_stats = m_temporalPlot = m_lineProfilePlot = m_metadata = m_sourceInfo = m_recordInfo = m_measFunc = 0;
}

#include "moc_ModuleNamingUtility.cpp"
