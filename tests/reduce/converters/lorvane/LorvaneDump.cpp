// Prints what the Ombrant model and the Lorvane converter compute, for ombrant_ref.py to
// check against its own model. Modes (the calibration is tests/common/LorvaneCalibration.h
// with model type `model` and quadratic coefficient `p2`):
//   table model p2 eps unit     one text line with validTempMin, validTempMax, the
//                               atmosphere and reflected levels (hex), then the 65536
//                               values (float) and 65536 status bytes of levels 0..65535
//   frame model p2 eps unit type path
//                               the 640x512 frame of element type `type` (3 uint16,
//                               8 float) in `path` through the converter's plain array
//                               form: the values (float), then the status bytes

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "LorvaneCalibration.h"
#include "zvk/reduce/LorvaneConverter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

constexpr unsigned kPixels = 640 * 512;

void Emit(const void* data, size_t n) { std::fwrite(data, 1, n, stdout); }

int Table(uint32_t model, float p2, float eps, ETempType unit) {
  const COmbrantConv m = test::LorvaneModel(model, p2, eps);
  std::vector<float> values(65536);
  std::vector<uint8_t> status(65536);
  if (!m.DLToTemp(0, 65535, values.data(), status.data(), unit)) return 1;
  std::printf("%a %a %a %a\n", m.validTempMin, m.validTempMax, m.atmosphereLevel, m.reflectedLevel);
  std::fflush(stdout);
  Emit(values.data(), values.size() * 4);
  Emit(status.data(), status.size());
  return 0;
}

int Frame(uint32_t model, float p2, float eps, ETempType unit, EDataType type, const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> src{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t width = type == UInt16 ? 2 : 4;
  if (src.size() != kPixels * width) return 2;
  CReduceObjectArray objs;
  objs.GetSourceInfo(true)->presets[0].available = true;
  test::SetLorvaneObject(*objs.GetObjectParameters(true), eps);
  objs.Add(test::LorvaneRecord(0, model, p2));
  CLorvaneConverter converter;
  if (!converter.Init(COUNTS, unit, objs, TEMPERATURE_FACTORY, unit, 0)) return 1;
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
  if (argc < 6) return 2;
  const std::string mode = argv[1];
  const auto model = static_cast<uint32_t>(std::atoi(argv[2]));
  const float p2 = std::strtof(argv[3], nullptr);
  const float eps = std::strtof(argv[4], nullptr);
  const auto unit = static_cast<ETempType>(std::atoi(argv[5]));
  if (mode == "table" && argc == 6) return Table(model, p2, eps, unit);
  if (mode == "frame" && argc == 8)
    return Frame(model, p2, eps, unit, static_cast<EDataType>(std::atoi(argv[6])), argv[7]);
  return 2;
}
