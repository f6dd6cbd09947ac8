// The window filters hand their pixel work to the nine-piece kernels.

#include "zvk/imaging/SpatialFilters.h"

#include "filters/FilterSupport.h"
#include "zvk/imaging/FilterKernels.h"

namespace zvk::ir {
namespace {

// Any element type other than UInt16 is read as float, so Process has to let through only images
// that fit one of these two branches. The kernel holds size by size taps, with the same extent in
// both directions.
void ConvolveInto(const TypedImageView& in, TypedImage& out, const float* kernel, int size) {
  const int w = int(in.width), h = int(in.height);
  if (in.type == UInt16)
    Convolution(w, h, static_cast<const uint16_t*>(in.data), static_cast<uint16_t*>(out.data), kernel, size, size);
  else
    Convolution(w, h, static_cast<const float*>(in.data), static_cast<float*>(out.data), kernel, size, size);
}

}  // namespace

void CSpatialImageFilter::setKernelSize(int size) {
  // A size outside 1 to 5 is ignored and the old one stays; where OddSizesOnly() holds, 2 and 4
  // are refused as well. The upper bound limits the window to 5 x 5 = 25 taps, which the fixed
  // arrays in the Run methods have to hold.
  if (size < 1 || size > 5 || (OddSizesOnly() && size % 2 == 0)) return;
  StoreSetting(m_kernelSize, size, [this] { Notify(); });
}

TypedImageView CSpatialImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  // The Run methods narrow width and height to int, so larger images are handed back unfiltered,
  // like those that cannot be filtered.
  if (!detail::IsFilterable(input) || input.width > INT32_MAX || input.height > INT32_MAX) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data || !detail::EnsureImage(m_output, in.type, in.width, in.height)) return input;
  Run(in, m_output);
  // The view points into m_output, which this filter owns and writes again on the next call.
  return m_output.view();
}

void CSpatialImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("kernelSize", CInt32::ToString(m_kernelSize));
}

void CSpatialImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  // A missing attribute keeps the current size, and a stored one passes through the setter, so a
  // value out of range is dropped here too.
  if (const auto* v = s.attributes.Find("kernelSize")) setKernelSize(CInt32::Parse(v->value.c_str()));
}

void CGaussianImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string& base) const {
  a.emplace_back("sigma", CFlt64::ToString(double(m_sigma)));
  CSpatialImageFilter::SaveSettings(a, base);
}

void CGaussianImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string& base) {
  if (const auto* v = s.attributes.Find("sigma")) setSigma(CFlt32::Parse(v->value.c_str()));
  CSpatialImageFilter::LoadSettings(s, base);
}

void CGaussianImageFilter::Run(const TypedImageView& in, TypedImage& out) const {
  float kernel[kMaxKernelTaps];
  GaussianBlurKernel(m_sigma, kernel, kernelSize(), kernelSize());
  ConvolveInto(in, out, kernel, kernelSize());
}

void CWindowAverageImageFilter::Run(const TypedImageView& in, TypedImage& out) const {
  float kernel[kMaxKernelTaps];
  BoxBlurKernel(kernel, kernelSize(), kernelSize());
  ConvolveInto(in, out, kernel, kernelSize());
}

void CMedianImageFilter::Run(const TypedImageView& in, TypedImage& out) const {
  const int w = int(in.width), h = int(in.height), k = kernelSize();
  if (in.type == UInt16)
    MedianFilter(w, h, static_cast<const uint16_t*>(in.data), static_cast<uint16_t*>(out.data), k, k);
  else
    MedianFilter(w, h, static_cast<const float*>(in.data), static_cast<float*>(out.data), k, k);
}

}  // namespace zvk::ir
