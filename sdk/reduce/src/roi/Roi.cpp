/*
 * Converts the ROI enumerations to and from their text names and implements the parts of SRoi that
 * manage its state. Parsing ignores case and falls back to a default, while printing an unknown
 * number gives "Error". Copying a region carries over its settings and results but not its
 * bitmask, which the copy has to build again. Creating or destroying a bitmask goes through
 * MaskChanged, which stamps the region with a new revision.
 */
#include "zvk/reduce/Roi.h"

#include <atomic>
#include <cstring>
#include <strings.h>

namespace zvk::reduce {

namespace {

struct SNamedValue {
  uint32_t value;
  const char* text;
};

// RoiTypeToString uses the value as an index into this table, so entry i must hold value i; a gap
// or a reordering would print wrong names.
constexpr SNamedValue kRoiTypes[] = {
    {0, "Rect"},      {1, "Ellipse"},  {2, "Line"},      {3, "Cursor"},
    {4, "MultiLine"}, {5, "Polygon"},  {6, "Freehand"},  {7, "Isotherm"},
    {8, "MeasurementCursor"}, {9, "Square"}, {10, "Circle"}, {11, "Crosshair"}};
// In this and the following name tables the place of a name is its numeric value, so inserting one
// in the middle renumbers those after it.
constexpr const char* kNamePos[] = {"TopLeft",    "Top",    "TopRight", "Left",
                                    "Right",      "BottomLeft", "Bottom", "BottomRight"};
constexpr const char* kTrackModes[] = {"ByColor", "ByValue"};
constexpr const char* kIsothermUnits[] = {"RGB",          "Counts",       "ObjectSignal",
                                          "Radiance",     "TemperatureC", "TemperatureK",
                                          "TemperatureF", "TemperatureR"};
constexpr const char* kOnImageStats[] = {
    "None", "Mean",   "Minimum", "Maximum", "Sum",     "StdDev",   "NumPixels",  "Area",
    "SinglePixelArea", "Length", "Center", "TopLeft", "TopRight", "BottomLeft", "BottomRight"};

template <size_t N>
uint32_t ParseIndex(const char* text, const char* const (&names)[N], uint32_t fallback) {
  // strcasecmp must not be given a null pointer.
  const char* t = text ? text : "";
  for (size_t i = 0; i < N; ++i)
    if (strcasecmp(t, names[i]) == 0) return static_cast<uint32_t>(i);
  return fallback;
}

template <size_t N>
const char* PrintIndex(uint32_t value, const char* const (&names)[N]) {
  return value < N ? names[value] : "Error";
}

}  // namespace

// The table has no row for "Image": that text, like an unknown one, reaches the final return.
ERoiType ParseRoiType(const char* text) {
  const char* t = text ? text : "";
  for (const SNamedValue& e : kRoiTypes)
    if (strcasecmp(t, e.text) == 0) return static_cast<ERoiType>(e.value);
  return ERoiType::Image;
}

const char* RoiTypeToString(uint32_t value) {
  // Image lies outside the table's dense range of 0 to 11, so it is tested before the lookup.
  if (value == 100) return "Image";
  return value < std::size(kRoiTypes) ? kRoiTypes[value].text : "Error";
}

ERoiNamePos ParseRoiNamePos(const char* text) {
  return static_cast<ERoiNamePos>(ParseIndex(text, kNamePos, 0));
}
const char* RoiNamePosToString(uint32_t value) { return PrintIndex(value, kNamePos); }

// Any text other than "ByColor", including null, selects ByValue.
EIsothermTrackMode ParseIsothermTrackMode(const char* text) {
  return strcasecmp(text ? text : "", "ByColor") == 0 ? EIsothermTrackMode::ByColor
                                                      : EIsothermTrackMode::ByValue;
}
const char* IsothermTrackModeToString(uint32_t value) { return PrintIndex(value, kTrackModes); }

// Unknown text falls back to index 1, "Counts", not to the first entry.
EIsothermUnit ParseIsothermUnit(const char* text) {
  return static_cast<EIsothermUnit>(ParseIndex(text, kIsothermUnits, 1));
}
const char* IsothermUnitToString(uint32_t value) { return PrintIndex(value, kIsothermUnits); }

ERoiOnImageStatistic ParseRoiOnImageStatistic(const char* text) {
  return static_cast<ERoiOnImageStatistic>(ParseIndex(text, kOnImageStats, 0));
}
const char* RoiOnImageStatisticToString(uint32_t value) { return PrintIndex(value, kOnImageStats); }

// The bitmask, its dimensions and maskRevision are deliberately absent from the list. A new member
// that should survive copying has to be added both here and in operator=.
SRoi::SRoi(const SRoi& other)
    : name(other.name),
      drawName(other.drawName),
      drawMinMaxMarkers(other.drawMinMaxMarkers),
      namePos(other.namePos),
      color(other.color),
      paletteIndex(other.paletteIndex),
      type(other.type),
      useEmissivity(other.useEmissivity),
      emissivity(other.emissivity),
      useDistance(other.useDistance),
      distance(other.distance),
      scaledWidth(other.scaledWidth),
      scaledHeight(other.scaledHeight),
      scaledPoints(other.scaledPoints),
      maskBounds(other.maskBounds),
      trackMode(other.trackMode),
      minColor(other.minColor),
      maxColor(other.maxColor),
      minValueScaled(other.minValueScaled),
      maxValueScaled(other.maxValueScaled),
      useMin(other.useMin),
      useMax(other.useMax),
      invert(other.invert),
      imageWidth(other.imageWidth),
      imageHeight(other.imageHeight),
      points(other.points),
      useOwnValues(other.useOwnValues),
      indices(other.indices),
      values(other.values),
      status(other.status),
      centerValue(other.centerValue),
      centerStatus(other.centerStatus),
      centerPoint(other.centerPoint),
      stats(other.stats),
      onImageStat(other.onImageStat) {
  std::memcpy(isothermMin, other.isothermMin, sizeof isothermMin);
  std::memcpy(isothermMax, other.isothermMax, sizeof isothermMax);
  std::memcpy(dirty, other.dirty, sizeof dirty);
}

// Without the self-assignment test, DestroyBitmask would throw away the region's own mask.
SRoi& SRoi::operator=(const SRoi& other) {
  if (this == &other) return *this;
  // All copying that can fail for lack of memory happens here, before this object changes;
  // afterwards the strings and vectors are only moved.
  SRoi copy(other);
  DestroyBitmask();
  // The copy has no bitmask, so moving its members over leaves this one without one too.
  name = std::move(copy.name);
  drawName = copy.drawName;
  drawMinMaxMarkers = copy.drawMinMaxMarkers;
  namePos = copy.namePos;
  color = copy.color;
  paletteIndex = copy.paletteIndex;
  type = copy.type;
  useEmissivity = copy.useEmissivity;
  emissivity = copy.emissivity;
  useDistance = copy.useDistance;
  distance = copy.distance;
  scaledWidth = copy.scaledWidth;
  scaledHeight = copy.scaledHeight;
  scaledPoints = std::move(copy.scaledPoints);
  maskBounds = copy.maskBounds;
  trackMode = copy.trackMode;
  minColor = copy.minColor;
  maxColor = copy.maxColor;
  std::memcpy(isothermMin, copy.isothermMin, sizeof isothermMin);
  std::memcpy(isothermMax, copy.isothermMax, sizeof isothermMax);
  minValueScaled = copy.minValueScaled;
  maxValueScaled = copy.maxValueScaled;
  useMin = copy.useMin;
  useMax = copy.useMax;
  std::memcpy(dirty, copy.dirty, sizeof dirty);
  invert = copy.invert;
  imageWidth = copy.imageWidth;
  imageHeight = copy.imageHeight;
  points = std::move(copy.points);
  useOwnValues = copy.useOwnValues;
  indices = std::move(copy.indices);
  values = std::move(copy.values);
  status = std::move(copy.status);
  centerValue = copy.centerValue;
  centerStatus = copy.centerStatus;
  centerPoint = copy.centerPoint;
  stats = copy.stats;
  onImageStat = copy.onImageStat;
  return *this;
}

// The counter is shared by all regions, so two of them never get the same stamp from it; the first
// stamp is 1. Relaxed order is enough because only the uniqueness of the number matters, not the
// order of other memory accesses.
void SRoi::MaskChanged() {
  static std::atomic<uint64_t> last{0};
  maskRevision = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Makes room for a mask but does not fill it: a new buffer is uninitialised and a reused one keeps
// its old bytes, so the caller must write every byte it will read. The revision advances even when
// the buffer is reused. Type Image and an empty size end with no bitmask.
void SRoi::CreateBitmask(uint32_t width, uint32_t height) {
  MaskChanged();
  if (type == ERoiType::Image) {
    DestroyBitmask();
    return;
  }
  if (bitmask && width == bitmaskWidth && height == bitmaskHeight) return;
  DestroyBitmask();
  if (width == 0 || height == 0) return;
  // Rounds the row length up to a multiple of 4: width 5 gives 8, width 8 stays 8. Rows must be
  // addressed by bitmaskStride, not by the width.
  const uint32_t stride = (width + 3u) & ~3u;
  bitmask.reset(new uint8_t[static_cast<size_t>(stride) * height]);
  bitmaskWidth = width;
  bitmaskHeight = height;
  bitmaskStride = stride;
}

// Advances the revision too, so one CreateBitmask call that reallocates moves it twice. Revisions
// can be compared for equality but do not count changes.
void SRoi::DestroyBitmask() {
  MaskChanged();
  bitmask.reset();
  bitmaskWidth = bitmaskHeight = bitmaskStride = 0;
}

// The flag of the given unit keeps its present state; it is not cleared here.
void SRoi::MarkAllAsDityExcept(EIsothermUnit unit) {
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u)
    if (u != static_cast<uint32_t>(unit)) dirty[u] = true;
}

// Both bounds are tested first, so 3 is returned only when useMin, useMax and invert are all set.
// With a single bound, invert overrides it: useMin alone gives 0, useMin with invert gives 2. No
// bound at all also gives 2.
int32_t SRoi::isothermType() const {
  if (useMin && useMax) return invert ? 3 : 2;
  if (invert) return 2;
  if (useMin) return 0;
  if (useMax) return 1;
  return 2;
}

}  // namespace zvk::reduce
