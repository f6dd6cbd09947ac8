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

// Sixteen pixels of a row as its (R, G) and (B, 64) pairs for the multiply-adds: two
// vectors each, pixels 0..7 and 8..15.
struct SPairs {
    __m256i rg0, b0, rg1, b1;
};

inline SPairs pairsOf(const uint8_t* p, __m256i rgIndex, __m256i bIndex, __m256i sixtyFour)
{
    const __m256i first = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12), reinterpret_cast<const __m128i*>(p));
    const __m256i second =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 36), reinterpret_cast<const __m128i*>(p + 24));
    return {_mm256_shuffle_epi8(first, rgIndex), _mm256_or_si256(_mm256_shuffle_epi8(first, bIndex), sixtyFour),
        _mm256_shuffle_epi8(second, rgIndex), _mm256_or_si256(_mm256_shuffle_epi8(second, bIndex), sixtyFour)};
}

// The means of each 2 x 2 block of sixteen pixels of two rows, from their per-pixel values
// (pixels 0..7 and 8..15 of each row), in the order c0 c1 | c4 c5 ‖ c2 c3 | c6 c7.
inline __m256i blockMeans(__m256i top0, __m256i bottom0, __m256i top1, __m256i bottom1)
{
    return _mm256_srli_epi32(_mm256_hadd_epi32(_mm256_add_epi32(top0, bottom0), _mm256_add_epi32(top1, bottom1)), 2);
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
    // Per lane [0, 4, 1, 5 ...]: the packed words' 32-bit groups back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    uint32_t x = 0;
    // Sixteen pixels read as four 16-byte loads of 12 used bytes: 52 bytes must remain.
    for (; x + 18 <= width; x += 16) {
        const SPairs pa = pairsOf(a + 3 * x, rgIndex, bIndex, sixtyFour);
        const SPairs pb = pairsOf(b + 3 * x, rgIndex, bIndex, sixtyFour);
        const __m256i luma = _mm256_packus_epi16(
            _mm256_packus_epi32(valueOf(pa.rg0, pa.b0, yRG, yB), valueOf(pa.rg1, pa.b1, yRG, yB)),
            _mm256_packus_epi32(valueOf(pb.rg0, pb.b0, yRG, yB), valueOf(pb.rg1, pb.b1, yRG, yB)));
        // Bytes per lane: row a 0..3 8..11, row b 0..3 8..11 ‖ the same of 4..7 and 12..15.
        const __m256i rows = _mm256_permutevar8x32_epi32(luma, order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ya + x), _mm256_castsi256_si128(rows));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yb + x), _mm256_extracti128_si256(rows, 1));
        const __m256i blue = blockMeans(valueOf(pa.rg0, pa.b0, cbRG, cbB), valueOf(pb.rg0, pb.b0, cbRG, cbB),
            valueOf(pa.rg1, pa.b1, cbRG, cbB), valueOf(pb.rg1, pb.b1, cbRG, cbB));
        const __m256i red = blockMeans(valueOf(pa.rg0, pa.b0, crRG, crB), valueOf(pb.rg0, pb.b0, crRG, crB),
            valueOf(pa.rg1, pa.b1, crRG, crB), valueOf(pb.rg1, pb.b1, crRG, crB));
        const __m256i chroma = _mm256_packus_epi16(_mm256_packus_epi32(blue, red), _mm256_setzero_si256());
        // Lane 0 holds blocks 0 1 4 5 of U then V, lane 1 blocks 2 3 6 7: interleaved by pairs.
        const __m128i both = _mm_unpacklo_epi16(_mm256_castsi256_si128(chroma), _mm256_extracti128_si256(chroma, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), both);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(both, both));
    }
    return x;
}

#else

// Built without AVX2 (another processor family): the portable loops do every pixel.
uint32_t FlipRgbToBgrRow(const uint8_t*, uint8_t*, uint32_t) { return 0; }
uint32_t ConvertRowPair(const uint8_t*, const uint8_t*, uint32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*) { return 0; }

#endif

}  // namespace exportengine::avx2
