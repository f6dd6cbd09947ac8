// Every table search ends inside its columns whatever they hold: random columns that descend,
// repeat or carry NaN, and NaN values, through the scalars, the typed forms and the chain
// kernels. Each column sits in a vector of exactly its size, so that the sanitizer build
// reports any read beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Column(std::mt19937& rng, int n, int shape) {
  std::uniform_real_distribution<double> any(-5.0, 5.0);
  std::vector<double> c(static_cast<size_t>(n));
  for (double& v : c) v = any(rng);
  if (shape == 1) std::sort(c.begin(), c.end(), std::greater<>());
  if (shape == 2) std::fill(c.begin(), c.end(), c[0]);
  if (shape == 3) c[size_t(rng() % unsigned(n))] = kNaN;
  return c;
}

TEST(UserCalTermination, SearchesOverAnyColumnEndInBounds) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> value(-6.0, 6.0);
  for (int round = 0; round < 400; ++round) {
    const int n = 2 + int(rng() % 9);
    const int shape = round % 4;
    const std::vector<double> r = Column(rng, n, shape), t = Column(rng, n, (shape + 1) % 4);
    std::vector<double> values{kNaN, r[0], r[size_t(n - 1)]};
    for (int k = 0; k < 13; ++k) values.push_back(value(rng));
    for (double v : values) {
      double out = 0;
      (void)ToTemperatureLookup(out, v, r.data(), t.data(), n, true, 1.0, Celsius);
      (void)ToRadianceLookup(out, v, r.data(), t.data(), n, false, 1.0, Kelvin);
      if (std::isnan(v)) {
        EXPECT_FALSE(ToTemperatureLookup(out, v, r.data(), t.data(), n, true, 1.0, Celsius));
        EXPECT_TRUE(std::isnan(out));
      }
    }
    const unsigned count = unsigned(values.size());
    std::vector<double> dst(count);
    std::vector<unsigned> idx(count);
    for (unsigned i = 0; i < count; ++i) idx[i] = count - 1 - i;
    const STypedData src{values.data(), Flt64}, out{dst.data(), Flt64};
    (void)ToTemperatureLookup(out, src, count, r.data(), t.data(), n, true, 1.0, Celsius);
    (void)ToTemperatureLookup(out, src, idx.data(), count, r.data(), t.data(), n, true, 1.0,
                              Celsius);
    const double* rs[4] = {r.data(), r.data(), r.data(), r.data()};
    const double* ts[4] = {t.data(), t.data(), t.data(), t.data()};
    const int ns[4] = {n, n, n, n};
    std::vector<unsigned char> map(count, static_cast<unsigned char>(round % 4));
    (void)ToTemperatureLookup(out, src, map.data(), count, rs, ts, ns, true, 1.0, Celsius);
    // The chain: counts 0 to 1 in steps, radiance as it stands, per preset too.
    const STemperatureParams temp(r.data(), t.data(), n);
    const SCommonParams common(1.0, Celsius);
    EXPECT_TRUE(RadianceToTemperature(src, out, count, temp, common));
    const double c[] = {0.0, 1.0};
    EXPECT_TRUE(
        CountsToTemperature(src, out, idx.data(), count, SRadianceParams(c, 1, 0.0), temp, common));
    const bool valid[8] = {true, true, true, true, true, true, true, true};
    STemperatureParams temps[8];
    for (auto& p : temps) p = temp;
    EXPECT_TRUE(RadianceToTemperature(src, out, map.data(), count, valid, temps, common));
  }
}

}  // namespace
}  // namespace zvk::reduce
