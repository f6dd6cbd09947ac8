// The pool of rendered-picture buffers: at most three pictures alive, a waiting render
// that continues with the first buffer let go, the shutdown that unblocks it, and a pool
// whose owner went first freed by its last buffer (the sanitizer's leak check sees it).

#include "document/ImageQueue.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

QImage TakeImage(ImageQueue& pool)
{
    ImageQueueImage* buffer = pool.Get();
    if (!buffer || !buffer->Reshape(zvk::RGB24, 4, 2, 1, 12, 24))
        return {};
    return ImageQueue::Wrap(buffer, 4, 2, 12, QImage::Format_RGB888);
}

// True once `flag` is set, polling up to `limit`.
bool Becomes(const std::atomic<bool>& flag, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ImageQueueTest, TheFourthPictureWaitsForTheFirstOneLetGo)
{
    auto* pool = new ImageQueue;
    std::vector<QImage> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(TakeImage(*pool));
    for (const QImage& image : held)
        ASSERT_FALSE(image.isNull());
    EXPECT_EQ(pool->freeCount(), 0u);

    std::atomic<bool> got{false};
    ImageQueueImage* fourth = nullptr;
    std::thread render([&] {
        fourth = pool->Get();
        got.store(true);
    });
    EXPECT_FALSE(Becomes(got, std::chrono::milliseconds(50))) << "a render with every buffer out must wait";
    const void* released = held[1].constBits();
    held.erase(held.begin() + 1);
    ASSERT_TRUE(Becomes(got, std::chrono::seconds(10)));
    render.join();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->image.data, released) << "the buffer let go is the one taken, memory and all";
    ImageQueue::Return(fourth);
    held.clear();
    EXPECT_EQ(pool->freeCount(), 3u);
    ImageQueue::Release(pool);
}

TEST(ImageQueueTest, AbortingReleasesAWaitingRenderWithNoBuffer)
{
    auto* pool = new ImageQueue;
    std::vector<QImage> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(TakeImage(*pool));
    std::atomic<bool> got{false};
    ImageQueueImage* result = reinterpret_cast<ImageQueueImage*>(1);
    std::thread render([&] {
        result = pool->Get();
        got.store(true);
    });
    EXPECT_FALSE(Becomes(got, std::chrono::milliseconds(20)));
    pool->Abort();
    ASSERT_TRUE(Becomes(got, std::chrono::seconds(10)));
    render.join();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(pool->Get(), nullptr) << "an aborting pool hands out nothing, even with buffers home";
    held.clear();
    ImageQueue::Release(pool);
}

TEST(ImageQueueTest, APoolWhoseOwnerWentFirstIsFreedByItsLastBuffer)
{
    auto* pool = new ImageQueue;
    QImage a = TakeImage(*pool);
    QImage b = TakeImage(*pool);
    a.fill(Qt::red);
    QImage copy = a;
    ImageQueue::Release(pool);
    // The pool now lives on in its buffers; the copies keep working.
    EXPECT_EQ(copy.pixel(0, 0), a.pixel(0, 0));
    a = QImage();
    b = QImage();
    copy = QImage();  // the last buffer home frees the pool and its three buffers
}

TEST(ImageQueueTest, ABufferIsReshapedOnlyWhenTheLayoutChanges)
{
    ImageQueueImage buffer;
    ASSERT_TRUE(buffer.Reshape(zvk::RGB24, 4, 2, 1, 12, 24));
    void* memory = buffer.image.data;
    ASSERT_TRUE(buffer.Reshape(zvk::RGB24, 4, 2, 1, 12, 24));
    EXPECT_EQ(buffer.image.data, memory);
    ASSERT_TRUE(buffer.Reshape(zvk::RGB24, 8, 2, 1, 24, 48));
    EXPECT_EQ(buffer.image.width, 8u);
    EXPECT_EQ(buffer.byteSize, 48u);
    EXPECT_FALSE(buffer.Reshape(zvk::RGB24, 0, 0, 1, 0, 0)) << "an empty layout has no memory";
    EXPECT_EQ(buffer.image.data, nullptr);
    buffer.FreeMemory();
}

}  // namespace
