#pragma once
// The one-time choices of a counts-to-radiance call: the form's loop, the offset (the offset
// array's null test made once) and the AVX2 loop where it serves. Included by the generated
// member units and by the table builder.

#include <cstddef>
#include <type_traits>

#include "radiance/ToRadianceAvx2.h"
#include "radiance/ToRadiance_impl.h"

namespace zvk::reduce::radiance {

template <int F, typename Out, typename TSrc, typename TAccess, typename TOffset, typename TClip>
void Run(Out* dst, TSrc src, size_t n, TAccess access, SRule rule, TOffset offset, TClip clip) {
#if defined(__x86_64__)
  if constexpr (F != kPowerForm && std::is_same_v<TAccess, SContiguous> &&
                std::is_same_v<TClip, SNoClip> && std::is_pointer_v<TSrc>) {
    if (Avx2LoopsEnabled()) return avx2::FrameLoop<F>(dst, src, n, rule, offset);
  }
#endif
  Loop<F>(dst, src, n, access, rule, offset, clip);
}

// One calibration with one offset for every pixel; an order below -2 reads and writes
// nothing.
template <typename Out, typename TSrc, typename TAccess, typename TClip>
void RunConstant(Out* dst, TSrc src, size_t n, TAccess a, const double* c, int order,
                 double offset, double s, TClip clip) {
  const SOffsetConst o{offset};
  switch (FormOf(order)) {
    case -2: return Run<-2>(dst, src, n, a, LoadRule<-2>(c, order, s), o, clip);
    case -1: return Run<-1>(dst, src, n, a, LoadRule<-1>(c, order, s), o, clip);
    case 0: return Run<0>(dst, src, n, a, LoadRule<0>(c, order, s), o, clip);
    case 1: return Run<1>(dst, src, n, a, LoadRule<1>(c, order, s), o, clip);
    case 2: return Run<2>(dst, src, n, a, LoadRule<2>(c, order, s), o, clip);
    case 3: return Run<3>(dst, src, n, a, LoadRule<3>(c, order, s), o, clip);
    case 4: return Run<4>(dst, src, n, a, LoadRule<4>(c, order, s), o, clip);
    case kPowerForm: return Run<kPowerForm>(dst, src, n, a, LoadRule<kPowerForm>(c, order, s), o, clip);
    default: return;
  }
}

// One calibration with an offset array: only orders -1 and -2 read it, and a null array is
// offset 0, the constant loop's.
template <typename Out, typename TSrc, typename TAccess, typename TClip>
void RunArray(Out* dst, TSrc src, size_t n, TAccess a, const double* c, int order,
              const double* offsets, double s, TClip clip) {
  if (offsets && order == -1)
    return Run<-1>(dst, src, n, a, LoadRule<-1>(c, order, s), SOffsetArray{offsets}, clip);
  if (offsets && order == -2)
    return Run<-2>(dst, src, n, a, LoadRule<-2>(c, order, s), SOffsetArray{offsets}, clip);
  RunConstant(dst, src, n, a, c, order, 0.0, s, clip);
}

}  // namespace zvk::reduce::radiance
