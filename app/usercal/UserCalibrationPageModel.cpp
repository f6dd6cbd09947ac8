/*
 * Applies the edits made in QML to one page record that is shared with the calibration. Most
 * setters take the same path: refuse an unchanged or out-of-range value, write the record, emit
 * the change signal, mark the owner dirty and, where a curve depends on the value, ask for a graph
 * refresh. The override coefficient lists get their length from the override order, so an order
 * has to be set before a coefficient can be stored. Whether the lookup range is automatic is held
 * only in this object and is worked out from the stored table at construction.
 */
#include "UserCalibrationPageModel.h"

#include "UserCalibrationBackgroundCorrectionModel.h"
#include "UserCalibrationModel.h"
#include "UserCalibrationTagListModel.h"

#include <algorithm>
#include <cmath>

// Members are initialised in the order the header declares them, so m_page must stay before
// m_tags, which binds to the page's tags; the parameter itself is empty after the move. The
// background correction model receives `this` before m_page is set, so its constructor must not
// reach for the page record.
UserCalibrationPageModel::UserCalibrationPageModel(std::shared_ptr<zvk::CKeloFile::SCalPage> page,
                                                   UserCalibrationModel* owner)
    : QObject(owner),
      m_owner(owner),
      m_backgroundCorrection(new UserCalibrationBackgroundCorrectionModel(this)),
      m_points(new ObjectListModel(true, this)),
      m_page(std::move(page)),
      m_tags(new UserCalibrationTagListModel(m_page->tags, owner, this))
{
    // A loaded page shows automatic lookup exactly when its stored table is the one that
    // automatic mode would build.
    double start = 0;
    double end = 0;
    double increment = 0;
    // With fewer than two enabled points there is no guess to compare with, and the flag keeps its
    // default of true.
    if (GuessLookupRange(start, end, increment)) {
        // Points at 20 and 100 give a guess of 10 to 110 in steps of 1. A stored table of 10, 110
        // and 1.05 still counts as automatic, one that starts at 12 does not.
        m_lookupAutoRange = std::abs(start - m_page->lookupStart) <= 0.001 &&
                            std::abs(end - m_page->lookupEnd) <= 0.001 &&
                            std::abs(increment - m_page->lookupIncrement) <= 0.1;
    }
}

UserCalibrationPageModel::~UserCalibrationPageModel()
{
    // The rows own the measurements; this list only borrows them.
    m_points->detachAll();
}

void UserCalibrationPageModel::markDirty()
{
    m_owner->setDirty(true);
}

void UserCalibrationPageModel::refreshGraphs(uint flags)
{
    // The signal belongs to the owner and carries this page's index, so a listener connects once
    // for all pages.
    emit m_owner->updateGraph(flags, index());
}

void UserCalibrationPageModel::setTpFactValid(bool valid)
{
    if (m_page->tpFactValid == valid)
        return;
    // The factor itself is kept while the flag is off; tpFactor() then works with 1.0 instead.
    m_page->tpFactValid = valid;
    emit tpFactValidChanged();
    markDirty();
}

void UserCalibrationPageModel::setTpFact(double value)
{
    if (m_page->tpFact == value)
        return;
    m_page->tpFact = value;
    emit tpFactChanged();
    markDirty();
}

// ---- ranges ----

void UserCalibrationPageModel::emitRangeChanged()
{
    emit rangeMinTemperatureChanged();
    emit rangeMaxTemperatureChanged();
    emit rangeMinRadianceChanged();
    emit rangeMaxRadianceChanged();
    emit rangeMinCountsChanged();
    emit rangeMaxCountsChanged();
}

void UserCalibrationPageModel::emitRangeSlotChanged(ERangeSlot slot)
{
    switch (slot) {
    case MinTemperature:
        emit rangeMinTemperatureChanged();
        break;
    case MaxTemperature:
        emit rangeMaxTemperatureChanged();
        break;
    case MinRadiance:
        emit rangeMinRadianceChanged();
        break;
    case MaxRadiance:
        emit rangeMaxRadianceChanged();
        break;
    case MinCounts:
        emit rangeMinCountsChanged();
        break;
    case MaxCounts:
        emit rangeMaxCountsChanged();
        break;
    }
}

