// The movie frame conversions with AVX2: the channel swap by byte shuffles, five pixels per
// 16 bytes; the I420 arithmetic with 16-bit multiply-adds, eight pixels of each row at a
// time, the constant terms carried by a constant 64 in each blue pair.

#include "export/engine/MovieFramesAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace exportengine::avx2 {

#if defined(__AVX2__)

namespace {

// One 32-bit multiply-add coefficient: `low` for the pair's first 16-bit word, `high` for
// its second.
constexpr int pairOf(int low, int high)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(low))
        | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

// Rounding offsets over 64, which the blue pairs multiply: 16.5 and 128.5 times 8192.
constexpr int kLumaOffset = 135168 / 64;
constexpr int kChromaOffset = 1052672 / 64;

inline __m256i valueOf(__m256i rg, __m256i b, __m256i rgCoefficients, __m256i bCoefficients)
{
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(rg, rgCoefficients), _mm256_madd_epi16(b, bCoefficients)), 13);
}

// Eight 32-bit values (each lane's four) as eight bytes.
inline uint64_t lumaBytes(__m256i y)
{
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(y, y), _mm256_packus_epi32(y, y));
    const __m128i joined = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(joined));
}

// The four 2 x 2 means of eight per-pixel values of two rows, as four bytes.
inline uint32_t chromaBytes(__m256i top, __m256i bottom)
{
    const __m256i sums = _mm256_srli_epi32(_mm256_hadd_epi32(_mm256_add_epi32(top, bottom), _mm256_setzero_si256()), 2);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(sums, sums), _mm256_setzero_si256());
    const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes))) & 0xFFFF;
    const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1))) & 0xFFFF;
    return low | (high << 16);
}

}  // namespace

uint32_t FlipRgbToBgrRow(const uint8_t* in, uint8_t* out, uint32_t width)
{
    const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    uint32_t x = 0;
    // Sixteen bytes read and written from each five pixels: the sixteenth is rewritten by
    // the next store, so the stores go in order and stop while 16 bytes remain.
    for (; x + 11 <= width; x += 10) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 15));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(first, swap));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 15), _mm_shuffle_epi8(second, swap));
    }
    return x;
}

uint32_t ConvertRowPair(const uint8_t* a, const uint8_t* b, uint32_t width, uint8_t* ya, uint8_t* yb, uint8_t* u,
    uint8_t* v)
{
    // Within each 128-bit lane, pixels 0..3 of its 12 bytes as 16-bit (R, G) and (B, 64).
    const __m256i rgIndex = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1,
        3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i bIndex = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1,
        -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m256i sixtyFour = _mm256_set1_epi32(64 << 16);
    const __m256i yRG = _mm256_set1_epi32(pairOf(2104, 4130));
    const __m256i yB = _mm256_set1_epi32(pairOf(802, kLumaOffset));
    const __m256i cbRG = _mm256_set1_epi32(pairOf(-1214, -2384));
    const __m256i cbB = _mm256_set1_epi32(pairOf(3598, kChromaOffset));
    const __m256i crRG = _mm256_set1_epi32(pairOf(3598, -3013));
    const __m256i crB = _mm256_set1_epi32(pairOf(-585, kChromaOffset));
    uint32_t x = 0;
    // Eight pixels read as two 16-byte halves of 12 used bytes: 28 bytes must remain.
    for (; x + 10 <= width; x += 8) {
        const __m256i pa = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(a + 3 * x + 12),
            reinterpret_cast<const __m128i*>(a + 3 * x));
        const __m256i pb = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b + 3 * x + 12),
            reinterpret_cast<const __m128i*>(b + 3 * x));
        const __m256i rgA = _mm256_shuffle_epi8(pa, rgIndex);
        const __m256i rgB = _mm256_shuffle_epi8(pb, rgIndex);
        const __m256i bA = _mm256_or_si256(_mm256_shuffle_epi8(pa, bIndex), sixtyFour);
        const __m256i bB = _mm256_or_si256(_mm256_shuffle_epi8(pb, bIndex), sixtyFour);
        const uint64_t lumaA = lumaBytes(valueOf(rgA, bA, yRG, yB));
        const uint64_t lumaB = lumaBytes(valueOf(rgB, bB, yRG, yB));
        const uint32_t blue = chromaBytes(valueOf(rgA, bA, cbRG, cbB), valueOf(rgB, bB, cbRG, cbB));
        const uint32_t red = chromaBytes(valueOf(rgA, bA, crRG, crB), valueOf(rgB, bB, crRG, crB));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(ya + x), _mm_cvtsi64_si128(static_cast<long long>(lumaA)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(yb + x), _mm_cvtsi64_si128(static_cast<long long>(lumaB)));
        _mm_storeu_si32(u + x / 2, _mm_cvtsi32_si128(static_cast<int>(blue)));
        _mm_storeu_si32(v + x / 2, _mm_cvtsi32_si128(static_cast<int>(red)));
    }
    return x;
}

#else

// Built without AVX2 (another processor family): the portable loops do every pixel.
uint32_t FlipRgbToBgrRow(const uint8_t*, uint8_t*, uint32_t) { return 0; }
uint32_t ConvertRowPair(const uint8_t*, const uint8_t*, uint32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*) { return 0; }

#endif

}  // namespace exportengine::avx2
