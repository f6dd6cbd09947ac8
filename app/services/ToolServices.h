#pragma once
/// \file
/// Stand-in for the alignment and user calibration subsystems: the window models the
/// shell registers with QML. Their windows come with those subsystems.

#include <QObject>

class SpatialCalibrationModel : public QObject {
    Q_OBJECT
public:
    explicit SpatialCalibrationModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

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
