// A program started through QProcess, as the tests that run make-sample or python do, from a
// program of several threads that goes on starting threads and handing work between them.
// Under scripts/tsan.sh the sanitizer must neither stop the program at the next thread's
// start nor report the hand-over after it (see tests/app/TsanSpawn.cpp); elsewhere the test
// checks only that the child ran.

#include <QProcess>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ChildProcessTest, AHandOverThroughAMutexAfterAChildProcessIsOrdered)
{
    // Another thread runs while the child starts, as a document's worker does.
    std::jthread bystander([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QProcess child;
    child.start(QStringLiteral(ZVK_PYTHON3), {QStringLiteral("-c"), QStringLiteral("pass")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);

    std::mutex lock;
    int value = 0;
    bool written = false;
    // Started by Qt, as a document's worker thread is.
    std::unique_ptr<QThread> writer(QThread::create([&] {
        std::lock_guard guard(lock);
        value = 1;
        written = true;
    }));
    writer->start();
    for (bool seen = false; !seen; std::this_thread::yield()) {
        std::lock_guard guard(lock);
        seen = written;
    }
    EXPECT_EQ(value, 1);
    writer->wait();
}

}  // namespace
