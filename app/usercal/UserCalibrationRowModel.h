#pragma once
/// \file
/// One calibration source measured across the pages: a row of calibration points.

#include <QObject>

#include <memory>
#include <vector>

#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/KeloFile.h"

class UserCalibrationMeasurementModel;
class UserCalibrationModel;
class UserCalibrationReflectedRadianceModel;

/// A source (temperature, emissivity, reflected radiance) with one measurement per page.
/// An attached row (listed in the calibration's rows, the calibration its QObject parent)
/// writes every change through to its file points at once and refreshes the pages it
/// touches; a working copy (no parent) touches no file data until the calibration's
/// `addRow` or an attached row's `assign` takes its content over. Measurement i is always
/// the measurement on page i. GUI-thread object.
class UserCalibrationRowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double radiance READ radiance NOTIFY radianceChanged)
    Q_PROPERTY(UserCalibrationReflectedRadianceModel* reflectedRadiance READ reflectedRadiance CONSTANT)
    Q_PROPERTY(ObjectListModel* measurements READ measurements CONSTANT)

public:
    using PointList = std::vector<std::shared_ptr<zvk::CKeloFile::SCalPoint>>;

    /// An attached row over file points (one measurement per page of `cal`).
    UserCalibrationRowModel(PointList points, UserCalibrationModel* cal);
    /// A working copy of `cal`, without measurements.
    explicit UserCalibrationRowModel(UserCalibrationModel* cal);
    ~UserCalibrationRowModel() override;

    /// Degrees Celsius.
    double temperature() const { return m_temperature; }
    void setTemperature(double temperature);
    double emissivity() const { return m_emissivity; }
    void setEmissivity(double emissivity);
    /// The first point's radiance as the file computed it; by formula without points.
    double radiance() const { return m_radiance; }
    UserCalibrationReflectedRadianceModel* reflectedRadiance() const { return m_reflectedRadiance; }
    ObjectListModel* measurements() const { return m_measurements; }
    /// Null outside the list.
    UserCalibrationMeasurementModel* measurementAt(int index) const;

    UserCalibrationModel* refCal() const { return m_cal; }
    bool detached() const { return !m_attached; }
    const PointList& points() const { return m_points; }
    PointList& points() { return m_points; }

    /// A working copy without points.
    Q_INVOKABLE UserCalibrationRowModel* clone() const;
    /// Takes over an edited working copy with as many measurements; nothing otherwise.
    Q_INVOKABLE void assign(UserCalibrationRowModel* value);
    Q_INVOKABLE void UpdateRadiance();
    /// Grows or shrinks the measurement list to `count` (nothing below 0).
    Q_INVOKABLE void resizeMeasurements(int count);

    /// Takes the measurement of `page` out (deleted later) and renumbers the later ones.
    void removeMeasurementOfPage(int page);
    /// Adds a file point on `page` with this row's source, `value` and `enabled`.
    std::shared_ptr<zvk::CKeloFile::SCalPoint> addPointOn(int page, double value, bool enabled);
    /// Removes the points of the row that lie on `page` from the file (only the first with
    /// `firstOnly`).
    void removePointsOn(int page, bool firstOnly);
    /// The calibration's default emissivity reaching the row: stored and signalled even
    /// when equal, written to the points without refitting (the caller refits the pages).
    void applyEmissivity(double emissivity);
    /// The row's points on `page`, in row order.
    PointList pointsOn(int page) const;

signals:
    void temperatureChanged();
    void emissivityChanged();
    void radianceChanged();

private:
    UserCalibrationMeasurementModel* newMeasurement(int page);
    /// An attached row's enabled pages with a measurement are worked out again (`full`, as
    /// `refreshPage` takes it), and the calibration becomes dirty.
    void RefreshMeasuredPages(bool full);

    UserCalibrationModel* const m_cal;
    const bool m_attached;
    PointList m_points;
    UserCalibrationReflectedRadianceModel* m_reflectedRadiance;
    double m_temperature = 22.0;
    double m_emissivity = 0.99;
    double m_radiance = 0.0;
    ObjectListModel* m_measurements;
};
