/*
 * Joins the file points of one calibration source across the pages into a single row with a shared
 * temperature, emissivity and reflected radiance, plus one measurement per page. An attached row
 * writes changes to its points, then has the calibration sort rows and refresh pages. A detached
 * row is a working copy without a parent: clone() fills it, its values can be edited freely, and
 * assign() on the attached row carries the differences back. List position and page index must
 * agree throughout, since measurements are looked up by page number.
 */
#include "UserCalibrationRowModel.h"

#include "UserCalibrationMeasurementModel.h"
#include "UserCalibrationModel.h"
#include "UserCalibrationPageModel.h"
#include "UserCalibrationReflectedRadianceModel.h"

#include <vector>

// The calibration must not be null here, as its page count is read. The row's values come from the
// first point alone, so the points passed in are expected to belong to the same source.
UserCalibrationRowModel::UserCalibrationRowModel(PointList points, UserCalibrationModel* cal)
    : QObject(cal),
      m_cal(cal),
      m_attached(true),
      m_points(std::move(points)),
      m_reflectedRadiance(new UserCalibrationReflectedRadianceModel(nullptr, this, this)),
      m_measurements(new ObjectListModel(true, this))
{
    if (!m_points.empty()) {
        const auto& first = m_points.front();
        m_temperature = first->temperature;
        m_emissivity = first->emissivity;
        m_radiance = first->radiance;
        m_reflectedRadiance->setTemperature(first->reflectedTemperature);
        m_reflectedRadiance->setEmissivity(first->reflectedEmissivity);
        m_reflectedRadiance->setConstant(first->reflectedRadiance);
        // Set after the row's emissivity and the other reflected values, because this call
        // computes the reflected radiance from all of them.
        m_reflectedRadiance->setType(
            static_cast<UserCalibrationReflectedRadianceModel::ETYPE>(first->reflectedRadianceType));
    }
    for (int page = 0; page < cal->numPages(); ++page)
        m_measurements->append(newMeasurement(page));
}

// Starts with no points and no measurements; clone() or resizeMeasurements() has to supply the
// latter.
UserCalibrationRowModel::UserCalibrationRowModel(UserCalibrationModel* cal)
    : QObject(nullptr),
      m_cal(cal),
      m_attached(false),
      m_reflectedRadiance(new UserCalibrationReflectedRadianceModel(nullptr, this, this)),
      m_measurements(new ObjectListModel(true, this))
{
}

UserCalibrationRowModel::~UserCalibrationRowModel() = default;

UserCalibrationMeasurementModel* UserCalibrationRowModel::newMeasurement(int page)
{
    return new UserCalibrationMeasurementModel(this, page);
}

UserCalibrationMeasurementModel* UserCalibrationRowModel::measurementAt(int index) const
{
    // The cast is unchecked, so the list may hold nothing but measurement models.
    return static_cast<UserCalibrationMeasurementModel*>(m_measurements->at(index));
}

UserCalibrationRowModel::PointList UserCalibrationRowModel::pointsOn(int page) const
{
    PointList found;
    for (const auto& point : m_points) {
        const auto owner = point->page();
        if (owner && owner->index() == page)
            found.push_back(point);
    }
    return found;
}

// The new point takes its temperature, emissivity and reflected settings from the row as it is
// now, so the row must be up to date before the call. Returns null when the page does not exist.
std::shared_ptr<zvk::CKeloFile::SCalPoint> UserCalibrationRowModel::addPointOn(int page, double value, bool enabled)
{
    const auto target = m_cal->cal().page(static_cast<size_t>(page));
    if (!target)
        return nullptr;
    const UserCalibrationReflectedRadianceModel& r = *m_reflectedRadiance;
    auto point = target->AddPoint(m_temperature, m_emissivity, value,
                                  static_cast<zvk::CKeloFile::EReflectedRadianceType>(r.type()), r.emissivity(),
                                  r.temperature(), r.constant(), enabled);
    m_points.push_back(point);
    return point;
}

