#pragma once
// Helpers shared by the file-system, stream and log tests: a private scratch folder per
// test and a view of what the process log received.

#include "zvk/File.h"
#include "zvk/Log.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zvk::test {

/// A fresh folder under the temporary directory, removed with everything in it.
class CScratchDir {
 public:
  CScratchDir() : m_path(fileSystem()->CreateTempDirectory()) { EXPECT_FALSE(m_path.empty()); }
  ~CScratchDir() { fileSystem()->RemoveDir(m_path, true); }
  CScratchDir(const CScratchDir&) = delete;
  CScratchDir& operator=(const CScratchDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

/// Caps the size of every file this process writes for one scope: a write past the cap
/// falls short (EFBIG) instead of raising SIGXFSZ, as on a full disk or a quota.
class CFileSizeCap {
 public:
  explicit CFileSizeCap(rlim_t bytes) {
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit capped = m_saved;
    capped.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~CFileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }
  CFileSizeCap(const CFileSizeCap&) = delete;
  CFileSizeCap& operator=(const CFileSizeCap&) = delete;
  bool active() const { return m_active; }

 private:
  rlimit m_saved{};
  void (*m_handler)(int) = nullptr;
  bool m_active = false;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Points the process log at a file of its own (once per test program) and returns
/// everything it has received so far.
inline std::string ProcessLogText() {
  struct SLogFile {
    std::string dir = fileSystem()->CreateTempDirectory();
    std::string file = dir + "/process.log";
    SLogFile() { logger().SetFile(file); }
    // The log keeps its file open until exit; the name can go before that.
    ~SLogFile() { fileSystem()->RemoveDir(dir, true); }
  };
  static const SLogFile log;
  logger().Flush();
  return ReadAll(log.file);
}

/// The text the process log received while `action` ran.
template <class F>
std::string LogDuring(F&& action) {
  const size_t before = ProcessLogText().size();
  action();
  return ProcessLogText().substr(before);
}

}  // namespace zvk::test
