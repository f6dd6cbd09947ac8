#pragma once
/// \file
/// The standard units of measured values: one enumeration and one fixed table giving each
/// unit its identifier, English name, plain-text abbreviation, display symbol and default
/// number format. Plain data, usable on any thread.

#include <QObject>
#include <QString>

#include <cstdint>

namespace zvk {
Q_NAMESPACE

/// The 59 standard units (scoped: the temperature types of the same namespace share names); `Error` (58) is never a real unit: as an override it means "none".
enum class StandardUnit : int32_t {
    None = 0,
    GenericInteger,
    GenericFixed,
    GenericScientific,
    Counts,
    Volts,
    Amperes,
    Watts,
    Fahrenheit,
    Celsius,
    Rankine,
    Kelvin,
    Kilometers,
    Meters,
    Centimeters,
    Millimeters,
    Micrometers,
    Nanometers,
    SquareMeters,
    SquareCentimeters,
    Year,
    Day,
    Hours,
    Minutes,
    Seconds,
    Milliseconds,
    Microseconds,
    Nanoseconds,
    Steradians,
    InBandRadiantIntensity,
    InBandIrradiance,
    InBandRadiance,
    RadianceIntensityWavelength,
    IrradianceWavelength,
    RadianceWavelength,
    StationRadiance,
    SpectralRadianceIntensity,
    SpectralIrradiance,
    SpectralRadiance,
    ImagePixels,
    UserDefined,
    Percent,
    Gigahertz,
    Megahertz,
    Kilohertz,
    Hertz,
    Radians,
    Microradians,
    DegreesAngle,
    Bytes,
    MonthDayYear,
    MetersPerSecond,
    KilopoundsForce,
    Millibars,
    FramesPerSecond,
    GramsPerCubicMeter,
    PartsPerMillion,
    ObjectSignal,
    Error,
    Radiance = InBandRadiance,
};
Q_ENUM_NS(StandardUnit)

/// Number of rows of the unit table, `Error` included.
inline constexpr int kStandardUnitCount = 59;

/// One row of the unit table; the texts point at constant UTF-8 strings, never null.
struct SStandardUnitInfo {
    uint64_t unit = 0;
    const char* identifier = "";
    const char* name = "";
    const char* abbreviation = "";
    const char* symbol = "";
    const char* format = "";
};

/// The unit table, one row per unit in value order.
extern const SStandardUnitInfo gStandardUnitInfoTable[kStandardUnitCount];

/// A copy of the unit's row; a value outside 0..58 gives the row of `Error`.
SStandardUnitInfo GetStandardUnitInfo(StandardUnit unit);
/// The unit whose identifier equals `id` exactly; `Error` when none does.
StandardUnit StandardUnitFromID(const QString& id);
/// Whether the unit counts as neutral when the units of two operands are combined.
bool IsNeutralUnit(StandardUnit unit);
/// The unit of a result built from operands of units `a` and `b`: equal units stay, a
/// specific unit wins over a neutral one, anything else gives `None`.
StandardUnit CombineUnits(StandardUnit a, StandardUnit b);

}  // namespace zvk

/// The unit whose abbreviation equals `text` exactly, first in table order; `None` when none does.
zvk::StandardUnit ParseStandardUnit(const QString& text);
/// The unit's abbreviation (empty for `Error` and for values outside the table).
QString StandardUnitToString(zvk::StandardUnit unit);
