// Prints what the Norrvik measurement model computes, for measconv_ref.py to check against
// its own model. Modes (the parameter sets of tests/common/NorrvikCalibration.h):
//   table set      one text line with usedAtmTao, K1, K2 and the eight limit powers and
//                  clip levels (hex), then the 65536-entry tables of counts 0..65535:
//                  kelvin, Celsius, Fahrenheit, object signal, radiance (float each), then
//                  the status bytes
//   frame set type path
//                  the 640x512 frame of element type `type` (3 uint16, 8 float) in `path`
//                  through the converter's frame form in degrees Celsius: the values
//                  (float), then the status bytes

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NorrvikCalibration.h"
#include "zvk/reduce/NorrvikConverter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk;

void Emit(const void* data, size_t n) { std::fwrite(data, 1, n, stdout); }

int Table(test::ENorrvikSet set) {
  const reduce::CMeasConv m = test::NorrvikModel(set);
  std::printf("%a %a %a %a %a %a %a %a %a %a %a\n", m.usedAtmTao, m.K1, m.K2, m.hardUpperPow, m.softUpperPow,
              m.softLowerPow, m.hardLowerPow, m.oflwPow, m.uflwPow, m.upperWarnPow, m.lowerWarnPow);
  std::fflush(stdout);
  std::vector<float> values(65536);
  std::vector<uint8_t> status(65536);
  for (ETempType unit : {Kelvin, Celsius, Fahrenheit}) {
    m.imgToTemp(0, 65535, values.data(), status.data(), unit);
    Emit(values.data(), values.size() * 4);
  }
  m.imgToObjectSignal(0, 65535, values.data(), status.data());
  Emit(values.data(), values.size() * 4);
  m.imgToRadiance(0, 65535, values.data(), status.data());
  Emit(values.data(), values.size() * 4);
  Emit(status.data(), status.size());
  return 0;
}

int Frame(test::ENorrvikSet set, EDataType type, const char* path) {
  constexpr unsigned kPixels = 640 * 512;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> src{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t width = type == UInt16 ? 2 : 4;
  if (src.size() != kPixels * width) return 2;
  reduce::CReduceObjectArray objs;
  objs.GetSourceInfo(true)->presets[0].available = true;
  test::SetNorrvikObject(*objs.GetObjectParameters(true));
  objs.Add(test::NorrvikRecord(set));
  reduce::CNorrvikConverter converter;
  if (!converter.Init(COUNTS, Kelvin, objs, TEMPERATURE_FACTORY, Celsius, 0)) return 1;
  std::vector<float> values(kPixels);
  std::vector<uint8_t> status(kPixels);
  if (!converter.BaseToOutput(STypedData{src.data(), type}, STypedData{values.data(), Flt32}, status.data(), kPixels))
    return 1;
  Emit(values.data(), values.size() * 4);
  Emit(status.data(), status.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const int set = std::atoi(argv[2]);
  if (set < 0 || set > 2) return 2;
  if (mode == "table" && argc == 3) return Table(static_cast<test::ENorrvikSet>(set));
  if (mode == "frame" && argc == 5)
    return Frame(static_cast<test::ENorrvikSet>(set), static_cast<EDataType>(std::atoi(argv[3])), argv[4]);
  return 2;
}
