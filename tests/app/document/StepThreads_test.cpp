// The rule that picks a playing document's threads from its measured steps: how far it
// steps down while the step would stay well inside the period, alone or beside other
// documents, the climb when steps grow slow and the hold on the rungs it left, and the
// fresh start on a new rate, frame size or number of documents, or a measure that makes
// no sense.

#include "document/StepThreads.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 60.0;
constexpr uint64_t kPixels = 1280 * 1024;

// One window of steps at `ms` each.
void Window(CStepThreads& rule, double ms, size_t playing = 1, double period = kPeriod, uint64_t pixels = kPixels)
{
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        rule.Stepped(1e-3 * ms, period, pixels, playing);
}

// The threads after each window while the step takes `msOn(threads)`.
std::vector<size_t> Descent(CStepThreads& rule, double (*msOn)(size_t), size_t windows, size_t playing = 1)
{
    std::vector<size_t> seen;
    for (size_t w = 0; w < windows; ++w) {
        Window(rule, msOn(rule.threads()), playing);
        seen.push_back(rule.threads());
    }
    return seen;
}

// The step of one 1280 x 1024 document as measured at 60 Hz.
double Measured(size_t n)
{
    switch (n) {
    case 1: return 8.2;
    case 2: return 4.9;
    case 3: return 3.5;
    case 4: return 3.5;
    case 6: return 3.0;
    default: return 2.7;
    }
}

TEST(StepThreadsTest, StepsDownToTheFewestThreadsWhosePredictedStepFitsTheBudget)
{
    struct SCase {
        const char* what;
        size_t maxThreads;
        size_t playing;
        double (*msOn)(size_t);
        std::vector<size_t> seen;
    };
    const SCase cases[] = {
        {"a step far inside the period", 8, 1, [](size_t) { return 0.5; }, {1, 1}},
        {"one thread offered", 1, 1, [](size_t) { return 0.5; }, {1, 1}},
        // 21.6 ms of work over two threads is 10.8 ms, inside 0.65 of the period; there
        // the step's 4.9 ms predict 9.8 ms on one thread, which fits too.
        {"one document as measured", 8, 1, Measured, {2, 1, 1}},
        // 30 ms of work that scales: three threads (10 ms) are the fewest that fit.
        {"a step that scales", 8, 1, [](size_t n) { return 30.0 / static_cast<double>(n); }, {3, 3}},
        {"a large machine", 15, 1, [](size_t n) { return 30.0 / static_cast<double>(n); }, {3, 3}},
        // Four documents on eight threads: each step has two at work, whatever its arena;
        // 6 ms on all threads is 12 ms of work, which fits on two.
        {"four documents", 8, 4, [](size_t n) { return n >= 2 ? 6.0 : 12.0; }, {2, 2}},
        // Alone, the same 6 ms predict 8 ms on six threads, then walk down a rung at a
        // time as the measured step fails to grow, to where one thread would take 12 ms.
        {"the same step alone", 8, 1, [](size_t n) { return n >= 2 ? 6.0 : 12.0; }, {6, 4, 3, 2, 2}},
        // As many documents as threads or more: each has one at work already, and the
        // shared threads are what lets one fallen behind catch up.
        {"eight documents", 8, 8, [](size_t) { return 10.0; }, {8, 8}},
        {"sixteen documents", 8, 16, [](size_t) { return 10.0; }, {8, 8}},
        {"seven documents", 8, 7, [](size_t) { return 2.0; }, {1, 1}},
        {"a step past the budget on all threads", 8, 1, [](size_t) { return 12.0; }, {8, 8}},
    };
    for (const SCase& c : cases) {
        CStepThreads rule(c.maxThreads);
        EXPECT_EQ(rule.threads(), c.maxThreads) << "playback starts on all threads";
        EXPECT_EQ(Descent(rule, c.msOn, c.seen.size(), c.playing), c.seen) << c.what;
    }
}

