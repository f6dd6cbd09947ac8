#pragma once
/// \file
/// The display scaler of the self-contained imager-file document: one frame in, palette
/// indexes, RGBA or RGB out, through one of nine scale modes, with the level and span
/// remembered per isotherm unit.

#include <array>
#include <cstdint>

#include "zvk/TypedData.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/DisplaySubScalers.h"
#include "zvk/imaging/ScaleMode.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce {

class CConvertContext;
class CRoiList;

/// The display scaler of one document: turns a frame of uint8, uint16, float or RGB24 data
/// into 8-bit palette indexes, 32-bit RGBA or 24-bit RGB through one of nine scale modes.
/// The level and span are kept per isotherm unit in `range()`; while the scale is locked
/// the mapping stays fixed on the 257 data values of `scale()`.
///
/// Owns its four sub-scalers (about 37 MB of tables, allocated once) and a working image
/// reused for every frame of one size. Not thread-safe: one instance belongs to the
/// thread that calls it. No operation reports an error or throws; unsupported input is
/// ignored and writes nothing.
class CScaler {
 public:
  /// Starts in PE with the level and span from the image, unlocked. The context is not
  /// owned; a null context acts as one in counts without conversion.
  explicit CScaler(CConvertContext* context);
  CScaler(const CScaler&) = delete;
  CScaler& operator=(const CScaler&) = delete;

  CConvertContext* convertContext() const { return context_; }
  void setConvertContext(CConvertContext* context) { context_ = context; }

  /// The linear sub-scaler's count of extreme pixels ignored at each end.
  uint32_t ignorePixels() const;
  void setIgnorePixels(uint32_t count);
  /// Read from the PE sub-scaler; written to PE, LDX and APE alike.
  uint32_t contrastLimit() const;
  void setContrastLimit(uint32_t limit);
  /// The LDX sub-scaler's detail gain (detail x sharpness / 2).
  uint8_t sharpness() const;
  void setSharpness(uint8_t sharpness);

  /// Plain fields; a change takes effect at the next `Update`.
  ScaleMode scaleMode() const { return mode_; }
  void setScaleMode(ScaleMode mode) { mode_ = mode; }
  LevelAndSpanMode levelAndSpanMode() const { return lsMode_; }
  void setLevelAndSpanMode(LevelAndSpanMode mode) { lsMode_ = mode; }

  bool lockScale() const { return lock_; }
  /// Sets the lock of the scaler and of all four sub-scalers; rebuilds nothing.
  void setLockScale(bool lock);

  /// The level and span of the context's current isotherm unit, as the range holds it
  /// (also when that unit has no range yet).
  float levelAndSpanMin() const;
  float levelAndSpanMax() const;
  /// Replace one end of the current unit's level and span; every other unit loses its own.
  void setLevelAndSpanMin(float value);
  void setLevelAndSpanMax(float value);

  /// 257 data values in the display unit: palette index i shows entries i to i + 1.
  /// Until an update or a loaded custom scale fills it, a linear ramp of 256 values per
  /// index (0, 256, ..., 65536), so a scale locked before any frame maps 16-bit data evenly.
  const float* scale() const { return scale_.data(); }
  float* scale() { return scale_.data(); }
  DataRange& range() { return range_; }
  const DataRange& range() const { return range_; }

  /// Whether `Update` can map the adjusted image (base unit) of this element type: always
  /// in a colour mode; otherwise only uint16 outside "Linear" and outside superframes.
  bool canUseAdjusted(EDataType type) const;

