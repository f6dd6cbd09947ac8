// The reducer's banded pass over a plain frame: correction, conversion, the ROIs'
// statistics partials and the by-value isotherms' bitmask rows, band by band.

#include "zvk/imaging/FramePass.h"

#include <algorithm>
#include <utility>

#include "zvk/files/ImagerFile.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/IsothermUpdater.h"
#include "zvk/imaging/SegmentationUpdater.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::ir {

using reduce::ERoiType;
using reduce::SRoi;

CFramePass::CFramePass() = default;
CFramePass::~CFramePass() = default;

// Decides whether one banded pass can stand in for the separate stages. Nothing may rewrite pixels
// or status bytes between conversion and measurement, and both buffers must hold the whole frame.
bool CFramePass::Applies(const SImageData& d, bool filtersActive, const TypedImage& target) const {
  if (!m_enabled || filtersActive || d.isSuperframe || d.isAbated) return false;
  // The segmentation marks the status bytes the statistics read after the pass.
  if (m_segmentation != nullptr && m_segmentation->enabled()) return false;
  if (!reduce::CBandedStats::Measures(target.type) || target.data == nullptr || d.status.data == nullptr) return false;
  if (d.width == 0 || d.height == 0 || d.numPixels != uint32_t{d.width} * d.height) return false;
  if (target.width * target.height < d.numPixels || d.status.width * d.status.height < d.numPixels) return false;
  size_t rowsPerBand = 0, bands = 0;
  reduce::CBandedStats::Layout(d.width, d.height, rowsPerBand, bands);
  // A frame of one band is measured on the calling thread by the stages anyway.
  return bands >= 2;
}

// Rebuilds the marks from scratch, one byte per ROI index: a list of 0 and 3 gives 1 0 0 1. An
// index beyond the marks counts as not wanted in Run.
void CFramePass::Restrict(std::span<const uint32_t> rois) {
  m_restricted = true;
  m_wanted.assign(m_wanted.size(), 0);
  for (const uint32_t index : rois) {
    if (index >= m_wanted.size()) m_wanted.resize(size_t{index} + 1, 0);
    m_wanted[index] = 1;
  }
}

