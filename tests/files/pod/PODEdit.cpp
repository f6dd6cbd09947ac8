// Loads a POD table, applies cell edits and saves it, for the python check:
//   zvk_files_pod_edit IN OUT EDITS [--headerless]
// EDITS holds one edit a line: column, row and the new text, separated by single tabs.
// Prints the row and column counts of the saved table.

#include <cstdio>
#include <fstream>
#include <string>

#include "zvk/File.h"
#include "zvk/files/PODFile.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zvk_files_pod_edit IN OUT EDITS [--headerless]\n");
    return 2;
  }
  const bool headerless = argc > 4 && std::string(argv[4]) == "--headerless";
  zvk::CPODFile table;
  if (!table.Load(zvk::fileSystem(), argv[1], !headerless)) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  std::printf("loaded %u %u\n", table.nDPs(), table.nParams());
  std::ifstream edits(argv[3]);
  std::string line;
  while (std::getline(edits, line)) {
    const size_t a = line.find('\t');
    const size_t b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const unsigned column = static_cast<unsigned>(std::stoul(line.substr(0, a)));
    const unsigned row = static_cast<unsigned>(std::stoul(line.substr(a + 1, b - a - 1)));
    if (!table.PutValue(column, row, line.substr(b + 1).c_str())) {
      std::fprintf(stderr, "cannot edit %u %u\n", column, row);
      return 1;
    }
  }
  if (!table.Save(zvk::fileSystem(), argv[2], false, false)) {
    std::fprintf(stderr, "cannot save %s\n", argv[2]);
    return 1;
  }
  std::printf("saved %u %u\n", table.nDPs(), table.nParams());
  return 0;
}
