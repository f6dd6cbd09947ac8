/*
 * Presents one additional response record to QML and turns load statuses into translated text. The
 * object shares the record with the calibration file and reads name, status and enabled state from
 * it on each call, so it keeps no second copy that could go stale. Switching a response goes
 * through the file object, then signals the change, redraws the graphs and marks the calibration
 * dirty.
 */
#include "UserCalibrationResponseModel.h"

#include "UserCalibrationModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

// Takes a plain int, so a number outside the enum is possible; 8, for example, ends in the default
// branch as an unknown error. The caller picks the translation context in which the texts are
// looked up.
QString responseStatusText(const char* context, int status)
{
    switch (status) {
    case UserCalibrationResponseModel::Okay:
        return QCoreApplication::translate(context, "File OK");
    case UserCalibrationResponseModel::NotLoaded:
        return QCoreApplication::translate(context, "File not loaded");
    case UserCalibrationResponseModel::NotFound:
        return QCoreApplication::translate(context, "Error:\nFile not found");
    case UserCalibrationResponseModel::ReadFailed:
        return QCoreApplication::translate(context, "Error:\nCould not read file");
    case UserCalibrationResponseModel::HasNegativeValues:
        return QCoreApplication::translate(context, "Error:\nFile has negative values");
    case UserCalibrationResponseModel::HasValuesGreaterThanOne:
        return QCoreApplication::translate(context, "Error:\nFile has values greater than one");
    case UserCalibrationResponseModel::HasDuplicateWavelengths:
        return QCoreApplication::translate(context, "Error:\nFile has duplicate wavelengths");
    case UserCalibrationResponseModel::NotEnoughValues:
        return QCoreApplication::translate(context, "Error:\nFile does not have enough values");
    default:
        return QCoreApplication::translate(context, "Error:\nUnknown");
    }
}

UserCalibrationResponseModel::UserCalibrationResponseModel(std::shared_ptr<zvk::CKeloFile::SResponseFile> record,
                                                           UserCalibrationModel* owner)
    : QObject(owner), m_owner(owner), m_record(std::move(record))
{
}

QString UserCalibrationResponseModel::name() const
{
    return QFileInfo(QString::fromStdString(m_record->file)).fileName();
}

QString UserCalibrationResponseModel::url() const
{
    return QUrl::fromLocalFile(QString::fromStdString(m_record->file)).toString();
}

QString UserCalibrationResponseModel::statString() const
{
    return responseStatusText("UserCalibrationResponseModel", m_record->status);
}

void UserCalibrationResponseModel::setEnabled(bool enabled)
{
    if (m_record->enabled == enabled)
        return;
    zvk::CKeloFile& cal = m_owner->cal();
    const long index = cal.indexOf(m_record);
    // The shared pointer keeps the record alive after the calibration has dropped it. The index is
    // then negative, and returning here prevents the cast to size_t from turning it into a huge
    // position.
    if (index < 0)
        return;
    cal.SetAdditionalResponseEnabled(static_cast<size_t>(index), enabled);
    emit enabledChanged();
    // Makes bindings on status and statString read the record again after the switch.
    emit statusChanged();
    // Only the graphs follow at once; the rows' radiances and the pages wait for the next
    // change that runs UpdateResponse().
    emit m_owner->updateGraph(UserCalibrationModel::kAdditionalResponseGraphs, -1);
    m_owner->setDirty(true);
}

#include "moc_UserCalibrationResponseModel.cpp"
