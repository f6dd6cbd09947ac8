// Calibration pages: the point list, its order, the automatic range, recomputation and copy.

#include <algorithm>
#include <cmath>
#include <memory>

#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

// Keeps the file's m_alive beside the plain pointer. The methods here reach the file through
// liveOwner() and treat null as having no file, which a page built without an owner also relies
// on.
CKeloFile::SCalPage::SCalPage(CKeloFile* owner_) : owner(owner_) {
  if (owner_) m_ownerAlive = owner_->m_alive;
}

// Searches by identity, so the result follows the page when others are removed. It is -1 without a
// live file, and also for a page the file has dropped but somebody still holds.
int CKeloFile::SCalPage::index() const {
  const CKeloFile* file = liveOwner();
  if (!file) return -1;
  for (size_t i = 0; i < file->pageCount(); ++i) {
    if (file->m_pages[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

size_t CKeloFile::SCalPage::enabledPointCount() const {
  return static_cast<size_t>(
      std::count_if(m_points.begin(), m_points.end(), [](const auto& p) { return p->enabled; }));
}

// Fills the fields directly instead of through the setters, so that sorting and fitting happen
// once at the end. Sorting may move the new point away from the end of the list; callers should
// hold on to the returned pointer rather than assume an index.
std::shared_ptr<CKeloFile::SCalPoint> CKeloFile::SCalPage::AddPoint(double temperature, double emissivity,
                                                                    double measurement, EReflectedRadianceType type,
                                                                    double reflectedEmissivity,
                                                                    double reflectedTemperature,
                                                                    double reflectedRadiance, bool enabled) {
  auto point = std::make_shared<SCalPoint>(weak_from_this());
  point->m_temperature = temperature;
  point->m_emissivity = emissivity;
  point->m_measurement = measurement;
  point->m_reflectedRadianceType = type;
  point->m_reflectedEmissivity = reflectedEmissivity;
  point->m_reflectedTemperature = reflectedTemperature;
  point->m_reflectedRadiance = reflectedRadiance;
  point->m_enabled = enabled;
  m_points.push_back(point);
  // The radiance must be known before the point enters the fit and the range. Passing false leaves
  // the page's refit to the calls below.
  point->Update(false);
  SortPoints();
  UpdateCoeffs();
  UpdateRange();
  return point;
}

std::shared_ptr<CKeloFile::SCalPoint> CKeloFile::SCalPage::AddPoint(double temperature, double emissivity,
                                                                    double measurement, bool enabled) {
  return AddPoint(temperature, emissivity, measurement, ReflectedNone, 1.0, 0.0, 0.0, enabled);
}

// Finds the point by pointer, not by value, and does nothing if it is not on this page. Removal
// cannot disturb the order, so no sort is needed, but the fit and range depend on the remaining
// points.
void CKeloFile::SCalPage::RemovePoint(std::shared_ptr<SCalPoint> point) {
  const auto it = std::find(m_points.begin(), m_points.end(), point);
  if (it == m_points.end()) return;
  m_points.erase(it);
  UpdateCoeffs();
  UpdateRange();
}

// The index must be below the number of points; it is not checked here.
void CKeloFile::SCalPage::RemovePointAt(size_t n) {
  m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(n));
  UpdateCoeffs();
  UpdateRange();
}

void CKeloFile::SCalPage::SortPoints() {
  // A stable sort keeps points of equal temperature in the order they were added, and NaN
  // temperatures (which compare equal to everything) are put last so the comparison stays
  // a strict weak order.
  auto before = m_points;
  // With temperatures 30, NaN, 10 the result is 10, 30, NaN.
  std::stable_sort(m_points.begin(), m_points.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a->temperature)) return false;
    if (std::isnan(b->temperature)) return true;
    // sortByTemp expects the addresses of the shared pointers, not of the points themselves.
    return sortByTemp(&a, &b) < 0;
  });
  const CKeloFile* file = liveOwner();
  // Subscribers hear only of a real change of order, so a sort that moves nothing stays silent.
  if (before == m_points || !file) return;
  // Copied first: a subscriber may add or drop subscribers while it is told.
  const std::vector<PointsReorderedFn> subscribers = file->pointsReordered;
  // Keeps the page alive if a subscriber removes it from the file during the calls.
  const std::shared_ptr<SCalPage> self = shared_from_this();
  for (const PointsReorderedFn& notify : subscribers) {
    if (notify) notify(self);
  }
}

