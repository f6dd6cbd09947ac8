/*
 * Keeps the settings from which a source's reflected radiance is derived, for a row, for the
 * calibration's default or for an unparented clone under edit. The value setters recompute the
 * radiance only when the current type uses the changed value. An edit can run from clone() through
 * the setters of the copy to assign() on the original. That call either hands the settings to the
 * shared default or copies them with applyDefault(), writes them to the row's points and refreshes
 * their pages.
 */
#include "UserCalibrationReflectedRadianceModel.h"

#include "UserCalibrationModel.h"
#include "UserCalibrationPageModel.h"
#include "UserCalibrationRowModel.h"

#include <QSettings>

UserCalibrationReflectedRadianceModel::UserCalibrationReflectedRadianceModel(UserCalibrationModel* cal,
                                                                             UserCalibrationRowModel* row,
                                                                             QObject* parent)
    : QObject(parent), m_cal(cal), m_row(row)
{
}

// A row's own model is built with a null calibration and reaches it through the row, so callers
// must be ready for null when neither pointer leads to one.
UserCalibrationModel* UserCalibrationReflectedRadianceModel::refCal() const
{
    if (m_cal)
        return m_cal;
    return m_row ? m_row->refCal() : nullptr;
}

bool UserCalibrationReflectedRadianceModel::detached() const
{
    // The parent test has to come first: a clone keeps the row pointer of its source, so the row
    // alone would report the clone of an attached row's model as attached.
    if (!parent())
        return true;
    return m_row && m_row->detached();
}

void UserCalibrationReflectedRadianceModel::setType(ETYPE type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged();
    UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::setTemperature(double temperature)
{
    if (m_temperature == temperature)
        return;
    m_temperature = temperature;
    emit temperatureChanged();
    if (m_type == Calculate)
        UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::setEmissivity(double emissivity)
{
    if (m_emissivity == emissivity)
        return;
    m_emissivity = emissivity;
    emit emissivityChanged();
    if (m_type == Calculate)
        UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::setConstant(double constant)
{
    if (m_constant == constant)
        return;
    m_constant = constant;
    emit constantChanged();
    if (m_type == Constant)
        UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::UpdateRadiance()
{
    UserCalibrationModel* cal = refCal();
    // Stays 0 for None, and for Calculate while no calibration can be reached.
    double result = 0.0;
    if (m_type == Constant) {
        result = m_constant;
    } else if (m_type == Calculate && cal) {
        // This is the emissivity of the source itself, not the ambient one in m_emissivity. A row
        // must therefore call UpdateRadiance() here again whenever its own emissivity changes.
        const double target = m_row ? m_row->emissivity() : cal->defaultEmissivity();
        result = cal->calcReflectedRadiance(m_temperature, m_emissivity, target);
    }
    if (result == m_radiance)
        return;
    m_radiance = result;
    emit radianceChanged();
}

void UserCalibrationReflectedRadianceModel::writeTo(zvk::CKeloFile::SCalPoint& point, bool update) const
{
    switch (m_type) {
    case Constant:
        point.SetReflectedRadianceConstant(m_constant, update);
        break;
    case Calculate:
        point.SetReflectedRadianceCalculate(m_temperature, m_emissivity, update);
        break;
    default:
        point.SetReflectedRadianceNone(update);
        break;
    }
}

UserCalibrationReflectedRadianceModel* UserCalibrationReflectedRadianceModel::clone() const
{
    auto* copy = new UserCalibrationReflectedRadianceModel(refCal(), refRow(), nullptr);
    // The type goes last: the copy starts as None, so the three values are stored without
    // recomputing and setType() derives the radiance once from the complete set.
    copy->setTemperature(m_temperature);
    copy->setEmissivity(m_emissivity);
    copy->setConstant(m_constant);
    copy->setType(m_type);
    return copy;
}

bool UserCalibrationReflectedRadianceModel::applyDefault(UserCalibrationReflectedRadianceModel* value)
{
    if (!value)
        return false;
    bool changed = false;
    bool typeSettled = false;
    if (!(m_temperature == value->m_temperature)) {
        m_temperature = value->m_temperature;
        emit temperatureChanged();
        changed = value->m_type == Calculate;
    }
    if (!(m_emissivity == value->m_emissivity)) {
        m_emissivity = value->m_emissivity;
        emit emissivityChanged();
        if (value->m_type == Calculate)
            changed = true;
    }
    if (!(m_constant == value->m_constant)) {
        m_constant = value->m_constant;
        emit constantChanged();
        if (value->m_type == Constant) {
            if (m_type != Constant) {
                m_type = Constant;
                emit typeChanged();
            }
            typeSettled = true;
        }
    }
    if (!typeSettled) {
        // If both sides are Calculate and only the constant differs, say 0 here and 5 in the
        // value, the 5 is copied and signalled, but changed and typeSettled are still false, so
        // the call returns false without recomputing.
        if (value->m_type != m_type) {
            m_type = value->m_type;
            emit typeChanged();
        } else if (!changed) {
            return false;
        }
    }
    UpdateRadiance();
    UserCalibrationModel* cal = refCal();
    if (!cal)
        return true;
    if (cal->defaultReflectedRadiance() == this) {
        QSettings settings;
        settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceType"), static_cast<int>(m_type));
        settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceTemperature"), m_temperature);
        settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceEmissivity"), m_emissivity);
        settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceConstant"), m_constant);
    }
    return true;
}

void UserCalibrationReflectedRadianceModel::assign(UserCalibrationReflectedRadianceModel* value)
{
    if (!value)
        return;
    UserCalibrationModel* cal = refCal();
    // A detached model skips this branch, so assigning to a clone leaves the shared default alone.
    if (!detached() && cal && cal->useDefaultReflectedRadiance()) {
        // The default then reaches every row, this one included.
        cal->setDefaultReflectedRadiance(value);
        return;
    }
    if (!applyDefault(value))
        return;
    if (!detached() && m_row && cal) {
        for (const auto& point : m_row->points()) {
            value->writeTo(*point, true);
            const auto page = point->page();
            if (page)
                cal->refreshPage(page->index(), false);
        }
        cal->setDirty(true);
    }
    // Must follow the writes above, because a row that has points takes its radiance from the
    // first of them.
    if (m_row)
        m_row->UpdateRadiance();
}

#include "moc_UserCalibrationReflectedRadianceModel.cpp"
