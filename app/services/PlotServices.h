#pragma once
/// \file
/// Stand-in for the plot subsystem: the temporal item-model enumerations that module
/// creation options carry. The temporal plot models themselves come with that subsystem.

#include <QObject>

/// Temporal plot item: statistic, alignment and axis unit of one plot line.
class TemporalPlotItemModel : public QObject {
    Q_OBJECT
public:
    enum ESTAT { STAT_MIN = 0, STAT_MAX = 1, STAT_MEAN = 2, STAT_SUM = 3 };
    Q_ENUM(ESTAT)
    enum EALIGN { ALIGN_FRAME = 0, ALIGN_REL_TIME = 1, ALIGN_ABS_TIME = 2 };
    Q_ENUM(EALIGN)
    enum EAXIS_UNIT { AXIS_FRAME = 0, AXIS_REL_TIME = 1, AXIS_ABS_TIME = 2 };
    Q_ENUM(EAXIS_UNIT)

    explicit TemporalPlotItemModel(QObject* parent = nullptr) : QObject(parent) {}
};
