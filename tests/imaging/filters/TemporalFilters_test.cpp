// History, high-sensitivity and subtraction filters over the frame sequences that define
// them; expected values are worked out by hand from the formulas (see each comment).

#include <gtest/gtest.h>

#include <cmath>

#include "FilterTestSupport.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

using test::At;
using test::AtU16;
using test::View;

// Runs `values` (one per frame, every pixel equal) through `filter` and returns pixel 0
// of each output as float, with the status after each frame.
template <typename T>
std::pair<std::vector<float>, std::vector<int>> Feed(IImageFilter& filter, std::vector<double> values, uint64_t w = 9,
                                                    uint64_t h = 2) {
  std::vector<float> outs;
  std::vector<int> status;
  for (double v : values) {
    std::vector<T> frame(w * h, T(v));
    TypedImageView out = filter.Process(View(frame, w, h), nullptr);
    outs.push_back(out.type == UInt16 ? float(AtU16(out, 0)) : At(out, 0));
    status.push_back(filter.status());
  }
  return {outs, status};
}

TEST(HistoryFilters, FrameAverageSequence) {
  CFrameAverageImageFilter avg;
  auto [outs, status] = Feed<uint16_t>(avg, {1, 2, 4, 8});
  EXPECT_EQ(outs, (std::vector<float>{1, 1, 2, 4}));  // 1, 3/2, 7/3, 14/3
  EXPECT_EQ(status, (std::vector<int>{1, 1, 0, 0}));
  avg.setDepth(5);  // restarts at the next frame
  std::tie(outs, status) = Feed<uint16_t>(avg, {20, 30});
  EXPECT_EQ(outs, (std::vector<float>{20, 25}));
  EXPECT_EQ(status, (std::vector<int>{1, 1}));
  // Float sums in double: 0.1, 0.2, 0.4 over depth 2.
  CFrameAverageImageFilter f;
  f.setDepth(2);
  std::tie(outs, status) = Feed<float>(f, {0.1, 0.2, 0.4});
  EXPECT_EQ(outs[2], float((((double(0.1f) + double(0.2f)) - double(0.1f)) + double(0.4f)) / 2));
}

TEST(HistoryFilters, DepthSettersAndRestarts) {
  CFrameAverageImageFilter avg;
  CMaxFrameIntervalImageFilter maxI;
  int calls = 0;
  avg.changed().push_back([&] { ++calls; });
  for (int d : {0, 33, 3}) avg.setDepth(d);
  for (int d : {0, 17}) maxI.setDepth(d);
  EXPECT_EQ(avg.depth(), 3);
  EXPECT_EQ(maxI.depth(), 3);
  EXPECT_EQ(calls, 0);
  Feed<uint16_t>(avg, {5, 6, 7});
  avg.Reset();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Feed<uint16_t>(avg, {100}).first[0], 100);
  avg.setActive(false);
  avg.setActive(true);
  EXPECT_EQ(Feed<uint16_t>(avg, {40}).first[0], 40);
  // Another element type between frames passes through and keeps the history.
  std::vector<double> d(18, 1.0);
  TypedImageView dv{Flt64, d.data(), 9, 2, 1, 72, 144};
  EXPECT_EQ(avg.Process(dv, nullptr).data, d.data());
  EXPECT_EQ(Feed<uint16_t>(avg, {60}).first[0], 50);
}

TEST(HistoryFilters, IntervalAndContinuousExtremes) {
  CMaxFrameIntervalImageFilter maxI;
  CMinFrameIntervalImageFilter minI;
  EXPECT_EQ(Feed<uint16_t>(maxI, {5, 9, 1, 2, 3}).first, (std::vector<float>{5, 9, 9, 9, 3}));
  EXPECT_EQ(Feed<uint16_t>(minI, {5, 9, 1, 2, 3}).first, (std::vector<float>{5, 5, 1, 1, 1}));
  CMaxContinuousImageFilter maxC;
  CMinContinuousImageFilter minC;
  EXPECT_EQ(Feed<float>(maxC, {-5, -9, -1, -3}).first, (std::vector<float>{-5, -5, -1, -1}));
  EXPECT_EQ(Feed<float>(minC, {2, NAN, 1, 3}).first, (std::vector<float>{2, 2, 1, 1}));
  minC.Reset();
  EXPECT_EQ(Feed<float>(minC, {7}).first[0], 7);
  // A new width restarts from that frame.
  EXPECT_EQ(Feed<float>(minC, {9}, 4, 1).first[0], 9);
  EXPECT_EQ(maxC.status(), 0);
}

TEST(HistoryFilters, BandsCoverOddSizesAndPaddedInput) {
  // 321 x 1: the last band takes the extra pixel; every pixel must be averaged.
  CFrameAverageImageFilter avg;
  avg.setDepth(2);
  std::vector<uint16_t> a(321), b(321);
  for (size_t i = 0; i < 321; ++i) a[i] = uint16_t(i), b[i] = uint16_t(i + 2);
  avg.Process(View(a, 321, 1), nullptr);
  auto out = avg.Process(View(b, 321, 1), nullptr);
  for (size_t i = 0; i < 321; ++i) ASSERT_EQ(AtU16(out, i), i + 1);
  // Rows wider than the frame are copied row by row into the packed history.
  std::vector<uint16_t> padded = {1, 2, 0xFFFF, 3, 4, 0xFFFF};
  TypedImageView v{UInt16, padded.data(), 2, 2, 1, 6, 12};
  CMaxFrameIntervalImageFilter maxI;
  auto m = maxI.Process(v, nullptr);
  EXPECT_EQ(AtU16(m, 2), 3);
  EXPECT_EQ(AtU16(m, 3), 4);
}

