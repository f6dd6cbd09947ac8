/*
 * Registers both window models as creatable QML types in `com.vyra` 1.0, which must precede
 * loading QML that uses them.
 */
#include "ToolServices.h"

#include <QtQml/qqml.h>

void UserCalibrationWindowModel::declareQML()
{
    qmlRegisterType<UserCalibrationWindowModel>("com.vyra", 1, 0, "UserCalibrationWindowModel");
}

void UserCorrectionWindowModel::declareQML()
{
    qmlRegisterType<UserCorrectionWindowModel>("com.vyra", 1, 0, "UserCorrectionWindowModel");
}

#include "moc_ToolServices.cpp"
