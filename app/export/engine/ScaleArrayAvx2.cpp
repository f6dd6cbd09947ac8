// The AVX2 loops of the data formats for float frames (see ScaleArrayAvx2.h). This unit
// alone is built with -mavx2 and is called only after the processor was checked, so it
// includes no library templates whose AVX2 copies the linker could pick for other callers.
#include "export/engine/ScaleArrayAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace exportengine::avx2 {

#if defined(__AVX2__)
namespace {

// Writes the 16-bit samples of whole groups of 16 floats; `sample` gives eight 32-bit
// lanes of 0 .. 65535, which the unsigned saturating pack keeps as they are.
template <typename Sample>
size_t packGroups(uint16_t* out, const float* in, size_t count, const Sample& sample)
{
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i packed = _mm256_packus_epi32(sample(in + i), sample(in + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}

// Eight lanes limited to 0 .. 65535 and truncated toward zero; NaN fails the ordered test
// and gives 0.
__m256i limited(__m256 v)
{
    const __m256 bounded = _mm256_max_ps(_mm256_min_ps(v, _mm256_set1_ps(65535.0f)), _mm256_setzero_ps());
    return _mm256_cvttps_epi32(_mm256_and_ps(bounded, _mm256_cmp_ps(v, v, _CMP_ORD_Q)));
}

}  // namespace
#endif

size_t ScaleFloatsTo16(uint16_t* out, const float* in, size_t count, float factor) noexcept
{
#if defined(__AVX2__)
    const __m256 scale = _mm256_set1_ps(factor);
    return packGroups(out, in, count, [&](const float* s) { return limited(_mm256_mul_ps(_mm256_loadu_ps(s), scale)); });
#else
    (void)out;
    (void)in;
    (void)count;
    (void)factor;
    return 0;
#endif
}

size_t ClampFloatsTo16(uint16_t* out, const float* in, size_t count) noexcept
{
#if defined(__AVX2__)
    return packGroups(out, in, count, [](const float* s) { return limited(_mm256_loadu_ps(s)); });
#else
    (void)out;
    (void)in;
    (void)count;
    return 0;
#endif
}

}  // namespace exportengine::avx2
