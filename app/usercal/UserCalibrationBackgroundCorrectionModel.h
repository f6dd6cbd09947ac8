#pragma once
/// \file
/// The inputs from which a page derives its background value and its coefficient C0.

#include <QObject>
#include <QPointer>
#include <QString>

#include "UserCalibrationMeasurementModel.h"

class UserCalibrationPageModel;

/// The background-correction inputs of one page; only the page's background and C0 reach
/// the calibration, so setting these marks nothing dirty. The page is the QObject parent.
/// GUI-thread object.
class UserCalibrationBackgroundCorrectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(EREFERENCE reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(UserCalibrationMeasurementModel* point READ point WRITE setPoint NOTIFY pointChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double counts READ counts WRITE setCounts NOTIFY countsChanged)
    Q_PROPERTY(QString fileUrl READ fileUrl WRITE setFileUrl NOTIFY fileUrlChanged)

public:
    enum ETYPE { Absolute = 0, Contrast = 1 };
    Q_ENUM(ETYPE)
    enum EREFERENCE { NewValue = 0, UseFile = 1, ExistingPoint = 2 };
    Q_ENUM(EREFERENCE)

    explicit UserCalibrationBackgroundCorrectionModel(UserCalibrationPageModel* page);

    ETYPE type() const { return m_type; }
    void setType(ETYPE type);
    EREFERENCE reference() const { return m_reference; }
    void setReference(EREFERENCE reference);
    /// Null once the measurement has been deleted.
    UserCalibrationMeasurementModel* point() const { return m_point; }
    void setPoint(UserCalibrationMeasurementModel* point);
    double emissivity() const { return m_emissivity; }
    void setEmissivity(double emissivity);
    /// Degrees Celsius.
    double temperature() const { return m_temperature; }
    void setTemperature(double temperature);
    double counts() const { return m_counts; }
    void setCounts(double counts);
    QString fileUrl() const { return m_fileUrl; }
    void setFileUrl(const QString& url);

    /// Writes the background value, its type and C0 into the page with the override on.
    /// False, the page unchanged, when the file cannot be read or, for a calibration
    /// point reference, no point is set.
    Q_INVOKABLE bool apply();

signals:
    void typeChanged();
    void referenceChanged();
    void pointChanged();
    void emissivityChanged();
    void temperatureChanged();
    void countsChanged();
    void fileUrlChanged();

private:
    UserCalibrationPageModel* const m_page;
    ETYPE m_type = Absolute;
    EREFERENCE m_reference = NewValue;
    // The measurement belongs to its row, which may go at any time.
    QPointer<UserCalibrationMeasurementModel> m_point;
    double m_emissivity = 1.0;
    double m_temperature = 22.0;
    double m_counts = 0.0;
    QString m_fileUrl;
};
