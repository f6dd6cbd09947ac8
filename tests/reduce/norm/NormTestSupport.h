#pragma once
// Small helpers of the norm-table, NUC-set and pack tests: a scratch folder, fixture bytes,
// memory streams, and running Debian's python3 or another command over files.

#include "zvk/File.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zvk::test {

/// A fresh folder under the temporary directory, removed with everything in it.
class CScratch {
 public:
  CScratch() : m_path(fileSystem()->CreateTempDirectory()) { EXPECT_FALSE(m_path.empty()); }
  ~CScratch() { fileSystem()->RemoveDir(m_path, true); }
  CScratch(const CScratch&) = delete;
  CScratch& operator=(const CScratch&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The bytes of a fixture under testdata/reduce/norm.
inline std::string BytesOfFile(const std::string& name) {
  const std::string bytes = ReadFile(std::string(ZVK_TESTDATA_DIR) + "/reduce/norm/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

/// A memory stream holding a copy of `bytes`, positioned at the start.
inline CMemFile MemFileOf(const std::string& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  return file;
}

inline std::string TextOf(const CMemFile& file) {
  return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

/// The names in a folder, sorted.
inline std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// Runs a shell command; its standard output, and its exit status in `status`.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return output;
}

/// Runs `script` in Debian's python3 with `argument` and returns the numbers it printed.
inline std::vector<double> RunPython(const std::string& script, const std::string& dir) {
  const std::string path = dir + "/check.py";
  WriteFile(path, script);
  std::istringstream in(RunCommand(std::string(ZVK_PYTHON3) + " '" + path + "' '" + dir + "'"));
  std::vector<double> numbers;
  for (double v; in >> v;) numbers.push_back(v);
  std::remove(path.c_str());
  return numbers;
}

}  // namespace zvk::test
