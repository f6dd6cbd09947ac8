#pragma once
/// \file
/// Detail-enhancing (LDX) rendering of a frame into 8-bit palette indexes.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/imaging/TwoStepBilateral.h"
#include "zvk/reduce/Units.h"

namespace zvk::ir {

namespace detail {
class CPlateauTable;
}

/// Splits a frame into a smooth base layer (the two-step bilateral filter, radius 3) and
/// the detail that remains; plateau-equalises the base exactly as CPERenderer does and
/// adds the detail times a gain from the sharpness S and the spread of the equalised base,
/// clamped to 0..255. A frame whose scale spread is zero or not a number gets colour 0.
///
/// Levels and bounds are saturated into the table as in CPERenderer. Not thread-safe: one
/// call at a time; only the bilateral filter inside spreads over the task scheduler.
class CLDXRenderer {
 public:
  CLDXRenderer();
  ~CLDXRenderer();
  CLDXRenderer(const CLDXRenderer&) = delete;
  CLDXRenderer& operator=(const CLDXRenderer&) = delete;

  void SetADBits(uint16_t bits) { m_adBits = bits; }
  /// Stored only; the renderer does not shift.
  void SetBitShift(uint16_t shift) { m_bitShift = shift; }
  /// Colours the table spreads over, 1..256 (clamped); `Init` sets it back to 256.
  void SetNumColors(uint32_t colours);
  void setP(uint32_t p) { m_p = p; }
  uint32_t getP() const { return m_p; }
  bool setUseLog(bool useLog) { return m_useLog = useLog; }
  bool getUseLog() const { return m_useLog; }
  /// Sharpness 0..7; a larger value is ignored. Returns its argument.
  uint8_t setS(uint8_t s);
  uint8_t getS() const { return m_s; }

  /// Allocates the tables for the current AD bits; true. Call once, or after `Fini`.
  bool Init();
  /// Frees the tables, the level buffer and the base image.
  void Fini();

  void SetScale(float factor);
  void ResetScale() { m_scaleSet = false; }

  /// As CPERenderer::BuildPaletteIndexes; `unit` is the frame's data unit (not read).
  /// uint64, colour and invalid data leave every output untouched. Needs `Init`.
  void BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                           const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                           bool useRange, double min, double max, double* scale, EUnit unit);

  /// The member for int8, uint8, int16, uint16, int32 and uint32 pixels.
  template <typename T>
  void BuildPaletteIndexesDirect(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                 const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                 bool useRange, double min, double max, double* scale);
  /// The member for int64, float and double pixels.
  template <typename T>
  void BuildPaletteIndexesRescaled(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                                   const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                   bool useRange, double min, double max, double* scale);

 private:
  template <typename T>
  const T* MakeBase(const T* src, uint32_t width, uint32_t height, double range);
  template <typename T>
  void AddDetail(uint8_t* out, const T* src, const T* base, uint64_t n, const double* scale);

  std::unique_ptr<detail::CPlateauTable> m_tables;
  uint32_t m_p = 2;
  uint16_t m_adBits = 16;
  uint16_t m_bitShift = 0;
  uint32_t m_colours = 256;
  std::vector<uint16_t> m_levels;
  std::vector<uint32_t> m_scratch;  // per-chunk histograms
  uint8_t m_s = 5;
  TypedImage m_base;
  SBilateralScratch m_bilateral;  // the base filter's row buffers, kept between frames
  bool m_useLog = false;
  float m_scale = 1.0f;
  bool m_scaleSet = false;
};

}  // namespace zvk::ir