bool CFramePass::Run(reduce::CConvertContext& context, SImageData& d, const reduce::CRoiList& rois, EMode mode,
                     reduce::CConvertContext::SBandedResult& result) {
  // Cleared first, because the lists and partials that the stamp vouches for are overwritten
  // below. Until Stamp is called again, both Serve methods refuse.
  m_stamped = false;
  m_width = d.width, m_height = d.height;
  const TypedImage& target = mode == kCorrect ? d.corrected : d.converted;
  m_image = target.data;
  m_type = target.type;
  m_status = static_cast<const uint8_t*>(d.status.data);
  const EIsothermUnit unit = reduce::DataUnitToIsothermUnit(d.unit, d.temperatureType);
  m_masked.clear();
  m_isotherms.clear();
  // Region 0, the whole frame, is measured for ROIs without a bitmask. An unrestricted pass
  // measures it regardless; a restricted one only when a wanted ROI needs it.
  m_whole = !m_restricted;
  for (size_t index = 0; index < rois.size(); ++index) {
    const reduce::TRoiPtr& roi = rois[index];
    if (m_restricted) {
      if (!roi || index >= m_wanted.size() || !m_wanted[index]) continue;
      if (!roi->bitmask && roi->type != ERoiType::Isotherm) m_whole = true;
    }
    if (!roi || !roi->bitmask || roi->bitmaskWidth != d.width || roi->bitmaskHeight != d.height) continue;
    if (roi->type == ERoiType::Isotherm) {
      double lower = 0.0, upper = 0.0;
      // The limits must be known before the first band, since mask rows are written while later
      // bands are still unconverted. An isotherm without a fixed band is left out, and
      // ServeIsotherm then refuses it.
      if (roi->trackMode != reduce::EIsothermTrackMode::ByValue || roi->bitmaskStride < d.width ||
          !CIsothermUpdater::FixedValueBand(*roi, unit, lower, upper))
        continue;
      m_isotherms.push_back({roi.get(), lower, upper, roi->invert, roi->bitmaskStride, false});
      continue;
    }
    // Such a ROI is measured from its own conversion once the reducer has made it.
    if (roi->useEmissivity || roi->useDistance) continue;
    // The revision, mask address, stride and scan rectangle are recorded so that ServeStats can
    // tell whether the ROI still has the mask that was measured.
    m_masked.push_back({roi.get(), roi->maskRevision, roi->bitmask.get(), roi->bitmaskStride, roi->MaskScanRect()});
  }
  // Regions are numbered whole frame first, then masked ROIs, then isotherms. With 2 masked ROIs
  // and 1 isotherm, these are 0, 1 to 2, and 3. Band and the Serve methods compute the same
  // numbers, so the order must change everywhere together.
  const size_t regions = 1 + m_masked.size() + m_isotherms.size();
  if (!m_stats.Begin(d.width, d.height, m_type, regions)) return false;
  m_stats.SetRegion(0, {});
  for (SKeptRows& kept : m_keptRows) kept.used = false;
  for (size_t i = 0; i < m_masked.size(); ++i) {
    const SMasked& m = m_masked[i];
    reduce::CBandedStats::SRegion region{m.mask, m.stride, static_cast<uint32_t>(m.scan.left),
                                         static_cast<uint32_t>(m.scan.top), static_cast<uint32_t>(m.scan.right),
                                         static_cast<uint32_t>(m.scan.bottom)};
    region.rows = KeptRows(m, region);
    m_stats.SetRegion(1 + i, region);
  }
  // The rows of ROIs gone from the list, or not measured this time, are read again when
  // they are next measured.
  std::erase_if(m_keptRows, [](const SKeptRows& kept) { return !kept.used; });
  // The buffers only grow in number and are reused from frame to frame; one is replaced when its
  // size in bytes changes.
  if (m_masks.size() < m_isotherms.size()) {
    m_masks.resize(m_isotherms.size());
    m_maskBytes.resize(m_isotherms.size(), 0);
  }
  for (size_t i = 0; i < m_isotherms.size(); ++i) {
    const size_t bytes = size_t{m_isotherms[i].stride} * d.height;
    if (m_maskBytes[i] != bytes) {
      // Zeroed: the bytes past each row's width are never written by the pass.
      m_masks[i].reset(new uint8_t[bytes]());
      m_maskBytes[i] = bytes;
    }
    // The isotherm's region reads the pass's own mask, which Band fills just before measuring. The
    // ROI keeps its previous mask until ServeIsotherm swaps them.
    m_stats.SetRegion(1 + m_masked.size() + i,
                      {m_masks[i].get(), m_isotherms[i].stride, 0, 0, uint32_t{d.width}, uint32_t{d.height}});
  }
  size_t bands = 0;
  reduce::CBandedStats::Layout(d.width, d.height, m_rowsPerBand, bands);
  const STypedData src{d.original.data, d.original.type};
  // Corrected only, the correction writes straight into the target.
  const STypedData corrected{mode == kCorrect ? nullptr : d.corrected.data, d.corrected.type};
  const STypedData dst{target.data, target.type};
  m_pending = d.pendingRead;
  m_readFailed.store(false, std::memory_order_relaxed);
  const bool ran =
      context.CorrectAndConvertBands(src, corrected, dst, static_cast<uint8_t*>(d.status.data), d.numPixels,
                                     mode != kConvert, m_rowsPerBand * d.width, bands, &BandHook, this, result,
                                     m_pending != nullptr ? &ReadHook : nullptr);
  m_pending = nullptr;
  // The bands cover every row, so the pass has read them all; a refused pass read none.
  if (ran && d.pendingRead != nullptr) {
    d.pendingRead = nullptr;
    // A failed read is reported through the frame's flag; the return value tells only whether the
    // pass ran.
    if (m_readFailed.load(std::memory_order_relaxed)) d.readFailed = true;
  }
  return ran;
}

void CFramePass::ReadHook(const void* context, size_t, size_t begin, size_t end) {
  const auto* pass = static_cast<const CFramePass*>(context);
  // Bands hold whole rows.
  const auto first = static_cast<unsigned>(begin / pass->m_width);
  // Rounded up to the row after the band's last pixel: at width 640, pixels 1280 to 2560 give rows
  // 2 up to, but not including, 4.
  const auto last = static_cast<unsigned>((end + pass->m_width - 1) / pass->m_width);
  // Bands may fail at the same time, and the flag is only raised during the pass, so relaxed order
  // is enough. Run looks at it after the pass.
  if (!pass->m_pending->ReadRows(first, last)) pass->m_readFailed.store(true, std::memory_order_relaxed);
}

// Finds or builds the row table of a ROI's mask, so an unchanged mask is not scanned again for
// each frame. The returned pointer leads into the kept entry, whose rows must stay untouched while
// the regions use them.
const reduce::CBandedStats::SMaskRow* CFramePass::KeptRows(const SMasked& m,
                                                          const reduce::CBandedStats::SRegion& region) {
  auto found = std::find_if(m_keptRows.begin(), m_keptRows.end(), [&](const SKeptRows& k) { return k.roi == m.roi; });
  SKeptRows& kept = found != m_keptRows.end() ? *found : m_keptRows.emplace_back();
  // A ROI's mask bytes change only with its revision (SRoi::MaskChanged).
  if (kept.roi != m.roi || kept.maskRevision != m.maskRevision || kept.mask != m.mask || kept.stride != m.stride ||
      kept.width != m_width || kept.height != m_height || !(kept.scan == m.scan)) {
    reduce::CBandedStats::MaskRows(region, m_width, m_height, kept.rows);
    kept.roi = m.roi, kept.maskRevision = m.maskRevision, kept.mask = m.mask, kept.stride = m.stride;
    kept.width = m_width, kept.height = m_height, kept.scan = m.scan;
  }
  kept.used = true;
  return kept.rows.data();
}

