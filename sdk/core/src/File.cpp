#include "zvk/File.h"

#include "zvk/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace zvk {
namespace {

struct SOpenMode {
  int flags = 0;          // open(2) flags
  const char* mode = "";  // the matching fdopen mode
};

void LogOpenFailure(const std::string& path, const char* reason) {
  logger().WriteLine("CFile::Open: cannot open \"" + path + "\": " + reason);
}

// The stdio mode of each access combination, as open(2) flags so that the descriptor can
// be checked (and, for create-without-replacing, created exclusively) before stdio sees it.
SOpenMode ModeFor(uint32_t flags) {
  const bool read = flags & IFileSystem::kRead;
  const bool write = flags & IFileSystem::kWrite;
  const bool append = flags & IFileSystem::kAppend;
  const bool keep = flags & IFileSystem::kOpenExisting;
  if (read && write) {
    if (append) return {O_RDWR | O_CREAT | O_APPEND, "a+"};
    if (keep) return {O_RDWR, "r+"};
    return {O_RDWR | O_CREAT | O_TRUNC, "w+"};
  }
  if (write) {
    if (append) return {O_WRONLY | O_CREAT | O_APPEND, "a"};
    if (keep) return {O_WRONLY, "w"};  // fdopen never truncates; the file must exist
    return {O_WRONLY | O_CREAT | O_TRUNC, "w"};
  }
  return {O_RDONLY, "r"};
}

// Opens `path` as a stdio stream through open(2), refusing directories: null with `error`
// set on failure. Non-blocking while opening so that a FIFO without a peer cannot hang.
std::FILE* OpenStream(const std::string& path, const SOpenMode& mode, int& error) {
  const int fd = ::open(path.c_str(), mode.flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd, mode.mode);
  if (!stream) {
    error = errno;
    ::close(fd);
  }
  return stream;
}

}  // namespace

CFile::~CFile() { Close(); }

bool CFile::Open(const std::string& path, uint32_t flags) {
  Close();
  m_path = path;
  m_temporary = false;
  m_lastOp = ELastOp::None;
  const bool read = flags & IFileSystem::kRead;
  const bool write = flags & IFileSystem::kWrite;
  if (flags & IFileSystem::kTemporary) {
    m_stream = std::tmpfile();
    if (!m_stream) {
      LogOpenFailure(path, std::strerror(errno));
      return false;
    }
    m_temporary = true;
    m_read = read;
    m_write = write;
    return true;
  }
  if (!read && !write) {
    LogOpenFailure(path, "neither read nor write access requested");
    return false;
  }
  SOpenMode mode = ModeFor(flags);
  const bool exclusive =
      write && (flags & IFileSystem::kCreateNew) && !(flags & IFileSystem::kCreateAlways);
  if (exclusive) {
    // Created atomically: an existing file or link at the path is neither truncated nor
    // followed. Keeping the contents of a file that must not exist can never succeed.
    if (!(mode.flags & O_CREAT)) {
      LogOpenFailure(path, "keeping the contents of a file that must not exist");
      return false;
    }
    mode.flags = (mode.flags & ~O_TRUNC) | O_EXCL;
  }
  int error = 0;
  m_stream = OpenStream(path, mode, error);
  if (!m_stream) {
    LogOpenFailure(path, std::strerror(error));
    return false;
  }
  m_read = read;
  m_write = write;
  return true;
}

std::unique_ptr<CFile> CFile::Create(const std::string& path, uint32_t flags) {
  auto file = std::make_unique<CFile>();
  if (!file->Open(path, flags)) return nullptr;
  return file;
}

// C stdio requires a flush or a seek between output and input on one stream; a seek to
// the current position satisfies both directions without moving.
void CFile::SwitchTo(ELastOp op) {
  if (m_lastOp != ELastOp::None && m_lastOp != op) ::fseeko(m_stream, 0, SEEK_CUR);
  m_lastOp = op;
}

