#pragma once
// Shared pieces of the info-file tests: the bytes of a memory stream, a stream that
// refuses writes, and the independent Python walk of a file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/MemFile.h"

namespace zvk::reduce::test {

inline std::vector<uint8_t> Bytes(CMemFile& file) {
  return std::vector<uint8_t>(file.data(), file.data() + file.GetSize());
}

/// A memory stream whose writes all fail once `failWrites` is set.
class CFailingMemFile : public CMemFile {
 public:
  bool failWrites = false;
  uint32_t Write(const void* data, uint32_t n) override { return failWrites ? 0 : CMemFile::Write(data, n); }
};

/// The lines infofile_walk.py prints for `bytes`.
inline std::vector<std::string> PythonWalk(const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zvk_infofile_" + std::to_string(::getpid()) + ".ats");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                              "/tests/reduce/infofile/infofile_walk.py '" + path.string() + "'";
  std::vector<std::string> lines;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      lines.push_back(text);
    }
    EXPECT_EQ(::pclose(pipe), 0);
  }
  std::filesystem::remove(path);
  return lines;
}

}  // namespace zvk::reduce::test
