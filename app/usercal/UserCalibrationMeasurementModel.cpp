/*
 * Keeps a copy of a row's point on one page as three plain values and carries edits back to the
 * calibration. The constructor reads the row's points once; afterwards the copy changes through
 * the setters, which store and signal first and then, for an attached row, change the points,
 * refresh the page and mark the calibration dirty. Without an attached row they stop after the
 * signals, so the same class serves as an editing buffer.
 */
#include "UserCalibrationMeasurementModel.h"

#include "UserCalibrationModel.h"
#include "UserCalibrationPageModel.h"
#include "UserCalibrationRowModel.h"

UserCalibrationMeasurementModel::UserCalibrationMeasurementModel(UserCalibrationRowModel* row, int pageIndex)
    : QObject(row), m_row(row), m_pageIndex(pageIndex)
{
    // A free-standing measurement keeps its defaults: no point, disabled, value 0.
    if (!row)
        return;
    for (const auto& point : row->points()) {
        const auto page = point->page();
        if (page && page->index() == pageIndex) {
            m_exists = true;
            m_enabled = point->enabled;
            m_value = point->measurement;
        }
    }
}

bool UserCalibrationMeasurementModel::attached() const
{
    return m_row && !m_row->detached() && m_row->refCal();
}

UserCalibrationPageModel* UserCalibrationMeasurementModel::page() const
{
    // Unlike attached(), this does not ask whether the row is detached; a calibration behind the
    // row is enough.
    UserCalibrationModel* cal = m_row ? m_row->refCal() : nullptr;
    return cal ? static_cast<UserCalibrationPageModel*>(cal->pages()->at(m_pageIndex)) : nullptr;
}

void UserCalibrationMeasurementModel::setPageIndex(int pageIndex)
{
    if (m_pageIndex == pageIndex)
        return;
    m_pageIndex = pageIndex;
    emit pageIndexChanged();
}

void UserCalibrationMeasurementModel::copyValues(const UserCalibrationMeasurementModel& other)
{
    m_exists = other.m_exists;
    m_enabled = other.m_enabled;
    m_value = other.m_value;
}

void UserCalibrationMeasurementModel::storeValues(bool exists, bool enabled, double value)
{
    const bool existsChanges = m_exists != exists;
    const bool enabledChanges = m_enabled != enabled;
    // Negated equality also counts NaN as a change. The three values are stored before the first
    // signal, so a slot never sees a half-updated mix.
    const bool valueChanges = !(m_value == value);
    m_exists = exists;
    m_enabled = enabled;
    m_value = value;
    if (existsChanges)
        emit existsChanged();
    if (enabledChanges)
        emit enabledChanged();
    if (valueChanges)
        emit valueChanged();
}

void UserCalibrationMeasurementModel::setExists(bool exists)
{
    if (m_exists == exists)
        return;
    m_exists = exists;
    emit existsChanged();
    // Removal clears the enabled flag but keeps the value: a point of 1200 that is removed and put
    // back returns with 1200, disabled.
    if (!exists && m_enabled) {
        m_enabled = false;
        emit enabledChanged();
    }
    if (!attached())
        return;
    if (exists)
        m_row->addPointOn(m_pageIndex, m_value, m_enabled);
    else
        m_row->removePointsOn(m_pageIndex, true);
    UserCalibrationModel* cal = m_row->refCal();
    cal->refreshPage(m_pageIndex, true);
    cal->UpdatePoints(page());
    cal->setDirty(true);
}

void UserCalibrationMeasurementModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    if (!attached())
        return;
    UserCalibrationModel* cal = m_row->refCal();
    // The row can hold several points on the page, and they all get the same state. With no point
    // the flag is merely kept, and setValue() later creates the point with it.
    for (const auto& point : m_row->pointsOn(m_pageIndex)) {
        point->setEnabled(enabled, true);
        cal->refreshPage(m_pageIndex, true);
    }
    // Enabling a point may bring the page up to the count its automatic graph needs.
    cal->CheckAutoGraphs();
    cal->setDirty(true);
}

void UserCalibrationMeasurementModel::setValue(double value)
{
    if (!(m_value == value)) {
        m_value = value;
        emit valueChanged();
    }
    // Giving a value to a missing measurement creates its point, which takes the enabled flag as
    // it stands.
    if (!m_exists) {
        m_exists = true;
        emit existsChanged();
        if (!attached())
            return;
        UserCalibrationModel* cal = m_row->refCal();
        m_row->addPointOn(m_pageIndex, m_value, m_enabled);
        cal->refreshPage(m_pageIndex, false);
        cal->CheckAutoGraphs();
        cal->UpdatePoints(page());
        cal->setDirty(true);
        return;
    }
    if (!attached())
        return;
    // Also for an unchanged value: the page refits and the calibration counts as edited.
    UserCalibrationModel* cal = m_row->refCal();
    for (const auto& point : m_row->pointsOn(m_pageIndex)) {
        point->setMeasurement(value, true);
        cal->refreshPage(m_pageIndex, false);
    }
    cal->CheckAutoGraphs();
    cal->setDirty(true);
}

#include "moc_UserCalibrationMeasurementModel.cpp"
