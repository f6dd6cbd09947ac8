// The temporal plot's x axis: the unit, the range the samples cover, the window the graph
// shows, and the following of the current frame of the plot's active document.
//
// An empty data range (no samples yet, or one instant) never divides: where a window would
// be carried over or scaled in proportion to the range, it becomes the range itself.

#include "plots/TemporalPlotModel.h"

#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The first x values of a fresh plot that are shown whole.
constexpr qsizetype kFirstSamplesShownWhole = 50;

// Relative and absolute time both count as time units; only these shift curves by base time and
// measure the target from the earliest base.
bool IsTimeUnit(TemporalPlotItemModel::EAXIS_UNIT unit)
{
    return unit != TemporalPlotItemModel::AXIS_FRAME;
}

}  // namespace

QStringList TemporalPlotModel::axisUnitStrings()
{
    // setAxisUnitIndex casts an index straight to EAXIS_UNIT, so the order of these strings must
    // match the enum's values.
    return {tr("Frame"), tr("Relative Time"), tr("Absolute Time")};
}

// The common origin of the time axis: calcMinMaxX and TargetOf both subtract it, so the data and
// the target stay comparable. Curves without samples are skipped; if none has samples, the result
// is the largest uint64_t.
uint64_t TemporalPlotModel::MinimumBaseTime() const
{
    uint64_t minimum = std::numeric_limits<uint64_t>::max();
    for (const TemporalPlotItemModel* item : plots()) {
        if (!item->xList().isEmpty())
            minimum = std::min<uint64_t>(minimum, item->baseTime());
    }
    return minimum;
}

double TemporalPlotModel::TargetOf(DocumentModel* doc) const
{
    const FrameInfoModel* info = doc ? doc->frameInfo() : nullptr;
    if (!info)
        return 0.0;
    if (!IsTimeUnit(m_axisUnit))
        return double(info->frameNumber());
    // Signed: a current frame stamped before the earliest sample lies left of the data.
    return double(__int128(info->timestamp()) - __int128(MinimumBaseTime()));
}

bool TemporalPlotModel::HasDataRange() const
{
    // False for a single instant and also for the inverted range (max below min) that calcMinMaxX
    // leaves when there are no samples.
    return m_xDataMax > m_xDataMin;
}

double TemporalPlotModel::Scaled(double x, double whenEmpty) const
{
    if (!HasDataRange())
        return whenEmpty;
    return std::clamp((x - m_xDataMin) / (m_xDataMax - m_xDataMin), 0.0, 1.0);
}

unsigned int TemporalPlotModel::frameCountViewSpan() const
{
    const double span = xViewSpan();
    // Written as a negated comparison so that NaN also gives 0, along with empty and inverted
    // windows. Large spans saturate, because converting an out-of-range double to unsigned is
    // undefined; 49.9 gives 49.
    if (!(span > 0.0))
        return 0;
    return span >= double(std::numeric_limits<unsigned int>::max()) ? std::numeric_limits<unsigned int>::max()
                                                                      : unsigned(std::floor(span));
}

// Keeps the width where it can and slides the window back inside the data. With data 0..100 and
// span 40, centre 10 gives 0..40 and centre 95 gives 60..100. A span wider than the data, such as
// 300, gives the whole 0..100.
void TemporalPlotModel::Window(double centre, double span, double& lo, double& hi) const
{
    const double a = m_xDataMin, b = m_xDataMax;
    lo = centre - span / 2.0;
    hi = centre + span / 2.0;
    if (a > lo) {
        lo = a;
        hi = b > a + span ? a + span : b;
    } else if (hi > b) {
        lo = std::max(b - span, a);
        hi = b;
    }
}

// Emits nothing and leaves m_viewAdjusted alone; callers take View() first and call
// EmitViewChanges() afterwards.
void TemporalPlotModel::SetWindow(double lo, double hi)
{
    m_xViewMin = lo;
    m_xViewMax = hi;
}

TemporalPlotModel::SView TemporalPlotModel::View() const
{
    return {m_xDataMin, m_xDataMax, m_xViewMin, m_xViewMax, m_xTarget};
}

void TemporalPlotModel::EmitViewChanges(const SView& before, bool spanSignal)
{
    const bool data = before.dataMin != m_xDataMin || before.dataMax != m_xDataMax;
    if (before.dataMin != m_xDataMin)
        emit xDataMinChanged();
    if (before.dataMax != m_xDataMax)
        emit xDataMaxChanged();
    if (before.viewMin != m_xViewMin)
        emit xViewMinChanged();
    if (before.viewMax != m_xViewMax)
        emit xViewMaxChanged();
    // The fractions depend on the data range too: with the view end fixed at 50, data growing from
    // 0..100 to 0..200 moves the scaled end from 0.5 to 0.25.
    if (data || before.viewMin != m_xViewMin)
        emit xViewMinScaledChanged();
    if (data || before.viewMax != m_xViewMax)
        emit xViewMaxScaledChanged();
    // The forced signal lets a control re-read the span when its request was limited to the width
    // already shown.
    if (spanSignal || before.viewMax - before.viewMin != xViewSpan())
        emit xViewSpanChanged();
    if (before.target != m_xTarget)
        emit xTargetChanged();
}

