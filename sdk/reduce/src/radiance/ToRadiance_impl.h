#pragma once
// Arithmetic of the counts-to-radiance family: one loop template over access policies (where
// a pixel's source index comes from, whether it carries a preset, where its offset comes
// from, whether and how its result is clipped) and the rule's forms. No validation,
// allocation or threading here.
//
// The loops are compiled twice, for the baseline instruction set and, in units of their own,
// for AVX2; ZVK_RADIANCE_ISA names the namespace of each build, so that no inline function
// compiled for AVX2 can stand in for a baseline one at link time. The policies are plain
// data outside that namespace, so that both builds take the same argument types.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zvk::reduce::radiance {

// Orders above 4 share the power-sum form.
inline constexpr int kPowerForm = 5;

// The coefficients and scale of one calibration, read once as far as its order reads them.
// The order is kept 64-bit so that the power sum's term counter can pass an order of
// INT_MAX without overflowing.
struct SRule {
  const double* c = nullptr;
  int64_t order = 0;
  double c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, s = 1;
};

// Where pixel i's source element is: at i, or at idx[i].
struct SContiguous {};
struct SIndexed {
  const unsigned int* idx;
};

// The source of the table builder: the count first + j.
struct SCounts {
  unsigned int first;
};

// One calibration's offset: an array read at the source index, or one value.
struct SOffsetArray {
  const double* o;
};
struct SOffsetConst {
  double o;
};

// Per-preset calibrations: tables by preset number, the offsets as arrays or as values.
template <typename TOffsets>
struct SPresets {
  const unsigned char* map;
  const double* const* coeffs;
  const int* orders;
  TOffsets offsets;  // const double* const* (arrays, each may be null) or const double*
  const double* scales;
};

// No clipping; one window for the call; a window by preset. kAssign (the table builder)
// stores the flag, 0 inside the window, instead of ORing the bit.
struct SNoClip {};
template <bool kAssign>
struct SWindow {
  unsigned char* flags;
  double lo, hi, loFill, hiFill;
};
struct SPresetWindows {
  unsigned char* flags;
  const double *lo, *hi, *loFill, *hiFill;
};

}  // namespace zvk::reduce::radiance

#ifndef ZVK_RADIANCE_ISA
#define ZVK_RADIANCE_ISA baseline
#endif

