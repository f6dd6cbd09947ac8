#include "zvk/File.h"

#include "zvk/Log.h"
#include "zvk/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zvk {
namespace {

using CDirectoryEntry = IFileSystem::CDirectoryEntry;

void FillFromStat(CDirectoryEntry& entry, const struct stat& st, bool isDirectory) {
  entry.size = static_cast<int64_t>(st.st_size);
  entry.modifiedTime = CDateTime::FromTimestampUnix(static_cast<int64_t>(st.st_mtime),
                                                    CDateTime::Unknown, std::nullopt);
  entry.attributes = (isDirectory ? IFileSystem::kAttrDirectory : IFileSystem::kAttrFile) |
                     ((st.st_mode & S_IWUSR) ? IFileSystem::kAttrOwnerWritable : 0u);
}

// $TMPDIR when it names a directory (ignored in privileged processes), else /tmp.
std::string TempDirectory() {
  const char* dir = ::secure_getenv("TMPDIR");
  struct stat st {};
  if (dir && *dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  return "/tmp";
}

std::string TempTemplate() { return path::MakePath(TempDirectory(), "timXXXXXX", '/'); }

const char* ErrorText() { return std::strerror(errno); }

// Removes everything inside the open directory `dirFd` without following any symbolic
// link: each item is examined with lstat semantics, subdirectories are entered through
// descriptors opened with O_NOFOLLOW, so a link swapped in meanwhile is refused rather
// than followed. `dirFd` stays open.
bool RemoveContents(int dirFd) {
  const int listFd = ::dup(dirFd);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) ::close(listFd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir)) {
    if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
      names.emplace_back(item->d_name);
  }
  ::closedir(dir);

  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) return false;
      continue;
    }
    const int childFd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (childFd < 0) return false;
    const bool emptied = RemoveContents(childFd);
    ::close(childFd);
    if (!emptied || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<IFile> CFileSystem::OpenFile(const std::string& path, uint32_t flags) {
  return CFile::Create(path, flags);
}

std::string CFileSystem::GetFullPath(const std::string& path) {
  std::string full = path::ConvertSlashes(path, '/');
  if (full.empty() || full.front() != '/')
    full = path::ExpandRelativePath(GetCurrentWorkingDirectory(), full, '/');
  return full;
}

IFileSystem::CDirectoryEntry CFileSystem::GetInfo(const std::string& path) {
  CDirectoryEntry entry;
  entry.path = GetFullPath(path);
  if (entry.path == "/") {
    entry.name = "/";
  } else {
    entry.path = path::RemoveTrailingSlash(entry.path);
    entry.name = path::GetFilename(entry.path);
  }
  struct stat st {};
  if (::stat(entry.path.c_str(), &st) == 0) FillFromStat(entry, st, S_ISDIR(st.st_mode));
  return entry;
}

IFileSystem::CDirectoryListing CFileSystem::GetDirectoryListing(const std::string& directory,
                                                                const std::string& pattern) {
  CDirectoryListing listing;
  listing.fileSystem = this;
  listing.directory = directory.empty() ? GetCurrentWorkingDirectory() : GetFullPath(directory);
  DIR* dir = ::opendir(listing.directory.c_str());
  if (!dir) return listing;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    if (!pattern.empty() && !path::WildcardMatch(pattern, name)) continue;
    CDirectoryEntry entry;
    entry.name = name;
    entry.path = path::MakePath(listing.directory, name, '/');
    struct stat own {};
    if (::lstat(entry.path.c_str(), &own) != 0) continue;
    if (!S_ISLNK(own.st_mode)) {
      FillFromStat(entry, own, S_ISDIR(own.st_mode));
    } else {
      // A link is listed with what it points to, but never as a directory, so that
      // walks over listings stay inside the tree they started in.
      struct stat target {};
      if (::stat(entry.path.c_str(), &target) != 0) continue;  // dangling
      FillFromStat(entry, target, false);
    }
    listing.entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return listing;
}

bool CFileSystem::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool CFileSystem::MakeDir(const std::string& path, bool recursive) {
  if (!recursive) return ::mkdir(path.c_str(), 0755) == 0;
  std::vector<std::string> items;
  path::SplitPath(items, path);
  std::string prefix;
  for (const std::string& item : items) {
    prefix = path::MakePath(prefix, item, '/');
    if (IsDirectory(prefix)) continue;
    // Another process creating the same folder at the same time is no failure.
    if (!MakeDir(prefix, false) && !(errno == EEXIST && IsDirectory(prefix))) return false;
  }
  return true;
}

bool CFileSystem::RemoveDir(const std::string& path, bool recursive) {
  if (!recursive) return ::rmdir(path.c_str()) == 0;
  // A trailing separator would make the platform resolve a link named as the folder.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool emptied = RemoveContents(fd);
  ::close(fd);
  return emptied && ::rmdir(folder.c_str()) == 0;
}

bool CFileSystem::SetCurrentWorkingDirectory(const std::string& path) {
  return ::chdir(path.c_str()) == 0;
}

std::string CFileSystem::GetCurrentWorkingDirectory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string CFileSystem::GetTempFilename() {
  std::string name = TempTemplate();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    logger().WriteLine("CFileSystem::GetTempFilename: cannot create a temporary file in \"" +
                       TempDirectory() + "\": " + ErrorText());
    return {};
  }
  ::close(fd);
  return name;
}

std::unique_ptr<IFile> CFileSystem::CreateTempFile() {
  // The stream only remembers the name; the placeholder that reserved it goes at once.
  const std::string name = GetTempFilename();
  std::unique_ptr<IFile> file = OpenFile(name, kTemporary | kRead | kWrite | kCreateAlways);
  if (!name.empty()) RemoveFile(name);
  return file;
}

std::string CFileSystem::CreateTempDirectory() {
  std::string name = TempTemplate();
  if (!::mkdtemp(name.data())) {
    logger().WriteLine("CFileSystem::CreateTempDirectory: cannot create a folder in \"" +
                       TempDirectory() + "\": " + ErrorText());
    return {};
  }
  return name;
}

bool CFileSystem::Move(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

IFileSystem::CDirectoryListing CFileSystem::Find(const std::string& pathPattern) {
  return GetDirectoryListing(path::GetDirectory(pathPattern), path::GetFilename(pathPattern));
}

CFileSystem* fileSystem() {
  static CFileSystem instance;
  return &instance;
}

}  // namespace zvk
