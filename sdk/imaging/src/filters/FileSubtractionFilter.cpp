// "File Subtraction". The subtraction frame is the facade's converted buffer, read once per
// change of path, frame number or unit; per-band sums and minima are combined in band
// order, so the mean and the absolute shift do not depend on scheduling.

#include "zvk/imaging/FileSubtractionFilter.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "filters/FilterSupport.h"
#include "zvk/File.h"
#include "zvk/Path.h"

namespace zvk::ir {
namespace {

// out = a − b over the eight bands. Two uint16 values differ exactly in 32-bit integers.
template <typename A, typename B>
void SubHelper(float* out, const A* a, const B* b, size_t n) {
  detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      if constexpr (std::is_same_v<A, uint16_t> && std::is_same_v<B, uint16_t>)
        out[p] = float(int32_t(a[p]) - int32_t(b[p]));
      else
        out[p] = float(a[p]) - float(b[p]);
    }
  });
}

template <typename A>
void SubtractFrom(float* out, const A* a, const ITypedBuffer& sub, size_t n) {
  if (sub.type() == UInt16) SubHelper(out, a, sub.uint16(), n);
  else SubHelper(out, a, sub.flt32(), n);
}

template <typename T>
double BandMean(const T* values, size_t n) {
  std::array<double, 8> sums{};
  detail::ForEightBands(n, [&](int band, size_t begin, size_t end) {
    double s = 0.0;
    for (size_t p = begin; p < end; ++p) s += double(values[p]);
    sums[size_t(band)] = s;
  });
  double s = 0.0;
  for (double part : sums) s += part;
  return s / double(n);
}

// The path comes from stored settings that travel with a recording, so it may name a FIFO
// or a device whose reads would stall the worker; only regular files are opened.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void CFileSubtractionImageFilter::setFile(std::string path) {
  if (path == m_file) return;
  m_file = std::move(path);
  m_failed = false;
  m_openPending = true;
  m_unitPending = true;
  Notify();
}

void CFileSubtractionImageFilter::setFrameNumber(uint32_t frame) {
  if (frame == m_frameNumber) return;
  m_frameNumber = frame;
  m_framePending = true;
  if (m_imagerFile.isOpen()) m_failed = false;
  Notify();
}

void CFileSubtractionImageFilter::SetUnit(EUnit unit, ETempType tempType) {
  if (unit == m_unit && tempType == m_tempType) return;
  m_unit = unit;
  m_tempType = tempType;
  m_unitPending = true;
  if (m_imagerFile.isOpen()) m_failed = false;
}

int CFileSubtractionImageFilter::status() {
  if (m_failed) return kFilterError;
  if (m_openPending || m_unitPending || m_framePending || m_sizeMismatch) return kFilterBusy;
  return kFilterReady;
}

bool CFileSubtractionImageFilter::ReadFrame() {
  const bool merged = m_imagerFile.isAbated() || m_imagerFile.isSuperframing();
  const bool read = merged ? m_imagerFile.GetSuperframe(m_frameNumber, true) : m_imagerFile.GetFrame(m_frameNumber, true);
  const std::shared_ptr<ITypedBuffer> sub = m_imagerFile.final();
  const size_t n = size_t(m_imagerFile.width()) * size_t(m_imagerFile.height());
  // Every later subtraction reads n values of this buffer; one that is shorter is no frame.
  if (!read || !sub || (sub->type() != UInt16 && sub->type() != Flt32) || n == 0 || sub->data() == nullptr ||
      sub->size() < n)
    return false;
  m_fileMean = 0.0;
  m_fileMean = sub->type() == UInt16 ? BandMean(sub->uint16(), n) : BandMean(sub->flt32(), n);
  m_framePending = false;
  m_unitPending = false;
  return true;
}

bool CFileSubtractionImageFilter::Load() {
  if (m_openPending) {
    if (!IsRegularFile(m_file) || !m_imagerFile.Open(fileSystem(), m_file, 2)) return false;
    m_openPending = false;
  }
  if (m_unitPending) {
    if (!m_imagerFile.SetUnit(m_unit, m_tempType)) return false;
    return ReadFrame();
  }
  return !m_framePending || ReadFrame();
}

TypedImageView CFileSubtractionImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  m_subtracting = false;  // single values keep their value unless this frame is subtracted
  if (m_failed || !detail::IsFilterable(input)) return input;
  if (!Load()) {
    m_failed = true;
    return input;
  }
  const std::shared_ptr<ITypedBuffer> sub = m_imagerFile.final();
  const size_t n = size_t(input.width) * size_t(input.height);
  // A frame of another size is no failure, since the file may suit the next document
  // frame, but nothing is subtracted, which the status must not hide.
  m_sizeMismatch = m_imagerFile.isOpen() && (m_imagerFile.width() != input.width ||
                                            m_imagerFile.height() != input.height || !sub ||
                                            sub->data() == nullptr || sub->size() < n);
  if (m_sizeMismatch || !m_imagerFile.isOpen()) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data || !detail::EnsureImage(m_output, Flt32, in.width, in.height)) return input;
  auto* out = static_cast<float*>(m_output.data);
  if (in.type == UInt16) SubtractFrom(out, static_cast<const uint16_t*>(in.data), *sub, n);
  else SubtractFrom(out, static_cast<const float*>(in.data), *sub, n);
  m_absoluteShift = 0.0;
  if (m_isAbsolute && n > 7) {
    const float m = detail::BandMinimum(out, n);
    detail::ForEightBands(n, [&](int, size_t begin, size_t end) {
      for (size_t p = begin; p < end; ++p) out[p] -= m;
    });
    m_absoluteShift = double(m);
  }
  m_subtracting = true;
  return m_output.view();
}

void CFileSubtractionImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string& base) const {
  a.emplace_back("fileRelative", path::RelativePath(base, m_file, '/'));
  a.emplace_back("file", m_file);
  a.emplace_back("frameNumber", CUInt32::ToString(m_frameNumber));
  a.emplace_back("isAbsolute", CBool::ToString(m_isAbsolute));
}

void CFileSubtractionImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string& base) {
  bool fromRelative = false;
  if (const auto* v = s.attributes.Find("fileRelative"); v != nullptr && !v->value.empty()) {
    // A recording moved together with its subtraction file keeps finding it this way.
    std::string joined = path::ExpandRelativePath(base, v->value, '/');
    if (IsRegularFile(joined)) {
      setFile(std::move(joined));
      fromRelative = true;
    }
  }
  if (!fromRelative) {
    if (const auto* v = s.attributes.Find("file")) setFile(v->value);
  }
  if (const auto* v = s.attributes.Find("frameNumber")) setFrameNumber(CUInt32::Parse(v->value.c_str()));
  if (const auto* v = s.attributes.Find("isAbsolute")) setIsAbsolute(CBool::Parse(v->value.c_str()));
}

}  // namespace zvk::ir
