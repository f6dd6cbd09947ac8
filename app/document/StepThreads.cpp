/*
 * Chooses how many threads a playback step may use by moving along a ladder of thread counts.
 * Stepped gathers kWindow durations and judges them by a slow one: too slow for the frame period
 * climbs one rung, while enough slack descends as far as the predicted time allows. Reset returns
 * to the top rung, and a change of picture size, period or number of playing documents triggers
 * it. Nothing here locks, so calls must not overlap.
 */
#include "StepThreads.h"

#include <algorithm>
#include <cmath>

CStepThreads::CStepThreads(size_t maxThreads)
{
    maxThreads = std::max<size_t>(maxThreads, 1);
    // Fine rungs at the bottom, where each thread taken away saves the most CPU.
    for (const size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{6}})
        if (n < maxThreads)
            m_ladder.push_back(n);
    for (size_t n = 8; n < maxThreads; n *= 2)
        m_ladder.push_back(n);
    // The maximum is the top rung: 12 gives 1, 2, 3, 4, 6, 8, 12, and 1 gives a single rung.
    m_ladder.push_back(maxThreads);
    m_barredUntil.assign(m_ladder.size(), 0);
    m_window.reserve(kWindow);
    Reset();
}

void CStepThreads::Reset()
{
    m_rung = m_ladder.size() - 1;
    m_window.clear();
    std::fill(m_barredUntil.begin(), m_barredUntil.end(), 0);
    m_period = 0.0;
    m_pixels = 0;
    m_playing = 0;
}

void CStepThreads::Stepped(double seconds, double period, uint64_t pixels, size_t playing)
{
    if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(seconds)) {
        Reset();
        return;
    }
    playing = std::max<size_t>(playing, 1);
    if (pixels != m_pixels || playing != m_playing || std::abs(period - m_period) > kPeriodChange * m_period) {
        Reset();
        m_period = period;
        m_pixels = pixels;
        m_playing = playing;
    }
    m_window.push_back(seconds);
    if (m_window.size() < kWindow)
        return;
    // Picks the duration that about nine tenths of the window do not exceed, so a lone outlier
    // does not force a climb.
    const auto slow = m_window.begin() + static_cast<std::ptrdiff_t>((kWindow * 9) / 10);
    std::nth_element(m_window.begin(), slow, m_window.end());
    const double step = *slow;
    m_window.clear();
    ++m_windows;
    if (step > kClimb * period) {
        if (m_rung + 1 < m_ladder.size()) {
            // Bars the rung that was just too slow for kHoldWindows windows, which keeps the
            // ladder from bouncing between two neighbours.
            m_barredUntil[m_rung] = m_windows + kHoldWindows;
            ++m_rung;
        }
        return;
    }
    if (playing >= maxThreads())
        return;
    // The documents playing share the machine's threads, so no step has more than its
    // share at work, whatever its arena allows.
    const size_t share = std::max<size_t>(maxThreads() / playing, 1);
    const auto working = [share](size_t threads) { return static_cast<double>(std::min(threads, share)); };
    // Assumes time shrinks in proportion to working threads. With 8 threads and 2 documents the
    // share is 4, so rungs 8, 6 and 4 predict the same time, and rung 3 predicts 4/3 of it.
    const double work = step * working(m_ladder[m_rung]);
    while (m_rung > 0 && m_barredUntil[m_rung - 1] <= m_windows
           && work / working(m_ladder[m_rung - 1]) <= kBudget * period)
        --m_rung;
}
