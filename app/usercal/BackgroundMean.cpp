#include "BackgroundMean.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

// 8- and 16-bit elements sum exactly in 32 bits over blocks of 65536 (65535 x 65536 and
// 32768 x 65536 both fit), which the compiler vectorises; the block sums then go to 64 bits.
template <typename T>
double smallIntegerMean(const T* values, size_t count)
{
    using TBlock = std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>;
    using TSum = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
    constexpr size_t kBlock = 65536;
    TSum total = 0;
    for (size_t start = 0; start < count; start += kBlock) {
        const size_t end = std::min(count, start + kBlock);
        TBlock block = 0;
        for (size_t i = start; i < end; ++i)
            block += values[i];
        total += block;
    }
    return static_cast<double>(total) / static_cast<double>(count);
}

// Integers up to 32 bits sum exactly in 64 bits for any buffer a 32-bit count allows; four
// running sums let the compiler keep the additions independent.
template <typename T>
double meanOf(const T* values, size_t count)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
        return smallIntegerMean(values, count);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
        using TSum = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
        TSum sums[4] = {};
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            sums[0] += values[i];
            sums[1] += values[i + 1];
            sums[2] += values[i + 2];
            sums[3] += values[i + 3];
        }
        for (; i < count; ++i)
            sums[0] += values[i];
        return static_cast<double>(sums[0] + sums[1] + sums[2] + sums[3]) / static_cast<double>(count);
    } else {
        double sums[4] = {};
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            sums[0] += static_cast<double>(values[i]);
            sums[1] += static_cast<double>(values[i + 1]);
            sums[2] += static_cast<double>(values[i + 2]);
            sums[3] += static_cast<double>(values[i + 3]);
        }
        for (; i < count; ++i)
            sums[0] += static_cast<double>(values[i]);
        return (sums[0] + sums[1] + sums[2] + sums[3]) / static_cast<double>(count);
    }
}

}  // namespace

double backgroundMean(const zvk::ITypedBuffer& buffer)
{
    const size_t count = buffer.size();
    if (count == 0 || buffer.data() == nullptr)
        return 0.0;
    switch (buffer.type()) {
    case zvk::Int8:
        return meanOf(buffer.int8(), count);
    case zvk::UInt8:
        return meanOf(buffer.uint8(), count);
    case zvk::Int16:
        return meanOf(buffer.int16(), count);
    case zvk::UInt16:
        return meanOf(buffer.uint16(), count);
    case zvk::Int32:
        return meanOf(buffer.int32(), count);
    case zvk::UInt32:
        return meanOf(buffer.uint32(), count);
    case zvk::Int64:
        return meanOf(buffer.int64(), count);
    case zvk::UInt64:
        return meanOf(buffer.uint64(), count);
    case zvk::Flt32:
        return meanOf(buffer.flt32(), count);
    case zvk::Flt64:
        return meanOf(buffer.flt64(), count);
    default:
        break;
    }
    double sum = 0;
    for (uint32_t i = 0; i < buffer.size(); ++i)
        sum += buffer.getAt(i);
    return sum / static_cast<double>(count);
}
