#pragma once
/// \file
/// A small pool of reusable pixel buffers for the pictures a document's worker hands to
/// the GUI thread. Each buffer is wrapped, without copying, in a `QImage` whose clean-up
/// callback returns it, so at most `capacity` pictures of one kind are alive and a render
/// that finds the pool empty waits for the GUI to let go of an older one.

#include <QImage>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "zvk/TypedData.h"

class ImageQueue;

/// One pooled buffer: its pixels (malloc memory owned by the buffer) and the pool it
/// returns to. A new buffer has no memory, element type invalid and zero sizes.
struct ImageQueueImage {
    zvk::TypedImageView image;
    uint64_t byteSize = 0;
    ImageQueue* owner = nullptr;

    /// Gives the buffer the layout of `type`, `width` x `height` with rows of `rowStride`
    /// bytes and `depth` planes of `byteSize` bytes in all, unless it already has it. False,
    /// with no memory and zero sizes, when the memory cannot be had.
    bool Reshape(zvk::EDataType type, uint64_t width, uint64_t height, uint64_t depth, uint64_t rowStride,
        uint64_t bytes);
    void FreeMemory();
};

class ImageQueue {
public:
    static constexpr size_t kCapacity = 3;

    /// A pool of `capacity` empty buffers.
    explicit ImageQueue(size_t capacity = kCapacity);
    ImageQueue(const ImageQueue&) = delete;
    ImageQueue& operator=(const ImageQueue&) = delete;

    /// The buffer returned most recently, waiting while every buffer is out. Null once the
    /// pool is aborting: a worker that is being shut down must not wait for pictures that
    /// the GUI thread, itself waiting for the worker, will never release.
    ImageQueueImage* Get();
    /// Wakes every waiter; from now on `Get` answers null. Any thread.
    void Abort();
    bool aborting() const;
    /// Buffers now in the pool.
    size_t freeCount() const;
    size_t capacity() const { return m_capacity; }

    /// For the pool's owner going away: frees the pool at once when every buffer is home,
    /// else marks it orphaned so that the last buffer to come back frees it. The pointer
    /// must not be used afterwards.
    static void Release(ImageQueue* pool);
    /// The clean-up callback of the `QImage`s over pooled buffers (`info` is the buffer):
    /// puts it back, wakes a waiter, and frees an orphaned pool once it is complete.
    static void Return(void* info);

    /// A `QImage` over `buffer`'s memory that returns the buffer when its last copy dies.
    static QImage Wrap(ImageQueueImage* buffer, int width, int height, qsizetype bytesPerLine, QImage::Format format);

private:
    ~ImageQueue();

    mutable std::mutex m_mutex;
    std::condition_variable m_returned;
    std::deque<ImageQueueImage*> m_free;
    const size_t m_capacity;
    bool m_orphaned = false;
    bool m_aborting = false;
};
