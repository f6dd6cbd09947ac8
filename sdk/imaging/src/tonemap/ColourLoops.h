#pragma once
// The per-pixel loops of the PE colour pass and of the palette render, built twice from
// ColourLoops_impl.h: once for the baseline processor (ColourLoops.cpp) and once for AVX2
// (ColourLoopsAvx2.cpp). Both builds write the same bytes and report the same pixels in the
// same order: the wider lanes only look the marks up eight pixels at a time.

#include <cstddef>
#include <cstdint>

namespace zvk::ir::colourloops {

/// The flag above a level's colour in the colour pass's marks: the level is its colour's
/// top one, whose pixels are compared for the scale.
inline constexpr uint16_t kTopMark = 0x100;

struct SColourLoops {
  /// out[i] = low byte of marks[levels[i]] for i in [0, n); writes the i whose mark has
  /// kTopMark to `tops`, in increasing order, and returns how many. `marks` is read one
  /// entry past the largest level; `tops` has room for n + 8 entries, of which those past
  /// the count are written over at will.
  size_t (*coloursAndTops)(uint8_t* out, const uint16_t* levels, const uint16_t* marks, size_t n, uint32_t* tops);
  /// The RGB24 row of w palette indexes: pixel c gets bytes 0..2 of packed[index[c]]
  /// (red, green, blue); nothing past the row is written.
  void (*paletteRow)(uint8_t* dst, const uint8_t* index, const uint32_t* packed, uint32_t w);
};

extern const SColourLoops kBaselineColourLoops;
/// The AVX2 build, or null where that unit was not built for it. Only data: nothing of
/// that unit runs before the processor was found to have AVX2.
extern const SColourLoops* const kAvx2ColourLoops;

/// The build this processor runs.
const SColourLoops& ColourLoops();

/// For tests and benchmarks: false keeps to the baseline loops, so that both builds can be
/// compared on one machine.
void EnableAvx2ColourLoops(bool enable);

}  // namespace zvk::ir::colourloops
