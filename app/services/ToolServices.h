#pragma once
/// \file
/// Stand-in for the user calibration subsystem: the window models the shell registers with
/// QML. Their windows come with that subsystem.

#include <QObject>

class UserCalibrationWindowModel : public QObject {
    Q_OBJECT
public:
    explicit UserCalibrationWindowModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

class UserCorrectionWindowModel : public QObject {
    Q_OBJECT
public:
    explicit UserCorrectionWindowModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};
