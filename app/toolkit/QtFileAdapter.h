#pragma once
/// \file
/// The byte stream of the imaging library over a QFile, so that readers written against
/// `zvk::IFile` read anything Qt can open, resource paths (":/...") included.

#include <QString>

#include <zvk/IFile.h>

#include <cstdint>
#include <memory>

class QFile;

/// A `zvk::IFile` whose every operation is one call on an owned QFile: no buffering,
/// caching or byte order of its own (the base's `swapBytes` starts off).
///
/// The open flags are those of `zvk::IFileSystem`, of which only read access (0x10) and
/// write access (0x20) count: both give read-write access that keeps an existing file and
/// creates a missing one, read alone read-only access, write alone write-only access that
/// creates or empties the file, neither leaves the file closed. The constructor reports
/// nothing: test `isOpen()` before use; a closed adapter reads and writes nothing.
/// `Reopen` is the base's and always fails. Used by one thread at a time.
class QtFileAdapter : public zvk::IFile {
public:
    QtFileAdapter(QString path, unsigned int flags);
    /// Closes the file, pushing out whatever the QFile still holds.
    ~QtFileAdapter() override;

    QtFileAdapter(const QtFileAdapter&) = delete;
    QtFileAdapter& operator=(const QtFileAdapter&) = delete;

    /// Whether the QFile is open (the open in the constructor worked and `Close` has not
    /// been called).
    bool isOpen() const;

    /// The count the QFile reports, cut to 32 bits: a failed write (closed or read-only
    /// file) returns 4294967295.
    uint32_t Write(const void* buffer, uint32_t count) override;
    /// The count of bytes read, at most `count`; 0 at the end and on failure (closed or
    /// write-only file, device error).
    uint32_t Read(void* buffer, uint32_t count) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    /// Origin 1 from the start, 2 from the position, 3 from the end; any other origin does
    /// not move. Returns the position after the step, the unchanged one when the target is
    /// negative or the QFile refuses it; never an error value.
    int64_t Seek(int64_t offset, uint32_t origin) override;
    /// Resizes the file; false, the file untouched, unless it is open for writing.
    bool SetSize(int64_t size) override;
    void Flush() override;
    void Close() override;
    bool canRead() override;
    bool canWrite() override;

private:
    std::unique_ptr<QFile> m_file;
};