void UserCalibrationRowModel::removePointsOn(int page, bool firstOnly)
{
    for (auto it = m_points.begin(); it != m_points.end();) {
        const auto owner = (*it)->page();
        if (owner && owner->index() == page) {
            // The page drops the point first, while the row's pointer still keeps it alive;
            // erase() then yields the next position, so the loop must not advance by itself.
            owner->RemovePoint(*it);
            it = m_points.erase(it);
            if (firstOnly)
                return;
        } else {
            ++it;
        }
    }
}

void UserCalibrationRowModel::removeMeasurementOfPage(int page)
{
    m_measurements->removeAt(page);
    // Removing page 1 of 4 moves the former pages 2 and 3 to positions 1 and 2, and each is
    // renumbered to match. The row's points are not touched here.
    for (int k = page; k < m_measurements->size(); ++k)
        measurementAt(k)->setPageIndex(k);
}

void UserCalibrationRowModel::UpdateRadiance()
{
    double result = 0.0;
    if (!m_points.empty()) {
        // Points take precedence over the row's own values, so setters must update the points
        // before calling this. Only a row without points, such as a fresh working copy, calculates
        // the radiance itself.
        result = m_points.front()->radiance;
    } else if (m_cal) {
        const UserCalibrationReflectedRadianceModel& r = *m_reflectedRadiance;
        result = m_cal->calcRadiance(m_temperature, m_emissivity, r.type(), r.temperature(), r.emissivity(),
                                     r.constant());
    }
    if (result == m_radiance)
        return;
    m_radiance = result;
    emit radianceChanged();
}

void UserCalibrationRowModel::resizeMeasurements(int count)
{
    if (count < 0)
        return;
    while (m_measurements->size() > count)
        m_measurements->removeAt(m_measurements->size() - 1);
    // The current size doubles as the next page index: growing from 2 to 4 adds measurements for
    // pages 2 and 3.
    while (m_measurements->size() < count)
        m_measurements->append(newMeasurement(m_measurements->size()));
}

void UserCalibrationRowModel::setTemperature(double temperature)
{
    if (m_temperature == temperature)
        return;
    m_temperature = temperature;
    emit temperatureChanged();
    for (const auto& point : m_points)
        point->setTemperature(temperature, true);
    // A detached row is not in the calibration's list and has no place to sort.
    if (m_attached)
        m_cal->sortRow(this);
    UpdateRadiance();
    RefreshMeasuredPages(true);
}

void UserCalibrationRowModel::setEmissivity(double emissivity)
{
    if (m_emissivity == emissivity)
        return;
    if (m_attached && m_cal->useDefaultEmissivity()) {
        // The default then reaches every row, this one included.
        m_cal->setDefaultEmissivity(emissivity);
        return;
    }
    m_emissivity = emissivity;
    emit emissivityChanged();
    for (const auto& point : m_points)
        point->setEmissivity(emissivity, true);
    // The reflected part depends on the source's emissivity and is recomputed here;
    // setTemperature() needs no such step because the source's temperature does not enter it.
    m_reflectedRadiance->UpdateRadiance();
    UpdateRadiance();
    RefreshMeasuredPages(false);
}

// Unlike setEmissivity(), this neither checks for a shared default nor updates the row's radiance
// or refreshes pages, so a caller that needs those steps must run them itself.
void UserCalibrationRowModel::applyEmissivity(double emissivity)
{
    m_emissivity = emissivity;
    emit emissivityChanged();
    m_reflectedRadiance->UpdateRadiance();
    for (const auto& point : m_points)
        point->setEmissivity(emissivity, false);
}

void UserCalibrationRowModel::RefreshMeasuredPages(bool full)
{
    if (!m_attached)
        return;
    for (int page = 0; page < m_measurements->size(); ++page) {
        const UserCalibrationMeasurementModel* m = measurementAt(page);
        // A missing or disabled measurement leaves its page alone, but the calibration is marked
        // dirty either way.
        if (m->exists() && m->enabled())
            m_cal->refreshPage(page, full);
    }
    m_cal->setDirty(true);
}

