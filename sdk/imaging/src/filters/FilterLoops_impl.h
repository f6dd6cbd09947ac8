#pragma once
// The loops behind FilterLoops.h, written once over GCC vector types whose width follows
// the unit's instruction set (16 bytes baseline, 32 with AVX2). Everything here has
// internal linkage, so that the AVX2 unit's copies never stand in for the baseline ones,
// and nothing calls a library template for the same reason.
//
// Each lane does the scalar operations in the scalar order (no contraction: the units are
// built with -ffp-contract=off), so results do not depend on the build or the lane width.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters/FilterLoops.h"
#include "filters/MedianNetworks.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#if defined(__AVX2__)
#define ZVK_FILTER_VECTOR_BYTES 32
#else
#define ZVK_FILTER_VECTOR_BYTES 16
#endif

namespace zvk::ir::filters {
namespace {

constexpr int kVectorBytes = ZVK_FILTER_VECTOR_BYTES;
typedef float VF __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES)));
typedef int32_t VI __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES)));
typedef uint32_t VU32 __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES)));
typedef uint16_t VU16 __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES)));
typedef double VD __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES)));
// Half-width vectors with as many lanes as VF (16-bit) or VD (float).
typedef uint16_t VU16h __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES / 2)));
typedef int16_t VI16h __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES / 2)));
typedef float VFh __attribute__((vector_size(ZVK_FILTER_VECTOR_BYTES / 2)));
// A full-width vector of T: 16-bit or float lanes.
template <typename T>
using TVector [[gnu::vector_size(ZVK_FILTER_VECTOR_BYTES)]] = T;

constexpr int kFloatLanes = kVectorBytes / 4;
constexpr int kDoubleLanes = kVectorBytes / 8;
constexpr int kMaxHalf = kMaxVectorSide / 2;