TEST(HighSensitivityMode, Sequences) {
  CHighSensitivityModeImageFilter hsm;
  hsm.setDepth(3);
  auto [outs, status] = Feed<uint16_t>(hsm, {10, 20, 30, 40, 50});
  EXPECT_EQ(outs, (std::vector<float>{10, 10, 15, 20, 20}));
  EXPECT_EQ(status, (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_FALSE(hsm.isReversable());

  CHighSensitivityModeImageFilter half;
  half.setDepth(2);
  half.setScaleFactor(0.5f);
  EXPECT_EQ(Feed<uint16_t>(half, {3, 4, 5}).first, (std::vector<float>{3, 2.5f, 3.5f}));
  CHighSensitivityModeImageFilter halfF;
  halfF.setDepth(2);
  halfF.setScaleFactor(0.5f);
  EXPECT_EQ(Feed<float>(halfF, {3, 4, 5}).first, (std::vector<float>{3, 2.5f, 3.25f}));
  // uint16 to float restarts: the first float frame comes out unchanged.
  EXPECT_EQ(Feed<float>(half, {8}).first[0], 8.0f);
  Feed<uint16_t>(half, {1});
  EXPECT_LT(Feed<uint16_t>(hsm, {0}).first[0], 0.0f);
  for (int d : {0, 17}) hsm.setDepth(d);
  EXPECT_EQ(hsm.depth(), 3);
}

TEST(SlidingSubtraction, DelaysAndRestarts) {
  CSlidingSubtractionImageFilter s;
  s.setDelay(3);
  auto [outs, status] = Feed<uint16_t>(s, {1000, 1200, 1500, 1700, 1900});
  // 0, f1-f0, f2-f0, f3-f0, f4-f1
  EXPECT_EQ(outs, (std::vector<float>{0, 200, 500, 700, 700}));
  EXPECT_EQ(status, (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_EQ(s.ProcessSingle(2000.0f), 2000.0f - 1200.0f);
  EXPECT_FALSE(s.isReversable());
  s.setDelay(2);
  std::tie(outs, status) = Feed<uint16_t>(s, {5, 9});
  EXPECT_EQ(outs, (std::vector<float>{0, 4}));
  EXPECT_EQ(status, (std::vector<int>{1, 0}));
  int calls = 0;
  s.changed().push_back([&] { ++calls; });
  s.setDelay(0);
  s.setDelay(17);
  EXPECT_EQ(calls, 0);

  CSlidingSubtractionImageFilter one;
  EXPECT_EQ(Feed<uint16_t>(one, {1200, 1000, 1000}).first, (std::vector<float>{0, -200, 0}));
  EXPECT_EQ(one.status(), 0);
  // A frame passed through leaves nothing subtracted in the single-value mapping.
  std::vector<int16_t> i16(18, 1);
  TypedImageView iv{Int16, i16.data(), 9, 2, 1, 18, 36};
  EXPECT_EQ(one.Process(iv, nullptr).data, i16.data());
  EXPECT_EQ(one.ProcessSingle(5.0f), 5.0f);
}

TEST(SlidingSubtraction, AbsoluteShift) {
  CSlidingSubtractionImageFilter s;
  s.setIsAbsolute(true);
  std::vector<float> f0 = {0, 0, 0, 0, 0, 0, 0, 0, 0}, f1 = {5, 3, 9, 4, 7, 8, 6, 2, 10};
  s.Process(View(f0, 9, 1), nullptr);
  auto out = s.Process(View(f1, 9, 1), nullptr);
  float lo = 1e9f;
  for (size_t i = 0; i < 9; ++i) lo = std::min(lo, At(out, i));
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(s.ProcessSingle(10.0f), 10.0f - 2.0f);  // mean 0 + shift 2
  // At most 7 pixels: the plain difference.
  CSlidingSubtractionImageFilter small;
  small.setIsAbsolute(true);
  std::vector<float> a = {1, 1, 1}, b = {4, 5, 6};
  small.Process(View(a, 3, 1), nullptr);
  EXPECT_EQ(At(small.Process(View(b, 3, 1), nullptr), 0), 3.0f);
}

TEST(ReferenceSubtraction, GrabResetAndSizeChange) {
  CReferenceFrameSubtractionImageFilter r;
  r.GrabReference();  // nothing held yet
  EXPECT_EQ(r.status(), 1);
  std::vector<uint16_t> f(18, 1000), g(18, 1200);
  EXPECT_EQ(r.Process(View(f, 9, 2), nullptr).data, f.data());
  r.GrabReference();
  auto out = r.Process(View(f, 9, 2), nullptr);
  EXPECT_EQ(At(out, 0), 0.0f);
  EXPECT_EQ(r.status(), 0);
  EXPECT_EQ(r.ProcessSingle(1500.0f), 500.0f);
  EXPECT_EQ(At(r.Process(View(g, 9, 2), nullptr), 5), 200.0f);
  r.Reset();
  EXPECT_EQ(r.Process(View(g, 9, 2), nullptr).data, g.data());
  // Frames pass unchanged, so nothing is subtracted from single values either.
  EXPECT_EQ(r.ProcessSingle(1500.0f), 1500.0f);
  r.GrabReference();
  r.Process(View(g, 9, 2), nullptr);
  EXPECT_EQ(r.status(), 0);
  std::vector<uint16_t> other(4, 1);
  EXPECT_EQ(r.Process(View(other, 2, 2), nullptr).data, other.data());
  EXPECT_EQ(r.status(), 1);
}

}  // namespace
}  // namespace zvk::ir
