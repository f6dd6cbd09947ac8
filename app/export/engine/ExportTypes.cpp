/*
 * Answers questions about export formats from one table whose row number is the enumeration value.
 * rowOf guards lookups by value, and its callers turn a null row into their own fallback. The same
 * stored names serve writing and parsing, so a format's text leads back to its value, while
 * unknown values and unknown text end in fixed defaults.
 */
#include "export/engine/ExportTypes.h"

#include "export/engine/ExportFormats.h"

#include <array>
#include <span>

namespace {

// The flags data and rendered are independent: RadiometricJpeg has both set, Qzr neither.
struct FormatRow {
    // Used for output and for parsing; text stored under a name that is later changed would no
    // longer match and would parse as the default.
    const char* storedName;
    bool data;
    bool rendered;
    // The endings a name may already carry, the first one being the default extension.
    std::array<const char*, 2> endings;
};

// Indexed by EEXPORT_FORMAT.
constexpr std::array<FormatRow, 15> kFormats{{
    {"Jpeg", false, true, {".jpg", ".jpeg"}},
    {"RadiometricJpeg", true, true, {".jpg", ".jpeg"}},
    {"Png", false, true, {".png", nullptr}},
    {"Png16", true, false, {".png", nullptr}},
    {"Png16Scaled", true, false, {".png", nullptr}},
    {"Tiff", false, true, {".tif", ".tiff"}},
    {"Tiff16", true, false, {".tif", ".tiff"}},
    {"Tiff16Scaled", true, false, {".tif", ".tiff"}},
    {"Tiff32", true, false, {".tif", ".tiff"}},
    {"Csv", true, false, {".csv", nullptr}},
    {"Mp4", false, true, {".mp4", nullptr}},
    {"WebM", false, true, {".webm", nullptr}},
    {"Qzr", false, false, {".qzr", nullptr}},
    {"Bmp", false, true, {".bmp", nullptr}},
    {"Avi", false, true, {".avi", nullptr}},
}};

// Positions must follow ETIMESTAMP_LOCATION, since a value is used directly as an index.
constexpr std::array<const char*, 3> kTimestampNames{"Overlay", "Append", "MergeWithClassification"};
constexpr std::array<const char*, 2> kColorBarNames{"Overlay", "Append"};

const FormatRow* rowOf(ExportTypes::EEXPORT_FORMAT format)
{
    const auto index = static_cast<int32_t>(format);
    // The value is tested at both ends, because an enum with a fixed int32_t type can hold -1 or
    // 15.
    return index >= 0 && index < static_cast<int32_t>(kFormats.size()) ? &kFormats[index] : nullptr;
}

bool isPngFormat(ExportTypes::EEXPORT_FORMAT format)
{
    return format == ExportTypes::FORMAT_PNG || format == ExportTypes::FORMAT_PNG_DATA_COUNTS
        || format == ExportTypes::FORMAT_PNG_DATA_SCALED;
}

QString nameAt(std::span<const char* const> names, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(names.size()) ? QString::fromLatin1(names[index])
                                                                    : QStringLiteral("Unk");
}

int32_t indexOf(std::span<const char* const> names, const QString& name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

namespace exportformats {

QString AppendFormatExtension(const QString& name, ExportTypes::EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    if (!row)
        return name;
    // The PNG test keeps case, so scan.PNG gains ".png"; every other format ignores it.
    const Qt::CaseSensitivity cs = isPngFormat(format) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A format with a single ending has a null second entry, skipped here. For TIFF, scan.TIFF
    // stays as it is and scan.jpg becomes scan.jpg.tif.
    for (const char* ending : row->endings) {
        if (ending && name.endsWith(QLatin1String(ending), cs))
            return name;
    }
    return name + QLatin1String(row->endings[0]);
}

}  // namespace exportformats

bool ExportTypes::IsDataFormat(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row && row->data;
}

bool ExportTypes::IsRenderedFormat(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row && row->rendered;
}

// Several formats share an ending, so the plain rendered one is chosen: .jpg gives FORMAT_JPEG,
// not the radiometric one, and .tif gives FORMAT_TIFF.
ExportTypes::EEXPORT_FORMAT ExportTypes::FormatFromExtension(const QString& name)
{
    const auto ends = [&name](const char* ending) {
        return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
    };
    if (ends(".jpg") || ends(".jpeg"))
        return FORMAT_JPEG;
    // Upper-case .PNG fails this test but reaches the same value through the final return.
    if (name.endsWith(QLatin1String(".png"), Qt::CaseSensitive))
        return FORMAT_PNG;
    if (ends(".tif") || ends(".tiff"))
        return FORMAT_TIFF;
    static constexpr std::pair<const char*, EEXPORT_FORMAT> kRest[] = {
        {".csv", FORMAT_CSV}, {".mp4", FORMAT_MP4}, {".webm", FORMAT_WEBM},
        {".qzr", FORMAT_QZR}, {".bmp", FORMAT_BMP}, {".avi", FORMAT_AVI},
    };
    for (const auto& [ending, format] : kRest) {
        if (ends(ending))
            return format;
    }
    return FORMAT_PNG;
}

QString ExportTypes::DefaultExtension(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row ? QString::fromLatin1(row->endings[0]) : QString();
}

QString ExportFormatToString(ExportTypes::EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row ? QString::fromLatin1(row->storedName) : QStringLiteral("Unk");
}

QString TimestampLocationToString(ExportTypes::ETIMESTAMP_LOCATION location)
{
    return nameAt(kTimestampNames, location);
}

QString ColorBarLocationToString(ExportTypes::ECOLORBAR_LOCATION location)
{
    return nameAt(kColorBarNames, location);
}

ExportTypes::EEXPORT_FORMAT ParseExportFormat(const QString& name)
{
    // Whole names are compared, so Png does not match Png16. The row position becomes the enum
    // value, which holds only while the table keeps the enumeration's order.
    for (size_t i = 0; i < kFormats.size(); ++i) {
        if (name == QLatin1String(kFormats[i].storedName))
            return static_cast<ExportTypes::EEXPORT_FORMAT>(i);
    }
    return ExportTypes::FORMAT_RADIOMETRIC_JPEG;
}

ExportTypes::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& name)
{
    // The -1 for no match must be caught before the cast, as it names no location.
    const int32_t index = indexOf(kTimestampNames, name);
    return index < 0 ? ExportTypes::TIMESTAMP_OVERLAY : static_cast<ExportTypes::ETIMESTAMP_LOCATION>(index);
}

ExportTypes::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& name)
{
    // Only Append needs a test, since Overlay and unknown text both give the overlay.
    return name == QLatin1String("Append") ? ExportTypes::COLORBAR_APPEND : ExportTypes::COLORBAR_OVERLAY;
}

#include "moc_ExportTypes.cpp"
