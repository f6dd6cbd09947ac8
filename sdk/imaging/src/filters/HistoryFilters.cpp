// Frame-history filters. Sums are kept per pixel and only updated by adding the new frame
// and removing the oldest, so a frame costs the same whatever the depth.

#include "zvk/imaging/HistoryFilters.h"

#include <cstring>

#include "filters/FilterSupport.h"

namespace zvk::ir {

void SFrameRing::Clear() {
  slots.clear();
  count = capacity = writeIndex = 0;
}

bool SFrameRing::Allocate(int depth, EDataType type, uint64_t width, uint64_t height) {
  Clear();
  slots.resize(size_t(depth));
  for (TypedImage& slot : slots) {
    if (!slot.Allocate(type, width, height)) {
      Clear();
      return false;
    }
  }
  capacity = depth;
  return true;
}

int SFrameRing::Push(const TypedImageView& frame) {
  int slot;
  if (count < capacity) {
    slot = count++;
  } else {
    slot = writeIndex;
    writeIndex = (writeIndex + 1) % count;
  }
  detail::CopyRows(slots[size_t(slot)], frame);
  return slot;
}

void CHistoryImageFilter::setDepth(int depth) {
  if (depth < 1 || depth > m_maxDepth) return;
  StoreSetting(m_depth, depth, [this] { Notify(); });
}

void CHistoryImageFilter::Reset() {
  m_resetPending = true;
  Notify();
}

void CHistoryImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("depth", CInt32::ToString(m_depth));
}

void CHistoryImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("depth")) setDepth(CInt32::Parse(v->value.c_str()));
}

namespace {

bool ZeroImage(TypedImage& image, EDataType type, uint64_t width, uint64_t height) {
  if (!detail::EnsureImage(image, type, width, height)) return false;
  std::memset(image.data, 0, size_t(image.planeStride));
  return true;
}

template <typename T, typename S>
void AverageStep(const T* x, const T* oldest, S* sum, T* out, size_t n, int held) {
  detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      if constexpr (std::is_same_v<T, float>) {
        sum[p] = oldest ? (sum[p] - double(oldest[p])) + double(x[p]) : sum[p] + double(x[p]);
        out[p] = float(sum[p] / double(held));
      } else {
        sum[p] = sum[p] + x[p] - (oldest ? oldest[p] : 0);
        out[p] = T(sum[p] / uint64_t(held));
      }
    }
  });
}

template <typename T>
void ExtremeScan(const SFrameRing& ring, T* out, size_t n, bool max) {
  detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
    const T* first = static_cast<const T*>(ring.slots[0].data);
    std::memcpy(out + begin, first + begin, (end - begin) * sizeof(T));
    for (int k = 1; k < ring.count; ++k) {
      const T* slot = static_cast<const T*>(ring.slots[size_t(k)].data);
      for (size_t p = begin; p < end; ++p) {
        if (max ? slot[p] > out[p] : slot[p] < out[p]) out[p] = slot[p];
      }
    }
  });
}

}  // namespace

TypedImageView CFrameAverageImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_accumulator.Reset();
    m_ring.Clear();
    m_resetPending = false;
  }
  const EDataType sumType = in.type == UInt16 ? UInt64 : Flt64;
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height) ||
        !ZeroImage(m_accumulator, sumType, in.width, in.height))
      return input;
  }
  if (m_ring.capacity != m_depth) {
    if (!m_ring.Allocate(m_depth, in.type, in.width, in.height) ||
        !ZeroImage(m_accumulator, sumType, in.width, in.height))
      return input;
  }
  const size_t n = size_t(in.width) * size_t(in.height);
  if (!m_ring.Full()) {
    m_ring.Push(in);
    if (in.type == UInt16)
      AverageStep<uint16_t, uint64_t>(static_cast<const uint16_t*>(in.data), nullptr,
                                      static_cast<uint64_t*>(m_accumulator.data), static_cast<uint16_t*>(m_output.data), n,
                                      m_ring.count);
    else
      AverageStep<float, double>(static_cast<const float*>(in.data), nullptr, static_cast<double*>(m_accumulator.data),
                                 static_cast<float*>(m_output.data), n, m_ring.count);
  } else {
    const void* oldest = m_ring.slots[size_t(m_ring.writeIndex)].data;
    if (in.type == UInt16)
      AverageStep<uint16_t, uint64_t>(static_cast<const uint16_t*>(in.data), static_cast<const uint16_t*>(oldest),
                                      static_cast<uint64_t*>(m_accumulator.data), static_cast<uint16_t*>(m_output.data), n,
                                      m_ring.count);
    else
      AverageStep<float, double>(static_cast<const float*>(in.data), static_cast<const float*>(oldest),
                                 static_cast<double*>(m_accumulator.data), static_cast<float*>(m_output.data), n,
                                 m_ring.count);
    m_ring.Push(in);
  }
  return m_output.view();
}

TypedImageView CFrameIntervalImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_ring.Clear();
    m_resetPending = false;
  }
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height)) return input;
  }
  if (m_ring.capacity != m_depth && !m_ring.Allocate(m_depth, in.type, in.width, in.height)) return input;
  m_ring.Push(in);
  const size_t n = size_t(in.width) * size_t(in.height);
  if (in.type == UInt16) ExtremeScan(m_ring, static_cast<uint16_t*>(m_output.data), n, m_max);
  else ExtremeScan(m_ring, static_cast<float*>(m_output.data), n, m_max);
  return m_output.view();
}

void CContinuousImageFilter::Reset() {
  m_resetPending = true;
  Notify();
}

TypedImageView CContinuousImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_resetPending = false;
  }
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height)) return input;
    detail::CopyRows(m_output, in);
    return m_output.view();
  }
  const size_t n = size_t(in.width) * size_t(in.height);
  auto run = [&](auto* out, const auto* x) {
    for (size_t p = 0; p < n; ++p) {
      if (m_max ? x[p] > out[p] : x[p] < out[p]) out[p] = x[p];
    }
  };
  if (in.type == UInt16) run(static_cast<uint16_t*>(m_output.data), static_cast<const uint16_t*>(in.data));
  else run(static_cast<float*>(m_output.data), static_cast<const float*>(in.data));
  return m_output.view();
}

}  // namespace zvk::ir
