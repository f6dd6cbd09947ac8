// The rule that picks a playing document's threads from its measured steps: the rungs it
// steps down while the step would stay well inside the period, where it stops, the climb
// when steps grow slow and the hold on the rung it left, and the fresh start on a new
// rate, a new frame size or a measure that makes no sense.

#include "document/StepThreads.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 60.0;
constexpr uint64_t kPixels = 1280 * 1024;

// One window of steps at `ms` each.
void Window(CStepThreads& rule, double ms, double period = kPeriod, uint64_t pixels = kPixels)
{
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        rule.Stepped(1e-3 * ms, period, pixels);
}

// The threads after each window while the step takes `msOn(threads)`.
std::vector<size_t> Descent(CStepThreads& rule, double (*msOn)(size_t), size_t windows)
{
    std::vector<size_t> seen;
    for (size_t w = 0; w < windows; ++w) {
        Window(rule, msOn(rule.threads()));
        seen.push_back(rule.threads());
    }
    return seen;
}

TEST(StepThreadsTest, StepsDownTheLadderWhileThePredictedStepFitsTheBudget)
{
    struct SCase {
        size_t maxThreads;
        double (*msOn)(size_t);
        std::vector<size_t> seen;
    };
    const SCase cases[] = {
        // A step far inside the period goes down one rung a window to a single thread.
        {8, [](size_t) { return 0.5; }, {6, 4, 3, 2, 1, 1}},
        // The ladder of a larger machine doubles from eight and ends at its count.
        {15, [](size_t) { return 0.5; }, {8, 6, 4, 3, 2, 1}},
        {2, [](size_t) { return 0.5; }, {1, 1}},
        {1, [](size_t) { return 0.5; }, {1, 1}},
        // The step of one 1280 x 1024 document as measured at 60 Hz: two threads would
        // take 4.9 ms, one thread is predicted at 9.8 ms, past half the period.
        {8,
            [](size_t n) {
                switch (n) {
                case 1: return 8.2;
                case 2: return 4.9;
                case 3: return 3.5;
                case 4: return 3.5;
                case 6: return 3.0;
                default: return 2.7;
                }
            },
            {6, 4, 3, 2, 2, 2}},
        // A step that scales with its threads, 20 ms of work: 8.33 ms is the budget, so
        // three threads (6.7 ms) are the fewest that fit.
        {8, [](size_t n) { return 20.0 / static_cast<double>(n); }, {6, 4, 3, 3, 3}},
    };
    for (const SCase& c : cases) {
        CStepThreads rule(c.maxThreads);
        EXPECT_EQ(rule.threads(), c.maxThreads) << "playback starts on all threads";
        EXPECT_EQ(Descent(rule, c.msOn, c.seen.size()), c.seen) << "max " << c.maxThreads;
    }
}

TEST(StepThreadsTest, OnlyAWholeWindowOfStepsDecidesAndItsSlowStepsCount)
{
    CStepThreads rule(8);
    for (size_t i = 0; i + 1 < CStepThreads::kWindow; ++i)
        rule.Stepped(1e-4, kPeriod, kPixels);
    EXPECT_EQ(rule.threads(), 8u);
    rule.Stepped(1e-4, kPeriod, kPixels);
    EXPECT_EQ(rule.threads(), 6u);

    // A tenth of the window far slower than the rest holds the threads where they are:
    // those are the steps that would come late.
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        rule.Stepped(i % 10 == 0 ? 7e-3 : 1e-4, kPeriod, kPixels);
    EXPECT_EQ(rule.threads(), 6u);
    // One slow step in a window does not.
    for (size_t i = 0; i < CStepThreads::kWindow; ++i)
        rule.Stepped(i == 0 ? 7e-3 : 1e-4, kPeriod, kPixels);
    EXPECT_EQ(rule.threads(), 4u);
}

TEST(StepThreadsTest, SlowStepsClimbOneRungAndTheRungLeftWaitsItsHold)
{
    CStepThreads rule(8);
    Descent(rule, [](size_t) { return 0.5; }, 5);
    ASSERT_EQ(rule.threads(), 1u);
    // The machine grows busy: steps near the period climb one rung a window.
    Window(rule, 14.0);
    EXPECT_EQ(rule.threads(), 2u);
    Window(rule, 14.0);
    EXPECT_EQ(rule.threads(), 3u);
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
    EXPECT_EQ(rule.threads(), 2u);
    Window(rule, 0.5);
    EXPECT_EQ(rule.threads(), 1u);
    // All threads is as far as it climbs.
    for (size_t w = 0; w < 10; ++w)
        Window(rule, 30.0);
    EXPECT_EQ(rule.threads(), 8u);
}

TEST(StepThreadsTest, ANewRateFrameSizeOrBadMeasureStartsAgainOnAllThreads)
{
    struct SCase {
        const char* what;
        double ms;
        double period;
        uint64_t pixels;
        size_t after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SCase cases[] = {
        {"the same rate, a little off", 0.5, kPeriod * 1.05, kPixels, 3},
        {"a rate 20 % faster", 0.5, kPeriod / 1.2, kPixels, 8},
        {"half the rate", 0.5, 2 * kPeriod, kPixels, 8},
        {"another frame size", 0.5, kPeriod, kPixels / 4, 8},
        {"no period", 0.5, 0.0, kPixels, 8},
        {"a period that is no number", 0.5, nan, kPixels, 8},
        {"a step that is no number", nan, kPeriod, kPixels, 8},
    };
    for (const SCase& c : cases) {
        CStepThreads rule(8);
        Descent(rule, [](size_t) { return 0.5; }, 3);
        ASSERT_EQ(rule.threads(), 3u);
        rule.Stepped(1e-3 * c.ms, c.period, c.pixels);
        // Those that start again need a whole window of the new measure before stepping down.
        for (size_t i = 0; i + 2 < CStepThreads::kWindow; ++i)
            rule.Stepped(1e-3 * c.ms, c.period, c.pixels);
        EXPECT_EQ(rule.threads(), c.after) << c.what;
    }

    CStepThreads rule(8);
    Descent(rule, [](size_t) { return 0.5; }, 3);
    rule.Reset();
    EXPECT_EQ(rule.threads(), 8u) << "a stopped playback";
}

}  // namespace
