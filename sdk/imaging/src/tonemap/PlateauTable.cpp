#include "tonemap/PlateauTable.h"

#include <algorithm>
#include <cstring>

namespace zvk::ir::detail {

uint32_t LevelCountForBits(uint16_t bits) {
  return (bits >= 9 && bits <= 16) ? (1u << bits) : 256u;
}

void CPlateauTable::Allocate(uint32_t levels) {
  m_levels = levels;
  m_table.assign(size_t{levels} + 2, 0);
  m_table[levels] = 256;
  m_table[levels + 1] = 257;
  m_histogram.assign(levels, 0);
  m_cumulative.assign(size_t{levels} + 1, 0);
}

void CPlateauTable::Release() {
  m_table = {};
  m_histogram = {};
  m_cumulative = {};
}

void CPlateauTable::ClearHistogram() {
  std::memset(m_histogram.data(), 0, m_histogram.size() * sizeof(uint32_t));
}

void CPlateauTable::Equalise(uint32_t plateau, uint32_t colours) {
  uint32_t* cum = m_cumulative.data();
  const uint32_t* hist = m_histogram.data();
  uint32_t running = 0;
  cum[0] = 0;
  for (uint32_t i = 0; i < m_levels; ++i) {
    running += std::min(hist[i], plateau);
    cum[i + 1] = running;
  }
  const uint32_t below = cum[top()];
  uint32_t* table = m_table.data();
  if (below == 0) {
    std::fill(table, table + m_levels, 0u);
    return;
  }
  const float q = static_cast<float>(colours) / static_cast<float>(below);
  const uint32_t last = colours - 1;
  for (uint32_t i = 0; i < m_levels; ++i) {
    const uint32_t c = static_cast<uint32_t>(static_cast<float>(cum[i]) * q);
    table[i] = c < colours ? c : last;
  }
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
