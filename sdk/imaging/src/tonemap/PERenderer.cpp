/*
 * Maps a frame to palette indexes through equalisation tables that Init allocates and Fini
 * releases, with the per-type work reached by dispatch on the pixel type. A build may leave its
 * colour pass in m_pending, and FinishColours then runs it through a stored member pointer.
 * Setters with listeners store the new value before notifying, and stay silent when nothing
 * changes.
 */
#include "zvk/imaging/PERenderer.h"

#include <algorithm>

#include "tonemap/PlateauTable.h"

namespace zvk::ir {

// The typed members live in PERenderer_impl.h, one generated unit per pixel type.
using detail::CPlateauTable;

CPERenderer::CPERenderer() : m_tables(std::make_unique<CPlateauTable>()) {}

CPERenderer::~CPERenderer() {
  Fini();
  for (const auto& l : m_logListeners)
    if (l.release) l.release(l.context);
  for (const auto& l : m_pListeners)
    if (l.release) l.release(l.context);
}

void CPERenderer::Notify(const std::vector<SRendererListener>& listeners) {
  for (const auto& l : listeners)
    if (l.callback) l.callback(l.context);
}

void CPERenderer::setBitShift(uint16_t shift) {
  if (shift == m_bitShift) return;
  m_bitShift = shift;
  // Shift changes reach the same listeners as changes of P.
  Notify(m_pListeners);
}

void CPERenderer::SetNumColors(uint32_t colours) { m_colours = std::clamp(colours, 1u, 256u); }

void CPERenderer::setP(uint32_t p) {
  if (p == m_p) return;
  m_p = p;
  Notify(m_pListeners);
}

bool CPERenderer::setUseLog(bool useLog) {
  if (useLog != m_useLog) {
    m_useLog = useLog;
    Notify(m_logListeners);
  }
  return useLog;
}

bool CPERenderer::Init() {
  m_pending = {};
  m_colours = 256;
  m_tables->Allocate(detail::LevelCountForBits(m_adBits));
  return true;
}

void CPERenderer::Fini() {
  m_pending = {};
  m_tables->Release();
  m_levels = {};
}

// False when nothing is pending. A deferred pass uses the pixel, output and scale pointers given
// to BuildPaletteIndexes, so those buffers must outlive it.
bool CPERenderer::FinishColours(SBandPasses* passes, SRowBandWork rows) {
  if (!m_pending.finish) return false;
  return (this->*m_pending.finish)(passes, rows);
}

void CPERenderer::SetScale(float factor) {
  m_scale = factor;
  m_scaleSet = true;
}

void CPERenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                      const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                      bool useRange, double min, double max, double* scale) {
  // Drops an unfinished pass even if the call returns early, so its old pointers are never
  // followed.
  m_pending = {};
  if (!m_tables->allocated()) return;
#define ZVK_PE_ARGS out, static_cast<const T*>(data.data), width, height, bins, binColours, useRange, min, max, scale
  auto direct = [&]<typename T>(T*) { BuildPaletteIndexesDirect<T>(ZVK_PE_ARGS); };
  auto rescaled = [&]<typename T>(T*) { BuildPaletteIndexesRescaled<T>(ZVK_PE_ARGS); };
#undef ZVK_PE_ARGS
  detail::DispatchByLevels(data.type, direct, rescaled);
}

}  // namespace zvk::ir
