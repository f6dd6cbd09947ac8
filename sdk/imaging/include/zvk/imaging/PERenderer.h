#pragma once
/// \file
/// Plateau-equalisation (PE) rendering of a frame into 8-bit palette indexes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::ir {

namespace detail {
class CPlateauTable;
}

/// A change listener: `callback(context)` on every change; `release(context)`, when set,
/// once at destruction of the renderer.
struct SRendererListener {
  void (*callback)(void* context) = nullptr;
  void* context = nullptr;
  void (*release)(void* context) = nullptr;
};

/// A caller's own work over the frame a renderer colours, done inside the renderer's passes
/// band by band while each band sits in the cache of the core that counts or colours it,
/// instead of in passes and joins of its own. The bands are at most 32, cover the pixels in
/// order and depend on the pixel count alone; band calls run at the same time on the task
/// scheduler's threads, so each may write only what belongs to its band.
struct SBandPasses {
  void* context = nullptr;
  /// On pixels [begin, end) of band `band` of `bands`, just before the count reads them.
  void (*counting)(void* context, size_t band, size_t bands, size_t begin, size_t end) = nullptr;
  /// Once per frame on the caller's thread, after the count and before the bin colours are
  /// taken; `banded` is false when `counting` was not called for this frame's bands.
  void (*counted)(void* context, bool banded) = nullptr;
  /// On band `band` of `bands` once its indexes [begin, end) are written.
  void (*coloured)(void* context, size_t band, size_t bands, size_t begin, size_t end) = nullptr;
  /// Set by the renderer when `coloured` ran over every band of the frame.
  bool colouredAll = false;
  /// Set by the caller: a frame that takes the colour pass with its scale (rescaled pixels
  /// with a scale table asked for) leaves that pass pending, to be run by `FinishColours`;
  /// the counts, the table and the bin colours are done, the index image and the scale
  /// table are not. The passes and the frame's pixels must stay as they are until then.
  bool deferColours = false;
};

/// Work a caller runs on each band of whole rows [firstRow, endRow) once its indexes are
/// written, on the thread that wrote them; `index` is the whole index image.
struct SRowBandWork {
  void (*run)(void* context, const uint8_t* index, uint32_t firstRow, uint32_t endRow) = nullptr;
  void* context = nullptr;
};

/// Turns one frame into one palette index per pixel by plateau equalisation: every
/// integer level counts at most P pixels, and a level's colour is the share of the
/// clipped counts below it, so colours follow the rank of the distinct values.
///
/// Integer pixels of up to 32 bits are their own levels; int64, float and double pixels
/// are first rescaled (linearly or through logarithms) onto the levels. Levels and bounds
/// are saturated into the table: negative values and bounds below 0 take level 0.
/// Not thread-safe: one call at a time, on the caller's thread.
class CPERenderer {
 public:
  CPERenderer();
  ~CPERenderer();
  CPERenderer(const CPERenderer&) = delete;
  CPERenderer& operator=(const CPERenderer&) = delete;

  /// Bit depth that sizes the tables at the next `Init` (9..16; anything else: 256 levels).
  void SetADBits(uint16_t bits) { m_adBits = bits; }
  void setBitShift(uint16_t shift);
  uint16_t bitShift() const { return m_bitShift; }
  /// Colours the table spreads over, 1..256 (clamped); `Init` sets it back to 256.
  void SetNumColors(uint32_t colours);
  void setP(uint32_t p);
  uint32_t p() const { return m_p; }
  bool setUseLog(bool useLog);
  bool useLog() const { return m_useLog; }

  /// Listeners of P and the bit shift (one list) and of the use-log flag, called in order
  /// on the caller's thread when a setter changes its value.
  void AddPListener(const SRendererListener& listener) { m_pListeners.push_back(listener); }
  void AddUseLogListener(const SRendererListener& listener) { m_logListeners.push_back(listener); }

  /// Allocates the tables for the current AD bits; true. Call once, or after `Fini`.
  bool Init();
  /// Frees the tables and the level buffer.
  void Fini();

  /// Fixes the rescaling factor (levels per data unit) of rescaled frames.
  void SetScale(float factor);
  /// Goes back to the factor derived from the range; the stored factor is kept.
  void ResetScale() { m_scaleSet = false; }

  /// The caller's band work for the following `BuildPaletteIndexes` calls (not owned; null
  /// for none). Without `counted` having run, a call left every output untouched.
  void setBandPasses(SBandPasses* passes) { m_passes = passes; }

  /// Writes width x height indexes to `out`, resizes `binColours` to `bins` and colours
  /// each bin centre, and fills the 257 entries of `scale` when it is not null (entry 0
  /// the lower end, entry k the largest value drawn with colour k - 1). With `useRange`
  /// the bounds are `min` and `max`, else the full table (integers) or the data extremes.
  /// uint64, colour and invalid data leave every output untouched. Needs `Init`.
  void BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                           const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                           bool useRange, double min, double max, double* scale);

  /// Whether a call left its colour pass pending (see `SBandPasses::deferColours`).
  bool coloursPending() const { return m_pending.finish != nullptr; }
  /// Runs the pending colour pass: the indexes, the scale table and the band passes'
  /// `coloured` calls of `passes` (may be null), with `rows` on each band of whole rows
  /// right after it. True when the bands ran; false when nothing was pending, or no pixel
  /// was coloured (`rows` then never ran). Any other call of the renderer drops a pending
  /// pass, as does `Init` and `Fini`.
  bool FinishColours(SBandPasses* passes, SRowBandWork rows = {});

  /// The member for int8, uint8, int16, uint16, int32 and uint32 pixels.
  template <typename T>
  void BuildPaletteIndexesDirect(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                 const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                 bool useRange, double min, double max, double* scale);
  /// The member for int64, float and double pixels.
  template <typename T>
  void BuildPaletteIndexesRescaled(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                   const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                   bool useRange, double min, double max, double* scale);

 private:
  static void Notify(const std::vector<SRendererListener>& listeners);
  template <typename T>
  void DirectByValues(uint8_t* out, const T* px, uint64_t n, int64_t lo, int64_t hi, double lowerEnd,
                      double upperEnd, double* scale);
  // The colour pass with its scale of a rescaled frame, from what m_pending holds.
  template <typename T>
  bool ColourLevels(SBandPasses* passes, SRowBandWork rows);

  // What a rescaled frame's colour pass needs beyond the tables and levels it leaves.
  struct SPendingColours {
    bool (CPERenderer::*finish)(SBandPasses*, SRowBandWork) = nullptr;
    const void* px = nullptr;
    uint8_t* out = nullptr;
    uint32_t width = 0, height = 0;
    uint32_t usedFirst = 0, usedLast = 0;
    double lowerEnd = 0.0, upperEnd = 0.0;
    double* scale = nullptr;
  };

  std::unique_ptr<detail::CPlateauTable> m_tables;
  uint32_t m_p = 2;
  uint16_t m_adBits = 16;
  uint16_t m_bitShift = 0;
  uint32_t m_colours = 256;
  std::vector<uint16_t> m_levels;
  std::vector<uint16_t> m_marks;        // colour of each level, with the top-level flag
  std::vector<uint32_t> m_scratch;      // per-chunk histograms
  std::vector<uint32_t> m_valueCounts;  // pixels per value 0..top
  bool m_useLog = false;
  float m_scale = 1.0f;
  bool m_scaleSet = false;
  std::vector<SRendererListener> m_pListeners;
  std::vector<SRendererListener> m_logListeners;
  SBandPasses* m_passes = nullptr;
  SPendingColours m_pending;
};

}  // namespace zvk::ir
