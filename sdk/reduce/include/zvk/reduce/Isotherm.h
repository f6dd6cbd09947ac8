#pragma once
/// \file
/// Isotherm regions: ROIs of type Isotherm that cover the pixels whose values lie inside
/// (or, inverted, outside) a band. Bands are kept per isotherm unit; these functions map
/// data units to isotherm units, write an isotherm bitmask from a frame, and create and
/// edit isotherm ROIs. None reports an error; an unsupported frame type writes nothing.

#include <cstddef>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

EIsothermUnit DataUnitToIsothermUnit(EUnit unit, ETempType tempType);
/// The temperature scale of a temperature isotherm unit; TempTypeNone for the others.
ETempType IsotherUnitToTempType(EIsothermUnit unit);
/// Picks a data unit (and scale) among `availableUnits` in which a band kept under `iso`
/// can be shown; false, with `unit` UNIT_ERROR, when none is offered.
bool GuessUnitFromIsothermUnit(EIsothermUnit iso, EUnit& unit, ETempType& tempType,
                               const std::vector<EUnit>& availableUnits, bool preferUser);

/// Writes one byte per image pixel into `mask` (rows at the mask's stride): 1 when
/// min <= value <= max (NaN is outside), 0 otherwise, the reverse with `invert`. Frame
/// rows are read at the image's row stride. Types int8 to int64, float and double; a mask
/// without data or smaller than the image is left untouched.
void UpdateIsothermBitmask(const TypedImageView& image, const TypedImageView& mask, double min,
                           double max, bool invert);
/// The same for rows [rowBegin, rowEnd) of the image alone, on the calling thread: the
/// bytes those rows get from the whole-frame call, for a caller's own pass over a frame's
/// row bands. Nothing for rows past the image or a mask the whole call leaves untouched.
void UpdateIsothermBitmaskRows(const TypedImageView& image, const TypedImageView& mask, double min, double max,
                               bool invert, size_t rowBegin, size_t rowEnd);
/// The same into the ROI's own bitmask with its stored band of the unit (as it stands).
void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EUnit unit,
                           ETempType tempType);
void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EIsothermUnit unit);

TRoiPtr CreateIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, bool useMin,
                          double min, bool useMax, double max, bool invert);
TRoiPtr CreateAboveIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double threshold);
TRoiPtr CreateBelowIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double threshold);
TRoiPtr CreateIntervalIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double low,
                                  double high);
TRoiPtr CreateInvertedIntervalIsothermRoi(const std::string& name, EUnit unit, ETempType tempType,
                                          double low, double high);

/// Sets the band in the unit's isotherm unit and marks every other unit stale. The
/// bitmask is redrawn by the next frame update. A null ROI is ignored.
void EditIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, bool useMin, double min,
                     bool useMax, double max, bool invert);
void EditAboveIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double threshold);
void EditBelowIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double threshold);
void EditIntervalIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double low, double high);
void EditInvertedIntervalIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double low,
                                     double high);
void EditIsothermRoiMin(const TRoiPtr& roi, EUnit unit, ETempType tempType, double min);
void EditIsothermRoiMax(const TRoiPtr& roi, EUnit unit, ETempType tempType, double max);

/// One frame's isotherm update in unit `u`, with lo and hi the frame's raw extremes: a
/// stale band is derived from the ROI's scale fractions, an unused bound takes lo or hi,
/// the bitmask is rewritten from `image`, and the fractions follow the band. With a zero
/// (or not finite) range the fractions keep their previous values.
void UpdateIsothermData(const TypedImageView& image, const TRoiPtr& roi, EIsothermUnit u, double lo,
                        double hi);

}  // namespace zvk::reduce
