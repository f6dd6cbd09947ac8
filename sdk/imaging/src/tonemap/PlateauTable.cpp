#include "tonemap/PlateauTable.h"

#include <algorithm>
#include <cstring>

namespace zvk::ir::detail {

uint32_t LevelCountForBits(uint16_t bits) {
  return (bits >= 9 && bits <= 16) ? (1u << bits) : 256u;
}

void CPlateauTable::Allocate(uint32_t levels) {
  m_levels = levels;
  m_table.assign(levels, 0);
  m_histogram.assign(levels, 0);
  m_dirty = {};
}

void CPlateauTable::Release() {
  m_table = {};
  m_histogram = {};
  m_dirty = {};
}

void CPlateauTable::ClearHistogram() {
  if (!m_dirty.empty())
    std::memset(m_histogram.data() + m_dirty.first, 0, (size_t{m_dirty.last} - m_dirty.first + 1) * sizeof(uint32_t));
  m_dirty = {};
}

void CPlateauTable::Equalise(uint32_t plateau, uint32_t colours, SBinRange used) {
  m_dirty = used;
  uint8_t* table = m_table.data();
  const uint32_t* hist = m_histogram.data();
  const uint32_t topLevel = top();
  // The divisor counts the clipped pixels below the top level; the sums wrap in 32 bits.
  uint32_t below = 0;
  if (!used.empty())
    for (uint32_t i = used.first; i <= used.last && i < topLevel; ++i) below += std::min(hist[i], plateau);
  if (below == 0) {
    std::memset(table, 0, m_levels);
    return;
  }
  const float q = static_cast<float>(colours) / static_cast<float>(below);
  const uint32_t last = colours - 1;
  auto colourOf = [&](uint32_t cumulative) {
    const uint32_t c = static_cast<uint32_t>(static_cast<float>(cumulative) * q);
    return static_cast<uint8_t>(c < colours ? c : last);
  };
  // No count lies below the first used level, so every level up to it has colour 0; the
  // levels above the last used one all see the whole sum.
  std::memset(table, 0, used.first);
  uint32_t running = 0;
  for (uint32_t i = used.first; i <= used.last; ++i) {
    table[i] = colourOf(running);
    running += std::min(hist[i], plateau);
  }
  if (used.last < topLevel) std::memset(table + used.last + 1, colourOf(running), topLevel - used.last);
}

CScaleCollector::CScaleCollector(double lower, double upper) : m_lower(lower), m_upper(upper) {
  std::fill(m_entries, m_entries + 256, lower);
  m_entries[256] = upper;
}

void CScaleCollector::Finish(double* scale, bool resetEnds) {
  if (resetEnds) {
    m_entries[0] = m_lower;
    m_entries[256] = m_upper;
  }
  for (int k = 1; k <= 255; ++k)
    if (!m_drawn[k - 1]) m_entries[k] = m_entries[k - 1];
  std::memcpy(scale, m_entries, sizeof(m_entries));
}

}  // namespace zvk::ir::detail
