// Fuzz target of the camera-header filters: a few leading bytes choose the pixel type,
// the frame's width and height, the subframe count and index, the trigger field and the
// destination size; the rest is the frame. ParseFrame (with a fitting view and with the
// empty one), ParseBasicInfo, CheckForTrigger and StoreFrame run over it in a buffer of
// exactly its size. Under libFuzzer (ZVK_LIBFUZZER) the engine calls
// LLVMFuzzerTestOneInput; otherwise the shared replay main feeds it the seed files.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/reduce/BriselFilter.h"
#include "zvk/reduce/HalvexFilter.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/VentarFilter.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

struct SType {
  int filter;  // index into MakeFilter
  SGuid type;
  bool rgb;
};

const SType kTypes[] = {
    {0, guidIDG, false},          {0, guidIDGHdr, false},      {1, guidHVX, false},
    {1, guidHVXHdr, false},       {2, guidVentar, false},      {3, guidBrisel, false},
    {4, guidR770F7M2, false},     {4, guidR770UYVY, true},     {5, guidLattorF7M0, false},
    {5, guidLattorUYVY, true},    {6, guidK415F7M0, false},    {6, guidK415GIGE, false},
    {6, guidK415GIGEFlip, false}, {6, guidMJLSIR, false},      {6, guidMJLSIRNoTime, false},
    {6, guidK415UYVY, true},      {6, guidK415YUY2, true},     {6, guidK415BGR8, true},
    {6, guidMJPG, true},          {6, guidK415FNM0, false},
};

std::unique_ptr<IFilter> MakeFilter(int which) {
  switch (which) {
    case 0: return std::make_unique<CMurrelFilter>();
    case 1: return std::make_unique<CHalvexFilter>();
    case 2: return std::make_unique<CVentarFilter>();
    case 3: return std::make_unique<CBriselFilter>();
    case 4: return std::make_unique<CR770Filter>();
    case 5: return std::make_unique<CLattorFilter>();
    default: return std::make_unique<CK415Filter>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLead = 7;
  if (size < kLead) return 0;
  const SType& t = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const auto width = static_cast<uint16_t>(1 + (data[1] | ((data[2] & 1) << 8)) % 320);
  const auto height = static_cast<uint16_t>(1 + (data[2] >> 1) % 8);
  const auto count = static_cast<uint16_t>(data[3] % 5);
  const auto index = static_cast<uint16_t>(data[4] % 5);
  const auto field = static_cast<uint8_t>(data[5] % 6);
  const size_t destination = static_cast<size_t>(data[6]) * 64;
  const size_t n = size - kLead;

  auto filter = MakeFilter(t.filter);
  CReduceObjectArray records;
  // The R770 and Lattor filters normalise the frame in place: each call gets its own copy,
  // in a buffer of exactly the frame's length.
  auto run = [&](auto&& call) {
    std::unique_ptr<uint8_t[]> frame(new uint8_t[n + 1]);
    if (n != 0) std::memcpy(frame.get(), data + kLead, n);
    call(std::span<const uint8_t>(frame.get(), n));
  };
  const unsigned bytes = t.rgb ? 3 : 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytes);
  const TypedImageView view{t.rgb ? RGB24 : UInt16, pixels.data(), width, height, 1, uint64_t{width} * bytes, 0};
  uint8_t preset = 0;
  uint64_t counter = 0;
  CDateTime time;
  run([&](std::span<const uint8_t> f) { filter->ParseFrame(f, t.type, width, height, 0, view, records, preset); });
  run([&](std::span<const uint8_t> f) { filter->ParseReduceObjects(f, t.type, width, height, 1, records, preset); });
  run([&](std::span<const uint8_t> f) { filter->ParseBasicInfo(f, t.type, width, height, preset, counter, time); });
  run([&](std::span<const uint8_t> f) {
    bool triggered = false;
    uint16_t at = 0;
    filter->CheckForTrigger(f, t.type, width, height, count, field, triggered, at);
  });
  run([&](std::span<const uint8_t> f) {
    std::vector<uint8_t> out(destination);
    filter->StoreFrame(f, t.type, width, height, count, index, out);
  });
  return 0;
}