void UserCalibrationPageModel::setAutoRange(bool on)
{
    if (m_page->autoRange == on)
        return;
    // Switching on can move all six values, so each is signalled. Switching off keeps the values,
    // and only the mode itself is signalled.
    if (on) {
        m_page->SetAutoRange();
        emitRangeChanged();
    } else {
        // Freeze what automatic mode showed.
        m_page->SetManualRange(m_page->minTemperature, m_page->maxTemperature, m_page->minRadiance,
                               m_page->maxRadiance, m_page->minCounts, m_page->maxCounts);
    }
    emit autoRangeChanged();
    markDirty();
}

void UserCalibrationPageModel::setRange(ERangeSlot slot, double value)
{
    // The array is indexed by ERangeSlot, so its order must match both the enum and the parameters
    // of SetManualRange: MaxRadiance is slot 3, the fourth entry.
    double range[] = {m_page->minTemperature, m_page->maxTemperature, m_page->minRadiance,
                      m_page->maxRadiance,    m_page->minCounts,      m_page->maxCounts};
    if (range[slot] == value)
        return;
    if (!m_page->autoRange) {
        range[slot] = value;
        // All six limits are handed over at once; the five that were not edited go back unchanged.
        m_page->SetManualRange(range[0], range[1], range[2], range[3], range[4], range[5]);
        markDirty();
    }
    emitRangeSlotChanged(slot);
}

void UserCalibrationPageModel::setRangeMinTemperature(double value)
{
    setRange(MinTemperature, value);
}

void UserCalibrationPageModel::setRangeMaxTemperature(double value)
{
    setRange(MaxTemperature, value);
}

void UserCalibrationPageModel::setRangeMinRadiance(double value)
{
    setRange(MinRadiance, value);
}

void UserCalibrationPageModel::setRangeMaxRadiance(double value)
{
    setRange(MaxRadiance, value);
}

void UserCalibrationPageModel::setRangeMinCounts(double value)
{
    setRange(MinCounts, value);
}

void UserCalibrationPageModel::setRangeMaxCounts(double value)
{
    setRange(MaxCounts, value);
}

void UserCalibrationPageModel::UpdateRange()
{
    // Manual limits do not follow the points, so there is nothing for a view to read again.
    if (m_page->autoRange)
        emitRangeChanged();
}

// ---- fits ----

void UserCalibrationPageModel::setOrder(int order)
{
    if (order < 1 || order > 4 || order == m_page->polyOrder)
        return;
    // The page may settle on a lower order than asked for, so a view must read the order back
    // after the signal instead of assuming its own value.
    m_page->setPolyOrder(static_cast<unsigned>(order));
    emit orderChanged();
    emit coeffsChanged();
    refreshGraphs(kFitGraphs);
    markDirty();
}

void UserCalibrationPageModel::setTempOrder(int order)
{
    // Temperature fits go up to order 6, counts fits only to 4. The special orders -1 and -2 are
    // refused by both and exist only as override orders.
    if (order < 1 || order > 6 || order == m_page->tempPolyOrder)
        return;
    m_page->setTempPolyOrder(static_cast<unsigned>(order));
    emit tempOrderChanged();
    emit tempCoeffsChanged();
    refreshGraphs(kTempFitGraphs);
    markDirty();
}

void UserCalibrationPageModel::setOverrideOrder(int order)
{
    // 0 is refused because it marks an override order that was never chosen; setOverrideCoeffs
    // relies on that.
    const bool accepted = order == -2 || order == -1 || (order >= 1 && order <= 4);
    if (!accepted || order == m_page->overrideOrder)
        return;
    m_page->overrideOrder = order;
    // The list is kept exactly as long as the order needs. A longer list keeps the coefficients
    // already entered and adds zeros; a shorter one loses its tail.
    m_page->overrideCoeffs.resize(static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(order)), 0.0);
    markDirty();
    emit overrideOrderChanged();
}

