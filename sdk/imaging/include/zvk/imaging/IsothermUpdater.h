#pragma once
/// \file
/// The isotherm stage of a document's pipeline: keeps every isotherm ROI's bitmask, band,
/// position on the colour scale, statistics and area current, and carries the bands across
/// a change of the output unit.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zvk/reduce/Roi.h"

namespace zvk {
struct SImageData;
}  // namespace zvk

namespace zvk::reduce {
class CRoiList;
}  // namespace zvk::reduce

namespace zvk::ir {

class CReducer;
class CScaleUpdater;
using reduce::EIsothermUnit;

/// Updates the isotherm ROIs (type 7) of one pipeline. A ByValue isotherm covers the
/// pixels of the final frame inside its band of data values (outside when inverted); a
/// ByColor isotherm covers the pixels whose palette index in the scale updater's index
/// image lies inside its colour band. An unused band end follows the image: the whole
/// image's raw extremes, or palette indexes 0 and 255. A ByColor isotherm's value band in
/// the current unit is what its palette levels span on the current colour scale, so that
/// its stored scale positions are those levels.
///
/// A band whose limits in the current unit are stale (marked dirty) is never used as it
/// stands: it is taken from a current temperature scale of the same ROI, converted, or
/// else from the ROI's stored positions on the colour scale through the scale updater's
/// current table. So a unit change that cannot convert a band puts it back where it sat
/// on the colour scale once the new frame has been scaled.
///
/// While the scale updater's colour pass is pending, a ByValue isotherm whose band is
/// current gets its mask and statistics at once and its scale positions when that pass
/// completes, which the image renderer then runs with the render; everything else here
/// that needs the colour scale or the index image completes the pass first.
///
/// None of the pointers is owned. Worker thread only; no locks; a frame update allocates
/// nothing once the number of isotherms has been reached. ROIs of other types are never
/// touched.
class CIsothermUpdater {
 public:
  /// One isotherm's band held in the recording's base unit during a unit change.
  struct SIsothermData {
    uint8_t lowerPreset = 0;
    uint8_t upperPreset = 0;
    float lowerBaseValue = 0.0f;
    float upperBaseValue = 0.0f;
    bool valid = false;
  };

  enum UpdateScope : uint32_t {
    ScopeAll = 0,      ///< every isotherm: frame steps and changes of data
    ScopeByColor = 1,  ///< ByColor isotherms only: the colour scale moved
    ScopeByValue = 2,  ///< ByValue isotherms only
  };

  CIsothermUpdater(SImageData* data, reduce::CRoiList* rois, CScaleUpdater* scale, CReducer* reducer);
  ~CIsothermUpdater();
  CIsothermUpdater(const CIsothermUpdater&) = delete;
  CIsothermUpdater& operator=(const CIsothermUpdater&) = delete;

  /// Rebuilds the bitmasks, bands, statistics and areas of the isotherms the scope selects,
  /// marks their bands of the current unit current and stores their positions on the
  /// colour scale. Run after the scale update of the same frame. A ByValue isotherm whose
  /// bitmask and statistics the reducer's frame pass already gathered for this band and
  /// these pixels takes them from it (its bitmask buffer is exchanged for the pass's).
  void Update(UpdateScope scope);
  /// The same for the isotherm at `index` after it was edited, leaving its dirty flags and
  /// scale positions as they are; any other ROI, or an index past the list, does nothing.
  void Update(unsigned index);

  /// Around a change of output unit or temperature scale: `PreChangeUnit` with the old
  /// isotherm unit while it is still applied captures the ByValue bands in the base unit;
  /// `PostChangeUnit` with the new one, after the frame was reduced again, converts them
  /// into every band of that unit that is stale. A band that cannot be converted stays
  /// stale and is placed from its scale positions by the next `Update`.
  void PreChangeUnit(EIsothermUnit current);
  void PostChangeUnit(EIsothermUnit next);

  /// Marks the bands of all eight units of every isotherm stale.
  void Reset();

  /// A data value as a position on the colour scale `t` (257 ascending bounds): i plus the
  /// fraction within level i; beyond the ends, extended by the mean step. A value that
  /// sits on a level of zero width maps to that level's lower edge; with a table of no
  /// extent at all, values below map to 0 and others to 256.
  static double ValueToScale(double value, const double* t);
  /// The inverse of `ValueToScale`.
  static double ScaleToValue(double position, const double* t);

  /// The band [lower, upper] `Update` gives a ByValue isotherm in `unit` without reading
  /// the frame or the colour scale: true only when both ends are used and the band of the
  /// unit is current or converts from a current temperature band.
  static bool FixedValueBand(const reduce::SRoi& roi, EIsothermUnit unit, double& lower, double& upper);

 private:
  // True when the reducer's frame pass gave the ROI its bitmask and statistics.
  bool UpdateOne(const reduce::TRoiPtr& roi, EIsothermUnit unit, bool valuePath, bool keepFlags);
  static void PlaceWaiting(void* self);
  static bool CurrentBand(const reduce::SRoi& roi, EIsothermUnit unit, double& lower, double& upper);
  void ColourMask(reduce::SRoi& roi) const;
  void Measure(reduce::SRoi& roi) const;
  EIsothermUnit CurrentUnit() const;

  SImageData* data_;
  reduce::CRoiList* rois_;
  CScaleUpdater* scale_;
  CReducer* reducer_;
  std::unordered_map<const reduce::SRoi*, SIsothermData> carried_;
  // Isotherms, with their unit slots, waiting for the colour scale to be placed on.
  std::vector<std::pair<reduce::TRoiPtr, uint32_t>> waiting_;
};

}  // namespace zvk::ir
