#include "QtFileAdapter.h"

#include <QFile>

#include <zvk/IFileSystem.h>

namespace {

QIODevice::OpenMode openModeOf(unsigned int flags)
{
    const bool read = (flags & zvk::IFileSystem::kRead) != 0;
    const bool write = (flags & zvk::IFileSystem::kWrite) != 0;
    if (read && write)
        return QIODevice::ReadWrite;
    if (read)
        return QIODevice::ReadOnly;
    if (write)
        return QIODevice::WriteOnly;
    return QIODevice::NotOpen;
}

} // namespace

QtFileAdapter::QtFileAdapter(QString path, unsigned int flags)
    : m_file(std::make_unique<QFile>(path))
{
    const QIODevice::OpenMode mode = openModeOf(flags);
    if (mode != QIODevice::NotOpen)
        m_file->open(mode);
}

QtFileAdapter::~QtFileAdapter() = default;

bool QtFileAdapter::isOpen() const
{
    return m_file->isOpen();
}

uint32_t QtFileAdapter::Write(const void* buffer, uint32_t count)
{
    // Callers compare the result with the count they asked for, so the wrapped -1 of a
    // failed write can never pass as success.
    return static_cast<uint32_t>(m_file->write(static_cast<const char*>(buffer), count));
}

uint32_t QtFileAdapter::Read(void* buffer, uint32_t count)
{
    // A failed read must not come back as the wrapped -1: the line reader of the base
    // walks the buffer up to the count returned, which would then run past its end.
    const qint64 got = m_file->read(static_cast<char*>(buffer), count);
    return got < 0 ? 0 : static_cast<uint32_t>(got);
}

int64_t QtFileAdapter::GetSize()
{
    return m_file->size();
}

int64_t QtFileAdapter::GetPosition()
{
    return m_file->pos();
}

int64_t QtFileAdapter::Seek(int64_t offset, uint32_t origin)
{
    int64_t base = 0;
    switch (origin) {
    case 1:
        break;
    case 2:
        base = m_file->pos();
        break;
    case 3:
        base = m_file->size();
        break;
    default:
        return m_file->pos();
    }
    // Offsets may come straight from a file, so the sum is checked rather than trusted;
    // a negative target is left out because the QFile would refuse it with a warning.
    int64_t target = 0;
    if (!__builtin_add_overflow(base, offset, &target) && target >= 0)
        m_file->seek(target);
    return m_file->pos();
}

bool QtFileAdapter::SetSize(int64_t size)
{
    // A QFile that is not open resizes the file by its path; a stream that may not write
    // must not change the file that way.
    if (!m_file->isWritable())
        return false;
    return m_file->resize(size);
}

void QtFileAdapter::Flush()
{
    m_file->flush();
}

void QtFileAdapter::Close()
{
    m_file->close();
}

bool QtFileAdapter::canRead()
{
    return m_file->isReadable();
}

bool QtFileAdapter::canWrite()
{
    return m_file->isWritable();
}