template <typename V, typename E>
[[gnu::always_inline]] inline V Load(const E* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename E, typename V>
[[gnu::always_inline]] inline void Store(E* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a < b ? b : a; }

// Mirror without repeating the edge; repeated so that images smaller than half the
// window still land inside.
inline int Reflect(int m, int n) {
  if (n <= 1) return 0;
  while (m < 0 || m >= n) {
    if (m < 0) m = -m;
    if (m >= n) m = 2 * n - 2 - m;
  }
  return m;
}

inline size_t RowOffset(int y, int width) { return size_t(y) * size_t(width); }

// ---------------------------------------------------------------------------------------
// Convolution. Each tile converts the source rows it needs, reflected at the left and right
// edges, into float rows on the stack; the row reflection only picks which rows. Each
// output lane then sums its taps row by row, left to right, from +0.0.

// Rounds to nearest (ties to even, as lrint in the default mode) for |v| < 2^22.
constexpr float kRoundMagic = 12582912.0f;  // 1.5 x 2^23

template <typename T>
struct SStoreRange;
template <>
struct SStoreRange<uint16_t> {
  static constexpr float lo = 0.0f, hi = 65535.0f;
};
template <>
struct SStoreRange<int16_t> {
  static constexpr float lo = -32768.0f, hi = 32767.0f;
};

// NaN stores 0; other sums are saturated and rounded to nearest.
template <typename T>
inline T StoreSum(float sum) {
  if constexpr (sizeof(T) == 4) {
    return sum;
  } else {
    if (sum != sum) return T(0);
    float v = sum < SStoreRange<T>::lo ? SStoreRange<T>::lo : sum;
    v = v > SStoreRange<T>::hi ? SStoreRange<T>::hi : v;
    return T(int32_t((v + kRoundMagic) - kRoundMagic));
  }
}

template <typename T>
[[gnu::always_inline]] inline void StoreSums(T* out, VF sum) {
  if constexpr (sizeof(T) == 4) {
    Store(out, sum);
  } else {
    VF v = sum == sum ? sum : VF{};
    v = v < SStoreRange<T>::lo ? VF{} + SStoreRange<T>::lo : v;
    v = v > SStoreRange<T>::hi ? VF{} + SStoreRange<T>::hi : v;
    const VI rounded = __builtin_convertvector((v + kRoundMagic) - kRoundMagic, VI);
    if constexpr (sizeof(T) == 2 && T(-1) > T(0)) Store(out, __builtin_convertvector(rounded, VU16h));
    else Store(out, __builtin_convertvector(rounded, VI16h));
  }
}

template <typename T>
[[gnu::always_inline]] inline VF LoadAsFloat(const T* p) {
  if constexpr (sizeof(T) == 4) return Load<VF>(p);
  else if constexpr (T(-1) > T(0)) return __builtin_convertvector(Load<VU16h>(p), VF);
  else return __builtin_convertvector(Load<VI16h>(p), VF);
}

// row[i] = source column c0 + i as float, for i < count, reflecting outside 0 .. width-1.
template <typename T>
void FillFloatRow(float* row, const T* src, int c0, int count, int width) {
  const int begin = MinInt(MaxInt(0, -c0), count), end = MaxInt(begin, MinInt(count, width - c0));
  for (int i = 0; i < begin; ++i) row[i] = float(src[Reflect(c0 + i, width)]);
  int i = begin;
  for (; i + kFloatLanes <= end; i += kFloatLanes) Store(row + i, LoadAsFloat(src + c0 + i));
  for (; i < end; ++i) row[i] = float(src[c0 + i]);
  for (i = end; i < count; ++i) row[i] = float(src[Reflect(c0 + i, width)]);
}

// Sums of one vector of outputs from row offset x (four in SumTaps4, whose independent
// chains keep the adder busy), each lane adding its taps in tap order.
template <int KW>
[[gnu::always_inline]] inline VF SumTaps(const float* const* rows, int kh, const float* kernel, int x) {
  VF s = VF{};
  for (int ky = 0; ky < kh; ++ky) {
    const float* row = rows[ky] + x;
    const float* w = kernel + ky * KW;
#pragma GCC unroll 5
    for (int kx = 0; kx < KW; ++kx) s = s + Load<VF>(row + kx) * w[kx];
  }
  return s;
}

template <typename T, int KW>
[[gnu::always_inline]] inline void SumTaps4(const float* const* rows, int kh, const float* kernel, int x, T* out) {
  constexpr int L = kFloatLanes;
  VF s0 = VF{}, s1 = VF{}, s2 = VF{}, s3 = VF{};
  for (int ky = 0; ky < kh; ++ky) {
    const float* row = rows[ky] + x;
    const float* w = kernel + ky * KW;
#pragma GCC unroll 5
    for (int kx = 0; kx < KW; ++kx) {
      const float weight = w[kx];
      s0 = s0 + Load<VF>(row + kx) * weight;
      s1 = s1 + Load<VF>(row + kx + L) * weight;
      s2 = s2 + Load<VF>(row + kx + 2 * L) * weight;
      s3 = s3 + Load<VF>(row + kx + 3 * L) * weight;
    }
  }
  StoreSums(out + x, s0);
  StoreSums(out + x + L, s1);
  StoreSums(out + x + 2 * L, s2);
  StoreSums(out + x + 3 * L, s3);
}

template <typename T, int KW>
void ConvolveRow(const float* const* rows, int kh, const float* kernel, T* out, int count) {
  constexpr int L = kFloatLanes;
  int x = 0;
  for (; x + 4 * L <= count; x += 4 * L) SumTaps4<T, KW>(rows, kh, kernel, x, out);
  for (; x + L <= count; x += L) StoreSums(out + x, SumTaps<KW>(rows, kh, kernel, x));
  if (x == count) return;
  if (count >= L) {
    // The last lanes again, overlapping: the same sums come out.
    StoreSums(out + count - L, SumTaps<KW>(rows, kh, kernel, count - L));
    return;
  }
  for (; x < count; ++x) {
    float sum = 0.0f;
    for (int ky = 0; ky < kh; ++ky)
      for (int kx = 0; kx < KW; ++kx) sum += rows[ky][x + kx] * kernel[ky * KW + kx];
    out[x] = StoreSum<T>(sum);
  }
}

template <typename T, int KW>
void ConvolveTile(const SWindowJob<T>& job, int y0, int y1, int x0, int x1) {
  constexpr int HW = KW / 2;
  const int kh = job.kh, hh = kh / 2, count = x1 - x0;
  // Source row m of the window lives in slot m mod kh until the window moves past it.
  float ring[kMaxVectorSide][kTileWidth + 2 * kMaxHalf];
  int tags[kMaxVectorSide];
  for (int& tag : tags) tag = INT32_MIN;
  const float* rows[kMaxVectorSide];
  for (int y = y0; y < y1; ++y) {
    for (int ky = 0; ky < kh; ++ky) {
      const int m = y - hh + ky, slot = ((m % kh) + kh) % kh;
      if (tags[slot] != m) {
        FillFloatRow(ring[slot], job.src + RowOffset(Reflect(m, job.height), job.width), x0 - HW, count + 2 * HW,
                     job.width);
        tags[slot] = m;
      }
      rows[ky] = ring[slot];
    }
    ConvolveRow<T, KW>(rows, kh, job.kernel, job.dst + RowOffset(y, job.width) + x0, count);
  }
}

// Any window size, every tap reflected: the loops the vector tiles reproduce.
template <typename T>
void ConvolveScalarTile(const SWindowJob<T>& job, int y0, int y1, int x0, int x1) {
  const int hw = job.kw / 2, hh = job.kh / 2;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float sum = 0.0f;
      for (int ky = 0; ky < job.kh; ++ky) {
        const T* row = job.src + RowOffset(Reflect(y - hh + ky, job.height), job.width);
        for (int kx = 0; kx < job.kw; ++kx) sum += float(row[Reflect(x - hw + kx, job.width)]) * job.kernel[ky * job.kw + kx];
      }
      job.dst[RowOffset(y, job.width) + size_t(x)] = StoreSum<T>(sum);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Median. Windows are visited in tap order and inserted into an ascending buffer; for
// windows without NaN (and, for float, without -0.0, which compares equal to +0.0) the
// result is simply the order statistic, which the vector loops get from sorting networks.

template <typename T>
void InsertSorted(T* a, int& count, T v) {
  int pos;
  if (count == 0 || v >= a[count - 1]) {
    pos = count;
  } else if (a[0] >= v) {
    pos = 0;
  } else {
    int lo = 0, hi = count - 1, mid = hi / 2;
    pos = -1;
    while (hi >= lo) {
      if (a[mid] == v) {
        pos = mid;
        break;
      }
      if (a[mid] > v) hi = mid - 1;
      else lo = mid + 1;
      mid = (lo + hi) / 2;
    }
    if (pos < 0) pos = a[mid] > v ? mid : mid + 1;
  }
  for (int i = count; i > pos; --i) a[i] = a[i - 1];
  a[pos] = v;
  ++count;
}

template <typename T>
T MedianPixel(const SWindowJob<T>& job, int x, int y) {
  const int hw = job.kw / 2, hh = job.kh / 2;
  T window[kMaxVectorSide * kMaxVectorSide];
  int count = 0;
  for (int ky = 0; ky < job.kh; ++ky) {
    const T* row = job.src + RowOffset(Reflect(y - hh + ky, job.height), job.width);
    for (int kx = 0; kx < job.kw; ++kx) InsertSorted(window, count, row[Reflect(x - hw + kx, job.width)]);
  }
  return window[(job.kw * job.kh) / 2];
}

template <typename T>
void MedianScalarTile(const SWindowJob<T>& job, int y0, int y1, int x0, int x1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) job.dst[RowOffset(y, job.width) + size_t(x)] = MedianPixel(job, x, y);
}

[[gnu::always_inline]] inline bool AnyLane(VI m) {
#if defined(__AVX2__)
  return !_mm256_testz_si256(__m256i(m), __m256i(m));
#elif defined(__SSE2__)
  return _mm_movemask_epi8(__m128i(m)) != 0;
#else
  for (int lane = 0; lane < kFloatLanes; ++lane)
    if (m[lane]) return true;
  return false;
#endif
}

// True lanes: NaN or -0.0, where the insertion order decides the result.
[[gnu::always_inline]] inline VI InsertionOrderMatters(VF v) {
  return (v != v) | ((VI)v == INT32_MIN);
}

template <typename T, int K>
struct SMedianRows {
  static constexpr int H = K / 2;
  // cols[r][i]: rank r of the sorted column c0 + i; special[i] != 0 where that column
  // holds a value whose insertion order matters (float only).
  T cols[K][kTileWidth + 2 * kMaxHalf];
  int32_t special[kTileWidth + 2 * kMaxHalf];
};

// Sorts the columns c0 + i, i < count, of the K rows, reflecting columns outside the image.
template <typename T, int K>
void SortColumns(SMedianRows<T, K>& m, const T* const* rows, int c0, int count, int width) {
  using V = TVector<T>;
  constexpr int L = kVectorBytes / int(sizeof(T));
  const int begin = MinInt(MaxInt(0, -c0), count), end = MaxInt(begin, MinInt(count, width - c0));
  auto vectors = [&](int i) {
    V v[K];
    for (int k = 0; k < K; ++k) v[k] = Load<V>(rows[k] + c0 + i);
    if constexpr (sizeof(T) == 4) {
      VI special = VI{};
      for (int k = 0; k < K; ++k) special |= InsertionOrderMatters(v[k]);
      Store(m.special + i, special);
    }
    SortColumn<K>(v);
    for (int k = 0; k < K; ++k) Store(m.cols[k] + i, v[k]);
  };
  auto scalar = [&](int i, int column) {
    T v[K];
    int32_t special = 0;
    for (int k = 0; k < K; ++k) {
      v[k] = rows[k][column];
      if constexpr (sizeof(T) == 4) special |= (v[k] != v[k]) || (v[k] == 0.0f && __builtin_signbit(v[k]));
    }
    m.special[i] = special;
    SortColumn<K>(v);
    for (int k = 0; k < K; ++k) m.cols[k][i] = v[k];
  };
  for (int i = 0; i < begin; ++i) scalar(i, Reflect(c0 + i, width));
  int i = begin;
  for (; i + L <= end; i += L) vectors(i);
  if (i < end && end - begin >= L) vectors(end - L);
  else
    for (; i < end; ++i) scalar(i, c0 + i);
  for (i = end; i < count; ++i) scalar(i, Reflect(c0 + i, width));
}

template <typename T, int K>
[[gnu::always_inline]] inline void MedianVector(const SWindowJob<T>& job, const SMedianRows<T, K>& m, int y, int x0,
                                                int i) {
  using V = TVector<T>;
  constexpr int L = kVectorBytes / int(sizeof(T));
  V c[K][K];
  for (int o = 0; o < K; ++o)
    for (int r = 0; r < K; ++r) c[o][r] = Load<V>(m.cols[r] + i + o);
  V median;
  if constexpr (K == 3) median = SelectMedian3(c);
  else median = SelectMedian5(c);
  T* out = job.dst + RowOffset(y, job.width) + size_t(x0 + i);
  Store(out, median);
  if constexpr (sizeof(T) == 4) {
    VI special = VI{};
    for (int o = 0; o < K; ++o) special |= Load<VI>(m.special + i + o);
    if (AnyLane(special))
      for (int lane = 0; lane < L; ++lane)
        if (special[lane]) out[lane] = MedianPixel(job, x0 + i + lane, y);
  }
}

template <typename T, int K>
void MedianTile(const SWindowJob<T>& job, int y0, int y1, int x0, int x1) {
  constexpr int H = K / 2, L = kVectorBytes / int(sizeof(T));
  const int count = x1 - x0;
  SMedianRows<T, K> m;
  const T* rows[K];
  for (int y = y0; y < y1; ++y) {
    for (int k = 0; k < K; ++k) rows[k] = job.src + RowOffset(Reflect(y - H + k, job.height), job.width);
    if (count < L) {
      for (int x = x0; x < x1; ++x) job.dst[RowOffset(y, job.width) + size_t(x)] = MedianPixel(job, x, y);
      continue;
    }
    SortColumns(m, rows, x0 - H, count + 2 * H, job.width);
    int i = 0;
    for (; i + L <= count; i += L) MedianVector(job, m, y, x0, i);
    if (i < count) MedianVector(job, m, y, x0, count - L);
  }
}

// ---------------------------------------------------------------------------------------
// Frame-history passes: the frame goes into its ring slot in the same pass that reads the
// oldest frame from it.

// uint16 sums of up to 32 frames stay below 2^21, where float(sum) / float(held), truncated,
// is the integer quotient: a non-zero remainder keeps the true quotient at least 1/32
// below the next integer, far more than half a float step at 2^16.
[[gnu::always_inline]] inline VI QuotientU16(VU32 sum, float held) {
  return __builtin_convertvector(__builtin_convertvector((VI)sum, VF) / held, VI);
}

[[gnu::always_inline]] inline VU32 TakeU16(const SAverageStep<uint16_t, uint32_t>& s, size_t p) {
  const VU16h x = Load<VU16h>(s.x + p);
  VU32 sum = Load<VU32>(s.sum + p) + __builtin_convertvector(x, VU32);
  if (s.full) sum -= __builtin_convertvector(Load<VU16h>(s.slot + p), VU32);
  Store(s.slot + p, x);
  return sum;
}

inline uint32_t TakeU16(const SAverageStep<uint16_t, uint32_t>& s, size_t p, int) {
  uint32_t sum = s.sum[p] + s.x[p];
  if (s.full) sum -= s.slot[p];
  s.slot[p] = s.x[p];
  return sum;
}

[[gnu::always_inline]] inline VD TakeF32(const SAverageStep<float, double>& s, size_t p) {
  const VFh x = Load<VFh>(s.x + p);
  VD sum = Load<VD>(s.sum + p);
  if (s.full) sum -= __builtin_convertvector(Load<VFh>(s.slot + p), VD);
  Store(s.slot + p, x);
  return sum + __builtin_convertvector(x, VD);
}

inline double TakeF32(const SAverageStep<float, double>& s, size_t p, int) {
  double sum = s.sum[p];
  if (s.full) sum -= double(s.slot[p]);
  s.slot[p] = s.x[p];
  return sum + double(s.x[p]);
}

void AverageU16(const SAverageStep<uint16_t, uint32_t>& s, uint16_t* out, size_t begin, size_t end) {
  const float held = float(s.held);
  size_t p = begin;
  for (; p + kFloatLanes <= end; p += kFloatLanes) {
    const VU32 sum = TakeU16(s, p);
    Store(s.sum + p, sum);
    Store(out + p, __builtin_convertvector(QuotientU16(sum, held), VU16h));
  }
  for (; p < end; ++p) {
    s.sum[p] = TakeU16(s, p, 0);
    out[p] = uint16_t(s.sum[p] / uint32_t(s.held));
  }
}

void AverageF32(const SAverageStep<float, double>& s, float* out, size_t begin, size_t end) {
  const double held = double(s.held);
  size_t p = begin;
  for (; p + kDoubleLanes <= end; p += kDoubleLanes) {
    const VD sum = TakeF32(s, p);
    Store(s.sum + p, sum);
    Store(out + p, __builtin_convertvector(sum / held, VFh));
  }
  for (; p < end; ++p) {
    s.sum[p] = TakeF32(s, p, 0);
    out[p] = float(s.sum[p] / held);
  }
}

void SubtractU16(const SAverageStep<uint16_t, uint32_t>& s, float scale, float* out, size_t begin, size_t end) {
  const float held = float(s.held);
  size_t p = begin;
  for (; p + kFloatLanes <= end; p += kFloatLanes) {
    const VF mean = __builtin_convertvector(QuotientU16(Load<VU32>(s.sum + p), held), VF);
    Store(out + p, LoadAsFloat(s.x + p) - scale * mean);
    Store(s.sum + p, TakeU16(s, p));
  }
  for (; p < end; ++p) {
    out[p] = float(s.x[p]) - scale * float(s.sum[p] / uint32_t(s.held));
    s.sum[p] = TakeU16(s, p, 0);
  }
}

void SubtractF32(const SAverageStep<float, double>& s, float scale, float* out, size_t begin, size_t end) {
  const double held = double(s.held), factor = double(scale);
  size_t p = begin;
  for (; p + kDoubleLanes <= end; p += kDoubleLanes) {
    const VD x = __builtin_convertvector(Load<VFh>(s.x + p), VD);
    Store(out + p, __builtin_convertvector(x - (Load<VD>(s.sum + p) / held) * factor, VFh));
    Store(s.sum + p, TakeF32(s, p));
  }
  for (; p < end; ++p) {
    out[p] = float(double(s.x[p]) - (s.sum[p] / held) * factor);
    s.sum[p] = TakeF32(s, p, 0);
  }
}

// Greater (smaller) replaces; an unordered comparison keeps the held value.
template <bool Max, typename V>
[[gnu::always_inline]] inline V Keep(V held, V v) {
  if constexpr (Max) return v > held ? v : held;
  else return v < held ? v : held;
}

template <bool IsMax, typename T>
void ExtremeRange(const SExtremeStep<T>& s, size_t begin, size_t end) {
  using V = TVector<T>;
  constexpr int L = kVectorBytes / int(sizeof(T));
  T* target = s.slots[s.target];
  size_t p = begin;
  for (; p + L <= end; p += L) {
    Store(target + p, Load<V>(s.x + p));
    V held = Load<V>(s.slots[0] + p);
    for (int k = 1; k < s.count; ++k) held = Keep<IsMax>(held, Load<V>(s.slots[k] + p));
    Store(s.out + p, held);
  }
  for (; p < end; ++p) {
    target[p] = s.x[p];
    T held = s.slots[0][p];
    for (int k = 1; k < s.count; ++k) held = Keep<IsMax>(held, s.slots[k][p]);
    s.out[p] = held;
  }
}

template <typename T>
void Extreme(const SExtremeStep<T>& s, bool max, size_t begin, size_t end) {
  if (max) ExtremeRange<true>(s, begin, end);
  else ExtremeRange<false>(s, begin, end);
}

template <bool IsMax, typename T>
void RunningRange(const T* x, T* out, size_t begin, size_t end) {
  using V = TVector<T>;
  constexpr int L = kVectorBytes / int(sizeof(T));
  size_t p = begin;
  for (; p + L <= end; p += L) Store(out + p, Keep<IsMax>(Load<V>(out + p), Load<V>(x + p)));
  for (; p < end; ++p) out[p] = Keep<IsMax>(out[p], x[p]);
}

template <typename T>
void Running(const T* x, T* out, bool max, size_t begin, size_t end) {
  if (max) RunningRange<true>(x, out, begin, end);
  else RunningRange<false>(x, out, begin, end);
}

constexpr SFilterLoops MakeFilterLoops() {
  return SFilterLoops{
      {nullptr, &ConvolveTile<uint16_t, 1>, &ConvolveTile<uint16_t, 2>, &ConvolveTile<uint16_t, 3>,
       &ConvolveTile<uint16_t, 4>, &ConvolveTile<uint16_t, 5>},
      {nullptr, &ConvolveTile<int16_t, 1>, &ConvolveTile<int16_t, 2>, &ConvolveTile<int16_t, 3>,
       &ConvolveTile<int16_t, 4>, &ConvolveTile<int16_t, 5>},
      {nullptr, &ConvolveTile<float, 1>, &ConvolveTile<float, 2>, &ConvolveTile<float, 3>, &ConvolveTile<float, 4>,
       &ConvolveTile<float, 5>},
      &ConvolveScalarTile<uint16_t>,
      &ConvolveScalarTile<int16_t>,
      &ConvolveScalarTile<float>,
      &MedianTile<uint16_t, 3>,
      &MedianTile<uint16_t, 5>,
      &MedianScalarTile<uint16_t>,
      &MedianTile<float, 3>,
      &MedianTile<float, 5>,
      &MedianScalarTile<float>,
      &AverageU16,
      &AverageF32,
      &SubtractU16,
      &SubtractF32,
      &Extreme<uint16_t>,
      &Extreme<float>,
      &Running<uint16_t>,
      &Running<float>,
  };
}

}  // namespace
}  // namespace zvk::ir::filters