namespace zvk::reduce::radiance {
inline namespace ZVK_RADIANCE_ISA {

// The form of an order: itself for -2 to 4, kPowerForm above 4; below -2 none (-3).
inline int FormOf(int order) { return order > 4 ? kPowerForm : order < -2 ? -3 : order; }

template <int F>
inline SRule LoadRule(const double* c, int order, double s) {
  SRule r;
  r.c = c;
  r.order = order;
  r.s = s;
  if constexpr (F != 0 && F != kPowerForm) {
    r.c0 = c[0];
    r.c1 = c[1];
  }
  if constexpr (F >= 2 && F <= 4) r.c2 = c[2];
  if constexpr (F >= 3 && F <= 4) r.c3 = c[3];
  if constexpr (F == 4) r.c4 = c[4];
  return r;
}

// The rule in its grouping; each operation is rounded on its own (the units are compiled
// without contraction).
template <int F>
inline double Eval(const SRule& r, double x, double o) {
  if constexpr (F == 1) {
    return (r.c1 * x + r.c0) * r.s;
  } else if constexpr (F == -1) {
    return ((x - o) * r.c1) * r.s + r.c0;
  } else if constexpr (F == -2) {
    return ((x - o) * r.c1 + r.c0) * r.s;
  } else if constexpr (F == 0) {
    return x * r.s;
  } else if constexpr (F >= 2 && F <= 4) {
    const double x2 = x * x;
    double sum = (r.c1 * x + r.c0) + x2 * r.c2;
    if constexpr (F >= 3) {
      const double x3 = x2 * x;
      sum = sum + x3 * r.c3;
      if constexpr (F == 4) sum = sum + (x3 * x) * r.c4;
    }
    return sum * r.s;
  } else {
    double sum = 0.0;
    for (int64_t k = 0; k <= r.order; ++k) sum = sum + std::pow(x, static_cast<double>(k)) * r.c[k];
    return sum * r.s;
  }
}

// The rule for an order chosen per pixel; false (nothing computed) below -2.
inline bool EvalAny(int order, const double* c, double s, double x, double o, double& v) {
  switch (FormOf(order)) {
    case -2: v = Eval<-2>(LoadRule<-2>(c, order, s), x, o); return true;
    case -1: v = Eval<-1>(LoadRule<-1>(c, order, s), x, o); return true;
    case 0: v = Eval<0>(LoadRule<0>(c, order, s), x, o); return true;
    case 1: v = Eval<1>(LoadRule<1>(c, order, s), x, o); return true;
    case 2: v = Eval<2>(LoadRule<2>(c, order, s), x, o); return true;
    case 3: v = Eval<3>(LoadRule<3>(c, order, s), x, o); return true;
    case 4: v = Eval<4>(LoadRule<4>(c, order, s), x, o); return true;
    case kPowerForm: v = Eval<kPowerForm>(LoadRule<kPowerForm>(c, order, s), x, o); return true;
    default: return false;
  }
}

inline size_t SourceIndex(SContiguous, size_t i) { return i; }
inline size_t SourceIndex(const SIndexed& a, size_t i) { return a.idx[i]; }

template <typename In>
inline double Count(const In* src, size_t j) {
  return static_cast<double>(src[j]);
}
inline double Count(SCounts c, size_t j) { return static_cast<double>(c.first + j); }

inline double OffsetAt(const SOffsetArray& o, size_t j) { return o.o[j]; }
inline double OffsetAt(SOffsetConst o, size_t) { return o.o; }

inline double PresetOffsetAt(const double* const* offsets, unsigned p, size_t j) {
  return offsets[p] ? offsets[p][j] : 0.0;
}
inline double PresetOffsetAt(const double* offsets, unsigned p, size_t) { return offsets[p]; }

// The clip rule on the value as stored.
template <typename Out, bool kAssign>
inline void StoreClipped(Out* dst, unsigned char* flags, size_t i, double v, double lo,
                         double hi, double loFill, double hiFill) {
  Out stored = static_cast<Out>(v);
  const double w = stored;
  unsigned char bit = 0;
  if (w <= lo || w >= hi) {
    if (w > hiFill) {
      stored = static_cast<Out>(hiFill);
      bit = 4;
    } else if (w < loFill) {
      stored = static_cast<Out>(loFill);
      bit = 2;
    } else {
      bit = 1;
    }
  }
  dst[i] = stored;
  if constexpr (kAssign)
    flags[i] = bit;
  else if (bit != 0)
    flags[i] = static_cast<unsigned char>(flags[i] | bit);
}

template <typename Out>
inline void Store(Out* dst, size_t i, double v, SNoClip, unsigned) {
  dst[i] = static_cast<Out>(v);
}
template <typename Out, bool kAssign>
inline void Store(Out* dst, size_t i, double v, const SWindow<kAssign>& w, unsigned) {
  StoreClipped<Out, kAssign>(dst, w.flags, i, v, w.lo, w.hi, w.loFill, w.hiFill);
}
template <typename Out>
inline void Store(Out* dst, size_t i, double v, const SPresetWindows& w, unsigned p) {
  StoreClipped<Out, false>(dst, w.flags, i, v, w.lo[p], w.hi[p], w.loFill[p], w.hiFill[p]);
}

// One calibration, one form, one pass. dst and src carry no __restrict: a same-type frame
// may be converted in place, element i read before it is written.
template <int F, typename Out, typename TSrc, typename TAccess, typename TOffset, typename TClip>
void Loop(Out* dst, TSrc src, size_t n, TAccess access, SRule rule, TOffset offset,
          TClip clip) {
  for (size_t i = 0; i < n; ++i) {
    const size_t j = SourceIndex(access, i);
    const double x = Count(src, j);
    double o = 0.0;
    if constexpr (F == -1 || F == -2) o = OffsetAt(offset, j);
    Store(dst, i, Eval<F>(rule, x, o), clip, 0);
  }
}

// Per-preset calibrations: the form is chosen per pixel; a preset below order -2 leaves the
// pixel (and its status byte) as they were.
template <typename Out, typename TSrc, typename TAccess, typename TOffsets, typename TClip>
void PresetLoop(Out* dst, TSrc src, size_t n, TAccess access, const SPresets<TOffsets>& pr,
                TClip clip) {
  for (size_t i = 0; i < n; ++i) {
    const size_t j = SourceIndex(access, i);
    const unsigned p = pr.map[j];
    const int order = pr.orders[p];
    if (order < -2) continue;
    const double x = Count(src, j);
    const double o = (order == -1 || order == -2) ? PresetOffsetAt(pr.offsets, p, j) : 0.0;
    double v = 0;
    EvalAny(order, pr.coeffs[p], pr.scales[p], x, o, v);
    Store(dst, i, v, clip, p);
  }
}

// The whole-frame loop without clipping, as the AVX2 units instantiate it.
template <int F, typename Out, typename In, typename TOffset>
void FrameLoop(Out* dst, const In* src, size_t n, SRule rule, TOffset offset) {
  Loop<F>(dst, src, n, SContiguous{}, rule, offset, SNoClip{});
}

}  // namespace ZVK_RADIANCE_ISA
}  // namespace zvk::reduce::radiance
