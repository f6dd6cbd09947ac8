#pragma once
/// \file
/// Adaptive plateau-equalisation (APE) rendering of a frame into 8-bit palette indexes.

#include <cstdint>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::ir {

namespace detail {
struct SBinRange;
}

/// Cuts the frame into 8 x 8 tiles, equalises each tile's histogram (limited at the
/// plateau P, the excess shared among the occupied bins) into a table of its own, and
/// gives every pixel an index interpolated bilinearly between the tables of the tile
/// centres around it. Frames smaller than 8 pixels per tile use tiles of one pixel;
/// negative pixels and bounds below 0 take bin 0 (the coldest colour).
///
/// One call at a time (the tables are members); inside a call the tiles and then the rows
/// are spread over the task scheduler, and the call returns when all are done.
class CAPERenderer {
 public:
  /// Tile grid side; the frame is cut into kTiles x kTiles tiles.
  static constexpr uint32_t kTiles = 8;

  CAPERenderer() = default;
  ~CAPERenderer() { Fini(); }
  CAPERenderer(const CAPERenderer&) = delete;
  CAPERenderer& operator=(const CAPERenderer&) = delete;

  void SetADBits(uint16_t bits) { m_adBits = bits; }
  void setBitShift(uint16_t shift) { m_bitShift = shift; }
  uint16_t bitShift() const { return m_bitShift; }
  /// Colours the tables spread over, 1..256 (clamped); `Init` sets it back to 256.
  void SetNumColors(uint32_t colours);
  void setP(uint32_t p) { m_p = p; }
  uint32_t getP() const { return m_p; }
  bool setUseLog(bool useLog) { return m_useLog = useLog; }
  bool getUseLog() const { return m_useLog; }
  /// Fixes the bins per data unit of rescaled frames; the caller keeps the range within.
  void SetScale(float factor);
  void ResetScale() { m_scaleSet = false; }

  /// Allocates the tile arrays for the current A/D bits; true.
  bool Init();
  /// Frees the tile arrays and the per-pixel bins.
  void Fini();

  /// Writes width x height indexes, resizes `valueIndexes` to `values` and places each
  /// value linearly in the scale range, and writes 257 linear scale values when `scale`
  /// is not null. uint64, colour and invalid data leave every output untouched. Needs
  /// `Init`.
  void BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                           const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                           bool useRange, double lower, double upper, double* scale);

  /// The member for int8, uint8, int16, uint16, int32 and uint32 pixels.
  template <typename T>
  void BuildPaletteIndexesDirect(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                 const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                 bool useRange, double lower, double upper, double* scale);
  /// The member for int64, float and double pixels.
  template <typename T>
  void BuildPaletteIndexesRescaled(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                   const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                   bool useRange, double lower, double upper, double* scale);

 private:
  struct SGrid;
  /// Pixels whose bins one step of the interpolation works out at a time.
  static constexpr uint32_t kRowBlock = 512;
  template <typename CountRow>
  void BuildTables(const SGrid& grid, const CountRow& countRow);
  void EqualiseTile(uint32_t tile, uint32_t minBin, uint32_t maxBin, detail::SBinRange read);
  template <typename RowBins>
  void Interpolate(uint8_t* out, const SGrid& grid, const RowBins& rowBins);
  static void InterpolateRow(uint8_t* dst, const uint32_t* bins, uint32_t count, const uint8_t* rowLo,
                             const uint8_t* rowHi, float rowF, const uint32_t* lo, const uint32_t* hi, const float* f);
  static void ScaleOutputs(const std::vector<float>& values, std::vector<uint8_t>& valueIndexes, double* scale,
                           double lowerS, double upperS, double base, bool addInDouble);

  std::vector<uint8_t> m_tables;     // kTiles^2 tables of N entries, each 0..colours - 1
  std::vector<uint32_t> m_histograms;  // kTiles^2 histograms of N counts, kept all zero between calls
  uint32_t m_p = 2;
  uint16_t m_adBits = 16;
  uint16_t m_bitShift = 0;
  uint32_t m_colours = 256;
  uint32_t m_bins = 0;
  std::vector<uint16_t> m_pixelBins;
  // The interpolation's tables and weights per column of the last frame's width.
  std::vector<uint32_t> m_colLo, m_colHi;
  std::vector<float> m_colF;
  bool m_useLog = false;
  float m_scale = 1.0f;
  bool m_scaleSet = false;
};

}  // namespace zvk::ir
