#include "UserCalibrationPageModel.h"

#include "UserCalibrationModel.h"

UserCalibrationPageModel::UserCalibrationPageModel(std::shared_ptr<zvk::CKeloFile::SCalPage> page,
                                                   UserCalibrationModel* owner)
    : QObject(owner), m_owner(owner), m_page(std::move(page))
{
}

UserCalibrationPageModel::~UserCalibrationPageModel() = default;

#include "moc_UserCalibrationPageModel.cpp"
