#pragma once
/// \file
/// `SRoi`: one region of interest: its shape (twice: as defined and as scaled to the
/// current image), drawing options, object-parameter overrides, isotherm settings, the
/// bitmask that rasterises it, the pixel lists of its own-value conversion and its
/// statistics; the ROI enumerations with their text forms; and the shape creators and
/// editors.
///
/// Geometry is in image pixel coordinates as doubles: pixel (i, j) covers [i, i + 1) x
/// [j, j + 1) and a shape covers a pixel when it covers the pixel's centre. ROIs are held
/// by std::shared_ptr; a record has no lock, so whoever holds it serialises access.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/Values.h"
#include "zvk/reduce/Stats.h"

namespace zvk::reduce {

/// A point (x right, y down) in pixel coordinates.
struct SPointF {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const SPointF&, const SPointF&) = default;
};

/// A rectangle given as top (smallest y), left, bottom, right, in this order.
struct SRectF {
  double top = 0.0;
  double left = 0.0;
  double bottom = 0.0;
  double right = 0.0;
};

/// Half-extents of an ellipse: horizontal then vertical radius.
struct SSizeF {
  double horizontal = 0.0;
  double vertical = 0.0;
};

/// ROI shape; codes are stored in files. Scoped, as are the other ROI enumerations, so that
/// their short names stay out of the namespace.
enum class ERoiType : uint32_t {
  Rect = 0,
  Ellipse = 1,
  Line = 2,
  Cursor = 3,
  MultiLine = 4,
  Polygon = 5,
  Freehand = 6,
  Isotherm = 7,
  MeasurementCursor = 8,
  Square = 9,
  Circle = 10,
  Crosshair = 11,
  Image = 100,
};

enum class ERoiNamePos : uint32_t {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  Left = 3,
  Right = 4,
  BottomLeft = 5,
  Bottom = 6,
  BottomRight = 7,
};

enum class EIsothermTrackMode : uint32_t {
  ByColor = 0,
  ByValue = 1,
};

/// Units in which isotherm bands are kept; indexes the per-unit arrays of SRoi.
enum class EIsothermUnit : uint32_t {
  RGB = 0,
  Counts = 1,
  ObjectSignal = 2,
  Radiance = 3,
  TemperatureC = 4,
  TemperatureK = 5,
  TemperatureF = 6,
  TemperatureR = 7,
};

inline constexpr uint32_t kIsothermUnitCount = 8;

enum class ERoiOnImageStatistic : uint32_t {
  None = 0,
  Mean = 1,
  Minimum = 2,
  Maximum = 3,
  Sum = 4,
  StdDev = 5,
  NumPixels = 6,
  Area = 7,
  SinglePixelArea = 8,
  Length = 9,
  Center = 10,
  TopLeft = 11,
  TopRight = 12,
  BottomLeft = 13,
  BottomRight = 14,
};

/// Parsers compare the whole text ignoring ASCII case and give a fixed fallback for
/// unknown text (Rect..Crosshair else Image; TopLeft; ByColor else ByValue; Counts; None).
/// A null text reads as empty. Printers give a static text, "Error" for a value without one.
ERoiType ParseRoiType(const char* text);
const char* RoiTypeToString(uint32_t value);
ERoiNamePos ParseRoiNamePos(const char* text);
const char* RoiNamePosToString(uint32_t value);
EIsothermTrackMode ParseIsothermTrackMode(const char* text);
const char* IsothermTrackModeToString(uint32_t value);
EIsothermUnit ParseIsothermUnit(const char* text);
const char* IsothermUnitToString(uint32_t value);
ERoiOnImageStatistic ParseRoiOnImageStatistic(const char* text);
const char* RoiOnImageStatisticToString(uint32_t value);

/// One region of interest. Copies never carry the bitmask (a copy has none, sizes 0).
struct SRoi {
  std::string name = "ROI";
  bool drawName = true;
  bool drawMinMaxMarkers = true;
  ERoiNamePos namePos = ERoiNamePos::TopLeft;
  /// 0x00BBGGRR.
  uint32_t color = 0x000000FF;
  /// Slot in the palette's ROI colours; -1 when the ROI has its own colour.
  int32_t paletteIndex = -1;
  ERoiType type = ERoiType::Rect;
  bool useEmissivity = false;
  double emissivity = 1.0;
  bool useDistance = false;
  double distance = 1.0;
  uint32_t scaledWidth = 0;
  uint32_t scaledHeight = 0;
  /// The shape in the current image: what is rasterised, exported and measured.
  std::vector<SPointF> scaledPoints;
  /// The pixels the last rasterisation could set (right and bottom exclusive).
  SRect maskBounds;
  /// One byte per pixel (1 inside), rows of bitmaskStride bytes; null when none.
  std::unique_ptr<uint8_t[]> bitmask;
  uint32_t bitmaskWidth = 0;
  uint32_t bitmaskHeight = 0;
  uint32_t bitmaskStride = 0;
  /// A number no other mask had, taken anew whenever `CreateBitmask`, `DestroyBitmask` or
  /// `UpdateBitmask` rewrites the bitmask, so that results gathered from a mask can tell it
  /// is still the one they were gathered from. Code that writes the bytes itself calls
  /// `MaskChanged`.
  uint64_t maskRevision = 0;
  EIsothermTrackMode trackMode = EIsothermTrackMode::ByValue;
  uint8_t minColor = 0;
  uint8_t maxColor = 255;
  double isothermMin[kIsothermUnitCount] = {};
  double isothermMax[kIsothermUnitCount] = {};
  double minValueScaled = 0.1;
  double maxValueScaled = 0.9;
  bool useMin = true;
  bool useMax = true;
  /// Stale bands per unit, to be derived again before use.
  bool dirty[kIsothermUnitCount] = {true, true, true, true, true, true, true, true};
  bool invert = false;
  /// Size of the image in which `points` are expressed.
  uint32_t imageWidth = 0;
  uint32_t imageHeight = 0;
  /// The shape as defined and stored in files.
  std::vector<SPointF> points;
  bool useOwnValues = false;
  std::vector<uint32_t> indices;
  std::vector<float> values;
  std::vector<uint8_t> status;
  double centerValue = 0.0;
  uint8_t centerStatus = 0;
  SPointF centerPoint;
  CStats stats;
  ERoiOnImageStatistic onImageStat = ERoiOnImageStatistic::None;

