#pragma once
// How many of the task scheduler's threads a playing document's frame steps may use.
//
// While a document plays at a timed rate its step only has to be done well inside the
// period, and the last threads a step adds cost the most CPU for the least gain: the
// stages are bound by memory, so on eight cores each thread's share runs 1.35-1.5 x
// slower than alone, and the threads wait at the stages' joins. One 1280 x 1024 document
// at 60 Hz (eight pinned cores, load about 2) measured, step wall time and the process's
// CPU per picture, by the threads of its arena:
//
//   threads          1     2     3     4     6     8
//   step, ms       8.2   4.9   3.5   3.5   3.0   2.7
//   CPU/picture   9.0  10.0  10.4  12.7  15.1  16.4
//
// So the fewer threads, the less CPU, as long as the step stays inside its period. The
// rule, tried once a window of steps has run: the window's slow steps (its 90th
// percentile) set the step time T of the current threads n. The documents playing at a
// timed rate share the machine, so a step has at most its share s = all / playing of
// threads at work, w(k) = min(k, s) of an arena of k. The threads step down to the
// lowest rung m of the ladder whose predicted step T * w(n) / w(m), as if the step
// scaled with its working threads (it scales worse, so this overestimates), stays inside
// kBudget of the period. With the figures above, one document at 60 Hz comes to two
// threads in its first window (8 x 2.7 ms predict 10.8 ms on two, the budget being
// 10.8 ms) and to one in its second (2 x 4.9 = 9.8 ms); on a busier machine it may stay
// at two. They step up one rung when T passes kClimb of the period, and the rung left
// stays barred for kHoldWindows windows before it is tried again, so that a machine
// grown busier is followed and a quieter one retried. A new period, frame size or
// number of documents playing starts again from all threads. With at least as many
// documents playing as threads, each step already has one thread at work, and an arena
// of one would only take away the idle threads that let a document fallen behind catch
// up: eight documents on eight threads saved about 4 % of their CPU that way but came
// up to 0.54 % late where all threads had none, so they keep all threads.
//
// In the documents' benchmark (10 s at 60 Hz, load 5-6) this took one document from
// 18.5-18.8 to 8.7-13.7 ms of CPU per picture against 10.4-11.3 on one thread, and four
// from 11.9-12.8 to 7.2-11.7, every document at 60 pictures/s, none late.
#include <cstddef>
#include <cstdint>
#include <vector>

class CStepThreads {
public:
    // Steps a window holds: half a second at 60 Hz.
    static constexpr size_t kWindow = 30;
    // Share of the period a predicted step may take for the threads to step down; the
    // rest is left for the worker's other events, the picture's way to the view and the
    // other documents' steps.
    static constexpr double kBudget = 0.65;
    // Share of the period a measured step may take before the threads step back up.
    static constexpr double kClimb = 0.8;
    // Windows for which a rung left for being too slow is not tried again.
    static constexpr size_t kHoldWindows = 20;
    // Change of the period that counts as a new rate.
    static constexpr double kPeriodChange = 0.1;

    // `maxThreads`: what the scheduler offers the document; at least one.
    explicit CStepThreads(size_t maxThreads);

    // Threads for the next timed step.
    size_t threads() const { return m_ladder[m_rung]; }
    size_t maxThreads() const { return m_ladder.back(); }

    // A timed step took `seconds` on threads(), its ticks coming every `period` seconds,
    // over frames of `pixels` pixels, while `playing` documents (this one among them)
    // played at a timed rate.
    void Stepped(double seconds, double period, uint64_t pixels, size_t playing = 1);

    // Playback stopped, or ran untimed: all threads, and nothing measured.
    void Reset();

private:
    std::vector<size_t> m_ladder;
    size_t m_rung = 0;
    std::vector<double> m_window;
    // Per rung, the window count until which it is barred.
    std::vector<uint64_t> m_barredUntil;
    uint64_t m_windows = 0;
    double m_period = 0.0;
    uint64_t m_pixels = 0;
    size_t m_playing = 0;
};
