// High sensitivity mode: the background is the running mean of the frames before the
// current one, kept as a per-pixel sum like the frame average.

#include <cstring>

#include "filters/FilterSupport.h"
#include "zvk/imaging/HistoryFilters.h"

namespace zvk::ir {
namespace {

bool ZeroSums(TypedImage& image, EDataType frameType, uint64_t width, uint64_t height) {
  if (!detail::EnsureImage(image, frameType == UInt16 ? UInt64 : Flt64, width, height)) return false;
  std::memset(image.data, 0, size_t(image.planeStride));
  return true;
}

template <typename T, typename S>
void Subtract(const T* x, const T* oldest, S* sum, float* out, size_t n, S d, float s) {
  detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      if constexpr (std::is_same_v<T, float>) {
        out[p] = float(double(x[p]) - (sum[p] / d) * double(s));
        sum[p] = oldest ? (sum[p] - double(oldest[p])) + double(x[p]) : sum[p] + double(x[p]);
      } else {
        out[p] = float(x[p]) - s * float(sum[p] / d);
        sum[p] = sum[p] + x[p] - (oldest ? oldest[p] : 0);
      }
    }
  });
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
  const bool filling = !m_ring.Full();
  const int d = filling ? (m_ring.count == 0 ? 1 : m_ring.count) : m_ring.count;
  const void* oldest = filling ? nullptr : m_ring.slots[size_t(m_ring.writeIndex)].data;
  if (filling) m_ring.Push(in);
  auto* out = static_cast<float*>(m_output.data);
  if (in.type == UInt16)
    Subtract(static_cast<const uint16_t*>(in.data), static_cast<const uint16_t*>(oldest),
             static_cast<uint64_t*>(m_accumulator.data), out, n, uint64_t(d), m_scaleFactor);
  else
    Subtract(static_cast<const float*>(in.data), static_cast<const float*>(oldest), static_cast<double*>(m_accumulator.data),
             out, n, double(d), m_scaleFactor);
  if (!filling) m_ring.Push(in);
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
