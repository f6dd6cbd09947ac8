#pragma once
// A document worker over a fake recording. The worker stays on the test's own thread, so
// its requests run when the test drains the event queue and its signals reach QSignalSpy
// directly; the tests that need the worker's own thread go through DocumentModel.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeImagerFile.h"
#include "document/DocumentModelWorker.h"

namespace zvk::test {

inline constexpr uint32_t kFixtureWidth = 8;
inline constexpr uint32_t kFixtureHeight = 6;

/// A fake recording of `frames` frames, pixel (x, y) of frame f = 100 + f + x + 10 y, with
/// its frame times and source information; listed under `path` for the registry.
inline std::shared_ptr<CFakeImagerFile> AddFakeRecording(const std::string& path, uint32_t frames,
    uint32_t width = kFixtureWidth, uint32_t height = kFixtureHeight, EDataType type = UInt16)
{
    auto recording = std::make_shared<CFakeImagerFile>();
    auto& stream = recording->at(0);
    stream.w = width;
    stream.h = height;
    stream.type = type;
    stream.presets = std::vector<int>(frames, 0);
    stream.pixel = [](uint32_t f, uint32_t x, uint32_t y) { return 100.0 + f + x + 10.0 * y; };
    FakeCatalogue()[path] = recording;
    return recording;
}

/// Processes events until `done` holds or `ms` pass; the answer is `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The worker threads need the core more than an idle wait does.
        if (!done())
            QThread::usleep(200);
    }
    return done();
}

/// Runs every request posted to `receiver`, including those the requests post.
inline void Drain(QObject* receiver)
{
    for (int i = 0; i < 100; ++i)
        QCoreApplication::sendPostedEvents(receiver, 0);
}

class WorkerTest : public ::testing::Test {
protected:
    void TearDown() override { FakeCatalogue().clear(); }

    /// Opens `path` and runs the open.
    void Open(const std::string& path)
    {
        worker.Open(QString::fromStdString(path));
        Drain(&worker);
    }

    DocumentModelWorker worker;
};

}  // namespace zvk::test
