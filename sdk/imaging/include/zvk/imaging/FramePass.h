#pragma once
/// \file
/// `CFramePass`: the reducer's one pass over a plain frame's row bands that corrects and
/// converts each band and, while the band is still in the core's cache, gathers the
/// statistics of the ROIs and the bitmask rows and statistics of the by-value isotherms,
/// for the statistics and isotherm stages of the same frame step to finish.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/Stats.h"

namespace zvk {
struct SImageData;
}  // namespace zvk

namespace zvk::file {
class IPendingFrameRead;
}  // namespace zvk::file

namespace zvk::reduce {
class CRoiList;
struct SRoi;
}  // namespace zvk::reduce

namespace zvk::ir {

class CSegmentationUpdater;

/// What the statistics and isotherm stages would measure on a frame, gathered in the
/// reducer's correction-and-conversion pass and kept with what it depends on: the final
/// frame and status buffers and their `pixelRevision`, each ROI's identity, mask revision
/// and scan rectangle, and each isotherm's limits. A stage takes a result only while all of
/// that still holds, and then gets exactly the record (and bitmask) its own measurement
/// would give; otherwise it measures as before. Worker thread only; after the first frames
/// of a given ROI list a frame allocates nothing.
///
/// The pass serves only plain frames that the conversion context corrects and converts, or
/// only converts, in one element-wise pass into a float frame, or only corrects into a
/// frame of 16-bit integers or floats, with no active filter, the segmentation off, status bytes present
/// and at least two bands; ROIs with their own emissivity or distance, colour isotherms and
/// isotherms whose limits follow the image or the colour scale are left to their stages.
class CFramePass {
 public:
  CFramePass();
  ~CFramePass();
  CFramePass(const CFramePass&) = delete;
  CFramePass& operator=(const CFramePass&) = delete;

  /// The segmentation stage whose marks the statistics would read (not owned; null: none).
  void setSegmentation(const CSegmentationUpdater* segmentation) { m_segmentation = segmentation; }

  /// Off, every frame takes the staged path alone (for comparisons and measurements).
  void setEnabled(bool enabled) { m_enabled = enabled; }
  bool enabled() const { return m_enabled; }
  /// How many records and isotherms the stages have taken from the pass so far.
  uint64_t served() const { return m_served; }

  /// Until `Unrestrict`, each `Run` gathers only what the ROIs at these indices of the list
  /// take, and the whole image's statistics only where one of them has no mask; a stage
  /// asking for any other ROI is not served.
  void Restrict(std::span<const uint32_t> rois);
  void Unrestrict() { m_restricted = false; }

  /// Whether the pass may serve this frame at all (the reducer asks before each plain
  /// frame): the conditions above that do not depend on the conversion.
  /// `target` is the buffer the frame is reduced into (`converted`, or `corrected` when
  /// nothing is converted).
  bool Applies(const SImageData& d, bool filtersActive, const TypedImage& target) const;
  /// How the frame is reduced: corrected and converted, converted only, corrected only.
  enum EMode { kCorrectConvert, kConvert, kCorrect };
  /// Reduces `d.original` as `mode` says through `context` (into `d.converted`, or into
  /// `d.corrected` for kCorrect), as `CorrectAndConvertBands`, gathering the results on
  /// the way. False, with
  /// nothing done, when the context cannot make the banded pass; the caller then makes the
  /// plain calls. The results are not served until `Stamp`. The frame's pending rows
  /// (`SImageData::pendingRead`) are read band by band, each right before the band is
  /// corrected, and let go once the pass ran; rows that did not arrive set `readFailed`.
  /// Failing, it reads none.
  bool Run(reduce::CConvertContext& context, SImageData& d, const reduce::CRoiList& rois, EMode mode,
           reduce::CConvertContext::SBandedResult& result);
  /// Marks the results of the last `Run` as those of the frame now final, once the reducer
  /// has finished it (a frame it failed is never stamped).
  void Stamp(const SImageData& d);
  /// Forgets every result.
  void Invalidate() { m_stamped = false; }

  /// Writes `roi`'s statistics record as `GetStats` of the final frame with its mask would,
  /// when the pass gathered them for the pixels, status bytes and mask it now has. False,
  /// with the record untouched, otherwise.
  bool ServeStats(const SImageData& d, reduce::SRoi& roi) const;
  /// For a by-value isotherm whose limits the isotherm stage has worked out as
  /// [lower, upper]: when the pass wrote its bitmask with these limits on the pixels it now
  /// has, gives the ROI that bitmask (exchanging buffers, no copy) and its statistics record,
  /// and returns true, once per frame. False, with the ROI untouched, otherwise.
  bool ServeIsotherm(const SImageData& d, reduce::SRoi& roi, double lower, double upper);

 private:
  struct SMasked {
    const reduce::SRoi* roi = nullptr;
    uint64_t maskRevision = 0;
    const uint8_t* mask = nullptr;
    uint32_t stride = 0;
    SRect scan;
  };
  // A masked ROI's mask rows (see CBandedStats::SMaskRow) and the mask they were read
  // from, kept while the ROI's mask stays the same.
  struct SKeptRows {
    const reduce::SRoi* roi = nullptr;
    uint64_t maskRevision = 0;
    const uint8_t* mask = nullptr;
    uint32_t stride = 0, width = 0, height = 0;
    SRect scan;
    bool used = false;
    std::vector<reduce::CBandedStats::SMaskRow> rows;
  };
  struct SIsotherm {
    const reduce::SRoi* roi = nullptr;
    double lower = 0.0, upper = 0.0;
    bool invert = false;
    uint32_t stride = 0;
    bool served = false;
  };
  const reduce::CBandedStats::SMaskRow* KeptRows(const SMasked& masked, const reduce::CBandedStats::SRegion& region);
  static void BandHook(const void* context, size_t band, size_t begin, size_t end);
  static void ReadHook(const void* context, size_t band, size_t begin, size_t end);
  void Band(size_t band) const;
  bool Current(const SImageData& d) const;

  const CSegmentationUpdater* m_segmentation = nullptr;
  bool m_enabled = true;
  mutable uint64_t m_served = 0;
  // The ROIs a restricted Run gathers, by list index, and whether the whole image is
  // among what the last Run gathered.
  bool m_restricted = false;
  std::vector<uint8_t> m_wanted;
  bool m_whole = true;
  // Region 0 is the whole frame; then the masked ROIs; then the isotherms.
  mutable reduce::CBandedStats m_stats;
  std::vector<SMasked> m_masked;
  std::vector<SIsotherm> m_isotherms;
  std::vector<SKeptRows> m_keptRows;
  // Isotherm i's bitmask of the frame, rows at its ROI's stride; kept across frames.
  std::vector<std::unique_ptr<uint8_t[]>> m_masks;
  std::vector<size_t> m_maskBytes;
  // The frame being measured.
  const void* m_image = nullptr;
  EDataType m_type = Flt32;
  const uint8_t* m_status = nullptr;
  uint32_t m_width = 0, m_height = 0;
  size_t m_rowsPerBand = 1;
  // The frame's rows still to read, and whether any failed to arrive.
  file::IPendingFrameRead* m_pending = nullptr;
  mutable std::atomic<bool> m_readFailed{false};
  // The stamp: the final frame's buffers (the frame's is `m_image`) and the pixel revision
  // the results belong to.
  bool m_stamped = false;
  const void* m_stampStatus = nullptr;
  uint64_t m_stampRevision = 0;
};

}  // namespace zvk::ir
