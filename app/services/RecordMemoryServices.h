#pragma once
/// \file
/// Stand-in for the recording-memory figures of live sources: the registry holds the
/// model and the shell gives it its limit, which has no effect in this system.

#include <QObject>

class RecordMemoryLimitModel : public QObject {
    Q_OBJECT
public:
    explicit RecordMemoryLimitModel(QObject* parent) : QObject(parent) {}
    void setLimitGiB(double) {}
};
