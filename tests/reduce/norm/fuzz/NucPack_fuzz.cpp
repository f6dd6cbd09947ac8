// Fuzz target of the NUC archive and calibration-pack readers. Whatever loads must hold
// tables of the set's own size with every map entry inside it, and must save again. Under
// libFuzzer (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the seed files.

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/CalPack.h"
#include "zvk/reduce/NucFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

using zvk::CMemFile;
using zvk::CNucFile;

CMemFile Stream(const uint8_t* data, size_t size) {
  CMemFile file;
  file.Write(data, static_cast<uint32_t>(size));
  file.SeekToBegin();
  return file;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// Touches the last entry of every present table (the sanitizers catch a short one) and
// checks the map.
void CheckSet(const CNucFile& set) {
  const uint32_t n = set.numPixels();
  volatile float gain = set.gains() && n ? set.gains()[n - 1] : 0.0f;
  volatile int16_t offset = set.offsets() && n ? set.offsets()[n - 1] : 0;
  (void)gain;
  (void)offset;
  Check(!set.badPixelFlags() == !set.badPixelMap());
  if (const uint32_t* map = set.badPixelMap()) {
    for (uint32_t i = 0; i < n; ++i) Check(map[i] < n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CMemFile in = Stream(data, size);
    CNucFile set;
    if (set.Load(&in)) {
      CheckSet(set);
      CMemFile out;
      Check(set.Save(&out));
      // A set without tables saves as an archive without members, which the zip layer
      // does not open again.
      if (set.gains() || set.offsets() || set.badPixelFlags()) {
        out.SeekToBegin();
        CNucFile again;
        Check(again.Load(&out) && again.numPixels() == set.numPixels());
      }
    }
  }
  {
    CMemFile in = Stream(data, size);
    zvk::CCalPack pack;
    if (pack.Load(&in)) {
      for (uint8_t k = 0; k < zvk::CCalPack::kNumPresets; ++k) {
        if (const CNucFile* set = pack.nuc(k, false)) CheckSet(*set);
      }
    }
  }
  // The calibration reader logs refusals; without a log file the lines stay in memory.
  zvk::logger().Clear();
  return 0;
}