void UserCalibrationPageModel::setOverrideCoeffs(bool on)
{
    if (m_page->overrideCoeffsValid == on)
        return;
    m_page->overrideCoeffsValid = on;
    // The first time the switch is used, the override takes over the fitted order, which also
    // gives the coefficient list its length. Later switching keeps the order chosen by then.
    if (m_page->overrideOrder == 0)
        setOverrideOrder(m_page->polyOrder);
    emit overrideCoeffsChanged();
    markDirty();
}

void UserCalibrationPageModel::setOverrideTempOrder(int order)
{
    if (order < 1 || order > 6 || order == m_page->overrideTempOrder)
        return;
    m_page->overrideTempOrder = order;
    m_page->overrideTempCoeffs.resize(static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(order)), 0.0);
    markDirty();
    emit overrideTempOrderChanged();
}

void UserCalibrationPageModel::setOverrideTempCoeffs(bool on)
{
    if (m_page->overrideTempCoeffsValid == on)
        return;
    m_page->overrideTempCoeffsValid = on;
    // As for the counts fit, 0 means no order yet, and the fitted order is the starting point.
    if (m_page->overrideTempOrder == 0)
        setOverrideTempOrder(m_page->tempPolyOrder);
    emit overrideTempCoeffsChanged();
    markDirty();
}

// Signals all five whatever the order is; a coefficient beyond the list reads as 0 through
// valueAt().
void UserCalibrationPageModel::emitOverrideCoeffsChanged()
{
    emit overrideCoeff0Changed();
    emit overrideCoeff1Changed();
    emit overrideCoeff2Changed();
    emit overrideCoeff3Changed();
    emit overrideCoeff4Changed();
}

void UserCalibrationPageModel::emitOverrideTempCoeffsChanged()
{
    emit overrideTempCoeff0Changed();
    emit overrideTempCoeff1Changed();
    emit overrideTempCoeff2Changed();
    emit overrideTempCoeff3Changed();
    emit overrideTempCoeff4Changed();
    emit overrideTempCoeff5Changed();
    emit overrideTempCoeff6Changed();
}

void UserCalibrationPageModel::setOverrideCoeff(size_t n, double value)
{
    std::vector<double>& list = m_page->overrideCoeffs;
    // An index beyond the current order is ignored, not grown into: with two coefficients stored,
    // setting number 3 has no effect.
    if (n >= list.size() || list[n] == value)
        return;
    list[n] = value;
    switch (n) {
    case 0:
        emit overrideCoeff0Changed();
        break;
    case 1:
        emit overrideCoeff1Changed();
        break;
    case 2:
        emit overrideCoeff2Changed();
        break;
    case 3:
        emit overrideCoeff3Changed();
        break;
    // Only 4 arrives here, since the public setters pass 0 to 4 and the length test has already
    // refused what the list does not hold.
    default:
        emit overrideCoeff4Changed();
        break;
    }
    markDirty();
}

void UserCalibrationPageModel::setOverrideTempCoeff(size_t n, double value)
{
    std::vector<double>& list = m_page->overrideTempCoeffs;
    if (n >= list.size() || list[n] == value)
        return;
    list[n] = value;
    switch (n) {
    case 0:
        emit overrideTempCoeff0Changed();
        break;
    case 1:
        emit overrideTempCoeff1Changed();
        break;
    case 2:
        emit overrideTempCoeff2Changed();
        break;
    case 3:
        emit overrideTempCoeff3Changed();
        break;
    case 4:
        emit overrideTempCoeff4Changed();
        break;
    case 5:
        emit overrideTempCoeff5Changed();
        break;
    // Here the last index is 6, as the temperature polynomial goes up to order 6.
    default:
        emit overrideTempCoeff6Changed();
        break;
    }
    markDirty();
}

