// Whole 1280 x 1024 frames of uint16 counts converted into float temperatures through a user
// calibration (counts to radiance by order 1, then the model), on one thread, hot and cold,
// for the three models: the band Planck model beside cv::log over a float frame of the same
// size (the logarithm is the model's cost; cv::log is float and vectorised, the model's log is
// glibc's in double), the temperature polynomial of order 3 beside a plain Horner loop from
// the counts, and a 100-point table beside std::upper_bound with a linear interpolation per
// pixel. Each beside a memcpy of the same bytes (2 read and 4 written a pixel, halved).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/UserCalibration.h"

namespace {

using namespace zvk::bench;
using zvk::reduce::SCommonParams;
using zvk::reduce::SRadianceParams;
using zvk::reduce::STemperatureParams;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

// Counts 6000 to 10000 become radiance about 1e-4 to 2.5e-4 (the band of 300 to 330 K).
const double kRadiance[] = {-2.0e-5, 2.6e-8};
const double kPolynomial[] = {-40.0, 4.5e5, -3.0e8, 2.0e11};
constexpr double kEmissivity = 0.95;

enum EModel { kBand, kPolynomialModel, kTable };
enum EArray { kSrc, kDst, kCopyFrom, kCopyTo, kBesideIn, kBesideOut };

std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  std::mt19937 random(7);
  for (size_t i = 0; i < kPixels; ++i)
    src[i] = static_cast<uint16_t>(6000 + (i * 7) % 4000 + random() % 16);
  return src;
}

struct STable {
  std::vector<double> r, t;
  STable() {
    for (int k = 0; k < 100; ++k) {
      r.push_back(5e-5 + 2.5e-6 * k);
      t.push_back(10.0 + 0.8 * k);
    }
  }
};

void BM_CountsToTemperature(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const auto model = static_cast<EModel>(state.range(1));
  const CBenchThreads threads(1);
  const size_t read = kPixels * sizeof(uint16_t), written = kPixels * sizeof(float);
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written, written});
  slots.Fill(kSrc, Counts());
  slots.Fill(kBesideIn, std::vector<float>(kPixels, 1.5e-4f));
  const STable table;
  const SRadianceParams rad(kRadiance, 1, 0.0);
  const STemperatureParams temp = model == kTable
                                      ? STemperatureParams(table.r.data(), table.t.data(), 100)
                                  : model == kBand ? STemperatureParams()
                                                   : STemperatureParams(kPolynomial, 3);
  const SCommonParams common(1.0, 5.0, 3.0, kEmissivity, zvk::Kelvin);
  SBeside nearest;
  if (model == kBand) {
    nearest = {"cv_log", [&](size_t s) {
                 const cv::Mat in(kHeight, kWidth, CV_32F, slots.at(s, kBesideIn));
                 cv::Mat out(kHeight, kWidth, CV_32F, slots.at(s, kBesideOut));
                 cv::log(in, out);
               }};
  } else if (model == kPolynomialModel) {
    nearest = {
        "horner", [&](size_t s) {
          const auto* in = slots.at<const uint16_t>(s, kSrc);
          auto* out = slots.at<float>(s, kBesideOut);
          for (size_t i = 0; i < kPixels; ++i) {
            const double x = in[i];
            out[i] = static_cast<float>(
                ((kPolynomial[3] * x + kPolynomial[2]) * x + kPolynomial[1]) * x + kPolynomial[0]);
          }
        }};
  } else {
    nearest = {"upper_bound", [&](size_t s) {
                 const auto* in = slots.at<const float>(s, kBesideIn);
                 auto* out = slots.at<float>(s, kBesideOut);
                 const double* r = table.r.data();
                 const double* t = table.t.data();
                 for (size_t i = 0; i < kPixels; ++i) {
                   const double u = in[i];
                   const size_t m =
                       std::clamp<size_t>(size_t(std::upper_bound(r, r + 100, u) - r), 1, 99);
                   out[i] = static_cast<float>(
                       (u - r[m - 1]) / (r[m] - r[m - 1]) * (t[m] - t[m - 1]) + t[m - 1]);
                 }
               }};
  }
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::CountsToTemperature(zvk::STypedData{slots.at(s, kSrc), zvk::UInt16},
                                         zvk::STypedData{slots.at(s, kDst), zvk::Flt32},
                                         unsigned(kPixels), rad, temp, common);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels), nearest}, read + written);
  static const char* const kNames[] = {"band model", "polynomial order 3", "100-point table"};
  state.SetLabel(std::string(cold ? "cold" : "hot") + " 1t " + kNames[model]);
}

BENCHMARK(BM_CountsToTemperature)
    ->Name("BM_CountsToTemperature_U16toF32")
    ->ArgNames({"cold", "model"})
    ->ArgsProduct({{0, 1}, {kBand, kPolynomialModel, kTable}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
