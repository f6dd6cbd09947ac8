#pragma once
/// \file
/// How the radiance a calibration source reflects is accounted for.

#include <QObject>

#include "zvk/reduce/KeloFile.h"

class UserCalibrationModel;
class UserCalibrationRowModel;

/// None, a constant, or calculated from an ambient temperature and emissivity, with the
/// resulting reflected radiance. One belongs to each row, one to the calibration as the
/// default for new rows; clones (for the point dialog) have no parent. The setters only
/// store and recompute the radiance; `assign` writes through to the row's file points.
/// GUI-thread object.
class UserCalibrationReflectedRadianceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double constant READ constant WRITE setConstant NOTIFY constantChanged)
    Q_PROPERTY(double radiance READ radiance NOTIFY radianceChanged)

public:
    /// The file's reflected-radiance type numbers.
    enum ETYPE { None = 0, Constant = 1, Calculate = 2 };
    Q_ENUM(ETYPE)

    /// `cal` for the calibration's default or a clone of it, `row` for a row's own or a
    /// clone of it; `parent` is null for a clone.
    UserCalibrationReflectedRadianceModel(UserCalibrationModel* cal, UserCalibrationRowModel* row, QObject* parent);

    ETYPE type() const { return m_type; }
    void setType(ETYPE type);
    /// Degrees Celsius.
    double temperature() const { return m_temperature; }
    void setTemperature(double temperature);
    double emissivity() const { return m_emissivity; }
    void setEmissivity(double emissivity);
    double constant() const { return m_constant; }
    void setConstant(double constant);
    double radiance() const { return m_radiance; }

    UserCalibrationRowModel* refRow() const { return m_row; }
    UserCalibrationModel* refCal() const;
    /// True for a clone, or for the model of a working-copy row.
    bool detached() const;

    /// A copy without parent, for editing.
    Q_INVOKABLE UserCalibrationReflectedRadianceModel* clone() const;
    /// Takes over `value`'s settings and writes them to the row's file points.
    Q_INVOKABLE void assign(UserCalibrationReflectedRadianceModel* value);
    /// Copies `value`'s settings without touching file points; true when something that
    /// matters for the type changed. On the calibration's default it stores the settings.
    Q_INVOKABLE bool applyDefault(UserCalibrationReflectedRadianceModel* value);
    Q_INVOKABLE void UpdateRadiance();

    /// Writes these settings into a file point; with `update` its page refits.
    void writeTo(zvk::CKeloFile::SCalPoint& point, bool update) const;

signals:
    void typeChanged();
    void temperatureChanged();
    void emissivityChanged();
    void constantChanged();
    void radianceChanged();

private:
    UserCalibrationModel* const m_cal;
    UserCalibrationRowModel* const m_row;
    ETYPE m_type = None;
    double m_temperature = 22.0;
    double m_emissivity = 0.99;
    double m_constant = 0.0;
    double m_radiance = 0.0;
};
