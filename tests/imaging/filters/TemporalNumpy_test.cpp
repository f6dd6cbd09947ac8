// The point, history, high-sensitivity and subtraction filters over frame sequences,
// checked by an independent numpy computation (check_filters.py) of the same definitions:
// random sequences, the short sequences whose outputs are worked out by hand in
// TemporalFilters_test.cpp, settings changed half-way (which restart the history), and a
// chain whose single-value mapping is followed forward and back after every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "FilterTestSupport.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

using TChain = std::vector<std::shared_ptr<IImageFilter>>;
// A change of settings, called before frame k with k, and with -1 before the first.
using TStep = std::function<void(TChain&, int)>;

// The values check_filters.py maps through a chain after every frame.
constexpr float kProbes[] = {-10.0f, 0.0f, 123.5f, 3000.0f};

// One filter, or a chain of them, over one sequence; `params` says to the numpy side what
// `before` sets.
struct SCase {
  std::vector<std::string> names;
  std::string params;
  TStep before = [](TChain&, int) {};
  // One value per frame with every pixel equal; empty: random frames of [lo, hi).
  std::vector<double> flat = {};
  double lo = 0.0, hi = 4000.0;
};

// Calls `set` on filter `index` of the chain before frame `frame` (-1: before the first).
template <typename T>
TStep Before(int frame, std::function<void(T&)> set, size_t index = 0) {
  return [=](TChain& chain, int k) {
    if (k == frame) set(dynamic_cast<T&>(*chain[index]));
  };
}

TStep Steps(std::vector<TStep> steps) {
  return [=](TChain& chain, int k) {
    for (const TStep& step : steps) step(chain, k);
  };
}

template <typename T>
std::vector<std::vector<T>> Frames(const SCase& c, uint32_t n, std::mt19937& rng) {
  const size_t frames = c.flat.empty() ? 7 : c.flat.size();
  // uint16 frames start at 0: a negative value has no uint16 to become.
  std::uniform_real_distribution<double> dist(std::is_same_v<T, uint16_t> ? std::max(c.lo, 0.0) : c.lo, c.hi);
  std::vector<std::vector<T>> seq(frames, std::vector<T>(n));
  for (size_t k = 0; k < frames; ++k)
    for (T& v : seq[k]) v = T(c.flat.empty() ? dist(rng) : c.flat[k]);
  return seq;
}

// Appends one case to `out`: its line, its frames, every output frame as float and, for
// a chain, each probe forward and back after every frame.
template <typename T>
void WriteCase(std::ofstream& out, const SCase& c, std::mt19937& rng) {
  const uint32_t w = c.flat.empty() ? 13 : 9, h = c.flat.empty() ? 7 : 2;
  const auto seq = Frames<T>(c, w * h, rng);
  TChain chain;
  std::string names;
  for (const auto& name : c.names) {
    chain.push_back(CreateImageFilterByName(name.c_str()));
    ASSERT_TRUE(chain.back()) << name;
    names += (names.empty() ? "" : ">") + name;
  }
  c.before(chain, -1);
  out << names << '|' << c.params << '|' << seq.size() << ' ' << w << ' ' << h << ' ' << int(test::TypeOf<T>())
      << '\n';
  for (const auto& f : seq) out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size() * sizeof(T)));
  std::vector<float> outputs, mapped;
  for (size_t k = 0; k < seq.size(); ++k) {
    c.before(chain, int(k));
    auto frame = seq[k];
    TypedImageView v = test::View(frame, w, h);
    for (auto& filter : chain) v = filter->Process(v, nullptr);
    for (size_t i = 0; i < frame.size(); ++i) outputs.push_back(v.type == UInt16 ? float(test::AtU16(v, i)) : test::At(v, i));
    if (chain.size() < 2) continue;
    for (float x : kProbes) {
      float y = x;
      for (auto& filter : chain) y = filter->ProcessSingle(y);
      float back = y;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) back = (*it)->ReverseSingle(back);
      mapped.push_back(y);
      mapped.push_back(back);
    }
  }
  out.write(reinterpret_cast<const char*>(outputs.data()), std::streamsize(outputs.size() * sizeof(float)));
  out.write(reinterpret_cast<const char*>(mapped.data()), std::streamsize(mapped.size() * sizeof(float)));
}

// Writes every case for uint16 and float frames and has check_filters.py compare them.
void ExpectNumpyAgrees(const std::string& what, const std::vector<SCase>& cases) {
  for (bool useFloat : {false, true}) {
    SCOPED_TRACE(what + (useFloat ? ", float" : ", uint16"));
    const std::string path = testing::TempDir() + "/filters_" + what + (useFloat ? "_f32.bin" : "_u16.bin");
    {
      std::ofstream out(path, std::ios::binary);
      std::mt19937 rng(42);
      for (const SCase& c : cases) {
        if (useFloat) WriteCase<float>(out, c, rng);
        else WriteCase<uint16_t>(out, c, rng);
      }
    }
    const std::string command =
        std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/imaging/filters/check_filters.py " + path;
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::remove(path.c_str());
  }
}