namespace {

// A least-squares polynomial needs a point more than its degree (the special orders are
// straight lines); with fewer the fit is no fit, whatever the solver returns.
bool enoughPointsToFit(const zvk::CKeloFile::SCalPage& page, int order)
{
    // Order 0 is raised to degree 1 as well, so at least two enabled points are always needed;
    // order 3 needs four.
    const size_t degree = order == -1 || order == -2 ? 1 : static_cast<size_t>(std::max(order, 1));
    return page.enabledPointCount() >= degree + 1;
}

bool allFinite(const std::vector<double>& values)
{
    // An empty list passes this test, since all_of is true when there is nothing to check.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool UserCalibrationPageModel::calculateOverrideCoeffs()
{
    std::vector<double> coeffs;
    double r2 = 0;
    // The fit goes into a local list and reaches the page only after all three tests, so a failed
    // fit leaves the override coefficients as they were.
    if (!enoughPointsToFit(*m_page, m_page->overrideOrder) ||
        !m_page->CalcCoeffsForOrder(m_page->overrideOrder, coeffs, r2) || !allFinite(coeffs))
        return false;
    // Restores the length that the override order calls for, whatever the solver returned;
    // setOverrideCoeff uses that length as its bound.
    coeffs.resize(static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(m_page->overrideOrder)), 0.0);
    m_page->overrideCoeffs = coeffs;
    emitOverrideCoeffsChanged();
    markDirty();
    return true;
}

bool UserCalibrationPageModel::calculateOverrideTempCoeffs()
{
    std::vector<double> coeffs;
    double r2 = 0;
    // There is no test of the enabled points here; the solver's own result and the test for finite
    // values decide.
    if (!m_page->CalcTempCoeffsForOrder(m_page->overrideTempOrder, coeffs, r2) || !allFinite(coeffs))
        return false;
    coeffs.resize(static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(m_page->overrideTempOrder)), 0.0);
    m_page->overrideTempCoeffs = coeffs;
    emitOverrideTempCoeffsChanged();
    markDirty();
    return true;
}

// ---- lookup table ----

bool UserCalibrationPageModel::GuessLookupRange(double& start, double& end, double& increment) const
{
    // Leaves before the outputs are written, so the caller's values survive a failed guess.
    if (m_page->enabledPointCount() <= 1)
        return false;
    int seen = 0;
    for (const auto& point : m_page->points) {
        if (!point->enabled)
            continue;
        const double t = point->temperature;
        // The first enabled point sets both ends, so the values the caller passed in never take
        // part in the minimum or maximum.
        start = seen == 0 ? t : std::min(start, t);
        end = seen == 0 ? t : std::max(end, t);
        ++seen;
    }
    if (seen <= 1)
        return false;
    // Each end is widened by a tenth of its size, but by at least 10 degrees: 20 to 500 becomes 10
    // to 550. The absolute value keeps the margin pointing outwards below zero, so -200 becomes
    // -220.
    start -= std::max(10.0, 0.1 * std::abs(start));
    end += std::max(10.0, 0.1 * std::abs(end));
    // Aims at about 200 steps, but none finer than 1 degree: 10 to 550 gives 540 / 200 = 2.7,
    // while 10 to 110 would give 0.5 and is raised to 1.
    increment = std::max(1.0, std::trunc(end - start) / 200.0);
    return true;
}

bool UserCalibrationPageModel::UpdateLookupRange()
{
    double start = 0;
    double end = 0;
    double increment = 0;
    // Neither marks the calibration dirty nor refreshes the graphs; a caller that needs this does
    // it itself, as setLookupAutoRange does.
    if (!m_lookupAutoRange || !GuessLookupRange(start, end, increment))
        return false;
    m_page->SetLookup(start, end, increment, m_page->lookupEmissivity);
    emit lookupStartChanged();
    emit lookupEndChanged();
    emit lookupIncrementChanged();
    emit tempCoeffsChanged();
    return true;
}

void UserCalibrationPageModel::setLookupAutoRange(bool on)
{
    if (m_lookupAutoRange == on)
        return;
    // Must be set before UpdateLookupRange() is called below, which does nothing while the flag is
    // off.
    m_lookupAutoRange = on;
    emit lookupAutoRangeChanged();
    // The flag is not part of the file: switching off changes nothing else.
    if (!on)
        return;
    // With too few points the stored table simply stays. The signals below go out in either case,
    // so the views show what is in force.
    UpdateLookupRange();
    emit lookupStartChanged();
    emit lookupEndChanged();
    emit lookupIncrementChanged();
    refreshGraphs(kLookupGraphs);
    markDirty();
}