// Reads just the first and last x of each curve, so xList has to be in ascending order. For
// example, bases 1000 and 1600 with x running 0..500 in both give 0..1100 in a time unit. Without
// samples the start values remain, and max below min then marks the range as empty.
void TemporalPlotModel::calcMinMaxX(bool quiet)
{
    const SView before = View();
    const double startMin = std::numeric_limits<double>::max();
    const double startMax = std::numeric_limits<double>::min();
    const uint64_t minimumBase = MinimumBaseTime();
    const bool shifted = IsTimeUnit(m_axisUnit);
    double lo = startMin, hi = startMax;
    for (const TemporalPlotItemModel* item : plots()) {
        const QList<uint64_t>& x = item->xList();
        if (x.isEmpty())
            continue;
        // Cannot wrap below zero, since the minimum was taken over the same non-empty curves.
        const double shift = shifted ? double(item->baseTime() - minimumBase) : 0.0;
        lo = std::min(lo, double(x.front()) + shift);
        hi = std::max(hi, double(x.back()) + shift);
    }
    m_xDataMin = lo;
    m_xDataMax = hi;
    if (!quiet)
        EmitViewChanges(before, false);
}

void TemporalPlotModel::setFollow(bool follow)
{
    if (follow == m_follow)
        return;
    m_follow = follow;
    emit followChanged();
    // Switching on moves the window to the current frame at once; switching off leaves it where it
    // is.
    if (follow)
        updatedFrameInfo();
}

void TemporalPlotModel::SetViewEnd(double& end, double x)
{
    if (x == end)
        return;
    const SView before = View();
    end = x;
    // Stops ViewAfterNewSamples from replacing the user's window with the whole range; resetView
    // clears the flag.
    m_viewAdjusted = true;
    setFollow(false);
    EmitViewChanges(before, false);
}

void TemporalPlotModel::setXViewMin(double x)
{
    SetViewEnd(m_xViewMin, x);
}

void TemporalPlotModel::setXViewMax(double x)
{
    SetViewEnd(m_xViewMax, x);
}

void TemporalPlotModel::setXViewSpan(double span)
{
    if (span == xViewSpan())
        return;
    const SView before = View();
    double lo = 0.0, hi = 0.0;
    Window(m_follow ? m_xTarget : (m_xViewMin + m_xViewMax) / 2.0, span, lo, hi);
    SetWindow(lo, hi);
    m_viewAdjusted = true;
    EmitViewChanges(before, true);
}

// Sets both ends in one step, so receivers never see a window with one new and one old end.
void TemporalPlotModel::panViewXScaled(double minValue, double maxValue)
{
    const double range = m_xDataMax - m_xDataMin;
    const double lo = m_xDataMin + minValue * range;
    const double hi = m_xDataMin + maxValue * range;
    if (lo == m_xViewMin && hi == m_xViewMax)
        return;
    const SView before = View();
    SetWindow(lo, hi);
    m_viewAdjusted = true;
    setFollow(false);
    EmitViewChanges(before, false);
}

void TemporalPlotModel::updatedFrameInfo()
{
    DocumentModel* doc = firstActiveDocument();
    if (!doc)
        return;
    const SView before = View();
    m_xTarget = TargetOf(doc);
    // Without samples there is no range to move the window into.
    if (m_follow && m_xDataMax >= m_xDataMin) {
        double lo = 0.0, hi = 0.0;
        // Keeps the present width, limited to the data range. m_viewAdjusted stays untouched, so
        // following does not count as a user's change.
        Window(m_xTarget, std::min(m_xDataMax - m_xDataMin, xViewSpan()), lo, hi);
        SetWindow(lo, hi);
    }
    EmitViewChanges(before, false);
}

// Moves the target alone; unlike updatedFrameInfo, the window stays put even while following.
void TemporalPlotModel::updateTarget()
{
    DocumentModel* doc = firstActiveDocument();
    if (!doc)
        return;
    const SView before = View();
    m_xTarget = TargetOf(doc);
    EmitViewChanges(before, false);
}

