#pragma once
/// \file
/// One additional spectral response (filter, mirror, custom atmosphere) of the calibration,
/// and the texts of the load statuses of response files.

#include <QObject>
#include <QString>

#include <memory>

#include "zvk/reduce/KeloFile.h"

class UserCalibrationModel;

/// The text of a response file's load status (0 "File OK" ... 7), in the translation
/// context `context`.
QString responseStatusText(const char* context, int status);

/// The QML face of one additional response record of the calibration. The calibration
/// model is its owner and QObject parent. GUI-thread object.
class UserCalibrationResponseModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statString READ statString NOTIFY statusChanged)

public:
    /// The load statuses of response files, the file's numbers.
    enum ESTATUS {
        Okay = 0,
        NotLoaded = 1,
        NotFound = 2,
        ReadFailed = 3,
        HasNegativeValues = 4,
        HasValuesGreaterThanOne = 5,
        HasDuplicateWavelengths = 6,
        NotEnoughValues = 7
    };
    Q_ENUM(ESTATUS)

    UserCalibrationResponseModel(std::shared_ptr<zvk::CKeloFile::SResponseFile> record, UserCalibrationModel* owner);

    /// The file name without its folders.
    QString name() const;
    /// The file as a local-file URL text.
    QString url() const;
    bool enabled() const { return m_record->enabled; }
    /// Switches the response in or out of the final response; nothing once the calibration
    /// no longer holds it. Refreshes the graphs only: the rows' radiances follow at the next
    /// `UpdateResponse()`.
    void setEnabled(bool enabled);
    ESTATUS status() const { return static_cast<ESTATUS>(m_record->status); }
    QString statString() const;
    const std::shared_ptr<zvk::CKeloFile::SResponseFile>& record() const { return m_record; }

signals:
    void enabledChanged();
    void statusChanged();

private:
    UserCalibrationModel* const m_owner;
    std::shared_ptr<zvk::CKeloFile::SResponseFile> m_record;
};
