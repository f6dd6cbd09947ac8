#pragma once
// The AVX2 build of the conversions between float and 16-bit integers that whole camera frames
// take: the narrowing one, whose baseline build lacks the instruction it needs (an unsigned
// 32-to-16 bit pack), and the widening one from uint16, eight lanes where the baseline has
// four. Built in a unit of its own with -mavx2 and run only on processors that have AVX2.

#include <cstddef>
#include <cstdint>

namespace zvk::convert {

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can compare both builds on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

/// Stores the low 16 bits of the truncation toward zero of float s[i] into 16-bit d[i] (no
/// alignment needed), 16 elements at a time, from i = 0 on; stops before the first group of 16 with an element whose truncation
/// does not fit int32 (or is -2^31), which takes the exact rule, and at the last whole group.
/// Returns where it stopped. `d` and `s` do not overlap.
size_t TruncateFloatsTo16(void* d, const void* s, size_t count) noexcept;

/// Widens uint16 s[i] into float d[i] (no alignment needed), exactly, for the leading whole
/// groups of 16 elements; returns how many it did.
size_t WidenUInt16ToFloats(void* d, const void* s, size_t count) noexcept;

}  // namespace avx2
}  // namespace zvk::convert
