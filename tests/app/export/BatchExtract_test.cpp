// The batch extraction of the camera layer's stand-in: each entry's frame or time range
// copied through the registry and read back frame by frame, an unreadable entry failing
// beside them, and a cancel that stops the entry being copied and leaves the rest.

#include "cameralayer/BatchExtractModel.h"

#include "document/WorkerFixture.h"

#include <zvk/File.h>
#include <zvk/files/ImagerFile.h>
#include <zvk/files/ImagerFileFactory.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A fresh model and a fresh output folder serve each test. The folder is declared before the
// model, so the model is destroyed first, while the folder it writes to still exists.
class BatchExtractTest : public ::testing::Test {
protected:
    // The fake recordings are registered outside the fixture, so without this the next test would
    // still find them.
    void TearDown() override { zvk::test::FakeCatalogue().clear(); }

    // The cast is unchecked and the index is not tested here, so `i` must be below
    // `entries()->size()`.
    BatchExtractEntry* entry(int i) { return static_cast<BatchExtractEntry*>(batch.entries()->at(i)); }

    /// Starts the batch and waits until it has ended.
    void runBatch()
    {
        // The spy exists before the start, so the signal of the end cannot slip by. `wait` wants
        // an emission made while it waits, so one sent from inside `start()` does not satisfy it.
        QSignalSpy changed(&batch, &BatchExtractModel::extractingChanged);
        batch.start();
        ASSERT_TRUE(batch.extracting());
        ASSERT_TRUE(changed.wait(30000));
        ASSERT_FALSE(batch.extracting());
    }

    /// The value of pixel (0, 0) of every frame of the new recording whose name begins
    /// with `base`, as the registry reads it; empty when there is none.
    std::vector<int> firstPixels(const QString& base) const
    {
        // The pattern takes any extension, but exactly one file must match. None, or two with the
        // same base, both give an empty result.
        const QStringList names = QDir(dir.path()).entryList({base + ".*"}, QDir::Files);
        std::vector<int> out;
        if (names.size() != 1)
            return out;
        auto copy = zvk::file::imagerFileFactory()->OpenImagerFile(
            zvk::fileSystem(), dir.filePath(names.front()).toStdString(), 0);
        zvk::file::IImagerFileStream* stream = copy ? copy->stream(0) : nullptr;
        if (!stream)
            return out;
        // The buffer fits only the 16 x 12 recordings of these tests: a row is 16 x 2 = 32 bytes
        // and the plane 384.
        std::vector<uint16_t> pixels(16 * 12);
        zvk::TypedImageView view{zvk::UInt16, pixels.data(), 16, 12, 1, 32, pixels.size() * 2};
        zvk::reduce::CReduceObjectArray records;
        for (uint32_t f = 0; f < stream->numFrames(); ++f) {
            uint8_t preset = 0;
            // A frame that cannot be read becomes -1, a value no 16-bit pixel can have, so the
            // later frames keep their places in the list.
            out.push_back(stream->GetFrame(view, f, preset, records) ? pixels[0] : -1);
        }
        return out;
    }

    QTemporaryDir dir;
    BatchExtractModel batch;
};

