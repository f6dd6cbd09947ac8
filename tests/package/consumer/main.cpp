// An outside program that uses the installed SDK through its umbrella header.
#include <zvk/core.h>

#include <cstdio>

int main() {
  if (zvk::DataTypeWidth(zvk::RGB24) != 3) return 1;
  std::puts("zvk consumer ok");
  return 0;
}
