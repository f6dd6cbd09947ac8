/*
 * Forwards each call to the owning calibration model together with this object's fixed preset
 * number; the slot's state is always asked of the owner and never cached here.
 */
#include "UserCalibrationNucModel.h"

#include "UserCalibrationModel.h"

UserCalibrationNucModel::UserCalibrationNucModel(UserCalibrationModel* owner, int preset)
    : QObject(owner), m_owner(owner), m_preset(preset)
{
}

bool UserCalibrationNucModel::available() const
{
    return m_owner->nucAvailable(m_preset);
}

bool UserCalibrationNucModel::loaded() const
{
    return m_owner->nucLoaded(m_preset);
}

void UserCalibrationNucModel::setLoaded(bool loaded)
{
    // True is ignored because filling the slot needs a file, which only load() is given.
    if (!loaded)
        m_owner->unloadNuc(m_preset);
}

bool UserCalibrationNucModel::load(const QString& url)
{
    return m_owner->loadNuc(m_preset, url);
}

void UserCalibrationNucModel::unload()
{
    m_owner->unloadNuc(m_preset);
}

bool UserCalibrationNucModel::saveAs(const QString& url)
{
    return m_owner->saveNucAs(m_preset, url);
}

#include "moc_UserCalibrationNucModel.cpp"
