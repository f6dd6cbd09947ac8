// Converts a tag dictionary between its forms for the python check:
//   zvk_reduce_tagfile_convert IN OUT
// IN is read in either form; OUT is written as XML when it ends in ".xml", else binary.

#include <cstdio>
#include <string>

#include "zvk/Ascii.h"
#include "zvk/reduce/TagFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zvk_reduce_tagfile_convert IN OUT\n");
    return 2;
  }
  zvk::CTagFile dict;
  if (!dict.Load(argv[1])) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const std::string out = argv[2];
  const bool ok = zvk::ascii_case_ends_with(out, ".xml") ? dict.SaveXML(out) : dict.Save(out);
  if (!ok) {
    std::fprintf(stderr, "cannot save %s\n", argv[2]);
    return 1;
  }
  std::printf("%u entries\n", dict.nTagEntries());
  return 0;
}
