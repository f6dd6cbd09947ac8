/*
 * Checks RecordMemoryLimitModel with no recorder attached, where its figures stay zero, and the
 * share it computes for a part of a total.
 */
#include "imageview/RecordMemoryLimitModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using M = RecordMemoryLimitModel;

TEST(RecordMemoryLimitModelTest, WithoutARecorderEveryFigureIsZeroAndStaysSo)
{
    M model;
    for (const char* name : {"totalGiB", "safetyGiB", "limitGiB", "inUseGiB", "freeGiB", "reservedGiB", "usableGiB"})
        EXPECT_EQ(model.property(name).toDouble(), 0.0) << name;
    EXPECT_TRUE(model.someCamerasCanRecord());
    EXPECT_TRUE(model.allCamerasCanRecord());

    QSignalSpy limit(&model, &M::limitGiBChanged);
    // With no recorder to take it, the new limit is dropped without a signal, and update() does
    // not bring it back.
    model.setLimitGiB(12.0);
    model.update();
    EXPECT_EQ(model.limitGiB(), 0.0);
    EXPECT_EQ(limit.count(), 0);
}

TEST(RecordMemoryLimitModelTest, BarSharesNeverDivideByAnEmptyTotal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double part, total, share;
    } cases[] = {
        {0.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, {4.0, -2.0, 0.0}, {nan, 8.0, 0.0}, {4.0, nan, 0.0},
        {-1.0, 8.0, 0.0}, {2.0, 8.0, 0.25}, {8.0, 8.0, 1.0}, {12.0, 8.0, 1.0},
    };
    const M model;
    // Shares stay within 0 to 1: 12 of 8 gives 1, and a NaN on either side gives 0. 0.25 is exact
    // in binary, so plain equality works.
    for (const auto& c : cases)
        EXPECT_EQ(model.fractionOfTotal(c.part, c.total), c.share) << c.part << " of " << c.total;
}

}  // namespace