TEST(TemporalNumpy, SequencesMatchNumpy) {
  using CHsm = CHighSensitivityModeImageFilter;
  using CSliding = CSlidingSubtractionImageFilter;
  auto depth = [](int d) { return Before<CHistoryImageFilter>(-1, [d](auto& f) { f.setDepth(d); }); };
  auto hsm = [](int d, float scale) {
    return Before<CHsm>(-1, [d, scale](auto& f) {
      f.setDepth(d);
      f.setScaleFactor(scale);
    });
  };
  auto sliding = [](int delay, bool absolute) {
    return Before<CSliding>(-1, [delay, absolute](auto& f) {
      f.setDelay(delay);
      f.setIsAbsolute(absolute);
    });
  };
  const std::vector<SCase> cases = {
      {{"Frame Average"}, "depth=3"},
      {{"Max - Frame Interval"}, "depth=3"},
      {{"Min - Frame Interval"}, "depth=4", depth(4)},
      {{"Max - Continuous"}, ""},
      {{"Min - Continuous"}, ""},
      {{"High Sensitivity Mode (HSM)"}, "depth=3,scale=0.75", hsm(3, 0.75f)},
      {{"Sliding Subtraction"}, "delay=2", sliding(2, false)},
      {{"Sliding Subtraction"}, "delay=2,absolute=1", sliding(2, true)},
      // Frames before the grab pass unchanged; the grab takes the frame last processed.
      {{"Reference Frame Subtraction"}, "grab=2",
       Before<CReferenceFrameSubtractionImageFilter>(3, [](auto& f) { f.GrabReference(); })},
      // The sequences worked out by hand: 1, 1, 2, 4; 10, 10, 15, 20, 20; 3, 2.5, 3.5;
      // 0, 200, 500, 700, 700.
      {{"Frame Average"}, "depth=3", depth(3), {1, 2, 4, 8}},
      {{"High Sensitivity Mode (HSM)"}, "depth=3,scale=1", hsm(3, 1.0f), {10, 20, 30, 40, 50}},
      {{"High Sensitivity Mode (HSM)"}, "depth=2,scale=0.5", hsm(2, 0.5f), {3, 4, 5}},
      {{"Sliding Subtraction"}, "delay=3", sliding(3, false), {1000, 1200, 1500, 1700, 1900}},
      // A new depth or delay half-way: the history restarts at that frame.
      {{"Frame Average"}, "depth=3,change=4:2", Before<CFrameAverageImageFilter>(4, [](auto& f) { f.setDepth(2); })},
      {{"Max - Frame Interval"}, "depth=3,change=3:5",
       Before<CMaxFrameIntervalImageFilter>(3, [](auto& f) { f.setDepth(5); })},
      {{"High Sensitivity Mode (HSM)"}, "depth=3,scale=1,change=4:2",
       Steps({hsm(3, 1.0f), Before<CHsm>(4, [](auto& f) { f.setDepth(2); })})},
      {{"Sliding Subtraction"}, "delay=2,change=4:3",
       Steps({sliding(2, false), Before<CSliding>(4, [](auto& f) { f.setDelay(3); })})},
  };
  ExpectNumpyAgrees("temporal", cases);
}

TEST(PointNumpy, FormulasAndAChainMappedBothWaysMatchNumpy) {
  // Values from -20 to 80, so that logarithms, roots and exponentials stay finite over
  // most of the frame and meet their special values (0, negatives, overflow) too.
  auto point = [](const char* name, std::string params, TStep set = [](TChain&, int) {}) {
    SCase c{{name}, std::move(params), std::move(set)};
    c.lo = -20.0;
    c.hi = 80.0;
    return c;
  };
  const std::vector<SCase> cases = {
      point("Gain", "gain=2.5", Before<CGainImageFilter>(-1, [](auto& f) { f.setGain(2.5f); })),
      point("Offset", "offset=-3.25", Before<COffsetImageFilter>(-1, [](auto& f) { f.setOffset(-3.25f); })),
      point("Absolute Value", ""),
      point("Natural Log", ""),
      point("Power", "exponent=3", Before<CPowerImageFilter>(-1, [](auto& f) { f.setExponent(3); })),
      point("Power", "exponent=-2", Before<CPowerImageFilter>(-1, [](auto& f) { f.setExponent(-2); })),
      point("Square Root", ""),
      point("Exponential", ""),
      // Gain, offset and a shifting subtraction: the single-value offset follows the frame
      // subtracted last, and the way back undoes the way forward.
      {{"Gain", "Offset", "Sliding Subtraction"}, "gain=2,offset=-7.5,delay=2,absolute=1",
       Steps({Before<CGainImageFilter>(-1, [](auto& f) { f.setGain(2.0f); }),
              Before<COffsetImageFilter>(-1, [](auto& f) { f.setOffset(-7.5f); }, 1),
              Before<CSlidingSubtractionImageFilter>(-1,
                                                     [](auto& f) {
                                                       f.setDelay(2);
                                                       f.setIsAbsolute(true);
                                                     },
                                                     2)})},
  };
  ExpectNumpyAgrees("point", cases);
}

}  // namespace
}  // namespace zvk::ir
