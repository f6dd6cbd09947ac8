#include "BackgroundMean.h"

#include "zvk/ParallelRanges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

// Elements per block: the sums of one block go to their own slot, and the slots are added
// in order afterwards, so the result does not depend on how the blocks met the threads.
// 8- and 16-bit elements sum exactly in 32 bits over a block (65535 x 65536 and 32768 x
// 65536 both fit), which the compiler vectorises.
constexpr size_t kBlock = 65536;

template <typename T>
using TSumOf = std::conditional_t<std::is_integral_v<T> && sizeof(T) <= 4,
                                  std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>, double>;

template <typename T>
TSumOf<T> blockSum(const T* values, size_t count)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
        std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t> sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += values[i];
        return sum;
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
        TSumOf<T> sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += values[i];
        return sum;
    } else {
        // Eight independent double sums keep the additions from waiting on each other.
        constexpr size_t kLanes = 8;
        double sums[kLanes] = {};
        size_t i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            for (size_t k = 0; k < kLanes; ++k)
                sums[k] += static_cast<double>(values[i + k]);
        }
        for (; i < count; ++i)
            sums[0] += static_cast<double>(values[i]);
        double total = 0;
        for (double sum : sums)
            total += sum;
        return total;
    }
}

template <typename T>
double meanOf(const T* values, size_t count)
{
    const size_t blocks = (count + kBlock - 1) / kBlock;
    std::vector<TSumOf<T>> partial(blocks);
    zvk::ForEachRange(
        blocks,
        [&](size_t first, size_t last) {
            for (size_t b = first; b < last; ++b) {
                const size_t start = b * kBlock;
                partial[b] = blockSum(values + start, std::min(kBlock, count - start));
            }
        },
        1);
    TSumOf<T> total = 0;
    for (const TSumOf<T>& sum : partial)
        total += sum;
    return static_cast<double>(total) / static_cast<double>(count);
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
