#pragma once
// Bayer demosaicing kernels: bilinear interpolation of any size from 4 x 4 up, and 2 x 2
// cell replication with an optional stretch of 16-bit samples to 8 bits. Samples are read
// from raw frame bytes (16-bit ones little-endian) and written as packed R, G, B.

#include <cstdint>

namespace zvk::reduce::priv {

/// The colour of the top-left sample of each row pair: cells G R / B G or R G / G B.
enum class EMosaic { kGRBG, kRGGB };

/// Bilinear interpolation of a `width` x `height` frame (both at least 4) of 8-bit
/// (`sampleBytes` 1, RGB24 out) or 16-bit samples (2, RGB48 out); rows spread over the
/// task scheduler.
void DemosaicBilinear(uint8_t* dst, const uint8_t* src, int width, int height, int sampleBytes, EMosaic mosaic);

/// Cell replication (both sizes at least 2): every pixel of a cell gets the cell's red
/// and blue and the mean of its two greens, or with `keepGreens` a green pixel keeps its
/// own. A trailing odd column or row copies the one before it.
void DemosaicCells(uint8_t* dst, const uint8_t* src, int width, int height, int sampleBytes, EMosaic mosaic,
                   bool keepGreens);

/// Cell replication of 16-bit samples into RGB24, each channel value stretched from the
/// frame's smallest sample (0) to its largest (255); a flat frame gives 0.
void DemosaicCellsStretched(uint8_t* dst, const uint8_t* src, int width, int height, EMosaic mosaic);

}  // namespace zvk::reduce::priv
