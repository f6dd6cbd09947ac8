#pragma once
// Killing a save at chosen moments: the save runs in a child process whose staged-save
// hook stops it at its n-th step (a written piece or a step of the commit), where the
// parent kills it with SIGKILL, as a crash or power cut would end it.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/StagedFile.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFileFactory.h"

namespace zvk::test {

/// A scratch folder for kill tests, removed with everything in it: in memory (/dev/shm)
/// where the machine has it, so that twenty copies of a large file cost no disk time or
/// room, else in the temporary folder.
class CKillScratch {
 public:
  CKillScratch() {
    char name[] = "/dev/shm/zvk-kill-XXXXXX";
    if (::mkdtemp(name) != nullptr) m_path = name;
    if (m_path.empty()) m_path = fileSystem()->CreateTempDirectory();
    EXPECT_FALSE(m_path.empty());
  }
  ~CKillScratch() {
    if (!m_path.empty()) fileSystem()->RemoveDir(m_path, true);
  }
  CKillScratch(const CKillScratch&) = delete;
  CKillScratch& operator=(const CKillScratch&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

/// What the file held after each kill of a save.
struct SKillOutcomes {
  uint64_t steps = 0;        ///< hook steps of the whole save
  unsigned killed = 0;       ///< kills made
  unsigned oldFile = 0;      ///< kills after which the file was the old one, byte for byte
  unsigned newFile = 0;      ///< kills after which it was the new one
  unsigned mixed = 0;        ///< kills after which it was neither
  unsigned unreadable = 0;   ///< kills after which `reopen` refused it
  std::string newBytes;      ///< the file after the save ran to its end
};

class CSaveKiller {
 public:
  /// Tells whether the bytes of a file after a kill are those of the whole new file.
  using TIsNew = std::function<bool(const std::string& now, const std::string& newBytes)>;

  /// With `path` holding `old` before each run, runs `save` once to its end in a child
  /// (which gives the new bytes), then kills it at `count` moments spread over its steps;
  /// after each kill the file is compared with the old and new bytes (by `isNew` where a
  /// save stamps the time into its bytes) and `reopen` (which reopens it and checks every
  /// frame) must accept it.
  static SKillOutcomes KillThroughout(const std::string& path, const std::string& old,
                                      const std::function<bool()>& save, const std::function<bool()>& reopen,
                                      const TIsNew& isNew = nullptr, unsigned count = 20) {
    SKillOutcomes out;
    Put(path, old);
    out.steps = CountSteps(save);
    out.newBytes = Get(path);
    // Latest moment first, and what the previous kill left cleared before each, so that
    // the disk holds at most one staged copy; the last kill, at the first step, leaves one
    // for the caller's later save to clear.
    const std::vector<uint64_t> moments = Spread(out.steps, count);
    for (auto it = moments.rbegin(); it != moments.rend(); ++it) {
      ClearStaged(path);
      Put(path, old);
      if (!KillAt(save, *it)) continue;
      ++out.killed;
      const std::string now = Get(path);
      if (now == old) {
        ++out.oldFile;
      } else if (isNew ? isNew(now, out.newBytes) : now == out.newBytes) {
        ++out.newFile;
      } else {
        ++out.mixed;
      }
      if (!reopen()) ++out.unreadable;
    }
    return out;
  }

  /// A moment at which a save that changes a file where it lies, without a staged copy,
  /// may be stopped: such a save calls it before each of its writes, and it counts as a
  /// hook step as the staged writes do.
  static void Moment() { Hook(EStagedStep::kWrite, 0); }

  /// The number of hook steps `save` makes when it runs to its end in a child process;
  /// 0 when the child fails or the save returns false.
  static uint64_t CountSteps(const std::function<bool()>& save) {
    uint64_t steps = 0;
    const int status = Run(save, kNever, &steps, sizeof steps);
    return status == 0 ? steps : 0;
  }

  /// Runs `save` in a child process and kills it at hook step `moment`; true when it was
  /// killed there, false when it ended first.
  static bool KillAt(const std::function<bool()>& save, uint64_t moment) {
    char mark = 0;
    return Run(save, moment, &mark, 1) == kKilled;
  }

  /// `count` moments spread evenly over `steps` steps, the first and the last included.
  static std::vector<uint64_t> Spread(uint64_t steps, unsigned count) {
    std::vector<uint64_t> moments;
    for (unsigned i = 0; i < count && steps > 0; ++i)
      moments.push_back(count == 1 ? 0 : (steps - 1) * i / (count - 1));
    return moments;
  }

  /// The file at `path` replaced by `bytes`, and the bytes of the file at `path`.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

 private:
  static constexpr uint64_t kNever = ~uint64_t{0};
  static constexpr int kKilled = -SIGKILL;

  static void ClearStaged(const std::string& path) {
    const std::filesystem::path file(path);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(file.filename().string() + ".tmp", 0) == 0) std::filesystem::remove(entry.path());
    }
  }

