#pragma once
/// \file
/// The movies' per-frame pixel work: a composed RGB picture as the AVI file's bottom-up BGR
/// rows, and as the encoders' planar I420 frame of even size.

#include <zvk/CpuFeatures.h>

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace exportengine {

/// Whether the conversions below use their AVX2 loops (where the processor has them); the
/// portable loops give the same bytes.
zvk::CAvx2Switch& MovieFramesAvx2();

/// Copies `height` rows of `width` RGB pixels (`srcStride` bytes apart) into `dst` as BGR,
/// the last source row first, rows `dstStride` bytes apart; the bytes between 3 x width
/// and `dstStride` are set to zero. One thread.
void FlipRgbToBgr(const uint8_t* src, size_t srcStride, uint32_t width, uint32_t height, uint8_t* dst,
    size_t dstStride);

/// Converts an RGB888 `image` into `out`, resized to exactly W2 x H2 x 3 / 2 bytes, W2 and
/// H2 the image's width and height rounded up to even numbers: the Y plane (rows of W2),
/// then U and V (rows of W2 / 2). BT.601 studio range in 13-bit fixed point, each value
/// rounded; chroma is the truncated mean of its 2 x 2 block. An odd last column or row is
/// repeated into the padding, so its chroma is the mean of the pixels it has. An image of
/// another format or without pixels gives an empty `out`. One thread.
void RGBToYUV420p(const QImage& image, std::vector<unsigned char>& out);

}  // namespace exportengine
