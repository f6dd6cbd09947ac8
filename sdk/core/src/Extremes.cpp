#include "zvk/Extremes.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "ConvertArray_impl.h"

namespace zvk {

namespace {

template <typename R, typename E>
void MinMaxOf(const unsigned char* p, size_t count, R& min, R& max) {
  size_t i = 0;
  // A NaN carries no value to compare, so it is passed over, also as the first element.
  const auto isNaN = [](E e) {
    if constexpr (std::is_floating_point_v<E>) return std::isnan(e);
    else return false;
  };
  while (i < count && isNaN(convert::Load<E>(p + i * sizeof(E)))) ++i;
  if (i == count) return;
  R lo = convert::ConvertElement<R>(convert::Load<E>(p + i * sizeof(E)));
  R hi = lo;
  for (++i; i < count; ++i) {
    const E e = convert::Load<E>(p + i * sizeof(E));
    if (isNaN(e)) continue;
    const R v = convert::ConvertElement<R>(e);
    if (v > hi) hi = v;
    if (v < lo) lo = v;
  }
  min = lo;
  max = hi;
}

template <typename R>
void MinMaxAs(STypedData data, size_t count, R& min, R& max) {
  if (data.data == nullptr || count == 0) return;
  const auto* p = static_cast<const unsigned char*>(data.data);
  switch (data.type) {
    case Int8: return MinMaxOf<R, int8_t>(p, count, min, max);
    case UInt8: return MinMaxOf<R, uint8_t>(p, count, min, max);
    case Int16: return MinMaxOf<R, int16_t>(p, count, min, max);
    case UInt16: return MinMaxOf<R, uint16_t>(p, count, min, max);
    case Int32: return MinMaxOf<R, int32_t>(p, count, min, max);
    case UInt32: return MinMaxOf<R, uint32_t>(p, count, min, max);
    case Int64: return MinMaxOf<R, int64_t>(p, count, min, max);
    case UInt64: return MinMaxOf<R, uint64_t>(p, count, min, max);
    case Flt32: return MinMaxOf<R, float>(p, count, min, max);
    case Flt64: return MinMaxOf<R, double>(p, count, min, max);
    default: return;
  }
}

// Row geometry in 64 bits, checked once for every row function.
struct SRows {
  int64_t rowBytes = 0;
  bool valid = false;
};

SRows RowsOf(int width, int bytesPerPixel) {
  if (width <= 0 || bytesPerPixel <= 0) return {};
  return {int64_t{width} * bytesPerPixel, true};
}

// -1 stands for back-to-back rows; anything else shorter than a row would make rows
// overlap, and is refused (returned as 0).
int64_t StrideOf(int stride, int64_t rowBytes) {
  if (stride == -1) return rowBytes;
  return stride >= rowBytes ? stride : 0;
}

// Row of the field-order frame that holds line i.
int64_t FieldRow(int64_t i, int64_t lines) { return (i % 2 == 0) ? i / 2 : lines / 2 + i / 2; }

// Line of the line-order frame that field row r holds; the inverse of FieldRow.
int64_t LineOfFieldRow(int64_t r, int64_t lines) {
  return r < lines / 2 ? 2 * r : 2 * (r - lines / 2) + 1;
}

enum class EOrder { ToFields, ToLines };

void MoveRows(void* dst, const void* src, int width, int lines, int bytesPerPixel, int srcStride,
              int dstStride, EOrder order) {
  const SRows rows = RowsOf(width, bytesPerPixel);
  if (!rows.valid || lines <= 0 || lines % 2 != 0 || dst == nullptr || src == nullptr) return;
  const int64_t from = StrideOf(srcStride, rows.rowBytes);
  const int64_t to = StrideOf(dstStride, rows.rowBytes);
  if (from == 0 || to == 0) return;
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (int64_t i = 0; i < lines; ++i) {
    const int64_t target = order == EOrder::ToFields ? FieldRow(i, lines) : LineOfFieldRow(i, lines);
    // memmove: callers must not pass overlapping frames, but if one does it stays defined.
    std::memmove(d + target * to, s + i * from, static_cast<size_t>(rows.rowBytes));
  }
}

// Follows each cycle of the row permutation, exchanging whole rows, so that only one bit
// per line is needed besides the frame. `sourceOf(k)` names the row whose old contents
// row k must end up with.
template <typename SourceOf>
void PermuteRows(unsigned char* buf, int64_t lines, int64_t stride, SourceOf sourceOf) {
  const int64_t words = (lines + 63) / 64;
  std::unique_ptr<uint64_t[]> done(new (std::nothrow) uint64_t[static_cast<size_t>(words)]());
  if (!done) return;
  const auto mark = [&](int64_t k) { done[k / 64] |= uint64_t{1} << (k % 64); };
  const auto marked = [&](int64_t k) { return (done[k / 64] >> (k % 64)) & 1u; };
  for (int64_t start = 0; start < lines; ++start) {
    if (marked(start)) continue;
    // Row k takes the old contents of sourceOf(k); the exchange leaves start's old
    // contents at sourceOf(k), which the next step carries on, until the cycle closes.
    int64_t k = start;
    for (int64_t s = sourceOf(k); s != start; k = s, s = sourceOf(k)) {
      swap(buf + k * stride, buf + s * stride, static_cast<int>(stride));
      mark(k);
    }
    mark(k);
  }
}

void MoveRowsInPlace(void* buf, int width, int lines, int bytesPerPixel, int stride, EOrder order) {
  const SRows rows = RowsOf(width, bytesPerPixel);
  if (!rows.valid || lines < 4 || lines % 2 != 0 || buf == nullptr) return;
  const int64_t step = StrideOf(stride, rows.rowBytes);
  // A row is exchanged as one int-sized block, which a wide row without padding may exceed.
  if (step == 0 || step > INT32_MAX) return;
  auto* p = static_cast<unsigned char*>(buf);
  const int64_t n = lines;
  if (order == EOrder::ToFields) {
    PermuteRows(p, n, step, [n](int64_t k) { return LineOfFieldRow(k, n); });
  } else {
    PermuteRows(p, n, step, [n](int64_t k) { return FieldRow(k, n); });
  }
}

}  // namespace

void MinMax(STypedData data, size_t count, double& min, double& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, float& min, float& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, int64_t& min, int64_t& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, uint32_t& min, uint32_t& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, int32_t& min, int32_t& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, uint16_t& min, uint16_t& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, int16_t& min, int16_t& max) { MinMaxAs(data, count, min, max); }
void MinMax(STypedData data, size_t count, uint8_t& min, uint8_t& max) { MinMaxAs(data, count, min, max); }

void interlace(void* dst, const void* src, int width, int lines, int bytesPerPixel, int srcStride,
               int dstStride) {
  MoveRows(dst, src, width, lines, bytesPerPixel, srcStride, dstStride, EOrder::ToFields);
}

void deinterlace(void* dst, const void* src, int width, int lines, int bytesPerPixel, int srcStride,
                 int dstStride) {
  MoveRows(dst, src, width, lines, bytesPerPixel, srcStride, dstStride, EOrder::ToLines);
}

void interlace(void* buf, int width, int lines, int bytesPerPixel, int stride) {
  MoveRowsInPlace(buf, width, lines, bytesPerPixel, stride, EOrder::ToFields);
}

void deinterlace(void* buf, int width, int lines, int bytesPerPixel, int stride) {
  MoveRowsInPlace(buf, width, lines, bytesPerPixel, stride, EOrder::ToLines);
}

void swap(void* a, void* b, int n) {
  if (n <= 0 || a == b) return;
  auto* x = static_cast<unsigned char*>(a);
  auto* y = static_cast<unsigned char*>(b);
  const auto ax = reinterpret_cast<uintptr_t>(a);
  const auto by = reinterpret_cast<uintptr_t>(b);
  const uintptr_t distance = ax > by ? ax - by : by - ax;
  int k = 0;
  // Ranges at least a block apart never share a byte within one block, so exchanging
  // block by block in increasing order equals exchanging byte by byte.
  if (distance >= 16) {
    for (; k + 16 <= n; k += 16) {
      unsigned char tx[16];
      unsigned char ty[16];
      std::memcpy(tx, x + k, 16);
      std::memcpy(ty, y + k, 16);
      std::memcpy(x + k, ty, 16);
      std::memcpy(y + k, tx, 16);
    }
  }
  for (; k < n; ++k) {
    const unsigned char t = x[k];
    x[k] = y[k];
    y[k] = t;
  }
}

}  // namespace zvk
