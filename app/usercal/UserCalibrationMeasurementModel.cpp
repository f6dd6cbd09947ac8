#include "UserCalibrationMeasurementModel.h"

UserCalibrationMeasurementModel::UserCalibrationMeasurementModel(int pageIndex, QObject* parent)
    : QObject(parent), m_pageIndex(pageIndex)
{
}

void UserCalibrationMeasurementModel::setPageIndex(int pageIndex)
{
    if (m_pageIndex == pageIndex)
        return;
    m_pageIndex = pageIndex;
    emit pageIndexChanged();
}

void UserCalibrationMeasurementModel::setExists(bool exists)
{
    if (m_exists == exists)
        return;
    m_exists = exists;
    emit existsChanged();
}

void UserCalibrationMeasurementModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void UserCalibrationMeasurementModel::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}

#include "moc_UserCalibrationMeasurementModel.cpp"
