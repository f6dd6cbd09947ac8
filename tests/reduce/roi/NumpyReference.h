#pragma once
// What the kernel tests of this folder share to compare with a numpy script: the script's
// whole output, and the numpy name of each scalar element type.

#include <cstdio>
#include <string>

#include "zvk/TypedData.h"

namespace zvk::reduce::test {

/// Everything `command` prints on its standard output; empty when it cannot be started.
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return text;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  pclose(p);
  return text;
}

inline const char* NumpyDtype(EDataType t) {
  static const char* const kNames[] = {"int8", "uint8", "int16", "uint16", "int32",
                                       "uint32", "int64", "uint64", "float32", "float64"};
  return kNames[t];
}

}  // namespace zvk::reduce::test
