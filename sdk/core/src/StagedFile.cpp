#include "zvk/StagedFile.h"

#include "zvk/File.h"
#include "zvk/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zvk {

namespace {

TStagedSaveHook g_hook = nullptr;
std::atomic<uint64_t> g_hookWrites{0};

constexpr const char* kStagingMark = ".tmp";

// Names of staged files differ per process and per call, and are created exclusively,
// so two saves never share one. The process id in the name lets a later save tell the
// leftovers of a killed process from the files of a save still running.
std::string StagingName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return path + kStagingMark + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file `path` names once every symbolic link on the way is followed, so that the save
// replaces that file and the links stay; a dangling link gives the file it would name.
// Empty for a chain of links that does not end.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return {};
    const std::string link(text.data(), static_cast<size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return {};
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Whether `name` is "<file><mark><pid>-<n>-<attempt>" of a process that no longer runs.
bool IsLeftover(const std::string& name, const std::string& file) {
  const std::string prefix = file + kStagingMark;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  long pid = 0;
  int dashes = 0;
  bool digit = false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (c == '-' && digit && dashes < 2) {
      ++dashes;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      if (dashes == 0) pid = pid * 10 + (c - '0');
      if (pid > 0x3FFFFFFF) return false;
      digit = true;
    } else {
      return false;
    }
  }
  if (dashes != 2 || !digit || pid <= 0 || pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string file = target.substr(target.find_last_of('/') + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir)) {
    if (IsLeftover(item->d_name, file)) names.emplace_back(item->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) ::unlink((folder + "/" + name).c_str());
}

// Why `path`, of mode `mode`, is not replaced.
std::string Refusal(const std::string& path, mode_t mode) {
  return "CStagedFile: \"" + path + (S_ISDIR(mode) ? "\" is a directory" : "\" is not a regular file") +
         " and is not replaced";
}

bool Step(EStagedStep step) { return g_hook == nullptr || g_hook(step, g_hookWrites.load()); }

// What a staged file is written through while a test hook is installed. Writes go in
// pieces of at most 256 KiB, each announced, so that a test can stop a save of a large
// file at many points.
class CHookedFile : public IFile {
 public:
  explicit CHookedFile(std::unique_ptr<IFile> file) : m_file(std::move(file)) {}
  uint32_t Write(const void* data, uint32_t n) override {
    constexpr uint32_t kPiece = 256 * 1024;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    do {
      const uint32_t piece = std::min(n - done, kPiece);
      const bool allowed = Step(EStagedStep::kWrite);
      ++g_hookWrites;
      const uint32_t written = allowed ? m_file->Write(bytes + done, piece) : 0;
      m_refused = m_refused || !allowed;
      done += written;
      if (written != piece) break;
    } while (done < n);
    return done;
  }
  uint32_t Read(void* data, uint32_t n) override { return m_file->Read(data, n); }
  int64_t GetSize() override { return m_file->GetSize(); }
  int64_t GetPosition() override { return m_file->GetPosition(); }
  int64_t Seek(int64_t offset, uint32_t origin) override { return m_file->Seek(offset, origin); }
  bool SetSize(int64_t n) override { return m_file->SetSize(n); }
  void Flush() override { m_file->Flush(); }
  void Close() override { m_file->Close(); }
  // A refused piece stands for a full disk, which the stream would also report here.
  bool flushFailed() const override { return m_refused || m_file->flushFailed(); }
  bool canRead() override { return m_file->canRead(); }
  bool canWrite() override { return m_file->canWrite(); }

 private:
  std::unique_ptr<IFile> m_file;
  bool m_refused = false;
};

}  // namespace

void SetStagedSaveHook(TStagedSaveHook hook) {
  g_hook = hook;
  g_hookWrites = 0;
}

CStagedFile::~CStagedFile() { Discard(nullptr); }

std::unique_ptr<IFile> CStagedFile::Open(IFileSystem* fs, const std::string& path, uint32_t flags) {
  Discard(nullptr);
  if (fs == nullptr) return nullptr;
  std::unique_ptr<IFile> file;
  std::string stagingPath;
  std::string target = path;
  if (dynamic_cast<CFileSystem*>(fs) != nullptr) {
    target = FollowLinks(path);
    struct stat st {};
    if (target.empty()) {
      logger().WriteLine("CStagedFile: the links from \"" + path + "\" lead nowhere; nothing is saved");
      return nullptr;
    }
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      logger().WriteLine(Refusal(path, st.st_mode));
      return nullptr;
    }
    const uint32_t access = (flags & (IFileSystem::kRead | IFileSystem::kWrite)) | IFileSystem::kWrite;
    for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
      stagingPath = StagingName(target, attempt);
      file = fs->OpenFile(stagingPath, access | IFileSystem::kCreateNew);
    }
  } else {
    file = fileSystem()->CreateTempFile();
    stagingPath.clear();
  }
  if (!file) return nullptr;
  if (g_hook != nullptr) file = std::make_unique<CHookedFile>(std::move(file));
  m_fs = fs;
  m_path = path;
  m_target = target;
  m_stagingPath = stagingPath;
  m_flags = flags;
  m_pending = true;
  return file;
}

