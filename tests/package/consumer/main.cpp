// An outside program that uses the installed SDK through its umbrella headers.
#include <zvk/core.h>
#include <zvk/files.h>
#include <zvk/imaging.h>
#include <zvk/reduce.h>

#include <cstdio>
#include <string>
#include <vector>

int main() {
  if (zvk::DataTypeWidth(zvk::RGB24) != 3) return 1;
  unsigned short raw[2] = {100, 20000};
  unsigned short corrected[2] = {};
  const float gain[2] = {2.0f, 1.0f};
  zvk::reduce::ApplyNUC({corrected, zvk::UInt16}, {raw, zvk::UInt16}, 2, gain, nullptr, nullptr,
                        true, 0, 16383);
  if (corrected[0] != 200 || corrected[1] != 16383) return 1;

  // The calibration mathematics and the record registry of the reduce library.
  if (zvk::PolyValue(2.0, std::vector<double>{1.0, 3.0}) != 7.0) return 1;

  // The imager-file registry of the files library answers for a file that is no recording.
  zvk::CMemFile notARecording;
  if (zvk::file::imagerFileFactory()->IsImagerFile(&notARecording, 0)) return 1;

  // A linear tone mapping of the imaging library: the ends of a ramp take the ends of the table.
  const float frame[4] = {0.0f, 1.0f, 2.0f, 3.0f};
  unsigned char indexes[4] = {};
  std::vector<float> values;
  std::vector<unsigned char> valueIndexes;
  zvk::ir::CASRenderer linear;
  linear.Init(0, 0);
  linear.BuildPaletteIndexes(indexes, frame, 4, 1, values, valueIndexes, false, 0.0, 0.0, nullptr);
  if (indexes[0] != 0 || indexes[3] != 255) return 1;

  std::puts("zvk consumer ok");
  return 0;
}
