// Prints what the Brackwell model computes, for brackwell_ref.py to check against its own
// model, with the calibration of tests/common/BrackwellCalibration.h. Modes:
//   tables            for the orders -3..6 and 9: the range radiance table and status over
//                     counts 0..16383, then the range temperature table and status in the
//                     scale (order index mod 5), binary
//   inverse           for the orders 2..6: the fitted inverse coefficients, hex doubles
//   single <count>    the one-count radiance and the five scales' temperatures, hex
//   document <count>  the table's degrees Celsius of the document test's recording
//                     (emissivity 1, no atmosphere), hex

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <memory>
#include <vector>

#include "BrackwellCalibration.h"
#include "zvk/reduce/BkwConv.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

constexpr int kOrders[] = {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 9};

void Write(const void* data, size_t n) { std::fwrite(data, 1, n, stdout); }

int Tables() {
  std::vector<float> values(16384);
  std::vector<unsigned char> status(16384);
  int index = 0;
  for (int order : kOrders) {
    CBkwConv model;
    model.Init(*test::TestBrackwellRecord(0, order), test::TestBrackwellObject());
    model.SignalToRadiance(0, 16383, values.data(), status.data());
    Write(values.data(), values.size() * 4);
    Write(status.data(), status.size());
    model.SignalToTemperature(0, 16383, values.data(), status.data(), static_cast<ETempType>(index % 5));
    Write(values.data(), values.size() * 4);
    Write(status.data(), status.size());
    ++index;
  }
  return 0;
}

int Inverse() {
  for (int order = 2; order <= 6; ++order) {
    CBkwConv model;
    model.Init(*test::TestBrackwellRecord(0, order), test::TestBrackwellObject());
    std::printf("%d", order);
    for (int j = 0; j <= order; ++j) std::printf(" %a", model.inverseCoeffs[j]);
    std::printf("\n");
  }
  return 0;
}

CObjectParametersReduceObject DocumentObject() {
  CObjectParametersReduceObject o;
  o.emissivity = 1.0f;
  o.distance = 0.0f;
  o.relativeHumidity = 0.5f;
  return o;
}

int Single(unsigned short count, bool document) {
  CBkwConv model;
  model.Init(*test::TestBrackwellRecord(0), document ? DocumentObject() : test::TestBrackwellObject());
  if (document) {
    float celsius = 0.0f;
    model.SignalToTemperature(count, count, &celsius, nullptr, Celsius);
    std::printf("%a\n", static_cast<double>(celsius));
    return 0;
  }
  unsigned char st = 0;
  const float radiance = model.SignalToRadiance(count, &st);
  std::printf("%a %d", static_cast<double>(radiance), st);
  for (int unit = 0; unit < 5; ++unit)
    std::printf(" %a", static_cast<double>(model.SignalToTemperature(count, nullptr, static_cast<ETempType>(unit))));
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "tables") return Tables();
  if (argc >= 2 && std::string_view(argv[1]) == "inverse") return Inverse();
  if (argc == 3 && std::string_view(argv[1]) == "single")
    return Single(static_cast<unsigned short>(std::atoi(argv[2])), false);
  if (argc == 3 && std::string_view(argv[1]) == "document")
    return Single(static_cast<unsigned short>(std::atoi(argv[2])), true);
  std::fprintf(stderr, "usage: %s tables | inverse | single <count> | document <count>\n", argv[0]);
  return 2;
}