  /// Updates the mapping from whichever of the two images the mode can use and returns the
  /// image the output calls must be given: the adjusted view, the data view when the data
  /// are uint16, else a view of the working image holding this update's 16-bit copy of
  /// the uint8 or float data (valid until the next update). Where this update made no such
  /// copy (RGB24 data in a tone-mapping mode, data Update passes over) the view has no
  /// pixels and the outputs write nothing.
  TypedImageView Update(TypedImageView adjusted, TypedImageView data, CRoiList& rois);
  /// Updates the mapping from one image of uint8, uint16, float or RGB24 data, with the
  /// limits taken from the ROI statistics of the current frame (in "FromActiveROI", the
  /// valid extremes of the list's active entry, the whole image included). Any other
  /// element type, extents beyond 32 bits, or a view whose pixels do not cover its
  /// extents, change nothing.
  void Update(TypedImageView image, CRoiList& rois);

  /// Write the destination from the source by the scale mode. In the tone-mapping modes
  /// the source is the 16-bit image `Update` returned (rows back to back); `ToIndexed`
  /// then takes uint16 sources only. The colour modes take RGB24 (Red, Green, Blue, RGB)
  /// or uint8 (None) sources at their row strides. Colour tables hold at least 256
  /// entries. A source or destination that cannot hold the source's extents, a null
  /// table, or an unsupported mode and type leave the destination untouched.
  void ToIndexed(TypedImageView source, TypedImageView destination) const;
  /// RGBA in the tone-mapping modes is width x height consecutive 32-bit values.
  void ToRGBA(TypedImageView source, TypedImageView destination, const uint32_t* colours) const;
  void ToRGB(TypedImageView source, TypedImageView destination, const SRGB* colours) const;

  /// Both read and write the children "scaleOptions" and "levelAndSpan" of the node under
  /// the document's cursor and leave the cursor there; both always return true. Missing
  /// elements and attributes leave their settings unchanged; numbers that are not finite
  /// are not taken.
  bool LoadXml(CXMLFile& document);
  bool SaveXml(CXMLFile& document);

  /// Restores the default settings and picks the scale mode for the element type (RGB for
  /// RGB24 and RGB48, None for uint8, PE otherwise); the range, the scale and the working
  /// image stay.
  void Reset(EDataType type);

  /// Carry the level and span across a change of output unit (see DataRange).
  void PreChangeUnit(CConvertContext& context, EIsothermUnit from);
  bool PostChangeUnit(CConvertContext& context, EIsothermUnit to);

 private:
  // How one update relates data values to the 16-bit values the sub-scalers see: a 16-bit
  // value h stands for (h + offset) / gain; low and high bound what the sub-scaler counts;
  // `converted` says the working image holds the values.
  struct SSixteen {
    float gain = 1.0f;
    float offset = 0.0f;
    uint16_t low = 0;
    uint16_t high = 65535;
    bool converted = false;
  };

  // The update proper; true when the working image now holds this image's 16-bit copy.
  bool UpdateMapping(const TypedImageView& image, CRoiList& rois);
  EIsothermUnit CurrentUnit() const;
  bool NeedToConvert() const;
  float GainFor(double lo, double hi) const;
  uint16_t BaseValue16(double value) const;
  SSixteen MakeSixteen(const TypedImageView& image, double lo, double hi, bool explicitLimits);
  void ImposeScale(const SSixteen& sixteen);
  // Rewrites the scale from the sub-scaler's mapping; false, keeping it, when the new one
  // would not be finite throughout.
  bool ScaleFromMapping(const SSixteen& sixteen, double lo, double hi);
  void FillScale(float* scale, const SSixteen& sixteen, double lo, double hi);
  void ReadScaleOptions(CXMLFile::CNode& node);
  void ReadLevelAndSpan(CXMLFile::CNode& node);

  CConvertContext* context_;
  DataRange range_;
  ScaleMode mode_ = ScaleModePE;
  LevelAndSpanMode lsMode_ = LevelAndSpanFromImage;
  bool lock_ = false;
  CLinearScaler linear_;
  CClheScaler pe_;
  CLdxScaler ldx_;
  CClaheScaler ape_;
  std::array<float, kScaleEntries> scale_{};
  TypedImage work_;
  bool mapBuilt_ = false;
  EIsothermUnit lastUnit_{};
  bool updated_ = false;
};

}  // namespace zvk::reduce
