// The unit table row by row, the lookups over it, the singleton's name lists and the
// unit detection's combination rule over every pair of units.

#include "functions/Utils.h"
#include "functions/engine/StandardUnit.h"

#include <gtest/gtest.h>

#include <QMetaEnum>

namespace {

// Pins the unit table to a hand-written copy and checks the functions that read it: parsing,
// printing, combining two units, the name lists and the mapping from document units. The row test
// walks the copy once and asks the info lookup, the enum's meta-object and the string lookups
// about the same number, so a renumbered or renamed unit fails in several places at once. The
// other tests don't read the array, but the bare numbers they use can be looked up in it. No test
// depends on another having run.
struct SUnitRow {
    int unit;
    const char* identifier;
    const char* name;
    const char* abbreviation;
    const char* symbol;
    const char* format;
};

// The numbers are literals rather than enumerators, so moving an enumerator shows up as a mismatch
// instead of moving the expectation with it. Display names are not unique: 32 and 36 are both
// "Spectral Radiant Intensity", and the identifier tells them apart. The symbols contain non-ASCII
// characters and are compared byte by byte, so this source has to stay UTF-8.
const SUnitRow kUnitRows[] = {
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

TEST(StandardUnitTable, EveryRowHoldsItsIdentifierNameAbbreviationSymbolAndFormat)
{
    // The loop visits the rows listed here, so a unit added to the enum without a row would go
    // unnoticed but for this count: 59 rows for the numbers 0 to 58.
    ASSERT_EQ(std::size(kUnitRows), size_t(zvk::kStandardUnitCount));
    const QMetaEnum meta = QMetaEnum::fromType<zvk::StandardUnit>();
    for (const SUnitRow& row : kUnitRows) {
        const zvk::SStandardUnitInfo info = zvk::GetStandardUnitInfo(zvk::StandardUnit(row.unit));
        // Catches an info record handed out for the wrong number even where texts coincide, as the
        // names of 33 and 37 do.
        EXPECT_EQ(info.unit, uint64_t(row.unit));
        EXPECT_STREQ(info.identifier, row.identifier);
        EXPECT_STREQ(info.name, row.name);
        EXPECT_STREQ(info.abbreviation, row.abbreviation);
        EXPECT_STREQ(info.symbol, row.symbol);
        EXPECT_STREQ(info.format, row.format);
        // keyToValue gives -1 for an unknown key, which no row uses, so a missing identifier
        // cannot pass for None, whose number is 0.
        EXPECT_EQ(meta.keyToValue(row.identifier), row.unit) << row.identifier;
        // An unknown identifier gives Error, so the last row would pass by fallback as well as by
        // a match; the other 58 rows need a real match.
        EXPECT_EQ(int(zvk::StandardUnitFromID(QString::fromUtf8(row.identifier))), row.unit);
        // Printing uses the abbreviation, not the symbol: Celsius prints as "deg C" here, while
        // "°C" belongs to the symbol lookup.
        EXPECT_EQ(StandardUnitToString(zvk::StandardUnit(row.unit)), QString::fromUtf8(row.abbreviation));
        // Abbreviations are unique apart from the empty ones, so each parses back to its row.
        if (row.abbreviation[0] != '\0')
            EXPECT_EQ(int(ParseStandardUnit(QString::fromUtf8(row.abbreviation))), row.unit) << row.abbreviation;
    }
    // Radiance is a second enumerator for the number the table lists as InBandRadiance. Both keys
    // have to resolve through the meta-object, so text holding either one finds 31.
    EXPECT_EQ(int(zvk::StandardUnit::Radiance), 31);
    EXPECT_EQ(meta.keyToValue("Radiance"), 31);
}

// The two lookups fail differently: an unknown abbreviation becomes None, an unknown identifier
// becomes Error. A caller of ParseStandardUnit therefore cannot tell a text it didn't recognise
// from the absence of a unit. Letter case counts in both.
TEST(StandardUnitTable, LookupsMatchExactlyAndFallBack)
{
    EXPECT_EQ(ParseStandardUnit("deg C"), zvk::StandardUnit::Celsius);
    EXPECT_EQ(ParseStandardUnit("nm"), zvk::StandardUnit::Nanometers);
    EXPECT_EQ(ParseStandardUnit("DEG C"), zvk::StandardUnit::None);
    EXPECT_EQ(ParseStandardUnit("furlong"), zvk::StandardUnit::None);
    EXPECT_EQ(zvk::StandardUnitFromID("Celsius"), zvk::StandardUnit::Celsius);
    EXPECT_EQ(zvk::StandardUnitFromID("celsius"), zvk::StandardUnit::Error);
    EXPECT_EQ(zvk::StandardUnitFromID("Furlong"), zvk::StandardUnit::Error);
    EXPECT_TRUE(StandardUnitToString(zvk::StandardUnit::Error).isEmpty());
    // A number cast to the enum need not name a row. -1 and 59 lie just outside 0 to 58 and have
    // to print as empty text, which is also what None and Error print.
    EXPECT_TRUE(StandardUnitToString(zvk::StandardUnit(-1)).isEmpty());
    EXPECT_TRUE(StandardUnitToString(zvk::StandardUnit(59)).isEmpty());
}

// Runs over all 59 x 59 pairs in both orders, so the result may not depend on which operand comes
// first.
TEST(StandardUnitTable, CombineUnitsKeepsEqualUnitsPrefersSpecificAndOtherwiseGivesNone)
{
    // None, ImagePixels, UserDefined and Percent give way to a specific unit: Percent with Celsius
    // stays Celsius. The generic number formats 1 to 3 and Counts are not in this group, so
    // GenericFixed with Celsius gives None.
    const auto neutral = [](int u) { return u == 0 || u == 39 || u == 40 || u == 41; };
    for (int a = 0; a < zvk::kStandardUnitCount; ++a) {
        for (int b = 0; b < zvk::kStandardUnitCount; ++b) {
            // Zero stands for the pairs no branch below takes: two different specific units, such
            // as 9 with 11, and two different neutral ones, such as 39 with 41.
            int expected = 0;
            // Equality is tested first so that a neutral unit paired with itself survives: 41 with
            // 41 is 41. Error counts as specific here, so 58 with 0 gives 58, but 58 with 9 gives
            // 0.
            if (a == b)
                expected = a;
            else if (!neutral(a) && neutral(b))
                expected = a;
            else if (neutral(a) && !neutral(b))
                expected = b;
            EXPECT_EQ(int(zvk::CombineUnits(zvk::StandardUnit(a), zvk::StandardUnit(b))), expected)
                << a << " with " << b;
        }
    }
}

TEST(StandardUnitUtils, NameListsLeaveOutErrorAndSuffixNonEmptySymbols)
{
    Utils* utils = Utils::instance();
    ASSERT_EQ(utils, Utils::instance());
    const QStringList names = utils->standardUnitNames();
    // Error has the highest number, so leaving it out shortens the list to 58 without shifting the
    // rest, and a unit's number remains its index. The check has to stop the test on failure
    // because index 57 is read below.
    ASSERT_EQ(names.size(), 58);
    ASSERT_EQ(utils->standardUnitTranslatedNames().size(), 58);
    // The suffix is taken from the symbol, not the abbreviation. Counts has the abbreviation "cnt"
    // but an empty symbol, so its name stays bare.
    EXPECT_EQ(names[9], QString::fromUtf8("Celsius [ °C ]"));
    EXPECT_EQ(names[4], "Counts");
    EXPECT_EQ(names[57], "Object Signal");
    EXPECT_FALSE(names.contains("Error"));
    // No translator is installed, so the translated list reads as the English one.
    EXPECT_EQ(utils->standardUnitTranslatedNames(), names);
    EXPECT_EQ(utils->standardUnitToSymbol(zvk::StandardUnit::Micrometers), QString::fromUtf8("µm"));
    // With no translation to find, the source text itself comes back rather than an empty string.
    EXPECT_EQ(utils->translateFromContext("Kelvin"), "Kelvin");
}

TEST(StandardUnitUtils, DocumentUnitsMapToStandardUnits)
{
    using D = DocumentModel;
    // The inputs are plain ints so that the table can also hold values with no matching case, such
    // as unit 99 or temperature type 17.
    struct SCase {
        int unit;
        int tempType;
        zvk::StandardUnit expected;
    };
    // The temperature type matters for the two TEMPERATURE units alone: RED_CHANNEL with KELVIN is
    // still Counts. The fallbacks differ by argument: an unknown temperature type reads as
    // Celsius, an unknown unit as None.
    const SCase cases[] = {
        {D::COUNTS, D::CELSIUS, zvk::StandardUnit::Counts},
        {D::RED_CHANNEL, D::KELVIN, zvk::StandardUnit::Counts},
        {D::GREEN_CHANNEL, D::CELSIUS, zvk::StandardUnit::Counts},
        {D::BLUE_CHANNEL, D::CELSIUS, zvk::StandardUnit::Counts},
        {D::RGB_AVERAGE, D::CELSIUS, zvk::StandardUnit::Counts},
        {D::RADIANCE_USER, D::CELSIUS, zvk::StandardUnit::InBandRadiance},
        {D::RADIANCE_FACTORY, D::KELVIN, zvk::StandardUnit::InBandRadiance},
        {D::TEMPERATURE_FACTORY, D::CELSIUS, zvk::StandardUnit::Celsius},
        {D::TEMPERATURE_FACTORY, D::KELVIN, zvk::StandardUnit::Kelvin},
        {D::TEMPERATURE_USER, D::FAHRENHEIT, zvk::StandardUnit::Fahrenheit},
        {D::TEMPERATURE_USER, D::RANKINE, zvk::StandardUnit::Rankine},
        {D::TEMPERATURE_USER, 17, zvk::StandardUnit::Celsius},
        {D::OBJECT_SIGNAL, D::KELVIN, zvk::StandardUnit::ObjectSignal},
        {D::OBJECT_SIGNAL, D::FAHRENHEIT, zvk::StandardUnit::ObjectSignal},
        {6, D::CELSIUS, zvk::StandardUnit::None},
        {7, D::CELSIUS, zvk::StandardUnit::None},
        {D::UNIT_ERROR, D::CELSIUS, zvk::StandardUnit::None},
        {99, D::CELSIUS, zvk::StandardUnit::None},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(DocUnitToStandardUnit(D::EUNIT(c.unit), D::ETEMPTYPE(c.tempType)), c.expected)
            << c.unit << "/" << c.tempType;
}

}  // namespace
