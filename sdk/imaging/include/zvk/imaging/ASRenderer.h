#pragma once
/// \file
/// Linear (or logarithmic) rendering between two ends, leaving out extreme pixels.

#include <cstdint>
#include <mutex>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::ir {

/// Maps a frame onto 256 palette indexes by a straight line from a lower to an upper end.
/// The ends come from the caller or the frame; with ignore counts the lowest and highest
/// pixels inside them are left out when the ends are found (the (k + 1)-th smallest and
/// largest values become the ends). An end that cannot be refined — fewer pixels in range
/// than its count, or refined ends that would cross — stays as it was, so the lower end
/// never passes the upper. With the log flag a lower end at or below 0 is raised to the
/// smallest positive pixel in range (else the smallest positive value of the type).
///
/// The counts and `BuildPaletteIndexes` are guarded by a lock of the renderer's own; the
/// mapping runs on the caller's thread.
class CASRenderer {
 public:
  CASRenderer() = default;
  ~CASRenderer() { Fini(); }
  CASRenderer(const CASRenderer&) = delete;
  CASRenderer& operator=(const CASRenderer&) = delete;

  /// Stores both counts (negative counts as 0) and sizes the working lists; true.
  bool Init(int ignoreMax, int ignoreMin);
  /// Frees the working lists; the counts stay (use `Init` before rendering again).
  void Fini();
  void setIgnoreMin(int count);
  void setIgnoreMax(int count);
  int ignoreMin() const { return m_ignoreMin; }
  int ignoreMax() const { return m_ignoreMax; }
  bool setUseLog(bool useLog) { return m_useLog = useLog; }
  bool useLog() const { return m_useLog; }

  /// Writes width x height indexes, resizes `valueIndexes` to `values` and maps each
  /// value the same way, and writes 257 scale values (lower + k x span / 256) when `scale`
  /// is not null. Without `useRange` the ends are the frame's extremes. uint64, colour
  /// and invalid data leave every output untouched.
  void BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                           const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                           bool useRange, double lower, double upper, double* scale);

  /// The member for one element type (int8 ... double, not uint64).
  template <typename T>
  void BuildPaletteIndexes(uint8_t* out, const T* data, uint32_t width, uint32_t height,
                           const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                           bool useRange, double lower, double upper, double* scale);

 private:
  /// One list slot: a value of the frame's element type.
  union USlot {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    float f32;
    double f64;
  };
  template <typename T>
  bool Refine(const T* px, uint64_t n, T& lower, T& upper);
  void SizeLists();

  int m_ignoreMax = 0;
  int m_ignoreMin = 0;
  std::vector<USlot> m_largest;
  std::vector<USlot> m_smallest;
  // Working lists of the ignored extremes, as bytes: kept so that frames allocate nothing.
  std::vector<unsigned char> m_work;
  std::mutex m_lock;
  bool m_useLog = false;
};

}  // namespace zvk::ir