TEST(StepThreadsTest, OnlyAWholeWindowOfStepsDecidesAndItsSlowStepsCount)
{
    CStepThreads waits(8);
    for (size_t i = 0; i + 1 < CStepThreads::kWindow; ++i)
        waits.Stepped(1e-4, kPeriod, kPixels);
    EXPECT_EQ(waits.threads(), 8u);
    waits.Stepped(1e-4, kPeriod, kPixels);
    EXPECT_EQ(waits.threads(), 1u);

    // A tenth of the window far slower than the rest sets the step: 7 ms on eight
    // threads fit on six. Those are the steps that would come late.
    CStepThreads tail(8);
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        tail.Stepped(i % 10 == 0 ? 7e-3 : 1e-4, kPeriod, kPixels);
    EXPECT_EQ(tail.threads(), 6u);
    // One slow step in a window does not.
    CStepThreads one(8);
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        one.Stepped(i == 0 ? 7e-3 : 1e-4, kPeriod, kPixels);
    EXPECT_EQ(one.threads(), 1u);
}

TEST(StepThreadsTest, SlowStepsClimbTheLadderOneRungAWindowAndTheRungsLeftWaitTheirHold)
{
    struct SCase {
        size_t maxThreads;
        std::vector<size_t> climb;
    };
    const SCase cases[] = {
        {8, {2, 3, 4, 6, 8, 8}},
        // The ladder of a larger machine doubles from eight and ends at its count.
        {15, {2, 3, 4, 6, 8, 15, 15}},
        {2, {2, 2}},
    };
    for (const SCase& c : cases) {
        CStepThreads rule(c.maxThreads);
        Window(rule, 0.5);
        ASSERT_EQ(rule.threads(), 1u);
        std::vector<size_t> seen;
        for (size_t w = 0; w < c.climb.size(); ++w) {
            Window(rule, 14.0);
            seen.push_back(rule.threads());
        }
        EXPECT_EQ(seen, c.climb) << "max " << c.maxThreads;
    }

    CStepThreads rule(8);
    Window(rule, 0.5);
    ASSERT_EQ(rule.threads(), 1u);
    Window(rule, 14.0);
    Window(rule, 14.0);
    ASSERT_EQ(rule.threads(), 3u);
    // Between the budget and the climb the threads stay.
    Window(rule, 0.7 * 1e3 * kPeriod);
    EXPECT_EQ(rule.threads(), 3u);
    // Quick again: two threads were left for being slow and wait out their hold, counted
    // from the window that left them; one thread's hold, a window older, is over by then.
    size_t waited = 1;
    while (rule.threads() == 3u && waited < 3 * CStepThreads::kHoldWindows) {
        Window(rule, 0.5);
        ++waited;
    }
    EXPECT_EQ(waited, CStepThreads::kHoldWindows);
    EXPECT_EQ(rule.threads(), 1u);
}

TEST(StepThreadsTest, ANewRateFrameSizePlayerCountOrBadMeasureStartsAgainOnAllThreads)
{
    struct SCase {
        const char* what;
        double ms;
        double period;
        uint64_t pixels;
        size_t playing;
        size_t after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SCase cases[] = {
        {"the same rate, a little off", 0.5, kPeriod * 1.05, kPixels, 1, 3},
        {"a rate 20 % faster", 0.5, kPeriod / 1.2, kPixels, 1, 8},
        {"half the rate", 0.5, 2 * kPeriod, kPixels, 1, 8},
        {"another frame size", 0.5, kPeriod, kPixels / 4, 1, 8},
        {"another document playing", 0.5, kPeriod, kPixels, 2, 8},
        {"no period", 0.5, 0.0, kPixels, 1, 8},
        {"a period that is no number", 0.5, nan, kPixels, 1, 8},
        {"a step that is no number", nan, kPeriod, kPixels, 1, 8},
    };
    for (const SCase& c : cases) {
        CStepThreads rule(8);
        Window(rule, 30.0 / 8);
        ASSERT_EQ(rule.threads(), 3u);
        // Those that start again need a whole window of the new measure before stepping down.
        for (size_t i = 0; i + 1 < CStepThreads::kWindow; ++i)
            rule.Stepped(1e-3 * c.ms, c.period, c.pixels, c.playing);
        EXPECT_EQ(rule.threads(), c.after) << c.what;
    }

    CStepThreads rule(8);
    Window(rule, 0.5);
    rule.Reset();
    EXPECT_EQ(rule.threads(), 8u) << "a stopped playback";
}

}  // namespace