void TemporalPlotModel::ViewAfterNewSamples(qsizetype longest)
{
    calcMinMaxX(false);
    if (!m_follow) {
        emit updated();
        return;
    }
    // A window never given a width, as after a reset made before the first samples, would keep
    // none when those samples come all at once and beyond the first fifty (a busy thread takes
    // them together): it becomes the reset's window instead.
    double centre = 0.0, lo = m_xDataMin, hi = m_xDataMax;
    // Up to 50 samples the window grows with the data. After that it keeps its last width and
    // updatedFrameInfo slides it: a jump from 40 to 60 samples keeps the width of the first 40.
    const bool whole = longest <= kFirstSamplesShownWhole;
    if (!m_viewAdjusted && (whole || (!(xViewSpan() > 0.0) && ResetWindow(centre, lo, hi)))) {
        const SView before = View();
        SetWindow(lo, hi);
        EmitViewChanges(before, true);
        // A receiver may have taken the window over meanwhile.
        if (!m_follow) {
            emit updated();
            return;
        }
    }
    updatedFrameInfo();
    emit updated();
}

bool TemporalPlotModel::ResetWindow(double& centre, double& lo, double& hi) const
{
    bool any = false;
    uint64_t first = std::numeric_limits<uint64_t>::max(), last = 0;
    for (const TemporalPlotItemModel* item : plots()) {
        const QList<uint64_t>& x = item->xList();
        if (x.isEmpty())
            continue;
        any = true;
        first = std::min(first, x.front());
        // Takes the 50th sample, or the last one of a shorter curve.
        last = std::max(last, x[std::min<qsizetype>(kFirstSamplesShownWhole - 1, x.size() - 1)]);
    }
    if (!any)
        return false;
    // The span of the first 50 samples.
    const double span = last > first ? double(last - first) : 0.0;
    DocumentModel* doc = firstActiveDocument();
    centre = doc ? TargetOf(doc) : m_xDataMin;
    Window(centre, span, lo, hi);
    return true;
}

void TemporalPlotModel::resetView()
{
    double centre = 0.0, lo = 0.0, hi = 0.0;
    if (!ResetWindow(centre, lo, hi)) {
        setFollow(true);
        return;
    }
    const SView before = View();
    SetWindow(lo, hi);
    m_xTarget = centre;
    m_viewAdjusted = false;
    const bool wasFollowing = m_follow;
    // Set directly, because setFollow(true) would run updatedFrameInfo although window and target
    // are already in place.
    m_follow = true;
    if (!wasFollowing)
        emit followChanged();
    EmitViewChanges(before, false);
}

void TemporalPlotModel::setAxisUnit(TemporalPlotItemModel::EAXIS_UNIT unit)
{
    if (unit == m_axisUnit)
        return;
    m_axisUnit = unit;
    // The curves must take the unit before calcMinMaxX reads their x values and base times.
    for (TemporalPlotItemModel* item : plots())
        item->setAxisUnit(unit);
    emit axisUnitChanged();

    const SView before = View();
    // Quiet, so that the signals go out once, at the end, when range, target and window agree.
    calcMinMaxX(true);
    const double oldRange = before.dataMax - before.dataMin;
    const double newRange = m_xDataMax - m_xDataMin;
    double lo = m_xDataMin, hi = m_xDataMax;
    if (m_xDataMax < m_xDataMin) {
        lo = before.viewMin;
        hi = before.viewMax;
    } else if (oldRange > 0.0) {
        // Keeps the window's proportions: 25..50 of 0..100 becomes 1000..2000 of 0..4000. When
        // following, only the width survives, centred on the target below.
        lo = m_xDataMin + (before.viewMin - before.dataMin) / oldRange * newRange;
        hi = m_xDataMin + (before.viewMax - before.dataMin) / oldRange * newRange;
    }
    const double middle = (lo + hi) / 2.0;
    if (m_items.size() > 0) {
        DocumentModel* doc = firstActiveDocument();
        m_xTarget = doc ? TargetOf(doc) : middle;
    }
    Window(m_follow ? m_xTarget : middle, hi - lo, lo, hi);
    SetWindow(lo, hi);
    EmitViewChanges(before, false);
}

void TemporalPlotModel::stashSpan()
{
    const double range = m_xDataMax - m_xDataMin;
    m_stashedSpan = xViewSpan();
    m_stashedUnit = m_axisUnit;
    // The fraction serves a restore in another unit: 20 of 100 frames is 0.2, which becomes
    // 8000000 ticks of a 40000000-tick range.
    m_stashedFraction = HasDataRange() ? m_stashedSpan / range : 1.0;
    m_stashPresent = true;
}

void TemporalPlotModel::restoreSpan()
{
    if (!m_stashPresent)
        return;
    // Restores the width only; setXViewSpan picks the position and marks the view as adjusted. The
    // stash is kept, so it can be restored again.
    setXViewSpan(m_axisUnit == m_stashedUnit ? m_stashedSpan : m_stashedFraction * (m_xDataMax - m_xDataMin));
}