UserCalibrationRowModel* UserCalibrationRowModel::clone() const
{
    auto* copy = new UserCalibrationRowModel(m_cal);
    copy->m_temperature = m_temperature;
    copy->m_emissivity = m_emissivity;
    copy->m_radiance = m_radiance;
    // Temperature and emissivity must already be copied, because this may recompute radiances from
    // them. As the copy is detached, the settings go into it and not into the shared default.
    copy->m_reflectedRadiance->assign(m_reflectedRadiance);
    for (int i = 0; i < m_measurements->size(); ++i) {
        const UserCalibrationMeasurementModel* source = measurementAt(i);
        auto* measurement = new UserCalibrationMeasurementModel(copy, source->pageIndex());
        measurement->copyValues(*source);
        copy->m_measurements->append(measurement);
    }
    return copy;
}

void UserCalibrationRowModel::assign(UserCalibrationRowModel* value)
{
    // Measurements are paired by position, so a copy made before pages were added or removed is
    // ignored.
    if (!value || value->m_measurements->size() != m_measurements->size())
        return;
    m_reflectedRadiance->assign(value->m_reflectedRadiance);
    const int pages = m_measurements->size();
    // Marks the pages to refresh at the end. If this row has values on pages 0 and 1 and the
    // edited copy on 1 and 2, page 0 loses its points, page 1 is updated in place and page 2 gains
    // a point; with the temperature unchanged, only 0 and 2 are marked.
    std::vector<bool> marked(static_cast<size_t>(pages), false);
    for (int i = 0; i < pages; ++i) {
        UserCalibrationMeasurementModel* mine = measurementAt(i);
        if (mine->exists() && !value->measurementAt(i)->exists()) {
            // Clears the exists and enabled states but keeps the number.
            mine->storeValues(false, false, mine->value());
            marked[static_cast<size_t>(i)] = true;
            removePointsOn(i, false);
        }
    }
    if (!(m_temperature == value->m_temperature)) {
        m_temperature = value->m_temperature;
        emit temperatureChanged();
        m_cal->sortRow(this);
        for (const auto& point : m_points)
            point->setTemperature(m_temperature, true);
        marked.assign(marked.size(), true);
    }
    if (!(m_emissivity == value->m_emissivity)) {
        m_emissivity = value->m_emissivity;
        emit emissivityChanged();
        for (const auto& point : m_points)
            point->setEmissivity(m_emissivity, true);
        m_reflectedRadiance->UpdateRadiance();
    }
    for (int i = 0; i < pages; ++i) {
        UserCalibrationMeasurementModel* mine = measurementAt(i);
        const UserCalibrationMeasurementModel* theirs = value->measurementAt(i);
        if (mine->exists() && theirs->exists()) {
            mine->setEnabled(theirs->enabled());
            mine->setValue(theirs->value());
        } else if (!mine->exists() && theirs->exists()) {
            marked[static_cast<size_t>(i)] = true;
            mine->storeValues(true, theirs->enabled(), theirs->value());
            // Comes after the temperature, emissivity and reflected settings were taken over,
            // since addPointOn() builds the point from them.
            addPointOn(i, theirs->value(), theirs->enabled());
        }
    }
    UpdateRadiance();
    for (int i = 0; i < pages; ++i) {
        if (!marked[static_cast<size_t>(i)])
            continue;
        // Refreshing waits until all points are final, so each marked page is handled once,
        // however many of its inputs changed.
        m_cal->refreshPage(i, true);
        m_cal->UpdatePoints(m_cal->pageModel(i));
    }
    m_cal->CheckAutoGraphs();
    m_cal->setDirty(true);
}

#include "moc_UserCalibrationRowModel.cpp"
