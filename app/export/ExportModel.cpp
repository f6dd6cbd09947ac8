/*
 * Sets up the export options and turns the offered modes and formats into translated names for
 * display. The names follow the order of m_modes and m_formats, so a position in a name list
 * selects the same entry in the value list.
 */
#include "export/ExportModel.h"

#include "document/DocumentModel.h"
#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"

ExportModel::ExportModel(QObject* parent)
    : ExportTypes(parent)
    , m_settings(std::make_unique<ExportSettings>())
{
    // Runs after m_settings exists, because a key missing from the store keeps the default already
    // held there.
    loadSettings();
}

// Defined here, where ExportSettings is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
ExportModel::~ExportModel() = default;

// Null once the document is destroyed, as m_document is a QPointer.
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
        // The table has 15 names, so formats 0 to 14 pass. Any other value is skipped instead of
        // reading outside the array, and adds no entry.
        if (format >= 0 && format < static_cast<int32_t>(std::size(kNames)))
            names << tr(kNames[format]);
    }
    return names;
}

#include "moc_ExportModel.cpp"
