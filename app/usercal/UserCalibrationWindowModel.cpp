#include "UserCalibrationWindowModel.h"

#include <QtQml/qqml.h>

void UserCalibrationWindowModel::setWindowVisible(bool visible)
{
    if (m_windowVisible == visible)
        return;
    m_windowVisible = visible;
    emit windowVisibleChanged();
}

void UserCalibrationWindowModel::declareQML()
{
    qmlRegisterType<UserCalibrationWindowModel>("com.vyra", 1, 0, "UserCalibrationWindowModel");
}

#include "moc_UserCalibrationWindowModel.cpp"
