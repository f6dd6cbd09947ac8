#include "export/ExportModel.h"

#include "document/DocumentModel.h"
#include "export/ExportFormats.h"
#include "export/ExportSettings.h"
#include "imageview/RoiImageView.h"

#include <array>
#include <span>

namespace {

struct FormatRow {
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

constexpr std::array<const char*, 3> kTimestampNames{"Overlay", "Append", "MergeWithClassification"};
constexpr std::array<const char*, 2> kColorBarNames{"Overlay", "Append"};

const FormatRow* rowOf(ExportModel::EEXPORT_FORMAT format)
{
    const auto index = static_cast<int32_t>(format);
    return index >= 0 && index < static_cast<int32_t>(kFormats.size()) ? &kFormats[index] : nullptr;
}

bool isPngFormat(ExportModel::EEXPORT_FORMAT format)
{
    return format == ExportModel::FORMAT_PNG || format == ExportModel::FORMAT_PNG_DATA_COUNTS
        || format == ExportModel::FORMAT_PNG_DATA_SCALED;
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

QString AppendFormatExtension(const QString& name, ExportModel::EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    if (!row)
        return name;
    // The PNG test keeps case, so scan.PNG gains ".png"; every other format ignores it.
    const Qt::CaseSensitivity cs = isPngFormat(format) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const char* ending : row->endings) {
        if (ending && name.endsWith(QLatin1String(ending), cs))
            return name;
    }
    return name + QLatin1String(row->endings[0]);
}

}  // namespace exportformats

ExportModel::ExportModel(QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<ExportSettings>())
{
    loadSettings();
}

ExportModel::~ExportModel() = default;

DocumentModel* ExportModel::documentModel() const { return m_document; }

RoiImageView* ExportModel::roiImageView() const { return m_view; }

QStringList ExportModel::availableExportModeStrings() const
{
    QStringList names;
    for (const EEXPORT_MODE mode : m_modes) {
        switch (mode) {
        case MODE_CURRENT_IMAGE: names << tr("Current Image"); break;
        case MODE_MULTIPLE_IMAGES: names << tr("Multiple Images"); break;
        case MODE_MOVIE: names << tr("Movie"); break;
        case MODE_QZR_PLAYER: names << tr("QZR Player"); break;
        }
    }
    return names;
}

QStringList ExportModel::availableExportFormatStrings() const
{
    // Indexed by EEXPORT_FORMAT; lupdate sees each text through QT_TR_NOOP.
    static const char* const kNames[] = {
        QT_TR_NOOP("JPEG"),
        QT_TR_NOOP("JPEG (Radiometric)"),
        QT_TR_NOOP("Portable Network Graphic (PNG)"),
        QT_TR_NOOP("Portable Network Graphic (PNG, 16-bit counts)"),
        QT_TR_NOOP("Portable Network Graphic (PNG, 16-bit scaled)"),
        QT_TR_NOOP("TIFF"),
        QT_TR_NOOP("TIFF (16-bit counts)"),
        QT_TR_NOOP("TIFF (16-bit scaled)"),
        QT_TR_NOOP("TIFF (32-bit floating point)"),
        QT_TR_NOOP("Comma Separated Value (CSV)"),
        QT_TR_NOOP("H.264 Movie (MP4)"),
        QT_TR_NOOP("WebM Movie"),
        QT_TR_NOOP("QZR Player"),
        QT_TR_NOOP("Windows Bitmap (BMP)"),
        QT_TR_NOOP("Uncompressed AVI"),
    };
    QStringList names;
    for (const EEXPORT_FORMAT format : m_formats) {
        if (format >= 0 && format < static_cast<int32_t>(std::size(kNames)))
            names << tr(kNames[format]);
    }
    return names;
}

bool ExportModel::IsDataFormat(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row && row->data;
}

bool ExportModel::IsRenderedFormat(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row && row->rendered;
}

ExportModel::EEXPORT_FORMAT ExportModel::FormatFromExtension(const QString& name)
{
    const auto ends = [&name](const char* ending) {
        return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
    };
    if (ends(".jpg") || ends(".jpeg"))
        return FORMAT_JPEG;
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

QString ExportModel::DefaultExtension(EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row ? QString::fromLatin1(row->endings[0]) : QString();
}

QString ExportFormatToString(ExportModel::EEXPORT_FORMAT format)
{
    const FormatRow* row = rowOf(format);
    return row ? QString::fromLatin1(row->storedName) : QStringLiteral("Unk");
}

QString TimestampLocationToString(ExportModel::ETIMESTAMP_LOCATION location)
{
    return nameAt(kTimestampNames, location);
}

QString ColorBarLocationToString(ExportModel::ECOLORBAR_LOCATION location)
{
    return nameAt(kColorBarNames, location);
}

ExportModel::EEXPORT_FORMAT ParseExportFormat(const QString& name)
{
    for (size_t i = 0; i < kFormats.size(); ++i) {
        if (name == QLatin1String(kFormats[i].storedName))
            return static_cast<ExportModel::EEXPORT_FORMAT>(i);
    }
    return ExportModel::FORMAT_RADIOMETRIC_JPEG;
}

ExportModel::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& name)
{
    const int32_t index = indexOf(kTimestampNames, name);
    return index < 0 ? ExportModel::TIMESTAMP_OVERLAY : static_cast<ExportModel::ETIMESTAMP_LOCATION>(index);
}

ExportModel::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& name)
{
    return name == QLatin1String("Append") ? ExportModel::COLORBAR_APPEND : ExportModel::COLORBAR_OVERLAY;
}

#include "moc_ExportModel.cpp"