bool CStagedFile::Commit(std::unique_ptr<IFile> file) {
  if (!m_pending || !file) {
    Discard(std::move(file));
    return false;
  }
  bool ok = false;
  if (!m_stagingPath.empty()) {
    // Bytes still in the stream's buffer reach the disk only now; when they do not, the
    // staged file is short and must not replace anything.
    file->Close();
    bool written = !file->flushFailed();
    file.reset();
    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
      logger().WriteLine(Refusal(m_path, old.st_mode));
      fileSystem()->RemoveFile(m_stagingPath);
      m_pending = false;
      return false;
    }
    if (exists) written = ::chmod(m_stagingPath.c_str(), old.st_mode & 07777) == 0 && written;
    // The data must be on the disk before the name points at them, or a power cut could
    // leave the new name over an empty file.
    written = written && SyncPath(m_stagingPath, O_RDONLY) && Step(EStagedStep::kSynced);
    ok = written && fileSystem()->Move(m_stagingPath, m_target);
    if (!ok) {
      logger().WriteLine(written ? "CStagedFile: cannot put \"" + m_stagingPath + "\" in place of \"" + m_target + "\""
                                 : "CStagedFile: \"" + m_stagingPath + "\" could not be written whole; \"" + m_path +
                                       "\" is left as it was");
      fileSystem()->RemoveFile(m_stagingPath);
    } else {
      Step(EStagedStep::kRenamed);
      // The rename is done; a folder that cannot be synced (some file systems refuse)
      // still holds the new file, so the save stands and the log says why it may not
      // survive a power cut.
      if (!SyncPath(FolderOf(m_target), O_RDONLY | O_DIRECTORY) && errno != EINVAL)
        logger().WriteLine("CStagedFile: the folder of \"" + m_target + "\" could not be synced: " +
                           std::strerror(errno));
      RemoveLeftovers(m_target);
      Step(EStagedStep::kDone);
    }
  } else {
    file->Flush();
    std::unique_ptr<IFile> target = m_fs->OpenFile(m_path, m_flags);
    ok = target && IFileSystem::Copy(file.get(), target.get());
    if (target) {
      target->Flush();
      target->Close();
      ok = ok && !target->flushFailed();
    }
    file->Close();
  }
  m_pending = false;
  return ok;
}

void CStagedFile::Discard(std::unique_ptr<IFile> file) {
  if (file) file->Close();
  file.reset();
  if (m_pending && !m_stagingPath.empty()) fileSystem()->RemoveFile(m_stagingPath);
  m_pending = false;
}

}  // namespace zvk
