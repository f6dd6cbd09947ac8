// The camera layer's stand-in recorder: a recording reopens through the registry with the
// frames it made; stop and abort leave it running until it has finished, a second abort
// ends it at once; a folder it cannot use is reported and leaves no file.

#include "cameralayer/CameraRecord.h"

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The frames of the recording at `path` as the registry reads them.
std::vector<std::vector<uint16_t>> readFrames(const QString& path)
{
    std::vector<std::vector<uint16_t>> frames;
    auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    auto* stream = file ? file->stream(0) : nullptr;
    // A file that does not open, or a stream of another type or size, gives no frames, so the
    // callers' counts fail and the fixed-size buffers below are never used for it.
    if (!stream || stream->dataType() != zvk::UInt16 || stream->width() != CameraRecord::kFrameWidth
        || stream->height() != CameraRecord::kFrameHeight)
        return frames;
    for (unsigned k = 0; k < stream->numFrames(); ++k) {
        std::vector<uint16_t> pixels(size_t{CameraRecord::kFrameWidth} * CameraRecord::kFrameHeight);
        // The view only points into pixels; a row is width * 2 bytes for 16-bit samples. The
        // vector may be moved away only after GetFrame has filled it.
        const zvk::TypedImageView view{zvk::UInt16, pixels.data(), CameraRecord::kFrameWidth,
            CameraRecord::kFrameHeight, 1, uint64_t{CameraRecord::kFrameWidth} * 2, 0};
        zvk::reduce::CReduceObjectArray records;
        uint8_t preset = 0;
        // A failed read ends the list early, which the callers see as a wrong count.
        if (!stream->GetFrame(view, k, preset, records))
            break;
        frames.push_back(std::move(pixels));
    }
    return frames;
}

TEST(CameraRecordTest, AStoppedRecordingReopensWithTheFramesMade)
{
    QTemporaryDir dir;
    CameraRecord record;
    // Neither new nor videos exists yet, so the recorder has to create the whole path.
    record.setProperty("directoryUrl", QUrl::fromLocalFile(dir.path() + "/new/videos").toString());
    record.setProperty("frameIntervalMs", 5);
    QSignalSpy finished(&record, &CameraRecord::recordingFinished);
    record.start();
    ASSERT_TRUE(record.recording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.status()->framesWritten >= 5; }, 10000));
    record.stop();
    EXPECT_TRUE(record.stopCalled());
    // stop only asks for the end; the signal comes later from the event loop, which wait runs. A
    // signal sent inside stop would be missed by wait.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(record.recording());
    const QString name = finished.at(0).at(0).toString();
    EXPECT_EQ(record.status()->fileName, name);
    EXPECT_TRUE(name.startsWith(dir.path() + "/new/videos/Recording_")) << name.toStdString();
    const auto frames = readFrames(name);
    ASSERT_EQ(frames.size(), size_t(record.status()->framesWritten));
    for (size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(frames[k], CameraRecord::MakeFrame(uint32_t(k))) << "frame " << k;
    // Without this, equal frames would let a wrong order pass the loop above.
    EXPECT_NE(CameraRecord::MakeFrame(0), CameraRecord::MakeFrame(1));
}

TEST(CameraRecordTest, StopAndAbortWaitForTheRecorderASecondAbortEndsAtOnce)
{
    QTemporaryDir dir;
    CameraRecord record;
    record.setProperty("directoryUrl", QUrl::fromLocalFile(dir.path()).toString());
    // Ten minutes, far longer than the test takes, so an end seen here can come only from the
    // second abort.
    record.setProperty("finishDelayMs", 600000);
    QSignalSpy finished(&record, &CameraRecord::recordingFinished);
    record.start();
    record.stop();
    record.abort();
    EXPECT_TRUE(record.recording());
    EXPECT_TRUE(record.stopCalled());
    EXPECT_TRUE(record.abortCalled());
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
    record.abort();
    // The count is checked with no wait, so the signal has to be sent inside abort itself.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(record.recording() || record.stopCalled() || record.abortCalled());
    // The frame written at the start stays.
    EXPECT_EQ(readFrames(finished.at(0).at(0).toString()).size(), 1u);
}

TEST(CameraRecordTest, AFolderItCannotUseIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/taken");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a regular file cannot be created, an empty string names no folder, and the
    // last URL is not a local path.
    for (const QString& url : {QUrl::fromLocalFile(dir.path() + "/taken/videos").toString(), QString(),
             QStringLiteral("https://example.invalid/videos")}) {
        CameraRecord record;
        record.setProperty("directoryUrl", url);
        record.start();
        EXPECT_FALSE(record.recording()) << url.toStdString();
        EXPECT_TRUE(record.status()->unableToWrite) << url.toStdString();
        EXPECT_TRUE(record.status()->fileName.isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken"});
}

TEST(CameraRecordTest, StatesChangeOnceAndArmingEndsWithTheRecording)
{
    CameraRecord record;
    QSignalSpy changed(&record, &CameraRecord::stateChanged);
    record.prepare();
    record.prepare();
    record.arm();
    record.disarm();
    record.unprepare();
    // prepare, arm, disarm and unprepare each change a state once; the repeated prepare changes
    // nothing. stop and abort below, with no recording running, must not signal either.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_FALSE(record.prepared() || record.armed());
    record.stop();
    record.abort();
    EXPECT_EQ(changed.count(), 4);
}

} // namespace
