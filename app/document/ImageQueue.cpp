/*
 * Lends pixel buffers from a free list guarded by one mutex. Get takes a buffer from the back,
 * Wrap lends its memory to a QImage, and the image's clean-up calls Return, which pushes the
 * buffer on the back again. A free list as long as the capacity means that nothing is lent, and
 * Release and Return delete the pool only in that state.
 */
#include "ImageQueue.h"

#include <cstdlib>
#include <memory>

bool ImageQueueImage::Reshape(zvk::EDataType type, uint64_t width, uint64_t height, uint64_t depth,
    uint64_t rowStride, uint64_t bytes)
{
    if (image.data && image.type == type && image.width == width && image.height == height && image.depth == depth
        && image.rowStride == rowStride && byteSize == bytes)
        return true;
    // The old block goes first, so the two never coexist, and a failure below leaves the buffer
    // empty rather than with a stale layout.
    FreeMemory();
    // Where size_t has 32 bits, the cast below would cut a larger count short and yield a block
    // that is too small.
    if (bytes == 0 || bytes > static_cast<uint64_t>(SIZE_MAX))
        return false;
    void* memory = std::malloc(static_cast<size_t>(bytes));
    if (!memory)
        return false;
    image.type = type;
    image.data = memory;
    image.width = width;
    image.height = height;
    image.depth = depth;
    image.rowStride = rowStride;
    image.planeStride = rowStride * height;
    byteSize = bytes;
    return true;
}

void ImageQueueImage::FreeMemory()
{
    std::free(image.data);
    image = zvk::TypedImageView{};
    byteSize = 0;
}

ImageQueue::ImageQueue(size_t capacity) : m_capacity(capacity)
{
    for (size_t i = 0; i < capacity; ++i) {
        auto* buffer = new ImageQueueImage;
        buffer->owner = this;
        m_free.push_back(buffer);
    }
}

ImageQueue::~ImageQueue()
{
    // Frees only what is in the list, so the pool may be deleted only when every buffer is back; a
    // lent one would be missed.
    for (ImageQueueImage* buffer : m_free) {
        buffer->FreeMemory();
        delete buffer;
    }
}

ImageQueueImage* ImageQueue::Get()
{
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return m_aborting || !m_free.empty(); });
    if (m_aborting)
        return nullptr;
    ImageQueueImage* buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void ImageQueue::Abort()
{
    // Woken under the lock: the pool's deletion takes the lock first, so it follows the
    // wake-up for every observer, a thread checker included.
    std::lock_guard lock(m_mutex);
    m_aborting = true;
    m_returned.notify_all();
}

bool ImageQueue::aborting() const
{
    std::lock_guard lock(m_mutex);
    return m_aborting;
}

size_t ImageQueue::freeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_free.size();
}

void ImageQueue::Release(ImageQueue* pool)
{
    if (!pool)
        return;
    std::unique_lock lock(pool->m_mutex);
    if (pool->m_free.size() == pool->m_capacity) {
        // The lock must let go first, because its mutex lives inside the pool being deleted.
        lock.unlock();
        delete pool;
        return;
    }
    pool->m_orphaned = true;
}

void ImageQueue::Return(void* info)
{
    auto* buffer = static_cast<ImageQueueImage*>(info);
    ImageQueue* pool = buffer->owner;
    std::unique_lock lock(pool->m_mutex);
    const bool wasEmpty = pool->m_free.empty();
    pool->m_free.push_back(buffer);
    // With a capacity of 3, an orphaned pool holding 2 buffers lives on; the third return makes
    // the sizes equal and deletes it.
    if (pool->m_orphaned && pool->m_free.size() == pool->m_capacity) {
        lock.unlock();
        delete pool;
        return;
    }
    lock.unlock();
    if (wasEmpty)
        pool->m_returned.notify_one();
}

QImage ImageQueue::Wrap(ImageQueueImage* buffer, int width, int height, qsizetype bytesPerLine, QImage::Format format)
{
    QImage image(static_cast<uchar*>(buffer->image.data), width, height, bytesPerLine, format, &ImageQueue::Return,
        buffer);
    if (image.isNull()) {
        // QImage refused the buffer and will never call back: hand it back ourselves.
        Return(buffer);
    }
    return image;
}