uint32_t CFile::Write(const void* data, uint32_t n) {
  if (!m_stream || n == 0) return 0;
  SwitchTo(ELastOp::Write);
  return static_cast<uint32_t>(std::fwrite(data, 1, n, m_stream));
}

uint32_t CFile::Read(void* data, uint32_t n) {
  if (!m_stream || n == 0) return 0;
  SwitchTo(ELastOp::Read);
  return static_cast<uint32_t>(std::fread(data, 1, n, m_stream));
}

uint32_t CFile::ReadAt(void* data, uint32_t n, int64_t offset) {
  if (!m_stream || n == 0 || data == nullptr || offset < 0 || offset > std::numeric_limits<int64_t>::max() - n)
    return 0;
  // Output still in the stream's buffer has not reached the descriptor; the read buffer
  // holds what the descriptor holds, so it needs nothing.
  if (m_lastOp == ELastOp::Write) std::fflush(m_stream);
  const int fd = ::fileno(m_stream);
  auto* out = static_cast<char*>(data);
  uint32_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

int64_t CFile::GetSize() {
  if (!m_stream) return -1;
  // A regular file's size comes from the descriptor once pending output is pushed, which
  // keeps the read buffer intact; anything else is measured by seeking to its end.
  if (m_lastOp == ELastOp::Write) std::fflush(m_stream);
  struct stat st {};
  if (::fstat(::fileno(m_stream), &st) == 0 && S_ISREG(st.st_mode))
    return static_cast<int64_t>(st.st_size);
  const off_t pos = ::ftello(m_stream);
  if (pos < 0 || ::fseeko(m_stream, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(m_stream);
  ::fseeko(m_stream, pos, SEEK_SET);
  m_lastOp = ELastOp::None;
  return end;
}

int64_t CFile::GetPosition() { return m_stream ? static_cast<int64_t>(::ftello(m_stream)) : -1; }

int64_t CFile::Seek(int64_t offset, uint32_t origin) {
  if (!m_stream || origin < 1 || origin > 3) return -1;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (::fseeko(m_stream, static_cast<off_t>(offset), kWhence[origin - 1]) != 0) return -1;
  m_lastOp = ELastOp::None;
  return static_cast<int64_t>(::ftello(m_stream));
}

bool CFile::SetSize(int64_t n) {
  if (!m_stream || n < 0) return false;
  // Bytes still in the stdio buffer would otherwise land past the new end later.
  if (std::fflush(m_stream) != 0) return false;
  return ::ftruncate(::fileno(m_stream), static_cast<off_t>(n)) == 0;
}

void CFile::Flush() {
  if (m_stream && std::fflush(m_stream) != 0) m_flushFailed = true;
}

void CFile::Close() {
  if (m_stream) {
    if (std::fclose(m_stream) != 0) m_flushFailed = true;
    m_stream = nullptr;
  }
  m_lastOp = ELastOp::None;
}

bool CFile::Reopen(uint32_t flags) {
  if (!m_stream) return false;
  SOpenMode mode;
  if (flags & IFileSystem::kWrite)
    mode = {O_RDWR, "r+"};
  else if (flags & IFileSystem::kRead)
    mode = {O_RDONLY, "r"};
  else
    return false;
  // The new stream is opened before the old one goes, so that pending output reaches the
  // file first. A temporary file has no name of its own and is reached via its descriptor.
  std::fflush(m_stream);
  const std::string target =
      m_temporary ? "/proc/self/fd/" + std::to_string(::fileno(m_stream)) : m_path;
  int error = 0;
  std::FILE* reopened = OpenStream(target, mode, error);
  Close();
  if (!reopened) {
    logger().WriteLine("CFile::Reopen: cannot reopen \"" + m_path + "\": " + std::strerror(error));
    return false;
  }
  m_stream = reopened;
  m_read = flags & IFileSystem::kRead;
  m_write = flags & IFileSystem::kWrite;
  return true;
}

}  // namespace zvk
