// High sensitivity mode: the background is the running mean of the frames before the
// current one, kept as a per-pixel sum like the frame average.

#include <cstring>

#include "filters/FilterLoops.h"
#include "filters/FilterSupport.h"
#include "zvk/imaging/HistoryFilters.h"

namespace zvk::ir {
namespace {

// uint16 sums of 16 frames fit 32 bits exactly.
bool ZeroSums(TypedImage& image, EDataType frameType, uint64_t width, uint64_t height) {
  if (!detail::EnsureImage(image, frameType == UInt16 ? UInt32 : Flt64, width, height)) return false;
  std::memset(image.data, 0, size_t(image.planeStride));
  return true;
}

// One frame: the output from the sum of the frames before it, then the frame goes into the
// next slot (over the oldest once full, after its values left the sum), in one pass.
template <typename T, typename S, typename Loop>
void SubtractFrame(SFrameRing& ring, const T* x, S* sum, float scale, float* out, size_t n, Loop loop) {
  const bool full = ring.Full();
  const int held = ring.count == 0 ? 1 : ring.count;
  const int slot = ring.Advance();
  const filters::SAverageStep<T, S> step{x, static_cast<T*>(ring.frames[size_t(slot)].data), full, sum, held};
  detail::ForPixelBlocks(n, [&](size_t begin, size_t end) { loop(step, scale, out, begin, end); });
}

}  // namespace

TypedImageView CHighSensitivityModeImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_accumulator.Reset();
    m_ring.Clear();
    m_resetPending = false;
  }
  if (m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_historyType = in.type;
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, Flt32, in.width, in.height) || !ZeroSums(m_accumulator, in.type, in.width, in.height))
      return input;
  } else if (in.type != m_historyType) {
    m_historyType = in.type;
    m_ring.Clear();
    if (!ZeroSums(m_accumulator, in.type, in.width, in.height)) return input;
  }
  if (m_ring.capacity != m_depth) {
    if (!m_ring.Allocate(m_depth, in.type, in.width, in.height) || !ZeroSums(m_accumulator, in.type, in.width, in.height))
      return input;
  }
  const size_t n = size_t(in.width) * size_t(in.height);
  auto* out = static_cast<float*>(m_output.data);
  const filters::SFilterLoops& loops = filters::FilterLoops();
  if (in.type == UInt16)
    SubtractFrame(m_ring, static_cast<const uint16_t*>(in.data), static_cast<uint32_t*>(m_accumulator.data),
                  m_scaleFactor, out, n, loops.subtractU16);
  else
    SubtractFrame(m_ring, static_cast<const float*>(in.data), static_cast<double*>(m_accumulator.data), m_scaleFactor,
                  out, n, loops.subtractF32);
  return m_output.view();
}

void CHighSensitivityModeImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string& base) const {
  CHistoryImageFilter::SaveSettings(a, base);
  a.emplace_back("scaleFactor", CFlt64::ToString(double(m_scaleFactor)));
}

void CHighSensitivityModeImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string& base) {
  CHistoryImageFilter::LoadSettings(s, base);
  if (const auto* v = s.attributes.Find("scaleFactor")) setScaleFactor(CFlt32::Parse(v->value.c_str()));
}

}  // namespace zvk::ir
