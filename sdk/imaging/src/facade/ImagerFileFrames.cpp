// The per-frame reduction: read a plain frame, an abated frame or a superframe, apply the
// object-parameter override, correct, merge and convert, then measure and render.

#include <algorithm>
#include <array>
#include <cstring>

#include "ImagerFileData.h"

namespace zvk::file {

namespace {

// The reduction steps shared by the reads and by UpdateFrame, on the facade's state.
class CReduction {
 public:
  CReduction(CImagerFile& facade, CImagerFile::SData& d)
      : m_facade(facade), m_d(d), m_width(facade.width()), m_height(facade.height()), m_n(facade.numPixels()) {}

  uint32_t pixels() const { return m_n; }

  // Step 5 and 6: the caller's override, the record in effect, the presets of the frame.
  void PrepareParameters() {
    if (m_d.objectParametersOverridden) m_facade.OverrideObjectParameters();
    m_d.imageObjectParameters = m_d.reduceObjects.GetObjectParameters(false);
    m_d.convertContext.Update(m_d.subframeValid, 8, 0);
  }

  // Correction of a plain frame. The context reports which buffer holds the corrected
  // pixels: with nothing to apply (or tables that do not fit the frame) it is the source.
  bool Correct() {
    if (!m_d.convertContext.needToApplyNUC()) {
      m_d.adjusted = m_d.original;
      return true;
    }
    if (!m_facade.AllocNUCed(m_d.original->type(), m_n)) return false;
    STypedData result{};
    m_d.convertContext.ApplyNUC(Typed(m_d.original), Typed(m_d.nucBuffer), m_n, result);
    m_d.adjusted = result.data == m_d.nucBuffer->data() ? m_d.nucBuffer : m_d.original;
    return true;
  }

  // The merge of the eight subframes into `original` and the preset map.
  bool Merge() {
    std::array<STypedData, 8> frames{};
    for (size_t p = 0; p < 8; ++p)
      if (m_d.subframe[p]) frames[p] = Typed(m_d.subframe[p]);
    // A refused merge writes nothing: the frame would be whatever the buffer held.
    if (!m_d.convertContext.Abate(frames.data(), m_n, Typed(m_d.original), m_d.subframeMap->uint8())) return false;
    m_d.adjusted = m_d.original;
    return true;
  }

  // Step 8: into the output unit, or the corrected frame itself in the base unit.
  bool Convert(bool withPresetMap) {
    if (!m_d.convertContext.needToConvert()) {
      m_d.final = m_d.adjusted;
      if (m_n != 0) std::memset(m_d.status->data(), 0, m_n);
      return true;
    }
    if (!m_facade.AllocFinal(Flt32, m_n)) return false;
    m_d.final = m_d.convertedBuffer;
    uint8_t* status = m_d.status->uint8();
    // A refused conversion leaves the output as it was: not a frame to measure or show.
    return withPresetMap ? m_d.convertContext.Convert(Typed(m_d.adjusted), m_d.subframeMap->uint8(),
                                                      Typed(m_d.final), status, m_n)
                         : m_d.convertContext.Convert(Typed(m_d.adjusted), Typed(m_d.final), status, m_n);
  }

  // Correct() and Convert(false) of a plain frame, in one pass where the context allows
  // it: each range is converted while its corrected values are still in the cache.
  bool CorrectAndConvert() {
    if (!m_d.convertContext.needToApplyNUC() || !m_d.convertContext.needToConvert()) return Correct() && Convert(false);
    if (!m_facade.AllocNUCed(m_d.original->type(), m_n) || !m_facade.AllocFinal(Flt32, m_n)) return false;
    bool converted = false;
    STypedData holder{};
    m_d.convertContext.CorrectAndConvert(Typed(m_d.original), Typed(m_d.nucBuffer), Typed(m_d.convertedBuffer),
                                         m_d.status->uint8(), m_n, &converted, &holder);
    m_d.adjusted = holder.data == m_d.nucBuffer->data() ? m_d.nucBuffer : m_d.original;
    m_d.final = m_d.convertedBuffer;
    // A refused conversion leaves the output as it was: not a frame to measure or show.
    return converted;
  }

  // Steps 10 to 12 of a successful read.
  void Finish(int32_t previousFrame, bool updateRois) {
    if (previousFrame == -1) m_facade.CheckInitialUnit();
    if (updateRois) m_facade.UpdateRois();
    m_facade.UpdateScaled();
  }

  TypedImageView View(const std::shared_ptr<ITypedBuffer>& buffer) const { return ViewOf(buffer, m_width, m_height); }

 private:
  static STypedData Typed(const std::shared_ptr<ITypedBuffer>& buffer) { return {buffer->data(), buffer->type()}; }