void UserCalibrationPageModel::lookupChanged()
{
    emit tempCoeffsChanged();
    refreshGraphs(kLookupGraphs);
    markDirty();
}

void UserCalibrationPageModel::setLookupStart(double value)
{
    if (m_lookupAutoRange || value == m_page->lookupStart)
        return;
    // SetLookup takes the whole set, so the three settings not being edited are passed back as
    // they are.
    m_page->SetLookup(value, m_page->lookupEnd, m_page->lookupIncrement, m_page->lookupEmissivity);
    emit lookupStartChanged();
    lookupChanged();
}

void UserCalibrationPageModel::setLookupEnd(double value)
{
    if (m_lookupAutoRange || value == m_page->lookupEnd)
        return;
    m_page->SetLookup(m_page->lookupStart, value, m_page->lookupIncrement, m_page->lookupEmissivity);
    emit lookupEndChanged();
    lookupChanged();
}

void UserCalibrationPageModel::setLookupIncrement(double value)
{
    if (m_lookupAutoRange || value == m_page->lookupIncrement)
        return;
    m_page->SetLookup(m_page->lookupStart, m_page->lookupEnd, value, m_page->lookupEmissivity);
    emit lookupIncrementChanged();
    lookupChanged();
}

void UserCalibrationPageModel::setLookupEmissivity(double value)
{
    // Unlike the other three settings, the emissivity can be edited in automatic mode too: the
    // guess does not cover it, and UpdateLookupRange() carries it over.
    if (value == m_page->lookupEmissivity)
        return;
    m_page->SetLookup(m_page->lookupStart, m_page->lookupEnd, m_page->lookupIncrement, value);
    emit lookupEmissivityChanged();
    lookupChanged();
}

// ---- background ----

UserCalibrationPageModel::EBACKGROUND_TYPE UserCalibrationPageModel::backgroundType() const
{
    switch (m_page->backgroundType) {
    case zvk::CKeloFile::BackgroundValue:
        return Value;
    case zvk::CKeloFile::BackgroundFile:
        return File;
    default:
        return None;
    }
}

void UserCalibrationPageModel::setBackgroundType(EBACKGROUND_TYPE type)
{
    // The comparison uses the translated type, so choosing None on a page whose background was
    // never set changes nothing and does not mark it dirty.
    if (type == backgroundType() || type < None || type > File)
        return;
    // The cast needs the numbers of EBACKGROUND_TYPE to equal those of the calibration's own enum;
    // change neither alone.
    m_page->backgroundType = static_cast<zvk::CKeloFile::EBackgroundType>(type);
    emit backgroundTypeChanged();
    markDirty();
}

void UserCalibrationPageModel::setBackgroundValue(double value)
{
    if (value == m_page->backgroundValue)
        return;
    m_page->backgroundValue = value;
    emit backgroundValueChanged();
    markDirty();
}

void UserCalibrationPageModel::emitBackgroundChanged()
{
    emit backgroundTypeChanged();
    emit backgroundValueChanged();
    emit backgroundFileLoadedChanged();
}

bool UserCalibrationPageModel::loadBackgroundFile(const QString& url)
{
    if (!readBackgroundFile(url))
        return false;
    // readBackgroundFile() changes type, value and image without a signal, so all three are
    // announced here.
    emitBackgroundChanged();
    markDirty();
    return true;
}

void UserCalibrationPageModel::unloadBackgroundFile()
{
    // The images are removed through the calibration by page index, not on the page record. The
    // calibration is marked dirty even if there was no image.
    m_owner->cal().ClearBackgroundFiles(index());
    emit backgroundFileLoadedChanged();
    markDirty();
}

#include "moc_UserCalibrationPageModel.cpp"
