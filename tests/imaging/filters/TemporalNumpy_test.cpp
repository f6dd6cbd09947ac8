// The temporal filters over random frame sequences, checked by an independent numpy
// computation (check_temporal.py) of the same definitions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "FilterTestSupport.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

template <typename T>
void WriteSequence(const std::string& path) {
  const int32_t frames = 7, w = 13, h = 7;
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> dist(0.0, 4000.0);
  std::vector<std::vector<T>> seq(frames, std::vector<T>(size_t(w * h)));
  for (auto& f : seq)
    for (T& v : f) v = T(dist(rng));

  auto avg = std::make_shared<CFrameAverageImageFilter>();
  auto maxI = std::make_shared<CMaxFrameIntervalImageFilter>();
  auto minC = std::make_shared<CMinContinuousImageFilter>();
  auto hsm = std::make_shared<CHighSensitivityModeImageFilter>();
  hsm->setDepth(3);
  hsm->setScaleFactor(0.75f);
  auto slide = std::make_shared<CSlidingSubtractionImageFilter>();
  slide->setDelay(2);
  auto slideAbs = std::make_shared<CSlidingSubtractionImageFilter>();
  slideAbs->setDelay(2);
  slideAbs->setIsAbsolute(true);
  std::vector<std::shared_ptr<IImageFilter>> filters = {avg, maxI, minC, hsm, slide, slideAbs};

  std::ofstream out(path, std::ios::binary);
  const int32_t header[4] = {frames, w, h, int32_t(test::TypeOf<T>())};
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (auto& f : seq) out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size() * sizeof(T)));
  for (auto& filter : filters) {
    for (auto& f : seq) {
      TypedImageView v = filter->Process(test::View(f, uint64_t(w), uint64_t(h)), nullptr);
      for (size_t i = 0; i < f.size(); ++i) {
        const float value = v.type == UInt16 ? float(test::AtU16(v, i)) : test::At(v, i);
        out.write(reinterpret_cast<const char*>(&value), sizeof value);
      }
    }
  }
}

TEST(TemporalNumpy, SequencesMatchNumpy) {
  for (bool useFloat : {false, true}) {
    const std::string path = testing::TempDir() + (useFloat ? "/temporal_f32.bin" : "/temporal_u16.bin");
    if (useFloat) WriteSequence<float>(path);
    else WriteSequence<uint16_t>(path);
    const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                                "/tests/imaging/filters/check_temporal.py " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << (useFloat ? "float" : "uint16");
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace zvk::ir
