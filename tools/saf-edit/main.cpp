// saf-edit FILE [NAME=VALUE]... [--remove NAME]...
// Loads a SAF header, applies the edits in the order given (setting a tag, or removing
// one), saves the header in place and prints the data position. The data section is not
// read; it moves only when the header outgrows or far undershoots its reserve.
// Exit status: 0 saved, 1 the file could not be loaded or saved, 2 bad command line.

#include <cstdio>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/reduce/SAFFile.h"

namespace {

struct SEdit {
  bool remove = false;
  std::string name;
  std::string value;
};

int Usage() {
  std::fprintf(stderr, "usage: saf-edit FILE [NAME=VALUE]... [--remove NAME]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string path = argv[1];
  std::vector<SEdit> edits;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--remove") {
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return Usage();
      edits.push_back({true, argv[++i], {}});
      continue;
    }
    const size_t equals = arg.find('=');
    // A name holds no space (it would split the line) and is not empty.
    if (equals == std::string::npos || equals == 0 || arg.find(' ') < equals) return Usage();
    edits.push_back({false, arg.substr(0, equals), arg.substr(equals + 1)});
  }
  zvk::CSAFFile header;
  if (!header.Load(zvk::fileSystem(), path)) {
    std::fprintf(stderr, "saf-edit: cannot load a SAF header from %s\n", path.c_str());
    return 1;
  }
  for (const SEdit& e : edits) {
    if (e.remove) {
      header.RemoveTag(e.name);
    } else {
      header.SetTagValue(e.name, e.value);
    }
  }
  if (!header.Save()) {
    std::fprintf(stderr, "saf-edit: cannot save the header of %s\n", path.c_str());
    return 1;
  }
  std::printf("%u\n", header.GetDataPosition());
  return 0;
}
