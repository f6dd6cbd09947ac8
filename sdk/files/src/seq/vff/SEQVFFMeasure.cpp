// Measurement objects (spots, boxes, ellipses, lines, isotherms, point lists) of a
// SEQ-VFF record as ROIs, in either byte order.

#include "SEQVFFMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SEQVFFLayout.h"
#include "zvk/Format.h"

namespace zvk::file::priv {

using namespace reduce;
using vff::Get;

namespace {

// The part of an item header that is decoded. A block may declare another size: a longer header
// still moves the shape further back, and a shorter one leaves the missing fields zero.
constexpr size_t kItemHeader = 36;

// Copies `n` bytes at `at` from the block; what lies past its end reads as zero.
void Copy(const std::vector<uint8_t>& block, size_t at, uint8_t* out, size_t n) {
  // An empty list's buffer may be null, which memset and memcpy may not be given.
  if (n == 0) return;
  // Clearing first turns a cut-off field into zeros: 12 bytes wanted 4 bytes before the block's
  // end give 4 real bytes and 8 zeros.
  std::memset(out, 0, n);
  if (at < block.size()) std::memcpy(out, block.data() + at, std::min(n, block.size() - at));
}

void Swap16At(uint8_t* p, size_t at) { std::swap(p[at], p[at + 1]); }
void Swap32At(uint8_t* p, size_t at) {
  std::swap(p[at], p[at + 3]);
  std::swap(p[at + 1], p[at + 2]);
}

// Unknown kinds give 0, so nothing is copied or swapped for them. The largest value, 32, is also
// the size of the shape buffer in ReadMeasureRois; a larger shape needs a larger buffer there.
size_t ShapeBytes(uint16_t kind) {
  switch (kind) {
    case 1: return 4;
    case 2: case 4: case 9: case 10: return 8;
    case 3: return 12;
    case 6: return 32;
    default: return 0;
  }
}

SPointF Point(const uint8_t* s, size_t at) {
  return {static_cast<double>(Get<int16_t>(s, at)), static_cast<double>(Get<int16_t>(s, at + 2))};
}

// The shape holds the centre and one end of each half axis. Centre (100,80), a (130,80) and b
// (100,60) give rx 30 and ry 20, so the rectangle has top 60, left 70, bottom 100 and right 130.
TRoiPtr Ellipse(const std::string& name, const uint8_t* s) {
  const SPointF c = Point(s, 0), a = Point(s, 4), b = Point(s, 8);
  const double rx = std::fabs(a.x - c.x), ry = std::fabs(c.y - b.y);
  TRoiPtr roi = CreateEllipseRoi(name, SRectF{c.y - ry, c.x - rx, c.y + ry, c.x + rx});
  if (!roi) return roi;
  const SPointF A{a.x - c.x, a.y - c.y}, B{b.x - c.x, b.y - c.y};
  // The corners are the centre plus and minus both axis vectors, so they follow a tilted ellipse,
  // which rx and ry alone cannot express.
  roi->points = {{c.x - A.x + B.x, c.y - A.y + B.y},
                 {c.x + A.x + B.x, c.y + A.y + B.y},
                 {c.x + A.x - B.x, c.y + A.y - B.y},
                 {c.x - A.x - B.x, c.y - A.y - B.y}};
  roi->scaledPoints = roi->points;
  return roi;
}

// Mixes 16-bit and 32-bit fields, so it swaps them itself and MakeRoi leaves this kind alone. Kind
// 0 uses the upper limit, kind 1 the lower, kind 2 both.
TRoiPtr Isotherm(const std::string& name, uint8_t* s, bool swapped) {
  if (swapped) {
    for (size_t at : {0, 2, 4, 6}) Swap16At(s, at);
    Swap32At(s, 8);
    Swap32At(s, 12);
  }
  const uint16_t kind = Get<uint16_t>(s, 0);
  if (kind > 2) return nullptr;
  auto roi = std::make_shared<SRoi>();
  roi->name = name;
  roi->type = ERoiType::Isotherm;
  roi->useMin = kind != 0;
  roi->useMax = kind != 1;
  auto set = [&](EIsothermUnit unit, double max, double min) {
    const auto u = static_cast<size_t>(unit);
    roi->isothermMax[u] = max;
    roi->isothermMin[u] = min;
    roi->dirty[u] = false;
  };
  // A nonzero word means float limits in kelvin, from which the other scales are derived: 300 K
  // becomes 26.85 C, 80.33 F and 540 R. Otherwise the same eight bytes are two integer counts.
  if (Get<uint16_t>(s, 6) != 0) {
    const double max = Get<float>(s, 8), min = Get<float>(s, 12);
    auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    set(EIsothermUnit::TemperatureK, max, min);
    set(EIsothermUnit::TemperatureC, f(max - 273.15), f(min - 273.15));
    set(EIsothermUnit::TemperatureF, f(max * 1.8 - 459.67), f(min * 1.8 - 459.67));
    set(EIsothermUnit::TemperatureR, f(max * 1.8), f(min * 1.8));
  } else {
    set(EIsothermUnit::Counts, Get<uint32_t>(s, 8), Get<uint32_t>(s, 12));
  }
  return roi;
}

TRoiPtr PointList(const std::string& name, ERoiType type, const uint8_t* s, const std::vector<uint8_t>& block,
                  size_t listAt, bool swapped) {
  const uint16_t count = Get<uint16_t>(s, 0), elementSize = Get<uint16_t>(s, 4);
  if (elementSize != 8) return nullptr;
  std::vector<uint8_t> data(size_t{count} * 8);
  // The list's distance is counted from the start of the shape, not of the block. Bytes past the
  // block's end read as zero, so a cut-off list is still accepted.
  Copy(block, listAt + Get<uint16_t>(s, 2), data.data(), data.size());
  std::vector<SPointF> points(count);
  for (size_t i = 0; i < count; ++i) {
    if (swapped) {
      Swap16At(data.data(), 4 * i);
      Swap16At(data.data(), 4 * i + 2);
    }
    points[i] = Point(data.data(), 4 * i);
  }
  TRoiPtr roi = CreateRoi(name, type, points);
  if (roi) roi->scaledPoints = roi->points;
  return roi;
}

TRoiPtr MakeRoi(uint16_t kind, uint16_t number, uint8_t* s, const std::vector<uint8_t>& block, size_t shapeAt,
                bool swapped) {
  // These shapes consist of 16-bit values throughout. For point lists this covers the count,
  // distance and element size; the points themselves are swapped in PointList.
  if (swapped && kind != 6) {
    for (size_t at = 0; at + 1 < ShapeBytes(kind); at += 2) Swap16At(s, at);
  }
  switch (kind) {
    case 1: return CreateCursorRoi(Format("Sp{}", number), Point(s, 0));
    case 2: {
      // A corner and a size: x 10, y 20, width 30, height 40 give top 20, left 10, bottom 60,
      // right 40.
      const SPointF p = Point(s, 0), size = Point(s, 4);
      return CreateRectRoi(Format("Bx{}", number), SRectF{p.y, p.x, p.y + size.y, p.x + size.x});
    }
    case 3: return Ellipse(Format("El{}", number), s);
    case 4: return CreateLineRoi(Format("Li{}", number), Point(s, 0), Point(s, 4));
    case 6: return Isotherm(Format("Is{}", number), s, swapped);
    case 9: return PointList(Format("Pl{}", number), ERoiType::MultiLine, s, block, shapeAt, swapped);
    case 10: return PointList(Format("Pg{}", number), ERoiType::Polygon, s, block, shapeAt, swapped);
    default: return nullptr;
  }
}

}  // namespace

void ReadMeasureRois(const std::vector<uint8_t>& block, uint32_t width, uint32_t height, CRoiList& rois) {
  uint8_t head[12];
  Copy(block, 0, head, sizeof head);
  // The first word is 1 in the writer's byte order, so it reads as 0x100 when that differs from
  // the host's. An empty block yields a zero head, and the loop below does not start.
  const bool swapped = Get<uint16_t>(head, 0) == 0x100;
  if (swapped) {
    for (size_t at : {2, 4, 6, 8}) Swap16At(head, at);
  }
  const uint16_t itemHeader = Get<uint16_t>(head, 4);
  size_t position = Get<uint16_t>(head, 2);
  for (int items = 0; position != 0 && position < block.size() && items < kMaxMeasureItems; ++items) {
    uint8_t item[kItemHeader] = {};
    Copy(block, position, item, std::min<size_t>(itemHeader, kItemHeader));
    if (swapped) {
      for (size_t at = 0; at < 24; at += 2) Swap16At(item, at);
      for (size_t at : {24, 28, 32}) Swap32At(item, at);
    }
    const uint16_t next = Get<uint16_t>(item, 0), shapeSize = Get<uint16_t>(item, 4), kind = Get<uint16_t>(item, 10);
    const size_t shapeAt = position + itemHeader;
    uint8_t shape[32] = {};
    Copy(block, shapeAt, shape, std::min<size_t>(shapeSize, ShapeBytes(kind)));
    if (TRoiPtr roi = MakeRoi(kind, Get<uint16_t>(item, 12), shape, block, shapeAt, swapped)) {
      roi->imageWidth = roi->scaledWidth = width;
      roi->imageHeight = roi->scaledHeight = height;
      roi->useEmissivity = (Get<uint16_t>(item, 22) & 1) != 0;
      roi->emissivity = Get<float>(item, 24);
      roi->distance = Get<float>(item, 28);
      roi->useDistance = false;
      roi->paletteIndex = static_cast<int32_t>((rois.size() - 1) % 16);
      rois.add(roi);
    }
    // Item distances are 16-bit: the walk ends where it would wrap round or stand still.
    const size_t following = (position + next) & 0xFFFF;
    // At position 65000 a distance of 1000 wraps to 464, which is not ahead, so the walk ends.
    if (next == 0 || following <= position) break;
    position = following;
  }
}

}  // namespace zvk::file::priv
