#pragma once
/// \file
/// The encoders' input: a composed RGB picture as one planar I420 frame of even size.

#include <QImage>

#include <cstdint>
#include <vector>

namespace exportengine {

/// Converts an RGB888 `image` into `out`, resized to exactly W2 x H2 x 3 / 2 bytes, W2 and
/// H2 the image's width and height rounded up to even numbers: the Y plane (rows of W2),
/// then U and V (rows of W2 / 2). BT.601 studio range in 13-bit fixed point, each value
/// rounded; chroma is the truncated mean of its 2 x 2 block. An odd last column or row is
/// repeated into the padding, so its chroma is the mean of the pixels it has. An image of
/// another format or without pixels gives an empty `out`. One thread.
void RGBToYUV420p(const QImage& image, std::vector<unsigned char>& out);

}  // namespace exportengine
