// Calibration points: their radiance, setters and the comparisons that line points of
// different pages up into rows.

#include <cmath>
#include <memory>

#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

using zvk::CKeloFile;

// The page sorts through this comparison, so it lives with the points it compares.
int sortByTemp(const void* a, const void* b) {
  // The arguments point at shared pointers to points, as elements of the page's list, and those
  // pointers must not be null.
  const auto& pa = *static_cast<const std::shared_ptr<CKeloFile::SCalPoint>*>(a);
  const auto& pb = *static_cast<const std::shared_ptr<CKeloFile::SCalPoint>*>(b);
  if (pa->temperature < pb->temperature) return -1;
  if (pa->temperature > pb->temperature) return 1;
  // A NaN temperature also ends up here, equal to everything, so a sort has to deal with NaN
  // before calling this.
  return 0;
}

namespace zvk {

// The link to the page is weak because the page owns its points; a strong one would form a cycle
// that is never freed.
CKeloFile::SCalPoint::SCalPoint(std::weak_ptr<SCalPage> page) : m_page(std::move(page)) {}

// Leaves m_page alone, so the point stays with its own page. The radiance is copied as it stands
// and the page is not refitted.
void CKeloFile::SCalPoint::CopyFrom(const SCalPoint& other) {
  m_temperature = other.m_temperature;
  m_emissivity = other.m_emissivity;
  m_area = other.m_area;
  m_distance = other.m_distance;
  m_measurement = other.m_measurement;
  m_reflectedRadianceType = other.m_reflectedRadianceType;
  m_reflectedEmissivity = other.m_reflectedEmissivity;
  m_reflectedTemperature = other.m_reflectedTemperature;
  m_reflectedRadiance = other.m_reflectedRadiance;
  m_enabled = other.m_enabled;
  m_radiance = other.m_radiance;
}

// Recomputes the radiance and, on request, the page's fit and range, in that order because both
// read the radiance. Once the page is gone this does nothing. It does not sort, which is why
// setTemperature handles the page itself.
void CKeloFile::SCalPoint::Update(bool updatePage) {
  const std::shared_ptr<SCalPage> owningPage = m_page.lock();
  if (!owningPage) return;
  // Without its file the page has no spectral description: the radiance stays.
  if (const CKeloFile* file = owningPage->liveOwner()) {
    m_radiance = file->CalcRadianceEx(m_temperature, m_emissivity, m_reflectedRadianceType, m_reflectedTemperature,
                                      m_reflectedEmissivity, m_reflectedRadiance);
  }
  if (updatePage) {
    owningPage->UpdateCoeffs();
    owningPage->UpdateRange();
  }
}

void CKeloFile::SCalPoint::setTemperature(double value, bool update) {
  if (value == m_temperature || !pageAlive()) return;
  m_temperature = value;
  // Without the update the radiance, point order, fit and range all stay as they were. A later
  // Update of the page brings the others up to date but does not sort.
  if (!update) return;
  // Passing false avoids a first refit here, as the page is sorted and then refitted below.
  Update(false);
  if (const std::shared_ptr<SCalPage> owningPage = m_page.lock()) {
    owningPage->SortPoints();
    owningPage->UpdateCoeffs();
    owningPage->UpdateRange();
  }
}

void CKeloFile::SCalPoint::setMeasurement(double value, bool update) {
  if (value == m_measurement || !pageAlive()) return;
  m_measurement = value;
  // The radiance does not depend on the measurement; it is the page's fit and count limits that
  // need the refresh.
  if (update) Update(true);
}

void CKeloFile::SCalPoint::setEmissivity(double value, bool update) {
  if (value == m_emissivity || !pageAlive()) return;
  m_emissivity = value;
  if (update) Update(true);
}

void CKeloFile::SCalPoint::setEnabled(bool value, bool update) {
  if (value == m_enabled || !pageAlive()) return;
  m_enabled = value;
  // Disabled points are left out of the fit and the automatic range, so the page has to be
  // refreshed although the point's own values are unchanged.
  if (update) Update(true);
}

// Unlike the plain setters, the three reflected-radiance methods store their values even if
// nothing changed or the page is gone.
void CKeloFile::SCalPoint::SetReflectedRadianceConstant(double radiance, bool update) {
  m_reflectedRadianceType = ReflectedConstant;
  m_reflectedRadiance = radiance;
  if (update) Update(true);
}

void CKeloFile::SCalPoint::SetReflectedRadianceCalculate(double temperature, double emissivity, bool update) {
  m_reflectedRadianceType = ReflectedCalculate;
  m_reflectedTemperature = temperature;
  m_reflectedEmissivity = emissivity;
  if (update) Update(true);
}

void CKeloFile::SCalPoint::SetReflectedRadianceNone(bool update) {
  // The other reflected values stay stored; only the type changes.
  m_reflectedRadianceType = ReflectedNone;
  if (update) Update(true);
}

// The tolerance absorbs rounding: 25 and 25.000004 count as the same, 25 and 25.001 do not. A NaN
// temperature matches nothing, itself included. Both pointers must be set.
bool CKeloFile::SameTemperature(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b) {
  return std::fabs(a->temperature - b->temperature) <= 1e-5;
}

bool CKeloFile::SameEmissivity(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b) {
  return std::fabs(a->emissivity - b->emissivity) <= 1e-5;
}

// Only the values that the common type uses are compared. Two constant points with equal radiance
// match even if their unused reflected temperatures differ.
bool CKeloFile::SameReflectedRadiance(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b) {
  if (a->reflectedRadianceType != b->reflectedRadianceType) return false;
  switch (a->reflectedRadianceType) {
    case ReflectedConstant:
      return std::fabs(a->reflectedRadiance - b->reflectedRadiance) <= 1e-8;
    case ReflectedCalculate:
      return std::fabs(a->reflectedEmissivity - b->reflectedEmissivity) <= 1e-5 &&
             std::fabs(a->reflectedTemperature - b->reflectedTemperature) <= 1e-5;
    default:
      return true;
  }
}

}  // namespace zvk
