#pragma once
/// \file
/// The visibility of an imagery view's user-calibration window.

#include <QObject>

/// Whether the imagery view's user-calibration window shows. Made by the imagery view
/// module, its parent. GUI-thread object.
class UserCalibrationWindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)

public:
    explicit UserCalibrationWindowModel(QObject* parent = nullptr) : QObject(parent) {}

    bool windowVisible() const { return m_windowVisible; }
    /// Signals a changed value only.
    void setWindowVisible(bool visible);

    static void declareQML();

signals:
    void windowVisibleChanged();

private:
    bool m_windowVisible = false;
};
