/*
 * Checks that the enumeration values of RecordDestinationsModel match the positions of its texts,
 * and that its two indexes signal real changes only. Inserting or reordering a text without its
 * enumeration value breaks the first test.
 */
#include "imageview/RecordDestinationsModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using M = RecordDestinationsModel;

TEST(RecordDestinationsModelTest, EachEnumerationValueIsThePositionOfItsText)
{
    M model;
    const QStringList video = model.videoDestinationStringList();
    const QStringList snapshot = model.snapshotDestinationStringList();
    ASSERT_EQ(video.size(), 3);
    ASSERT_EQ(snapshot.size(), 4);
    EXPECT_EQ(video.at(M::VDEST_CUSTOM_DIR), "Custom Directory");
    EXPECT_EQ(video.at(M::VDEST_QUICK_COLLECTION), "Quick Collection");
    EXPECT_EQ(video.at(M::VDEST_CINDRA_DIR), "Cindra Sync Directory");
    EXPECT_EQ(snapshot.at(M::SDEST_SAME_AS_VIDEO), "Same as Video Destination");
    // Compared with the video texts and not with literals, so that both lists must word a shared
    // destination alike.
    EXPECT_EQ(snapshot.at(M::SDEST_CUSTOM_DIR), video.at(M::VDEST_CUSTOM_DIR));
    EXPECT_EQ(snapshot.at(M::SDEST_QUICK_COLLECTION), video.at(M::VDEST_QUICK_COLLECTION));
    EXPECT_EQ(snapshot.at(M::SDEST_CINDRA_DIR), video.at(M::VDEST_CINDRA_DIR));
}

TEST(RecordDestinationsModelTest, SettersSignalChangesOnlyAndKeepAnyIndex)
{
    M model;
    EXPECT_EQ(model.videoDestinationIndex(), 0);
    EXPECT_EQ(model.snapshotDestinationIndex(), 0);
    QSignalSpy video(&model, &M::videoDestinationIndexChanged);
    QSignalSpy snapshot(&model, &M::snapshotDestinationIndexChanged);
    // 0 is already the current value, so neither setter may signal.
    model.setVideoDestinationIndex(0);
    model.setSnapshotDestinationIndex(0);
    EXPECT_EQ(video.count() + snapshot.count(), 0);
    model.setVideoDestinationIndex(M::VDEST_CINDRA_DIR);
    // Only four texts exist, at 0 to 3, yet 7 is kept as given: the setter does not check the
    // range.
    model.setSnapshotDestinationIndex(7);
    EXPECT_EQ(model.videoDestinationIndex(), 2);
    EXPECT_EQ(model.snapshotDestinationIndex(), 7);
    EXPECT_EQ(video.count(), 1);
    EXPECT_EQ(snapshot.count(), 1);
}

}  // namespace
