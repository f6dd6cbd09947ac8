/*
 * Answers questions about measurement units from one constant table: a row is found by the unit's
 * number, and a unit is found from a text by comparing it with the rows in turn. Combining units
 * needs only the enumeration. A failed lookup gives a fixed unit instead of signalling an error,
 * and which one depends on the lookup: Error for a number or an identifier, None for an
 * abbreviation.
 */
#include "functions/engine/StandardUnit.h"

namespace zvk {

// Rows must stay in the order of the enumeration, because GetStandardUnitInfo uses the unit's
// number as the row index while the text searches return the number stored in the row.
// Abbreviations are both written out and matched as they stand, so after changing one, texts
// written before no longer match. Display names do not identify a unit: Spectral Radiance stands
// in rows 34 and 38.
const SStandardUnitInfo gStandardUnitInfoTable[kStandardUnitCount] = {
    {0, "None", "None", "", "", "%0.2f"},
    {1, "GenericInteger", "None (Integer)", "", "", "%d"},
    {2, "GenericFixed", "None (Fixed)", "", "", "%0.2f"},
    {3, "GenericScientific", "None (Scientific)", "", "", "%0.2:1e"},
    {4, "Counts", "Counts", "cnt", "", "%d"},
    {5, "Volts", "Volts", "V", "V", "%0.2f"},
    {6, "Amperes", "Amperes", "A", "A", "%0.2f"},
    {7, "Watts", "Watts", "W", "W", "%0.2f"},
    {8, "Fahrenheit", "Fahrenheit", "deg F", "°F", "%0.2f"},
    {9, "Celsius", "Celsius", "deg C", "°C", "%0.2f"},
    {10, "Rankine", "Rankine", "deg R", "°R", "%0.2f"},
    {11, "Kelvin", "Kelvin", "K", "K", "%0.2f"},
    {12, "Kilometers", "Kilometers", "km", "km", "%0.2f"},
    {13, "Meters", "Meters", "m", "m", "%0.2f"},
    {14, "Centimeters", "Centimeters", "cm", "cm", "%0.2f"},
    {15, "Millimeters", "Millimeters", "mm", "mm", "%0.2f"},
    {16, "Micrometers", "Micrometers", "um", "µm", "%0.2f"},
    {17, "Nanometers", "Nanometers", "nm", "nm", "%0.2f"},
    {18, "SquareMeters", "Square Meters", "m^2", "m²", "%0.2f"},
    {19, "SquareCentimeters", "Square Centimeters", "cm^2", "cm²", "%0.2f"},
    {20, "Year", "Year", "year", "", "%d"},
    {21, "Day", "Day", "day", "d", "%d"},
    {22, "Hours", "Hours", "hour", "h", "%d"},
    {23, "Minutes", "Minutes", "min", "min", "%d"},
    {24, "Seconds", "Seconds", "sec", "s", "%0.2f"},
    {25, "Milliseconds", "Milliseconds", "ms", "ms", "%0.2f"},
    {26, "Microseconds", "Microseconds", "us", "µs", "%0.2f"},
    // "ns" is taken by no other row, so a nanosecond unit text parses back to this row.
    {27, "Nanoseconds", "Nanoseconds", "ns", "ns", "%0.2f"},
    {28, "Steradians", "Steradians", "sr", "sr", "%0.2f"},
    {29, "InBandRadiantIntensity", "In-Band Radiant Intensity", "W/sr", "W/sr", "%0.2:1e"},
    {30, "InBandIrradiance", "In-Band Irradiance", "W/cm^2", "W/cm²", "%0.2:1e"},
    {31, "InBandRadiance", "In-Band Radiance", "W/(sr cm^2)", "W/(sr·cm²)", "%0.2:1e"},
    {32, "RadianceIntensityWavelength", "Spectral Radiant Intensity", "W/(sr um)", "W/(sr·um)", "%0.2:1e"},
    {33, "IrradianceWavelength", "Spectral Irradiance", "W/(cm^2 um)", "W/(cm²·um)", "%0.2:1e"},
    {34, "RadianceWavelength", "Spectral Radiance", "W/(sr cm^2 um)", "W/(sr·cm²·um)", "%0.2:1e"},
    {35, "StationRadiance", "Station Radiance", "W/(sr cm)", "W/(sr·cm)", "%0.2:1e"},
    {36, "SpectralRadianceIntensity", "Spectral Radiant Intensity", "W/(sr nm)", "W/(sr·nm)", "%0.2:1e"},
    {37, "SpectralIrradiance", "Spectral Irradiance", "W/(cm^2 nm)", "W/(cm²·nm)", "%0.2:1e"},
    {38, "SpectralRadiance", "Spectral Radiance", "W/(sr cm^2 nm)", "W/(sr·cm²·nm)", "%0.2:1e"},
    {39, "ImagePixels", "Image Pixels", "pixels", "", "%d"},
    {40, "UserDefined", "User Defined", "user defined", "", "%0.2f"},
    {41, "Percent", "Percent", "%", "%", "%0.2f"},
    {42, "Gigahertz", "Gigahertz", "GHz", "GHz", "%0.2f"},
    {43, "Megahertz", "Megahertz", "MHz", "MHz", "%0.2f"},
    {44, "Kilohertz", "Kilohertz", "kHz", "kHz", "%0.2f"},
    {45, "Hertz", "Hertz", "Hz", "Hz", "%0.2f"},
    {46, "Radians", "Radians", "rad", "rad", "%0.2f"},
    {47, "Microradians", "Microradians", "microradians", "µrad", "%0.2f"},
    {48, "DegreesAngle", "Degrees", "deg", "°", "%0.2f"},
    {49, "Bytes", "Bytes", "bytes", "", "%d"},
    {50, "MonthDayYear", "Date", "MM/DD/YYYY", "", "%d"},
    {51, "MetersPerSecond", "Meters per Second", "m/sec", "m/s", "%0.2f"},
    {52, "KilopoundsForce", "Kilopounds Force", "Klbf", "klbf", "%0.2f"},
    {53, "Millibars", "Millibars", "millibar", "mbar", "%0.2f"},
    {54, "FramesPerSecond", "Frames per Second", "frames/second", "fps", "%0.2f"},
    {55, "GramsPerCubicMeter", "Grams per Cubic Meter", "g/cubic meter", "g/m³", "%0.2f"},
    {56, "PartsPerMillion", "Parts per Million", "parts/milion", "ppm", "%0.2f"},
    {57, "ObjectSignal", "Object Signal", "objsig", "", "%0.2f"},
    {58, "Error", "Error", "", "", "%0.2f"},
};

SStandardUnitInfo GetStandardUnitInfo(StandardUnit unit)
{
    const int index = static_cast<int>(unit);
    // Checked before indexing, as a cast can put any int32_t into the enumeration: -1 and 59 both
    // give row 58.
    if (index < 0 || index >= kStandardUnitCount)
        return gStandardUnitInfoTable[int(StandardUnit::Error)];
    return gStandardUnitInfoTable[index];
}

StandardUnit StandardUnitFromID(const QString& id)
{
    // Converted once, as the table holds UTF-8; the comparison is by bytes and so case-sensitive.
    // The alias Radiance has no row, so that text gives Error while InBandRadiance gives unit 31.
    const QByteArray utf8 = id.toUtf8();
    for (const SStandardUnitInfo& row : gStandardUnitInfoTable) {
        if (utf8 == row.identifier)
            return static_cast<StandardUnit>(row.unit);
    }
    return StandardUnit::Error;
}

bool IsNeutralUnit(StandardUnit unit)
{
    // The generic number units, Counts and Error are not in this set, so each of them wins over
    // None in CombineUnits.
    return unit == StandardUnit::None || unit == StandardUnit::ImagePixels || unit == StandardUnit::UserDefined
        || unit == StandardUnit::Percent;
}

StandardUnit CombineUnits(StandardUnit a, StandardUnit b)
{
    if (a == b)
        return a;
    const bool aSpecific = !IsNeutralUnit(a);
    const bool bSpecific = !IsNeutralUnit(b);
    // Exactly one side is specific: Volts with Percent gives Volts in either order.
    if (aSpecific != bSpecific)
        return aSpecific ? a : b;
    // Reached by two different specific units, such as Volts and Amperes, and by two different
    // neutral ones, such as Percent and ImagePixels.
    return StandardUnit::None;
}

}  // namespace zvk

zvk::StandardUnit ParseStandardUnit(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const zvk::SStandardUnitInfo& row : zvk::gStandardUnitInfoTable) {
        // Several rows have an empty abbreviation; row 0 comes first, so an empty text gives None.
        if (utf8 == row.abbreviation)
            return static_cast<zvk::StandardUnit>(row.unit);
    }
    return zvk::StandardUnit::None;
}

// The way back through ParseStandardUnit loses units without an abbreviation: GenericInteger gives
// an empty text, which parses as None.
QString StandardUnitToString(zvk::StandardUnit unit)
{
    return QString::fromUtf8(zvk::GetStandardUnitInfo(unit).abbreviation);
}

#include "moc_StandardUnit.cpp"
