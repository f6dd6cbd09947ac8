/*
 * Turns a top-down RGB picture into bottom-up BGR rows or into planar Y, U and V. Both conversions
 * go row by row: the AVX2 routine takes the front of a row and returns its pixel count, and the
 * scalar loop continues from there. The shared switch is read once per picture, so a change of it
 * does not split a picture between the two loops.
 */
#include "export/engine/MovieFrames.h"

#include "export/engine/MovieFramesAvx2.h"

#include <cstring>

namespace exportengine {

namespace {

// The weights are scaled by 8192 and 135168 is 16.5 x 8192: black gives 16 and white 1929348 >> 13
// = 235, so the result fits a byte without clamping.
inline uint8_t lumaOf(const uint8_t* p) { return uint8_t((2104 * p[0] + 4130 * p[1] + 802 * p[2] + 135168) >> 13); }
// The weights sum to zero, so any grey gives 1052672 >> 13 = 128; the extremes are 16 and 240. It
// returns int so that four values can be added before the shift.
inline int blueOf(const uint8_t* p) { return (3598 * p[2] - 1214 * p[0] - 2384 * p[1] + 1052672) >> 13; }
inline int redOf(const uint8_t* p) { return (3598 * p[0] - 3013 * p[1] - 585 * p[2] + 1052672) >> 13; }

// One pair of output rows from source rows `a` and `b` (the same row when the image ends
// there); the last source column stands in for a missing right neighbour.
void convertRowPair(const uint8_t* a, const uint8_t* b, int width, uint8_t* ya, uint8_t* yb, uint8_t* u, uint8_t* v,
    bool avx2)
{
    const int full = width / 2;
    const int done = avx2 ? int(avx2::ConvertRowPair(a, b, uint32_t(width), ya, yb, u, v)) : 0;
    // `done` is even, so it halves to whole blocks: with AVX2, width 20 gives done = 16 and leaves
    // blocks 8 and 9.
    for (int i = done / 2; i < full; ++i) {
        const uint8_t* a0 = a + 6 * i;
        const uint8_t* b0 = b + 6 * i;
        ya[2 * i] = lumaOf(a0);
        ya[2 * i + 1] = lumaOf(a0 + 3);
        yb[2 * i] = lumaOf(b0);
        yb[2 * i + 1] = lumaOf(b0 + 3);
        u[i] = uint8_t((blueOf(a0) + blueOf(a0 + 3) + blueOf(b0) + blueOf(b0 + 3)) >> 2);
        v[i] = uint8_t((redOf(a0) + redOf(a0 + 3) + redOf(b0) + redOf(b0 + 3)) >> 2);
    }
    if (width % 2 != 0) {
        const uint8_t* a0 = a + 6 * full;
        const uint8_t* b0 = b + 6 * full;
        ya[2 * full] = ya[2 * full + 1] = lumaOf(a0);
        yb[2 * full] = yb[2 * full + 1] = lumaOf(b0);
        u[full] = uint8_t((2 * blueOf(a0) + 2 * blueOf(b0)) >> 2);
        v[full] = uint8_t((2 * redOf(a0) + 2 * redOf(b0)) >> 2);
    }
}

}  // namespace

zvk::CAvx2Switch& MovieFramesAvx2()
{
    static zvk::CAvx2Switch gate;
    return gate;
}

void FlipRgbToBgr(const uint8_t* src, size_t srcStride, uint32_t width, uint32_t height, uint8_t* dst,
    size_t dstStride)
{
    const size_t used = size_t{width} * 3;
    const bool avx2 = MovieFramesAvx2().enabled();
    for (uint32_t i = 0; i < height; ++i) {
        const uint8_t* in = src + (height - 1 - i) * srcStride;
        uint8_t* out = dst + i * dstStride;
        for (uint32_t x = avx2 ? avx2::FlipRgbToBgrRow(in, out, width) : 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
        // `dstStride` must be at least 3 x width, or the unsigned difference wraps. Width 5 with
        // stride 16 clears one byte.
        std::memset(out + used, 0, dstStride - used);
    }
}

void RGBToYUV420p(const QImage& image, std::vector<unsigned char>& out)
{
    if (image.format() != QImage::Format_RGB888 || image.isNull()) {
        out.clear();
        return;
    }
    const int width = image.width();
    const int height = image.height();
    const size_t w2 = size_t(width + (width & 1));
    const size_t h2 = size_t(height + (height & 1));
    out.resize(w2 * h2 * 3 / 2);
    uint8_t* y = out.data();
    // A 5 x 3 image has w2 = 6 and h2 = 4: 24 Y bytes, U at offset 24 and V at 30, 36 bytes in
    // total.
    uint8_t* u = y + w2 * h2;
    uint8_t* v = u + (w2 / 2) * (h2 / 2);
    const size_t stride = size_t(image.bytesPerLine());
    const uint8_t* bits = image.constBits();
    const bool avx2 = MovieFramesAvx2().enabled();
    for (size_t j = 0; j < h2 / 2; ++j) {
        const uint8_t* a = bits + 2 * j * stride;
        const uint8_t* b = 2 * j + 1 < size_t(height) ? a + stride : a;
        convertRowPair(a, b, width, y + 2 * j * w2, y + (2 * j + 1) * w2, u + j * (w2 / 2), v + j * (w2 / 2), avx2);
    }
}

}  // namespace exportengine
