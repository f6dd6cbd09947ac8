// Writes the golden index images of the tone-mapping renderers into the folder named on
// the command line (testdata/imaging/tonemap/golden). Run by hand, and only after
// check_golden.py has confirmed the renderers against its numpy computation.
#include <cstdio>

#include "GoldenFrames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using namespace zvk::ir::golden;
  for (const char* mode : kModes)
    for (const SType& t : kTypes)
      if (!WritePgm(std::string(argv[1]) + "/" + GoldenName(mode, t.name), Render(mode, t.type))) {
        std::fprintf(stderr, "cannot write %s\n", GoldenName(mode, t.name).c_str());
        return 1;
      }
  return 0;
}
