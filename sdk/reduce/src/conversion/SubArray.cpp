#include "zvk/reduce/SubArray.h"

#include <array>
#include <cstring>
#include <tuple>
#include <utility>

namespace zvk::reduce {

namespace {

using FConvertSubArray = void (*)(const void*, void*, uint8_t*, const uint32_t*, uint32_t);
using FGetImageData = void (*)(const void*, const uint8_t*, void*, uint8_t*, const uint32_t*, uint32_t);

using TElementTypes = std::tuple<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double>;
constexpr size_t kTypes = 10;

template <class TIn, class TOut>
void ConvertSubArrayMember(const void* src, void* dst, uint8_t* status, const uint32_t* indices, uint32_t n) {
  ::ConvertSubArray<TIn, TOut>(static_cast<TIn*>(const_cast<void*>(src)), static_cast<TOut*>(dst), status, indices,
                               n);
}

template <class TIn, class TOut>
void GetImageDataMember(const void* src, const uint8_t* srcStatus, void* dst, uint8_t* dstStatus,
                        const uint32_t* indices, uint32_t n) {
  ::GetImageData<TIn, TOut>(static_cast<const TIn*>(src), srcStatus, static_cast<TOut*>(dst), dstStatus, indices, n);
}

template <size_t... K>
constexpr std::array<FConvertSubArray, kTypes * kTypes> MakeConvertTable(std::index_sequence<K...>) {
  return {&ConvertSubArrayMember<std::tuple_element_t<K / kTypes, TElementTypes>,
                                 std::tuple_element_t<K % kTypes, TElementTypes>>...};
}

template <size_t... K>
constexpr std::array<FGetImageData, kTypes * kTypes> MakeGetTable(std::index_sequence<K...>) {
  return {&GetImageDataMember<std::tuple_element_t<K / kTypes, TElementTypes>,
                              std::tuple_element_t<K % kTypes, TElementTypes>>...};
}

// Indexed by source type x 10 + destination type, in element-type order.
constexpr auto vecConvertSubArray = MakeConvertTable(std::make_index_sequence<kTypes * kTypes>{});
constexpr auto vecGetImageData = MakeGetTable(std::make_index_sequence<kTypes * kTypes>{});

void FillPoints(const std::vector<uint32_t>& indices, std::vector<SPoint>& points, uint32_t width, int32_t x0,
                int32_t y0) {
  points.resize(indices.size());
  // A zero width describes no pixel, and dividing by it is undefined.
  if (width == 0) return;
  for (size_t j = 0; j < indices.size(); ++j) {
    points[j].x = x0 + static_cast<int32_t>(indices[j] % width);
    points[j].y = y0 + static_cast<int32_t>(indices[j] / width);
  }
}

}  // namespace

bool GetImageData(STypedData src, const uint8_t* srcStatus, STypedData dst, uint8_t* dstStatus,
                  const uint32_t* indices, uint32_t n) {
  if (src.type >= kTypes || dst.type >= kTypes) return false;
  const size_t slot = size_t{src.type} * kTypes + dst.type;
  if (srcStatus != nullptr && dstStatus != nullptr) {
    vecGetImageData[slot](src.data, srcStatus, dst.data, dstStatus, indices, n);
    return true;
  }
  if (dstStatus != nullptr && n != 0) std::memset(dstStatus, 0, n);
  vecConvertSubArray[slot](src.data, dst.data, dstStatus, indices, n);
  return true;
}

bool ConvertSubArray(STypedData src, STypedData dst, uint8_t* status, const uint32_t* indices, uint32_t n) {
  if (src.type >= kTypes || dst.type >= kTypes) return false;
  vecConvertSubArray[size_t{src.type} * kTypes + dst.type](src.data, dst.data, status, indices, n);
  return true;
}

void IndiciesToPoints(const std::vector<SScanLine>& lines, const std::vector<uint32_t>& indices,
                      std::vector<SPoint>& points) {
  points.resize(indices.size());
  uint64_t start = 0;
  for (const SScanLine& line : lines) {
    const uint64_t length = static_cast<uint16_t>(line.x1 + 1 - line.x0);
    for (size_t j = 0; j < indices.size(); ++j) {
      const uint64_t index = indices[j];
      if (index < start || index >= start + length) continue;
      points[j].x = static_cast<int32_t>(line.x0 + (index - start));
      points[j].y = line.row;
    }
    start += length;
  }
}

void IndiciesToPoints(uint16_t width, uint16_t /*height*/, const std::vector<uint32_t>& indices,
                      std::vector<SPoint>& points) {
  FillPoints(indices, points, width, 0, 0);
}

void IndiciesToPoints(SArea area, const std::vector<uint32_t>& indices, std::vector<SPoint>& points) {
  const auto width = static_cast<uint16_t>(area.right + 1 - area.left);
  FillPoints(indices, points, width, area.left, area.top);
}

}  // namespace zvk::reduce
