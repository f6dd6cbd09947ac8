// Subtraction filters. Per-band partial sums and minima are combined in band order, so
// the mean and the absolute shift do not depend on scheduling.

#include "zvk/imaging/SubtractionFilters.h"

#include <algorithm>
#include <array>

#include "filters/FilterSupport.h"

namespace zvk::ir {
namespace {

// out = in − sub over the eight bands; the sum of sub when `sums` is given.
template <typename T>
void Difference(const T* in, const T* sub, float* out, size_t n, std::array<double, 8>* sums) {
  // Each band writes its own range of out and its own slot of sums, so the bands need no lock
  // between them.
  detail::ForEightBands(n, [&](int band, size_t begin, size_t end) {
    double s = 0.0;
    for (size_t p = begin; p < end; ++p) {
      // Both samples become float before the subtraction, so a negative difference survives for
      // unsigned input: 100 - 300 gives -200.
      out[p] = float(in[p]) - float(sub[p]);
      s += double(sub[p]);
    }
    if (sums) (*sums)[size_t(band)] = s;
  });
}

void DifferenceOf(const TypedImageView& in, const void* sub, float* out, size_t n, std::array<double, 8>* sums) {
  // The caller must pass a sub with the same element type and packed layout as in, because only
  // in.type is looked at. Both filters drop their stored frames on a type change to keep this
  // true.
  if (in.type == UInt16) Difference(static_cast<const uint16_t*>(in.data), static_cast<const uint16_t*>(sub), out, n, sums);
  else Difference(static_cast<const float*>(in.data), static_cast<const float*>(sub), out, n, sums);
}

double Combine(const std::array<double, 8>& parts, size_t n) {
  double s = 0.0;
  for (double part : parts) s += part;
  // The result is the mean over n pixels, so n must not be zero.
  return s / double(n);
}

template <typename Shift>
void ShiftAll(float* out, size_t n, const Shift& shift) {
  detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) out[p] = shift(out[p]);
  });
}

}  // namespace

void CSlidingSubtractionImageFilter::setDelay(int delay) {
  // A delay outside 1 to 16 is ignored. The ring is not touched here; Process notices that m_delay
  // differs from the ring's capacity and rebuilds it.
  if (delay < 1 || delay > 16) return;
  StoreSetting(m_delay, delay, [this] { Notify(); });
}

void CSlidingSubtractionImageFilter::Reset() {
  // Only a flag is set; the buffers are dropped inside the next Process call that gets a usable
  // frame. Input refused before that point leaves the reset pending.
  m_resetPending = true;
  Notify();
}

TypedImageView CSlidingSubtractionImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  m_offset = 0.0;  // nothing subtracted unless this frame is
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    m_output.Reset();
    m_ring.Clear();
    m_resetPending = false;
  }
  // A new size replaces both the output and the history. A new element type or delay clears only
  // the ring, since the output is Flt32 whatever the input type.
  if (m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_historyType = in.type;
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, Flt32, in.width, in.height)) return input;
  } else if (in.type != m_historyType) {
    m_historyType = in.type;
    m_ring.Clear();
  } else if (m_delay != m_ring.capacity) {
    m_ring.Clear();
  }
  if (m_ring.capacity == 0 && !m_ring.Allocate(m_delay, in.type, in.width, in.height)) return input;
  const size_t n = size_t(in.width) * size_t(in.height);
  auto* out = static_cast<float*>(m_output.data);
  std::array<double, 8> sums{};
  const bool filling = !m_ring.Full();
  if (filling) m_ring.Push(in);
  DifferenceOf(in, m_ring.frames[size_t(m_ring.writeIndex)].data, out, n, &sums);
  // Once the ring is full, the new frame enters only after the subtraction has read the slot at
  // writeIndex. While the ring is filling, the push comes first.
  if (!filling) m_ring.Push(in);
  m_offset = Combine(sums, n);
  // Fewer than eight pixels cannot fill all eight bands, and the shift is then left out.
  if (m_isAbsolute && n > 7) {
    const float m = detail::BandMinimum(out, n);
    ShiftAll(out, n, [m](float v) { return v - m; });
    // The offset is the level taken out of the picture: the mean of the subtracted frame plus the
    // minimum. With a mean of 100 and a minimum of -5, the pixels rise by 5 and the offset is 95;
    // adding it to the output brings back the input's mean.
    m_offset += double(m);
  }
  return m_output.view();
}

void CSlidingSubtractionImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("delay", CInt32::ToString(m_delay));
  a.emplace_back("isAbsolute", CBool::ToString(m_isAbsolute));
}

void CSlidingSubtractionImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("delay")) setDelay(CInt32::Parse(v->value.c_str()));
  if (const auto* v = s.attributes.Find("isAbsolute")) setIsAbsolute(CBool::Parse(v->value.c_str()));
}

void CReferenceFrameSubtractionImageFilter::Reset() {
  m_resetPending = true;
  Notify();
}

TypedImageView CReferenceFrameSubtractionImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  // Cleared first, so every early return below reports that nothing was subtracted.
  m_subtracting = false;
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    m_output.Reset();
    m_lastInput.Reset();
    m_reference.Reset();
    m_hasReference = m_resetPending = false;
  }
  if (m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_inputType = in.type;
    m_lastInput.Reset();
    m_reference.Reset();
    m_hasReference = false;
    if (!detail::EnsureImage(m_output, Flt32, in.width, in.height)) return input;
  } else if (in.type != m_inputType) {
    m_inputType = in.type;
    m_lastInput.Reset();
    m_reference.Reset();
    m_hasReference = false;
  }
  // Both images are allocated together, so GrabReference only has to copy. If either allocation
  // fails, both are released and the next frame tries again.
  if ((m_lastInput.empty() && !m_lastInput.Allocate(in.type, in.width, in.height)) ||
      (m_reference.empty() && !m_reference.Allocate(in.type, in.width, in.height))) {
    m_lastInput.Reset();
    m_reference.Reset();
    m_hasReference = false;
    return input;
  }
  // The frame is stored before the reference is checked, because the first reference can only be
  // grabbed from a frame kept here. Until then the input passes through unchanged.
  detail::CopyRows(m_lastInput, in);
  if (!m_hasReference) return input;
  const size_t n = size_t(in.width) * size_t(in.height);
  auto* out = static_cast<float*>(m_output.data);
  DifferenceOf(in, m_reference.data, out, n, nullptr);
  m_absoluteShift = 0.0;
  if (m_isAbsolute && n > 7) {
    m_absoluteShift = double(detail::BandMinimum(out, n));
    const double m = m_absoluteShift;
    ShiftAll(out, n, [m](float v) { return float(double(v) - m); });
  }
  m_subtracting = true;
  return m_output.view();
}

void CReferenceFrameSubtractionImageFilter::GrabReference() {
  if (m_lastInput.empty() || m_reference.empty() || !m_lastInput.data || !m_reference.data) return;
  // One copy of planeStride bytes is enough because Process allocates both images with the same
  // type and size.
  std::memcpy(m_reference.data, m_lastInput.data, size_t(m_lastInput.planeStride));
  m_hasReference = true;
  const size_t n = size_t(m_reference.width) * size_t(m_reference.height);
  std::array<double, 8> sums{};
  detail::ForEightBands(n, [&](int band, size_t begin, size_t end) {
    double s = 0.0;
    if (m_reference.type == UInt16) {
      const auto* r = static_cast<const uint16_t*>(m_reference.data);
      for (size_t p = begin; p < end; ++p) s += double(r[p]);
    } else {
      const auto* r = static_cast<const float*>(m_reference.data);
      for (size_t p = begin; p < end; ++p) s += double(r[p]);
    }
    // The bands store partial sums by index, and Combine adds them in that order to give the
    // reference's mean.
    sums[size_t(band)] = s;
  });
  m_referenceMean = Combine(sums, n);
}

void CReferenceFrameSubtractionImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("isAbsolute", CBool::ToString(m_isAbsolute));
}

void CReferenceFrameSubtractionImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("isAbsolute")) setIsAbsolute(CBool::Parse(v->value.c_str()));
}

}  // namespace zvk::ir