  SRoi() = default;
  SRoi(const SRoi& other);
  SRoi& operator=(const SRoi& other);
  ~SRoi() = default;

  /// Allocates the bitmask at this size (stride: width rounded up to a multiple of 4),
  /// uncleared; keeps it when the size is unchanged. The whole-image ROI gets none.
  void CreateBitmask(uint32_t width, uint32_t height);
  void DestroyBitmask();
  /// Takes a new `maskRevision`.
  void MaskChanged();
  /// Marks the bands of every unit but `unit` stale (all eight for a unit above 7).
  void MarkAllAsDityExcept(EIsothermUnit unit);
  /// 0 above, 1 below, 2 interval, 3 inverted interval.
  int32_t isothermType() const;

  /// Clears and redraws the bitmask and maskBounds from scaledPoints (not for isotherms).
  void UpdateBitmask();
  /// The part [left, right) x [top, bottom) of the bitmask outside which no byte is set
  /// (maskBounds with a pixel's margin, within the bitmask); empty without a bitmask.
  SRect MaskScanRect() const;
  /// Whether the ROI holds a pixel of the image: a listed one with its own values, a set
  /// bitmask pixel otherwise, and every pixel without a bitmask. A rectangle made by a click
  /// holds none.
  bool SelectsAnyPixel() const;
  /// Once the statistics are measured: a ROI without a valid pixel that holds no pixel at
  /// all gets a NaN centre value (no centre, see `CStats::HasCenter`).
  void DropCenterWithoutPixels();
  /// Indices y x width + x of the set bitmask pixels in row order; every index of the
  /// image without a bitmask.
  void GetIndicies(uint16_t width, uint16_t height, std::vector<uint32_t>& out) const;
  /// The same into `indices`, then sizes `values` and `status` to match.
  void GetIndicies(uint16_t width, uint16_t height);
  /// Appends the four pixels around the shape's centre and stores the centre (in pixel
  /// index coordinates, so that a centre on a pixel samples that pixel alone).
  void GetCenterIndicies(uint16_t width, uint16_t height, std::vector<uint32_t>& out,
                         SPointF& center) const;
  void GetCenterIndicies(uint16_t width, uint16_t height);
  /// Takes the last four values and statuses off the lists into centerValue/centerStatus.
  void GetCenter();
  /// Pixels along the segments of a Line or MultiLine, a shared vertex listed once.
  void GetLineProfilePoints(std::vector<SPoint>& out) const;
  /// The same, appending per segment the number of pixels it added.
  void GetLineProfilePoints(std::vector<SPoint>& out, std::vector<uint32_t>& counts) const;

  /// Writes the bitmask as an RGB still image (white inside); format by extension.
  bool ExportBitmask(const std::string& path) const;
  /// Writes an SVG of the mask's pixels with the shape drawn over them; false for a ROI
  /// without bitmask, the whole-image ROI, an isotherm, or a failed write.
  bool ExportSvg(const std::string& path) const;
};

using TRoiPtr = std::shared_ptr<SRoi>;

/// Creators: a default record with the name and shape (scaledPoints and a copy in points);
/// no sizes and no bitmask until the ROI joins a list. Corners are stored in the order
/// (left, top), (right, top), (right, bottom), (left, bottom).
TRoiPtr CreateRoi(const std::string& name, ERoiType type, const std::vector<SPointF>& points);
TRoiPtr CreateCursorRoi(const std::string& name, SPointF point);
TRoiPtr CreateLineRoi(const std::string& name, SPointF first, SPointF second);
TRoiPtr CreateRectRoi(const std::string& name, SRectF rect);
TRoiPtr CreateEllipseRoi(const std::string& name, SRectF rect);
TRoiPtr CreateEllipseRoi(const std::string& name, SPointF center, SSizeF size);
/// Makes an Ellipse (type 1), not a Circle.
TRoiPtr CreateCircleRoi(const std::string& name, SPointF center, float radius);

/// Editors take points in current-image coordinates: the ROI's definition is rebased on
/// the current image and its bitmask redrawn. A null ROI is ignored.
void EditRoiPoints(const TRoiPtr& roi, const std::vector<SPointF>& points);
void EditCursorRoi(const TRoiPtr& roi, SPointF point);
void EditLineRoi(const TRoiPtr& roi, SPointF first, SPointF second);
void EditRectRoi(const TRoiPtr& roi, SRectF rect);
void EditEllipseRoi(const TRoiPtr& roi, SRectF rect);
void EditEllipseRoi(const TRoiPtr& roi, SPointF center, SSizeF size);
void EditCircleRoi(const TRoiPtr& roi, SPointF center, float radius);

}  // namespace zvk::reduce
