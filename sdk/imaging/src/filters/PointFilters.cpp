// Point filters: one pass per frame on the calling thread.

#include "zvk/imaging/PointFilters.h"

#include <cmath>

#include "filters/FilterSupport.h"

namespace zvk::ir {

// Maps each pixel on its own, with no history, to a float image. Process packs the input so that
// it can be walked as one flat array, then passes it to the filter's Apply overload for uint16 or
// float pixels. The ProcessSingle and ReverseSingle methods do the same mapping, or its inverse,
// for one value. Unsupported frames and failed allocations return the input unfiltered.
TypedImageView CPointImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  // The null check comes first, so a failed packing copy never leads to an output allocation.
  if (!in.data || !detail::EnsureImage(m_output, Flt32, in.width, in.height)) return input;
  const size_t n = size_t(in.width) * size_t(in.height);
  auto* out = static_cast<float*>(m_output.data);
  // IsFilterable lets through just two types, so the other branch can only be float.
  if (in.type == UInt16) Apply(static_cast<const uint16_t*>(in.data), out, n);
  else Apply(static_cast<const float*>(in.data), out, n);
  return m_output.view();
}

// Defines both Apply overloads of a class. U is an expression in u, F one in x, and both may use
// members since they are pasted into a member function. Commas inside an expression must sit
// within parentheses, as in pow.
#define ZVK_POINT_APPLY(Class, U, F)                                              \
  void Class::Apply(const uint16_t* in, float* out, size_t n) const {             \
    for (size_t i = 0; i < n; ++i) {                                              \
      const uint16_t u = in[i];                                                   \
      out[i] = (U);                                                               \
    }                                                                             \
  }                                                                               \
  void Class::Apply(const float* in, float* out, size_t n) const {                \
    for (size_t i = 0; i < n; ++i) {                                              \
      const float x = in[i];                                                      \
      out[i] = (F);                                                               \
    }                                                                             \
  }

// With a gain of 2.5, a uint16 pixel of 100 becomes 250; the float output keeps fractions and does
// not clamp at 65535.
ZVK_POINT_APPLY(CGainImageFilter, float(u) * m_gain, x* m_gain)
ZVK_POINT_APPLY(COffsetImageFilter, float(u) + m_offset, x + m_offset)
ZVK_POINT_APPLY(CAbsoluteValueImageFilter, float(u), std::fabs(x))
ZVK_POINT_APPLY(CNaturalLogImageFilter, float(std::log(double(u))), std::log(x))
ZVK_POINT_APPLY(CPowerImageFilter, float(std::pow(double(u), double(m_exponent))),
                float(std::pow(double(x), double(m_exponent))))
ZVK_POINT_APPLY(CSquareRootImageFilter, float(std::sqrt(double(u))), std::sqrt(x))
ZVK_POINT_APPLY(CExponentialImageFilter, float(std::exp(double(u))), std::exp(x))
#undef ZVK_POINT_APPLY

float CAbsoluteValueImageFilter::ProcessSingle(float x) { return std::fabs(x); }
// Zero gives minus infinity and negative values give NaN.
float CNaturalLogImageFilter::ProcessSingle(float x) { return std::log(x); }
// The exponential of minus infinity is 0, so a zero survives the round trip.
float CNaturalLogImageFilter::ReverseSingle(float x) { return std::exp(x); }
float CPowerImageFilter::ProcessSingle(float x) { return float(std::pow(double(x), double(m_exponent))); }
// Takes the root: with exponent 2, 3 becomes 9 and comes back as 3. This holds for non-negative x,
// as squaring loses the sign.
float CPowerImageFilter::ReverseSingle(float x) { return float(std::pow(double(x), 1.0 / double(m_exponent))); }
float CSquareRootImageFilter::ProcessSingle(float x) { return std::sqrt(x); }
// Above about 88.7 the result exceeds the float range and becomes infinity, which the logarithm
// cannot turn back.
float CExponentialImageFilter::ProcessSingle(float x) { return std::exp(x); }
float CExponentialImageFilter::ReverseSingle(float x) { return std::log(x); }

void CGainImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("gain", CFlt64::ToString(double(m_gain)));
}
// A missing attribute keeps the current gain.
void CGainImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("gain")) setGain(CFlt32::Parse(v->value.c_str()));
}
void COffsetImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("offset", CFlt64::ToString(double(m_offset)));
}
void COffsetImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("offset")) setOffset(CFlt32::Parse(v->value.c_str()));
}
void CPowerImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("exponent", CFlt64::ToString(double(m_exponent)));
}
// The exponent is parsed as an integer, while gain and offset are parsed as floats.
void CPowerImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("exponent")) setExponent(CInt32::Parse(v->value.c_str()));
}

}  // namespace zvk::ir
