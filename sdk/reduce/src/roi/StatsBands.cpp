// The batch statistics of float and 16-bit frames taken band by band in a caller's own pass: the same
// bands, band passes and combination as the whole-frame kernels of StatsTyped_impl.h.
#include <algorithm>
#include <vector>

#include "roi/StatsTyped_impl.h"
#include "zvk/reduce/Stats.h"

namespace zvk::reduce {

// State shared by the calls of one frame: Begin sizes it, SetRegion fills regions, MeasureBand
// fills parts and Finish reads them.
struct CBandedStats::SImpl {
  size_t width = 0, height = 0, rowsPerBand = 1, bands = 0;
  EDataType type = Flt32;
  std::vector<SRegion> regions;
  // Region r's band k at r x bands + k.
  std::vector<stats::SBand> parts;
};

CBandedStats::CBandedStats() : m_impl(std::make_unique<SImpl>()) {}
// Defined here, where SImpl is complete, because the unique_ptr has to delete it.
CBandedStats::~CBandedStats() = default;

// A zero width is raised to 1 because BandLayout divides by it.
void CBandedStats::Layout(uint32_t width, uint32_t height, size_t& rowsPerBand, size_t& bands) {
  const stats::SBandLayout l = stats::BandLayout(std::max<uint32_t>(width, 1), height);
  rowsPerBand = l.rowsPerBand;
  bands = l.bands;
}

// Gives one entry per frame row, indexed by y; rows outside the rectangle, or all rows when there
// is no mask, keep the default entry.
void CBandedStats::MaskRows(const SRegion& region, uint32_t width, uint32_t height, std::vector<SMaskRow>& rows) {
  rows.assign(height, SMaskRow{});
  if (region.mask == nullptr) return;
  // Clipped as SetRegion and StatsBand clip the rectangle.
  const size_t left = std::min(region.left, width), right = std::min(region.right, width);
  const size_t top = std::min(region.top, height), bottom = std::min(region.bottom, height);
  for (size_t y = top; y < bottom; ++y) rows[y] = stats::MaskRowOf(region.mask + y * region.stride, left, right);
}

// The types accepted here must match the cases in MeasureBand and Finish, whose default branches
// do nothing.
bool CBandedStats::Measures(EDataType type) { return type == Flt32 || type == UInt16 || type == Int16; }

// A refused frame leaves the previous set-up in place. An accepted one drops all regions and band
// results, so SetRegion has to follow it.
bool CBandedStats::Begin(uint32_t width, uint32_t height, EDataType type, size_t regions) {
  SImpl& m = *m_impl;
  // The width is widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass
  // the limit.
  if (!Measures(type) || width == 0 || height == 0 || uint64_t{width} * height > static_cast<uint64_t>(INT32_MAX))
    return false;
  m.width = width, m.height = height, m.type = type;
  Layout(width, height, m.rowsPerBand, m.bands);
  m.regions.assign(regions, SRegion{});
  m.parts.assign(regions * m.bands, stats::SBand{});
  return true;
}

// Copies the mask pointer, not the mask, so those bytes must stay valid until the region's last
// MeasureBand. Before Begin there are no regions and the call does nothing.
void CBandedStats::SetRegion(size_t r, const SRegion& region) {
  SImpl& m = *m_impl;
  if (r >= m.regions.size()) return;
  SRegion& to = m.regions[r];
  to = region;
  to.left = std::min<uint32_t>(to.left, static_cast<uint32_t>(m.width));
  to.right = std::min<uint32_t>(to.right, static_cast<uint32_t>(m.width));
  to.top = std::min<uint32_t>(to.top, static_cast<uint32_t>(m.height));
  to.bottom = std::min<uint32_t>(to.bottom, static_cast<uint32_t>(m.height));
}

namespace {

template <typename T>
void MeasureTyped(const T* image, size_t width, size_t y0, size_t y1, const CBandedStats::SRegion& g,
                  const uint8_t* status, stats::SBand& part) {
  // Without a mask the rectangle is ignored and full rows are measured.
  if (g.mask == nullptr) {
    // As RunBands of the unmasked frame.
    if (status)
      stats::StatsBand<T, false, true>(image, width, y0, y1, nullptr, 0, status, part);
    else
      stats::StatsBand<T, false, false>(image, width, y0, y1, nullptr, 0, nullptr, part);
    return;
  }
  // As RegionStats.
  stats::MaskedRegionBand(image, width, y0, y1, g.mask, g.stride, g.left, g.top, g.right, g.bottom, status, part,
                          g.rows);
}

}  // namespace

// The image pointer is the start of the frame, not of the band, and its elements must be of the
// type given to Begin. Each pair of region and band writes only its own slot, so different pairs
// can run at the same time.
void CBandedStats::MeasureBand(size_t r, size_t band, const void* image, const uint8_t* status) {
  SImpl& m = *m_impl;
  if (r >= m.regions.size() || band >= m.bands || image == nullptr) return;
  // The last band may be shorter: with 1000 rows and 300 per band, band 3 covers 900 to 1000.
  const size_t y0 = band * m.rowsPerBand, y1 = std::min(m.height, y0 + m.rowsPerBand);
  stats::SBand& part = m.parts[r * m.bands + band];
  switch (m.type) {
    case Flt32: MeasureTyped(static_cast<const float*>(image), m.width, y0, y1, m.regions[r], status, part); break;
    case UInt16: MeasureTyped(static_cast<const uint16_t*>(image), m.width, y0, y1, m.regions[r], status, part); break;
    case Int16: MeasureTyped(static_cast<const int16_t*>(image), m.width, y0, y1, m.regions[r], status, part); break;
    default: break;
  }
}

// Call after all bands of the region are measured, with the same choice of status or none, since
// that decides where the raw extremes come from. The image is read again for the centre value.
void CBandedStats::Finish(size_t r, CStats& s, const void* image, const uint8_t* status) const {
  const SImpl& m = *m_impl;
  if (r >= m.regions.size() || m.bands == 0 || image == nullptr) return;
  // A copy, so the stored parts stay unchanged; combining in row order matches RunBands and keeps
  // the rounding the same.
  stats::SBand total = m.parts[r * m.bands];
  for (size_t k = 1; k < m.bands; ++k) stats::CombineBands(total, m.parts[r * m.bands + k]);
  const bool masked = m.regions[r].mask != nullptr;
  switch (m.type) {
    case Flt32:
      stats::FinishImageStats(s, total, static_cast<const float*>(image), m.width, m.height, masked, status);
      break;
    case UInt16:
      stats::FinishImageStats(s, total, static_cast<const uint16_t*>(image), m.width, m.height, masked, status);
      break;
    case Int16:
      stats::FinishImageStats(s, total, static_cast<const int16_t*>(image), m.width, m.height, masked, status);
      break;
    default:
      break;
  }
}

}  // namespace zvk::reduce
