#pragma once
// Helpers shared by the file-system, stream and log tests: a private scratch folder per
// test and a view of what the process log received.

#include "zvk/File.h"
#include "zvk/Log.h"

#include <gtest/gtest.h>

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
