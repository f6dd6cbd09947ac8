// An outside program that uses the installed SDK through its umbrella header.
#include <zvk/core.h>
#include <zvk/reduce.h>

#include <cstdio>

int main() {
  if (zvk::DataTypeWidth(zvk::RGB24) != 3) return 1;
  unsigned short raw[2] = {100, 20000};
  unsigned short corrected[2] = {};
  const float gain[2] = {2.0f, 1.0f};
  zvk::reduce::ApplyNUC({corrected, zvk::UInt16}, {raw, zvk::UInt16}, 2, gain, nullptr, nullptr,
                        true, 0, 16383);
  if (corrected[0] != 200 || corrected[1] != 16383) return 1;
  std::puts("zvk consumer ok");
  return 0;
}
