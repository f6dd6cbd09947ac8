#pragma once
// The byte-swap kernels as two units share them: the portable loops in ByteSwap.cpp and
// the vector loops of ByteSwapAvx2.cpp, chosen at run time.

#include <cstdint>

namespace zvk::byteswap {

/// One vector kernel per element width (1, 2, 4, 8). Each converts the longest prefix of
/// whole 32-byte blocks of the `count` elements (src may equal dst) and returns how many
/// elements that was; the caller finishes the rest.
struct SSwapKernels {
  uint64_t (*swap1)(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip);
  uint64_t (*swap2)(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip);
  uint64_t (*swap4)(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip);
  uint64_t (*swap8)(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip);
};

/// The AVX2 kernels, or null where that unit was not built for them. Only data: nothing
/// of that unit runs before the caller has checked that the processor has AVX2.
extern const SSwapKernels* const kAvx2SwapKernels;

/// For the tests and the benchmark: true makes SwapBytes use only the portable loops, so
/// that both paths can be checked and timed on one machine.
void UsePortableSwapOnly(bool portableOnly) noexcept;

}  // namespace zvk::byteswap
