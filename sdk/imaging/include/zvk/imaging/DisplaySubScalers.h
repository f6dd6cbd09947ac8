#pragma once
/// \file
/// The four tone-mapping sub-scalers of the display scaler. Each maps 16-bit unsigned
/// values (W x H of them, rows back to back) through a 65536-entry colour map to 8-bit
/// palette indexes, 32-bit colours or RGB triples. All tables are allocated once, in the
/// constructor. An instance is used from one thread at a time; the LDX and APE updates and
/// the APE outputs spread their loops over the task scheduler and return when done.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::reduce {

/// `count` zeros from calloc, which hands a large block over as fresh zero pages: a table
/// costs nothing until a frame writes into it, so making a scaler (four sub-scalers, about
/// 37 MB of tables) touches none of that memory.
template <typename T>
class TZeroedTable {
 public:
  /// No table yet (data() is null).
  TZeroedTable() = default;
  explicit TZeroedTable(size_t count) : data_(static_cast<T*>(std::calloc(count, sizeof(T)))) {
    if (!data_) throw std::bad_alloc();
  }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T& operator[](size_t i) { return data_.get()[i]; }
  const T& operator[](size_t i) const { return data_.get()[i]; }

 private:
  struct SFree {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, SFree> data_;
};

/// Number of entries of a 16-bit scale: palette index i shows entries i to i + 1.
inline constexpr int kScaleEntries = 257;

/// Linear ramp between two limits, given or found with `ignorePixels` extreme values left
/// out at each end.
class CLinearScaler {
 public:
  CLinearScaler();

  uint32_t ignorePixels() const { return ignore_; }
  void setIgnorePixels(uint32_t count) { ignore_ = count; }
  bool lockScale() const { return lock_; }
  void setLockScale(bool lock) { lock_ = lock; }
  uint8_t* colorMap() { return map_.data(); }
  uint16_t* scale() { return scale_.data(); }

  /// Rebuilds the colour map and scale unless locked. With `explicitLimits` the ramp runs
  /// from `low` to `high`; otherwise from the histogram. Should the ignored extremes leave
  /// the lower limit above the upper one, both meet at the upper, never inverting the ramp.
  void UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, bool explicitLimits,
                      uint16_t low, uint16_t high);

  void ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const;
  void ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out) const;
  void ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const;
  void ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
             const SRGB* colours) const;

 private:
  TZeroedTable<uint32_t> histogram_;
  TZeroedTable<uint8_t> map_;
  uint32_t ignore_ = 0;
  std::vector<uint16_t> scale_;
  bool lock_ = false;
};

/// Plateau (contrast-limited) histogram equalisation over the whole frame.
class CClheScaler {
 public:
  CClheScaler();

  uint32_t contrastLimit() const { return limit_; }
  void setContrastLimit(uint32_t limit) { limit_ = limit; }
  bool lockScale() const { return lock_; }
  void setLockScale(bool lock) { lock_ = lock; }
  uint8_t* colorMap() { return map_.data(); }
  uint16_t* scale() { return scale_.data(); }

  /// Rebuilds the colour map and scale unless locked; values are clamped into low..high.
  void UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low, uint16_t high);

  void ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const;
  void ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out) const;
  void ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const;
  void ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
             const SRGB* colours) const;

 private:
  TZeroedTable<uint32_t> histogram_;
  TZeroedTable<uint32_t> cumulative_;
  TZeroedTable<uint8_t> map_;
  uint32_t limit_ = 2;
  std::vector<uint16_t> scale_;
  bool lock_ = false;
};

/// Plateau equalisation of an edge-preserving smoothed base image plus the frame's detail
/// amplified by sharpness / 2. The outputs must be given the frame of the last update.
class CLdxScaler {
 public:
  CLdxScaler();

  uint32_t contrastLimit() const { return limit_; }
  void setContrastLimit(uint32_t limit) { limit_ = limit; }
  uint8_t sharpness() const { return sharpness_; }
  void setSharpness(uint8_t sharpness) { sharpness_ = sharpness; }
  bool lockScale() const { return lock_; }
  void setLockScale(bool lock) { lock_ = lock; }
  uint8_t* colorMap() { return map_.data(); }
  uint16_t* scale() { return scale_.data(); }
  /// The smoothed image of the last update (uint16, rows back to back).
  const TypedImage& baseImage() const { return base_; }

  /// Makes the base image of the frame (also when locked), then, unless locked, the
  /// plateau map and scale of the base image. Where the smoothing cannot run (frames of
  /// 6 or fewer rows or columns, or beyond 65535), the base image is the frame itself.
  void UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low, uint16_t high);

  void ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const;
  void ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out) const;
  void ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const;
  void ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
             const SRGB* colours) const;

 private:
  uint8_t IndexAt(const uint16_t* values, uint64_t i) const;

  TZeroedTable<uint32_t> histogram_;
  TZeroedTable<uint32_t> cumulative_;
  TZeroedTable<uint8_t> map_;
  uint32_t limit_ = 2;
  uint8_t sharpness_ = 5;
  TypedImage base_;
  std::vector<uint16_t> scale_;
  bool lock_ = false;
};

/// Contrast-limited equalisation in an 8 x 8 grid of tiles, blended between tile centres.
/// On frames narrower or lower than 8 pixels the whole extent falls in the last tile
/// column or row, which is then used without blending along that axis.
class CClaheScaler {
 public:
  static constexpr int kTiles = 64;

  CClaheScaler();

  uint32_t contrastLimit() const { return limit_; }
  void setContrastLimit(uint32_t limit) { limit_ = limit; }
  bool lockScale() const { return lock_; }
  void setLockScale(bool lock) { lock_ = lock; }
  /// Colour map of tile 8 x row + column; all zeros before the first update.
  const uint8_t* tileMap(int tile) const;

  /// Rebuilds the 64 tile maps unless locked; the first call allocates the tables.
  void UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low, uint16_t high);

  void ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out) const;
  void ToRGBA(const uint16_t* values, uint32_t width, uint32_t height, uint32_t* out, const uint32_t* colours) const;
  void ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
             const SRGB* colours) const;

  /// The palette index of the pixel at (x, y) with value v.
  uint8_t IndexAt(uint16_t v, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;

 private:
  // 64 tiles of each table, about 36 MB, allocated by the first update: most documents
  // never show this mode, and each facade (and each file-subtraction filter, which opens
  // one) would otherwise hold them from the start.
  TZeroedTable<uint32_t> histograms_;
  TZeroedTable<uint32_t> cumulatives_;
  TZeroedTable<uint8_t> maps_;
  uint32_t limit_ = 2;
  bool lock_ = false;
};

}  // namespace zvk::reduce

/// Fills a 65536-entry colour map from a 257-entry 16-bit scale: values below entry 0 get
/// index 0, entries i to i + 1 (both included) index i, values from entry 256 up 255; where
/// bands meet the higher index wins, and a band whose ends are reversed writes nothing.
void ScaleToColorMap(const uint16_t* scale, uint8_t* map);