  static inline int s_fd = -1;
  static inline uint64_t s_stopAt = kNever;
  static inline uint64_t s_steps = 0;

  static bool Hook(EStagedStep, uint64_t) {
    if (s_steps++ == s_stopAt) {
      const char mark = 'k';
      if (::write(s_fd, &mark, 1) == 1) {
        for (;;) ::pause();
      }
    }
    return true;
  }

  // The child's exit status, or kKilled; `answer` gets what the child sent.
  static int Run(const std::function<bool()>& save, uint64_t moment, void* answer, size_t size) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      ::close(fds[0]);
      s_fd = fds[1];
      s_stopAt = moment;
      s_steps = 0;
      SetStagedSaveHook(&Hook);
      const bool ok = save();
      if (moment == kNever && ::write(s_fd, &s_steps, sizeof s_steps) != sizeof s_steps) ::_exit(4);
      ::_exit(ok ? 0 : 3);
    }
    ::close(fds[1]);
    const bool got = ::read(fds[0], answer, size) == static_cast<ssize_t>(size);
    if (got && moment != kNever) ::kill(pid, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? kKilled : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

/// The kills were 20, spread over at least as many steps, and each left a whole file that
/// reads back: some the old one, some the new one.
inline void ExpectWholeFilesOnly(const SKillOutcomes& out) {
  EXPECT_GE(out.steps, 20u);
  EXPECT_EQ(out.killed, 20u);
  EXPECT_EQ(out.mixed, 0u);
  EXPECT_EQ(out.unreadable, 0u);
  EXPECT_GT(out.oldFile, 0u);
  EXPECT_GT(out.newFile, 0u);
}

/// Staged files (".tmp" in the name) in `dir`.
inline size_t StagedFilesIn(const std::string& dir) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().filename().string().find(".tmp") != std::string::npos;
  return n;
}

/// A hash of every frame of the recording at `path`, opened through the format registry;
/// empty when it does not open.
inline std::vector<size_t> FrameHashes(const std::string& path) {
  std::vector<size_t> hashes;
  std::shared_ptr<file::IImagerFile> recording = file::imagerFileFactory()->OpenImagerFile(fileSystem(), path, 0);
  file::IImagerFileStream* stream = recording ? recording->stream(0) : nullptr;
  if (stream == nullptr) return hashes;
  const EDataType type = stream->dataType();
  const uint64_t row = uint64_t{stream->width()} * DataTypeWidth(type);
  std::string bytes(static_cast<size_t>(row * stream->height()), '\0');
  file::CReduceObjectArray records;
  for (unsigned f = 0; f < stream->numFrames(); ++f) {
    uint8_t preset = 0;
    const TypedImageView view{type, bytes.data(), stream->width(), stream->height(), 1, row, row * stream->height()};
    if (!stream->GetFrame(view, f, preset, records)) return {};
    hashes.push_back(std::hash<std::string>()(bytes));
  }
  return hashes;
}

}  // namespace zvk::test