namespace {

// Values come out in point order, so vectors fetched with the same flag for measurement, radiance
// and temperature match index by index.
template <typename Get>
void collect(const std::vector<std::shared_ptr<CKeloFile::SCalPoint>>& points, std::vector<double>& out, bool all,
             Get get) {
  out.clear();
  for (const auto& p : points) {
    if (all || p->enabled) out.push_back(get(*p));
  }
}

}  // namespace

void CKeloFile::SCalPage::GetMeasurement(std::vector<double>& out, bool all) const {
  collect(m_points, out, all, [](const SCalPoint& p) { return p.measurement; });
}

void CKeloFile::SCalPage::GetRadiance(std::vector<double>& out, bool all) const {
  collect(m_points, out, all, [](const SCalPoint& p) { return p.radiance; });
}

void CKeloFile::SCalPage::GetTemperature(std::vector<double>& out, bool all) const {
  collect(m_points, out, all, [](const SCalPoint& p) { return p.temperature; });
}

// Takes the radiance and counts from the coldest and hottest enabled points, not from their own
// extremes. Points at 20, 50 and 80 degrees give the limits of those at 20 and 80, even if the
// point at 50 has the highest counts.
void CKeloFile::SCalPage::UpdateRange() {
  if (!m_autoRange) return;
  const SCalPoint* coldest = nullptr;
  const SCalPoint* hottest = nullptr;
  for (const auto& p : m_points) {
    if (!p->enabled) continue;
    // The strict comparisons keep the first of equal points. Two points at 30 degrees therefore
    // leave both pointers on the same one, which the check below the loop recognises.
    if (!coldest || p->temperature < coldest->temperature) coldest = p.get();
    if (!hottest || p->temperature > hottest->temperature) hottest = p.get();
  }
  // One point, or all equally hot, spans no range: keep the previous one.
  if (!coldest || coldest == hottest) return;
  m_minTemperature = coldest->temperature;
  m_minRadiance = coldest->radiance;
  m_minCounts = coldest->measurement;
  m_maxTemperature = hottest->temperature;
  m_maxRadiance = hottest->radiance;
  m_maxCounts = hottest->measurement;
}

// Recomputes at once, but if the enabled points span no range the manual limits stay until they
// do.
void CKeloFile::SCalPage::SetAutoRange() {
  m_autoRange = true;
  UpdateRange();
}

// Switching m_autoRange off makes UpdateRange return early, so later edits to points leave these
// limits alone. The values are stored as given, without ordering minimum and maximum.
void CKeloFile::SCalPage::SetManualRange(double minTemperature_, double maxTemperature_, double minRadiance_,
                                         double maxRadiance_, double minCounts_, double maxCounts_) {
  m_autoRange = false;
  m_minTemperature = minTemperature_;
  m_maxTemperature = maxTemperature_;
  m_minRadiance = minRadiance_;
  m_maxRadiance = maxRadiance_;
  m_minCounts = minCounts_;
  m_maxCounts = maxCounts_;
}

// Uses the same flag as GetCoefficients, so the order and the coefficients come from the same
// source, either both from the override or both from the fit.
void CKeloFile::SCalPage::GetPolyOrder(int& order) const {
  order = overrideCoeffsValid ? overrideOrder : m_polyOrder;
}

void CKeloFile::SCalPage::GetCoefficients(std::vector<double>& out) const {
  out = overrideCoeffsValid ? overrideCoeffs : m_coeffs;
}

// Works in order of dependence: point radiances first, then the fit and range that use them. The
// points are told not to refit the page, or each one would repeat that work. The lookup table is
// rebuilt only if both the caller and the file ask for it.
void CKeloFile::SCalPage::Update(bool withLookup) {
  for (const auto& p : m_points) p->Update(false);
  UpdateCoeffs();
  UpdateRange();
  const CKeloFile* file = liveOwner();
  if (withLookup && file && file->lookupUpdates) UpdateLookup();
}

