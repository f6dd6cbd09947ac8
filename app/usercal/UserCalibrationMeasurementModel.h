#pragma once
/// \file
/// A calibration row's measurement on one page.

#include <QObject>

class UserCalibrationPageModel;
class UserCalibrationRowModel;

/// Whether the row has a point on page `pageIndex`, whether that point takes part in the
/// page's fit, and its counts. On an attached row the setters write through to the file
/// points and refresh the page; on a working copy they only store and signal. The row is
/// the QObject parent. GUI-thread object.
class UserCalibrationMeasurementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCalibrationRowModel* row READ row CONSTANT)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(UserCalibrationPageModel* page READ page CONSTANT)
    Q_PROPERTY(bool exists READ exists WRITE setExists NOTIFY existsChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    /// A measurement of `row` on page `pageIndex`, taken from the row's points on that
    /// page (the last wins); `row` may be null for a free-standing measurement.
    UserCalibrationMeasurementModel(UserCalibrationRowModel* row, int pageIndex);

    UserCalibrationRowModel* row() const { return m_row; }
    int pageIndex() const { return m_pageIndex; }
    /// Renumbers the measurement when an earlier page goes.
    void setPageIndex(int pageIndex);
    /// The page model at `pageIndex`; null without a calibration or such a page.
    UserCalibrationPageModel* page() const;
    bool exists() const { return m_exists; }
    void setExists(bool exists);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Counts.
    double value() const { return m_value; }
    void setValue(double value);

    /// Copies the three values of `other` without signals.
    void copyValues(const UserCalibrationMeasurementModel& other);
    /// Stores the three values, signalling each that changed, without touching the file.
    void storeValues(bool exists, bool enabled, double value);

signals:
    void pageIndexChanged();
    void existsChanged();
    void enabledChanged();
    void valueChanged();

private:
    bool attached() const;

    UserCalibrationRowModel* const m_row;
    int m_pageIndex;
    bool m_exists = false;
    bool m_enabled = false;
    double m_value = 0.0;
};
