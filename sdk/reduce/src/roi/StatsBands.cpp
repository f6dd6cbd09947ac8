// The batch statistics of float frames taken band by band in a caller's own pass: the same
// bands, band passes and combination as the whole-frame kernels of StatsTyped_impl.h.
#include <algorithm>
#include <vector>

#include "roi/StatsTyped_impl.h"
#include "zvk/reduce/Stats.h"

namespace zvk::reduce {

struct CBandedStats::SImpl {
  size_t width = 0, height = 0, rowsPerBand = 1, bands = 0;
  std::vector<SRegion> regions;
  // Region r's band k at r x bands + k.
  std::vector<stats::SBand> parts;
};

CBandedStats::CBandedStats() : m_impl(std::make_unique<SImpl>()) {}
CBandedStats::~CBandedStats() = default;

void CBandedStats::Layout(uint32_t width, uint32_t height, size_t& rowsPerBand, size_t& bands) {
  const stats::SBandLayout l = stats::BandLayout(std::max<uint32_t>(width, 1), height);
  rowsPerBand = l.rowsPerBand;
  bands = l.bands;
}

bool CBandedStats::Begin(uint32_t width, uint32_t height, size_t regions) {
  SImpl& m = *m_impl;
  if (width == 0 || height == 0 || uint64_t{width} * height > static_cast<uint64_t>(INT32_MAX)) return false;
  m.width = width, m.height = height;
  Layout(width, height, m.rowsPerBand, m.bands);
  m.regions.assign(regions, SRegion{});
  m.parts.assign(regions * m.bands, stats::SBand{});
  return true;
}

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

void CBandedStats::MeasureBand(size_t r, size_t band, const float* image, const uint8_t* status) {
  SImpl& m = *m_impl;
  if (r >= m.regions.size() || band >= m.bands || image == nullptr) return;
  const SRegion& g = m.regions[r];
  stats::SBand& part = m.parts[r * m.bands + band];
  const size_t y0 = band * m.rowsPerBand, y1 = std::min(m.height, y0 + m.rowsPerBand);
  if (g.mask == nullptr) {
    // As RunBands of the unmasked frame.
    if (status)
      stats::StatsBand<float, false, true>(image, m.width, y0, y1, nullptr, 0, status, part);
    else
      stats::StatsBand<float, false, false>(image, m.width, y0, y1, nullptr, 0, nullptr, part);
    return;
  }
  // As RegionStats: only the rows and columns the region's rectangle spans.
  const size_t top = std::max<size_t>(y0, g.top), bottom = std::min<size_t>(y1, g.bottom);
  if (top >= bottom) return;
  if (status)
    stats::StatsBand<float, true, true>(image, m.width, top, bottom, g.mask, g.stride, status, part, g.left,
                                        g.right);
  else
    stats::StatsBand<float, true, false>(image, m.width, top, bottom, g.mask, g.stride, nullptr, part, g.left,
                                         g.right);
}

void CBandedStats::Finish(size_t r, CStats& s, const float* image, const uint8_t* status) const {
  const SImpl& m = *m_impl;
  if (r >= m.regions.size() || m.bands == 0 || image == nullptr) return;
  stats::SBand total = m.parts[r * m.bands];
  for (size_t k = 1; k < m.bands; ++k) stats::CombineBands(total, m.parts[r * m.bands + k]);
  stats::FinishImageStats(s, total, image, m.width, m.height, m.regions[r].mask != nullptr, status);
}

}  // namespace zvk::reduce