// The owner is not copied, so the page stays with its own file. Fit results are taken over rather
// than recomputed, which keeps them equal to the source's even when this page has no live file.
void CKeloFile::SCalPage::CopyFrom(const SCalPage& other) {
  if (&other == this) return;
  radiance = other.radiance;
  areaUnits = other.areaUnits;
  distanceUnits = other.distanceUnits;
  m_points.clear();
  m_points.reserve(other.m_points.size());
  for (const auto& source : other.m_points) {
    // New point objects tied to this page are needed; shared ones would go on updating the page
    // they came from.
    auto point = std::make_shared<SCalPoint>(weak_from_this());
    point->CopyFrom(*source);
    m_points.push_back(std::move(point));
  }
  m_polyOrder = other.m_polyOrder;
  m_tempPolyOrder = other.m_tempPolyOrder;
  m_lookupStart = other.m_lookupStart;
  m_lookupEnd = other.m_lookupEnd;
  m_lookupIncrement = other.m_lookupIncrement;
  m_lookupEmissivity = other.m_lookupEmissivity;
  checkCounts = other.checkCounts;
  checkRadiance = other.checkRadiance;
  checkLookup = other.checkLookup;
  checkTemperature = other.checkTemperature;
  m_lookupRadiance = other.m_lookupRadiance;
  m_lookupTemperature = other.m_lookupTemperature;
  m_coeffs = other.m_coeffs;
  m_tempCoeffs = other.m_tempCoeffs;
  m_coeffR2 = other.m_coeffR2;
  m_tempCoeffR2 = other.m_tempCoeffR2;
  overrideCoeffsValid = other.overrideCoeffsValid;
  overrideOrder = other.overrideOrder;
  overrideCoeffs = other.overrideCoeffs;
  overrideTempCoeffsValid = other.overrideTempCoeffsValid;
  overrideTempOrder = other.overrideTempOrder;
  overrideTempCoeffs = other.overrideTempCoeffs;
  tpFact = other.tpFact;
  tpFactValid = other.tpFactValid;
  backgroundType = other.backgroundType;
  backgroundValue = other.backgroundValue;
  backgroundFiles = other.backgroundFiles;
  m_rbfEnabled = other.m_rbfEnabled;
  m_rbfR = other.m_rbfR;
  m_rbfB = other.m_rbfB;
  m_rbfF = other.m_rbfF;
  m_rbfR2 = other.m_rbfR2;
  tags = other.tags;
  m_autoRange = other.m_autoRange;
  m_minTemperature = other.m_minTemperature;
  m_maxTemperature = other.m_maxTemperature;
  m_minRadiance = other.m_minRadiance;
  m_maxRadiance = other.m_maxRadiance;
  m_minCounts = other.m_minCounts;
  m_maxCounts = other.m_maxCounts;
}

namespace {

// Orders from -2 up to the limit pass unchanged, so the special orders survive. An order of -5
// becomes 0, and one above the limit becomes the limit.
int clampOrder(int order, int highest) {
  if (order < -2) return 0;
  return std::min(order, highest);
}

}  // namespace

// Brings orders and vector lengths into agreement. Fitted orders are raised to at least 1, while
// overrides may keep 0 or a special order. The orders must be limited first, because the
// coefficient counts follow from them; missing coefficients become 0 and surplus ones are dropped.
void CKeloFile::SCalPage::ClampFitData() {
  m_polyOrder = std::clamp(m_polyOrder, 1, MaxPolyOrder);
  m_tempPolyOrder = std::clamp(m_tempPolyOrder, 1, MaxTempPolyOrder);
  overrideOrder = clampOrder(overrideOrder, MaxPolyOrder);
  overrideTempOrder = clampOrder(overrideTempOrder, MaxTempPolyOrder);
  m_coeffs.resize(static_cast<size_t>(GetNumCoeffsForOrder(m_polyOrder)), 0.0);
  m_tempCoeffs.resize(static_cast<size_t>(GetNumCoeffsForOrder(m_tempPolyOrder)), 0.0);
  overrideCoeffs.resize(static_cast<size_t>(GetNumCoeffsForOrder(overrideOrder)), 0.0);
  overrideTempCoeffs.resize(static_cast<size_t>(GetNumCoeffsForOrder(overrideTempOrder)), 0.0);
  // The two columns form pairs by index, so both are cut to the shorter: 10 radiances and 8
  // temperatures leave 8 entries.
  const size_t lookupSize = std::min(m_lookupRadiance.size(), m_lookupTemperature.size());
  m_lookupRadiance.resize(lookupSize);
  m_lookupTemperature.resize(lookupSize);
}

}  // namespace zvk