TEST_F(BatchExtractTest, EachEntryCopiesItsRangeAndAnUnreadableOneFails)
{
    // Frames 10 ms apart from midnight: pixel (0, 0) of frame f is 100 + f.
    zvk::test::AddFakeRecording("/batch/frames.rec", 10, 16, 12);
    zvk::test::AddFakeRecording("/batch/times.rec", 10, 16, 12);
    zvk::test::AddFakeRecording("/batch/whole.rec", 4, 16, 12);
    batch.setOutputDir(QUrl::fromLocalFile(dir.path()));
    // Nothing registers missing.rec. Adding it still makes an entry, with 0 frames, and that entry
    // is not valid.
    for (const char* name : {"/batch/frames.rec", "/batch/times.rec", "/batch/whole.rec", "/batch/missing.rec"})
        batch.add(QUrl::fromLocalFile(name));
    ASSERT_EQ(batch.entries()->size(), 4);
    EXPECT_EQ(entry(0)->totalFrames(), 10);
    EXPECT_EQ(entry(0)->endFrame(), 10);
    EXPECT_EQ(entry(0)->outFile(), "frames");
    EXPECT_TRUE(entry(0)->validAll());
    EXPECT_EQ(entry(3)->totalFrames(), 0);
    EXPECT_FALSE(entry(3)->validAll());

    entry(0)->setRangeType(BatchExtractEntry::RANGE_FRAMES);
    // Start 5 with end 5 holds no frame, so the range is refused.
    entry(0)->setStartFrame(5);
    entry(0)->setEndFrame(5);
    EXPECT_FALSE(entry(0)->validTimeRange()) << "the end is one past the last frame";
    entry(0)->setStartFrame(2);
    EXPECT_TRUE(entry(0)->validTimeRange());
    // The recording has 10 frames, so 10 is the highest end allowed and 11 is refused.
    entry(0)->setEndFrame(11);
    EXPECT_FALSE(entry(0)->validTimeRange());
    // The range is now 2 to 5 with the end left out: frames 2, 3 and 4, read back below as 102,
    // 103 and 104.
    entry(0)->setEndFrame(5);
    entry(1)->setRangeType(BatchExtractEntry::RANGE_IRIG);
    // At 10 ms a frame, 30 ms is frame 3. The first end tried, 20 ms, lies before it and is
    // refused.
    entry(1)->setStartTimeString("00:00:00.030");
    entry(1)->setEndTimeString("00:00:00.020");
    EXPECT_FALSE(entry(1)->validTimeRange());
    entry(1)->setEndTimeString("not a time");
    EXPECT_FALSE(entry(1)->validTimeRange());
    // A time range includes its end, unlike a frame range: 30 to 60 ms gives frames 3 to 6, read
    // back as 103 to 106.
    entry(1)->setEndTimeString("00:00:00.060");
    EXPECT_TRUE(entry(1)->validTimeRange());
    EXPECT_FALSE(batch.checkAndSetDuplicateOutputs());

    runBatch();
    EXPECT_EQ(entry(0)->status(), BatchExtractEntry::STATUS_SUCCEEDED);
    EXPECT_EQ(entry(1)->status(), BatchExtractEntry::STATUS_SUCCEEDED);
    EXPECT_EQ(entry(2)->status(), BatchExtractEntry::STATUS_SUCCEEDED);
    EXPECT_EQ(entry(3)->status(), BatchExtractEntry::STATUS_FAILED);
    EXPECT_EQ(entry(0)->progress(), 1.0);
    // The failed entry counts as done, so the batch still reaches 1.
    EXPECT_EQ(batch.progress(), 1.0);
    // With no run going there is no current entry and its number is 0. During a run the number
    // starts at 1, as the cancel test shows.
    EXPECT_EQ(batch.currentEntry(), nullptr);
    EXPECT_EQ(batch.currentEntryFileNumber(), 0);
    EXPECT_EQ(firstPixels("frames"), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(firstPixels("times"), (std::vector<int>{103, 104, 105, 106}));
    EXPECT_EQ(firstPixels("whole"), (std::vector<int>{100, 101, 102, 103}));
    // Three files for four entries: the failed one leaves nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    batch.generateResultsForDisplay();
    EXPECT_EQ(batch.itemsSucceeded(), 3);
    EXPECT_EQ(batch.itemsFailed(), 1);
    EXPECT_EQ(batch.itemsNotStarted(), 0);
    batch.resetAllStatusOnEntries();
    EXPECT_EQ(entry(0)->status(), BatchExtractEntry::STATUS_NOT_STARTED);
    EXPECT_EQ(entry(0)->progress(), 0.0);
}

TEST_F(BatchExtractTest, ACancelStopsTheEntryBeingCopiedAndLeavesTheRestNotStarted)
{
    // Frame 1 is read only once the test lets it, so that the cancel lands mid-entry.
    std::atomic<bool> released {false};
    auto slow = zvk::test::AddFakeRecording("/batch/slow.rec", 20, 16, 12);
    // Frame 0 passes at once, so the entry reports progress, and frame 1 then spins until
    // released. This has to run on a thread other than the test's, which is the one that sets the
    // flag.
    slow->at(0).pixel = [&released](uint32_t f, uint32_t, uint32_t) {
        while (f >= 1 && !released.load())
            std::this_thread::yield();
        return 100.0 + f;
    };
    zvk::test::AddFakeRecording("/batch/next.rec", 4, 16, 12);
    batch.setOutputDir(QUrl::fromLocalFile(dir.path()));
    batch.add(QUrl::fromLocalFile("/batch/slow.rec"));
    batch.add(QUrl::fromLocalFile("/batch/next.rec"));
    QSignalSpy ended(&batch, &BatchExtractModel::extractingChanged);
    batch.start();
    // The add counts frames without reading pixels; the copy waits in frame 1.
    QSignalSpy moved(entry(0), &BatchExtractEntry::progressChanged);
    ASSERT_TRUE(moved.wait(30000));
    EXPECT_EQ(batch.currentEntry(), entry(0));
    EXPECT_EQ(batch.currentEntryFileNumber(), 1);
    EXPECT_EQ(entry(0)->status(), BatchExtractEntry::STATUS_EXTRACTING);
    batch.remove(entry(1));
    batch.removeAll();
    EXPECT_EQ(batch.entries()->size(), 2) << "the list stays while the batch runs";
    // The cancel comes before the release. The other way round, the copy could run through its
    // remaining frames before the cancel reached it.
    batch.cancel();
    released = true;
    ASSERT_TRUE(ended.wait(30000));
    ASSERT_FALSE(batch.extracting());
    // A cancelled entry ends as failed, while one whose turn never came stays not started and has
    // no output file.
    EXPECT_EQ(entry(0)->status(), BatchExtractEntry::STATUS_FAILED);
    EXPECT_EQ(entry(1)->status(), BatchExtractEntry::STATUS_NOT_STARTED);
    batch.generateResultsForDisplay();
    EXPECT_EQ(batch.itemsFailed(), 1);
    EXPECT_EQ(batch.itemsNotStarted(), 1);
    EXPECT_TRUE(firstPixels("next").empty());
}

} // namespace
