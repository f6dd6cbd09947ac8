#pragma once
/// \file
/// The arithmetic behind a document's field of view as the spatial calibration and the user
/// calibration's IFOV calculator work it out; unit codes are those of their enumerations
/// (lengths: 0 metres, 1 centimetres, 2 feet, 3 inches; manual angles: 0 milliradians,
/// 1 microradians, 2 degrees).

#include <cmath>

namespace fovcalc {

/// The degrees in a radian, rounded as the calibrations have always used it.
inline constexpr double kDegreesPerRadian = 57.2958;

/// A distance in metres.
inline double DistanceInMetres(double distance, int unit)
{
    switch (unit) {
    case 1: return distance * 0.01;
    case 2: return distance * 0.3048;
    case 3: return distance * 0.0254;
    default: return distance;
    }
}

/// Microradians per unit of a manually entered angle; 0 for an unknown unit.
inline double MicroradiansPerManualUnit(int unit)
{
    switch (unit) {
    case 0: return 1000.0;
    case 1: return 1.0;
    case 2: return 1000000.0 / kDegreesPerRadian;
    default: return 0.0;
    }
}

/// The IFOV in microradians of a line of `length` (in `lengthUnit`) seen at `metres` across
/// `width` by `height` pixels.
inline double IfovFromLine(double length, int lengthUnit, double metres, double width, double height)
{
    // The length's factor folds the conversion to metres (the rounded 3.28 feet and 39.36
    // inches to the metre the length has always used) and the micro of the result into one
    // square.
    double k = 1e-12;
    if (lengthUnit == 1)
        k = 1e-8;
    else if (lengthUnit == 2)
        k = 1.07584e-11;
    else if (lengthUnit == 3)
        k = 1.5492096e-9;
    return std::sqrt(length * length / (width * width * k * metres * metres + height * height * k * metres * metres));
}

}  // namespace fovcalc