void CFramePass::BandHook(const void* context, size_t band, size_t, size_t) {
  static_cast<const CFramePass*>(context)->Band(band);
}

void CFramePass::Band(size_t band) const {
  // The last band may be short: with 500 rows and 64 per band, band 7 covers rows 448 to 499.
  const size_t y0 = band * m_rowsPerBand, y1 = std::min<size_t>(m_height, y0 + m_rowsPerBand);
  const size_t regions = 1 + m_masked.size();
  for (size_t r = m_whole ? 0 : 1; r < regions; ++r) m_stats.MeasureBand(r, band, m_image, m_status);
  const size_t width = DataTypeWidth(m_type);
  const TypedImageView image{m_type, const_cast<void*>(m_image), m_width, m_height, 1, size_t{m_width} * width,
                             uint64_t{m_width} * m_height * width};
  for (size_t i = 0; i < m_isotherms.size(); ++i) {
    const SIsotherm& iso = m_isotherms[i];
    const TypedImageView mask{UInt8, m_masks[i].get(), m_width, m_height, 1, iso.stride,
                              uint64_t{iso.stride} * m_height};
    // The mask rows must be written before the next line measures them, or the statistics would
    // follow an earlier frame's mask.
    reduce::UpdateIsothermBitmaskRows(image, mask, iso.lower, iso.upper, iso.invert, y0, y1);
    m_stats.MeasureBand(regions + i, band, m_image, m_status);
  }
}

void CFramePass::Stamp(const SImageData& d) {
  // Only a frame that ended as the pass left it: no filter output in between.
  if (d.finalView.data != m_image || d.finalView.type != m_type) return;
  m_stamped = true;
  m_stampStatus = d.status.data;
  m_stampRevision = d.pixelRevision;
}

bool CFramePass::Current(const SImageData& d) const {
  const TypedImageView& f = d.finalView;
  // Buffers can be reused at the same address, so the pixel revision is compared as well as the
  // pointers. The stride must be the packed one that Band assumed, such as 2560 bytes for 640
  // floats.
  return m_stamped && d.pixelRevision == m_stampRevision && d.status.data == m_stampStatus && d.width == m_width &&
         d.height == m_height && f.data == m_image && f.type == m_type && f.width == m_width &&
         f.height == m_height && f.rowStride == size_t{m_width} * DataTypeWidth(m_type);
}

// Combines the partials that the bands left into the ROI's statistics. False means that the pass
// has no valid result for this ROI and its statistics are untouched.
bool CFramePass::ServeStats(const SImageData& d, SRoi& roi) const {
  if (!Current(d) || roi.type == ERoiType::Isotherm || roi.useOwnValues) return false;
  if (!roi.bitmask) {
    if (!m_whole) return false;
    m_stats.Finish(0, roi.stats, m_image, m_status);
    ++m_served;
    return true;
  }
  if (roi.bitmaskWidth != m_width || roi.bitmaskHeight != m_height) return false;
  for (size_t i = 0; i < m_masked.size(); ++i) {
    const SMasked& m = m_masked[i];
    if (m.roi != &roi) continue;
    // The mask may have been edited or replaced since Run, and an edit in place keeps its address;
    // the revision reveals it.
    if (m.maskRevision != roi.maskRevision || m.mask != roi.bitmask.get() || m.stride != roi.bitmaskStride ||
        !(m.scan == roi.MaskScanRect()))
      return false;
    m_stats.Finish(1 + i, roi.stats, m_image, m_status);
    ++m_served;
    return true;
  }
  return false;
}

bool CFramePass::ServeIsotherm(const SImageData& d, SRoi& roi, double lower, double upper) {
  if (!Current(d) || roi.type != ERoiType::Isotherm || !roi.bitmask) return false;
  for (size_t i = 0; i < m_isotherms.size(); ++i) {
    SIsotherm& iso = m_isotherms[i];
    if (iso.roi != &roi) continue;
    // The limits compare as numbers: a NaN limit is never served.
    if (iso.served || !(iso.lower == lower) || !(iso.upper == upper) || iso.invert != roi.invert ||
        roi.bitmaskWidth != m_width || roi.bitmaskHeight != m_height || roi.bitmaskStride != iso.stride)
      return false;
    iso.served = true;
    // Trades buffers instead of copying. Stride and height were checked equal, so the recorded
    // byte size still fits the buffer received, and the next Run can reuse it.
    std::swap(roi.bitmask, m_masks[i]);
    roi.MaskChanged();
    // The swap moved ownership, not bytes: the region's pointer still leads to the measured mask,
    // which the ROI now holds.
    m_stats.Finish(1 + m_masked.size() + i, roi.stats, m_image, m_status);
    ++m_served;
    return true;
  }
  return false;
}

}  // namespace zvk::ir
