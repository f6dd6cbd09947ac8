// The export model's stored options (one settings group per mode), the overwrite check and
// the start and stop of an export on the document's worker.

#include "export/ExportModel.h"

#include "document/DocumentModel.h"
#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// These names are the group keys of the settings already stored; changing one leaves a mode's
// saved options unread. An unknown mode gives null, and then loading and saving do nothing.
const char* groupOf(ExportModel::EEXPORT_MODE mode)
{
    switch (mode) {
    case ExportModel::MODE_CURRENT_IMAGE: return "exportCurrentImage";
    case ExportModel::MODE_MULTIPLE_IMAGES: return "exportMultipleImages";
    case ExportModel::MODE_MOVIE: return "exportMovie";
    case ExportModel::MODE_QZR_PLAYER: return "exportQzrPlayer";
    }
    return nullptr;
}

}  // namespace

// Reads the group of the current mode, so the mode must be stored before the call. Values go
// through the setters, which skip equal ones and notify the rest.
void ExportModel::loadSettings()
{
    const char* group = groupOf(exportMode());
    if (!group)
        return;
    QSettings store;
    store.beginGroup(QLatin1String(group));
    // Each key falls back to the value held now, so a mode without a key keeps what the
    // previous mode left.
    const auto flag = [&store](const char* key, bool now) { return store.value(QLatin1String(key), now).toBool(); };
    const auto number = [&store](const char* key, float now) {
        return store.value(QLatin1String(key), now).toFloat();
    };
    const auto text = [&store](const char* key, const QString& now) {
        return store.value(QLatin1String(key), now).toString();
    };
    // The format comes first because the quality below is read from and written to the slot of the
    // current format; loaded the other way round, it would land in the previous format's slot.
    // changeFormat() keeps a loaded format from counting as a choice.
    changeFormat(ParseExportFormat(text("exportFormat", ExportFormatToString(exportFormat()))));
    setOriginalSize(flag("originalSize", originalSize()));
    // For the QZR player a missing key means true, whatever the previous mode left; the other
    // modes keep the value held now.
    setIncludeRois(flag("includeRois", exportMode() == MODE_QZR_PLAYER || includeRois()));
    setIncludeColorBar(flag("includeColorBar", includeColorBar()));
    setColorBarLocation(ParseColorBarLocation(text("colorBarLocation", ColorBarLocationToString(colorBarLocation()))));
    setIncludeClassification(flag("includeClassification", includeClassification()));
    setClassification(text("classification", classification()));
    setIncludeTimestamp(flag("includeTimestamp", includeTimestamp()));
    setTimestampLocation(
        ParseTimestampLocation(text("timestampLocation", TimestampLocationToString(timestampLocation()))));
    setExportRoiBitmasks(flag("exportRoiBitmasks", exportRoiBitmasks()));
    setExportStats(flag("exportStats", exportStats()));
    setIncludeHeader(flag("includeHeader", includeHeader()));
    setExportFrameRate(number("exportFrameRate", exportFrameRate()));
    setExportQuality(number("exportQuality", exportQuality()));
    setTwoPass(flag("twoPass", twoPass()));
    // The folder is stored in native form, and setOutputDir() converts it back to "/".
    setOutputDir(text("outputDir", outputDir()));
    setShowRoiNames(flag("showRoiNames", showRoiNames()));
    setShowRoiMinMaxMarkers(flag("showRoiMinMaxMarkers", showRoiMinMaxMarkers()));
    setShowRoiOnImageStats(flag("showRoiOnImageStats", showRoiOnImageStats()));
    setRestrictToBounds(flag("restrictToBounds", restrictToBounds()));
    setScaleFactor(number("scaleFactor", scaleFactor()));
}

// Writes the keys loadSettings() reads, so both lists must stay in step. Output name and typed
// extension are not stored. start() calls this, so options that were never exported with are not
// kept.
void ExportModel::saveSettings()
{
    const char* group = groupOf(exportMode());
    if (!group)
        return;
    QSettings store;
    store.beginGroup(QLatin1String(group));
    // The format and the two locations are stored as text, so the saved settings do not depend on
    // the numbers of the enum values.
    store.setValue("exportFormat", ExportFormatToString(exportFormat()));
    store.setValue("originalSize", originalSize());
    store.setValue("includeRois", includeRois());
    store.setValue("includeColorBar", includeColorBar());
    store.setValue("colorBarLocation", ColorBarLocationToString(colorBarLocation()));
    store.setValue("includeClassification", includeClassification());
    store.setValue("classification", classification());
    store.setValue("includeTimestamp", includeTimestamp());
    store.setValue("timestampLocation", TimestampLocationToString(timestampLocation()));
    store.setValue("exportRoiBitmasks", exportRoiBitmasks());
    store.setValue("exportStats", exportStats());
    store.setValue("includeHeader", includeHeader());
    store.setValue("exportFrameRate", exportFrameRate());
    // Only the quality of the format in use is saved, one per mode; the slots of the other formats
    // are not written.
    store.setValue("exportQuality", exportQuality());
    store.setValue("twoPass", twoPass());
    store.setValue("outputDir", outputDir());
    store.setValue("showRoiNames", showRoiNames());
    store.setValue("showRoiMinMaxMarkers", showRoiMinMaxMarkers());
    store.setValue("showRoiOnImageStats", showRoiOnImageStats());
    store.setValue("restrictToBounds", restrictToBounds());
    store.setValue("scaleFactor", scaleFactor());
}

bool ExportModel::checkIfOutputExists() const
{
    // Outside multiple images the output is one file, so its full path can be tested directly.
    if (exportMode() != MODE_MULTIPLE_IMAGES)
        return QFileInfo::exists(outputPath());
    // QDir's name filters ignore case by default, so RUN7_12.PNG counts for run7 and ".png".
    const QDir folder(m_settings->outputDir);
    // For run7 and ".png" the pattern is "run7_*.png": run7_12.png counts as existing output,
    // run7.png does not.
    return !folder.entryList({outputName() + QStringLiteral("_*") + outputExtension()}, QDir::Files | QDir::NoDotAndDotDot)
                .isEmpty();
}

void ExportModel::start()
{
    // The export works on a copy, so the adjustments below do not reach the model's own options or
    // the saved settings.
    ExportSettings copy = *m_settings;
    if (m_view) {
        const RoiImageView::DrawRoiSettings& own = m_settings->drawRoiSettings;
        // The view's settings replace the whole block, and the three flags owned by the model are
        // then put back over them. In the other order the view's flags would win.
        copy.drawRoiSettings = m_view->drawRoiSettings();
        copy.drawRoiSettings.drawRoiNames = own.drawRoiNames;
        copy.drawRoiSettings.drawMinMaxMarkers = own.drawMinMaxMarkers;
        copy.drawRoiSettings.drawOnImageStat = own.drawOnImageStat;
    } else {
        // Without a view there is no zoom or rotation to follow.
        copy.originalSize = true;
    }
    // Set after the view's block was copied, which would otherwise overwrite it with the view's
    // own value.
    copy.drawRoiSettings.showRois = includeRois();
    copy.drawRois = &RoiImageView::DrawRois;
    // The quality lives in the model's slots per format, so it has to be written into the copy
    // here; a format without a slot gives 1.0.
    copy.exportQuality = exportQuality();
    // Without a document nothing is exported, and the settings are not saved either.
    if (!m_document)
        return;
    saveSettings();
    m_document->exportFrames(std::move(copy));
}

void ExportModel::stop()
{
    if (m_document)
        m_document->stopExport();
}
