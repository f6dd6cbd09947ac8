#pragma once
// Runs a reference computation in Debian's python3 (numpy, scipy) and reads back the
// numbers it prints, so the fits are checked against an implementation that is not ours.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvk::test {

/// Text of the values, one per line, with every bit kept.
inline std::string NumbersText(const std::vector<double>& values) {
  std::string text;
  char buffer[40];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%.17g\n", v);
    text += buffer;
  }
  return text;
}

/// Runs `script` with the path of a file holding `input` as its one argument and returns
/// every number it printed (whitespace-separated), or nothing when it could not run.
inline std::vector<double> RunPythonNumbers(const std::string& script, const std::string& input) {
  char scriptPath[] = "/tmp/zvk_calmath_ref_XXXXXX";
  char inputPath[] = "/tmp/zvk_calmath_in_XXXXXX";
  const int scriptFd = mkstemp(scriptPath);
  const int inputFd = mkstemp(inputPath);
  std::vector<double> numbers;
  if (scriptFd >= 0 && inputFd >= 0 &&
      write(scriptFd, script.data(), script.size()) == static_cast<ssize_t>(script.size()) &&
      write(inputFd, input.data(), input.size()) == static_cast<ssize_t>(input.size())) {
    const std::string command = std::string(ZVK_PYTHON3) + " " + scriptPath + " " + inputPath;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string output;
      char buffer[4096];
      size_t n = 0;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
      std::istringstream in(output);
      std::string word;
      while (in >> word) numbers.push_back(std::strtod(word.c_str(), nullptr));
    }
  }
  if (scriptFd >= 0) close(scriptFd);
  if (inputFd >= 0) close(inputFd);
  unlink(scriptPath);
  unlink(inputPath);
  return numbers;
}

}  // namespace zvk::test
