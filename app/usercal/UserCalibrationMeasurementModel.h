#pragma once
/// \file
/// A calibration row's measurement on one page.

#include <QObject>

/// Whether the row has a point on page `pageIndex`, whether that point takes part in the
/// page's fit, and its counts. GUI-thread object.
class UserCalibrationMeasurementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(bool exists READ exists WRITE setExists NOTIFY existsChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    UserCalibrationMeasurementModel(int pageIndex, QObject* parent);

    int pageIndex() const { return m_pageIndex; }
    /// Renumbers the measurement when an earlier page goes.
    void setPageIndex(int pageIndex);
    bool exists() const { return m_exists; }
    void setExists(bool exists);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Counts.
    double value() const { return m_value; }
    void setValue(double value);

signals:
    void pageIndexChanged();
    void existsChanged();
    void enabledChanged();
    void valueChanged();

private:
    int m_pageIndex;
    bool m_exists = false;
    bool m_enabled = false;
    double m_value = 0.0;
};
