/*
 * Drives `update` from a repeating timer and computes clamped shares for bars.
 */
#include "RecordMemoryLimitModel.h"

#include <algorithm>

RecordMemoryLimitModel::RecordMemoryLimitModel(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &RecordMemoryLimitModel::update);
    m_timer.start();
}

double RecordMemoryLimitModel::fractionOfTotal(double part, double total) const
{
    // Negated because NaN fails every comparison; 3 of 2 gives 1.
    if (!(total > 0.0) || !(part > 0.0))
        return 0.0;
    return std::min(part / total, 1.0);
}

#include "moc_RecordMemoryLimitModel.cpp"
