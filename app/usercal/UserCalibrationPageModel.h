#pragma once
/// \file
/// One page (preset) of the calibration under edit, as QML sees it.

#include <QObject>

#include <memory>

#include "zvk/reduce/KeloFile.h"

class UserCalibrationModel;

/// The QML face of one calibration page. It holds the page record shared with the
/// calibration and its owner, its QObject parent. GUI-thread object.
class UserCalibrationPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)

public:
    UserCalibrationPageModel(std::shared_ptr<zvk::CKeloFile::SCalPage> page, UserCalibrationModel* owner);
    ~UserCalibrationPageModel() override;

    /// The page's position in the calibration, -1 once it has been removed.
    int index() const { return m_page->index(); }
    const std::shared_ptr<zvk::CKeloFile::SCalPage>& page() const { return m_page; }
    UserCalibrationModel* cal() const { return m_owner; }

signals:
    /// Emitted by the owner when the pages are renumbered.
    void indexChanged();

private:
    UserCalibrationModel* const m_owner;
    std::shared_ptr<zvk::CKeloFile::SCalPage> m_page;
};
