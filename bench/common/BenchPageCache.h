#pragma once
// Cold reads: a benchmark's file dropped from the page cache before a timed read, because
// files larger than the page cache cannot be written on a shared machine. The kernel drops
// only clean pages, and the next read comes from the disk.

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace zvk::bench {

// Asks the kernel to drop the cached pages of `path`; true when it took the request.
inline bool DropFromPageCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  close(fd);
  return ok;
}

}  // namespace zvk::bench