  CImagerFile& m_facade;
  CImagerFile::SData& m_d;
  uint32_t m_width;
  uint32_t m_height;
  uint32_t m_n;
};

}  // namespace

bool CImagerFile::GetFrame(uint32_t frame, bool updateRois) {
  SData& d = *m_data;
  IImagerFileStream* s = d.stream();
  if (s == nullptr) return false;
  const int32_t previous = d.frameNumber;
  CReduction r(*this, d);
  const uint32_t n = r.pixels();
  if (!AllocOriginal(dataType(), n) || !AllocStatus(n)) return false;
  const bool abated = s->IsAbated();
  if (abated) {
    if (!AllocPresetMap(n)) return false;
    if (!s->GetAbatedFrame(r.View(d.original), frame, r.View(d.subframeMap), d.reduceObjects)) return false;
    d.preset = 0;
    if (!s->GetAbatedPresets(Span<bool>(d.subframeValid, 8))) return false;
  } else {
    if (!s->GetFrame(r.View(d.original), frame, d.preset, d.reduceObjects)) return false;
    std::fill(std::begin(d.subframeValid), std::end(d.subframeValid), false);
    if (d.preset < 8) d.subframeValid[d.preset] = true;
  }
  r.PrepareParameters();
  if (abated) {
    d.adjusted = d.original;
    if (!r.Convert(true)) return false;
  } else if (!r.CorrectAndConvert()) {
    return false;
  }
  d.isSuperframe = abated;
  d.frameNumber = static_cast<int32_t>(frame);
  r.Finish(previous, updateRois);
  return true;
}

bool CImagerFile::GetSuperframe(uint32_t frame, bool updateRois) {
  SData& d = *m_data;
  IImagerFileStream* s = d.stream();
  if (s == nullptr) return false;
  const int32_t previous = d.frameNumber;
  CReduction r(*this, d);
  const uint32_t n = r.pixels();
  if (!AllocOriginal(dataType(), n) || !AllocSubframes(dataType(), n) || !AllocPresetMap(n) || !AllocStatus(n))
    return false;
  std::array<TypedImageView, 8> views{};
  for (size_t p = 0; p < 8; ++p) views[p] = r.View(d.subframe[p]);
  if (!s->GetSuperframe(Span<TypedImageView>(views.data(), 8), frame, Span<bool>(d.subframeValid, 8),
                        d.reduceObjects))
    return false;
  const auto lowest = std::find(std::begin(d.subframeValid), std::end(d.subframeValid), true);
  d.preset = lowest == std::end(d.subframeValid) ? 255 : static_cast<uint8_t>(lowest - std::begin(d.subframeValid));
  if (d.preset == 255) return false;
  r.PrepareParameters();
  if (!r.Merge() || !r.Convert(true)) return false;
  d.isSuperframe = true;
  d.frameNumber = static_cast<int32_t>(frame);
  r.Finish(previous, updateRois);
  return true;
}

bool CImagerFile::UpdateFrame(bool updateRois) {
  SData& d = *m_data;
  IImagerFileStream* s = d.stream();
  if (d.frameNumber == -1 || s == nullptr || !d.original || !d.status) return false;
  CReduction r(*this, d);
  // The buffers belong to the frame held; a recording that changed size under them is
  // not reduced again.
  if (d.original->size() != r.pixels() || d.status->size() != r.pixels()) return false;
  r.PrepareParameters();
  bool done = false;
  if (s->IsAbated()) {
    d.adjusted = d.original;
    done = d.subframeMap && r.Convert(true);
  } else if (d.isSuperframe) {
    done = d.subframeMap && r.Merge() && r.Convert(true);
  } else {
    done = r.CorrectAndConvert();
  }
  if (!done) return false;
  if (updateRois) UpdateRois();
  UpdateScaled();
  return true;
}

// ---- Rendered output ------------------------------------------------------------------

void CImagerFile::setScaledFormat(EDataType type) {
  if (type != UInt8 && type != RGB24 && type != RGBA32 && type != InvalidDataType) return;
  if (type == m_data->scaledFormat) return;
  m_data->scaledFormat = type;
  m_data->scaled.reset();
}

void CImagerFile::UpdateScaled() {
  SData& d = *m_data;
  if (d.scaledFormat == InvalidDataType) return;
  const uint32_t n = numPixels();
  if (!d.scaled && !d.AllocInto(d.scaled, d.scaledFormat, n)) return;
  UpdateScaled(ViewOf(d.scaled, width(), height()));
}

void CImagerFile::UpdateScaled(TypedImageView target) {
  SData& d = *m_data;
  const uint32_t w = width(), h = height();
  const uint32_t n = numPixels();
  if (!d.adjusted || !d.final || d.adjusted->size() != n || d.final->size() != n || n == 0) return;
  // The renderers write a whole frame: a target of another size would be overrun.
  if (target.data == nullptr || target.width != w || target.height != h ||
      target.rowStride < uint64_t{w} * DataTypeWidth(target.type))
    return;
  const TypedImageView indexes = d.scaler.Update(ViewOf(d.adjusted, w, h), ViewOf(d.final, w, h), d.rois);
  switch (target.type) {
    case UInt8:
      d.scaler.ToIndexed(indexes, target);
      break;
    case UInt32:
    case RGBA32: {
      // The palette's four-byte colours as the 32-bit words the renderer takes.
      std::array<uint32_t, 256> colours{};
      std::memcpy(colours.data(), d.palette.colors4(), sizeof(colours));
      d.scaler.ToRGBA(indexes, target, colours.data());
      break;
    }
    case RGB24:
      d.scaler.ToRGB(indexes, target, d.palette.colors());
      break;
    default:
      break;
  }
}

}  // namespace zvk::file
