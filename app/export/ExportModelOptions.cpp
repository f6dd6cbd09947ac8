// The export model's options: the modes and formats offered for the document, the quality
// of each lossy format, the plain options of the record and the output path in its forms.

#include "export/ExportModel.h"

#include "document/DocumentModel.h"
#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"
#include "toolkit/DialogPaths.h"

#include <QDir>
#include <QUrl>

namespace {

using M = ExportModel;

// Stores `value` and emits `changed` when it differs; a float NaN always counts as a change.
template <typename T, typename U>
bool assign(M* model, T& field, const U& value, void (M::*changed)())
{
    // A value equal to the stored one ends the call here, so setters can be bound both ways to
    // controls without signals going back and forth.
    if (field == value)
        return false;
    // The field is stored before the signal goes out, so a slot that reads the getter sees the new
    // value. The returned true lets a caller also notify what is derived from the field, as
    // setOutputDir() does for the path.
    field = value;
    emit(model->*changed)();
    return true;
}

// The order of the list is what exportFormatIndex() counts in, so inserting an entry moves the
// later ones. For the current image, TIFF has index 4 normally and 5 when `counts` adds the PNG
// counts format before it; the two counts formats appear in no other mode.
QList<M::EEXPORT_FORMAT> formatsOf(M::EEXPORT_MODE mode, bool counts)
{
    switch (mode) {
    case M::MODE_CURRENT_IMAGE: {
        QList<M::EEXPORT_FORMAT> list{M::FORMAT_JPEG, M::FORMAT_RADIOMETRIC_JPEG, M::FORMAT_PNG};
        if (counts)
            list << M::FORMAT_PNG_DATA_COUNTS;
        list << M::FORMAT_PNG_DATA_SCALED << M::FORMAT_TIFF;
        if (counts)
            list << M::FORMAT_TIFF_DATA_COUNTS;
        list << M::FORMAT_TIFF_DATA_SCALED << M::FORMAT_TIFF_DATA << M::FORMAT_CSV;
        return list;
    }
    case M::MODE_MULTIPLE_IMAGES: return {M::FORMAT_JPEG, M::FORMAT_PNG, M::FORMAT_TIFF};
    case M::MODE_MOVIE: return {M::FORMAT_TIFF, M::FORMAT_WEBM, M::FORMAT_AVI};
    case M::MODE_QZR_PLAYER: return {M::FORMAT_QZR};
    }
    // A mode value outside the cases gives an empty list, which storeFormats() takes as a reason
    // to leave the format alone.
    return {};
}

// The format that takes the place of one the new list does not offer.
M::EEXPORT_FORMAT replacementIn(const QList<M::EEXPORT_FORMAT>& formats, M::EEXPORT_MODE mode)
{
    // The first choice that the list offers wins, otherwise the list's first entry. front() needs
    // a list that is not empty; storeFormats() returns before the call when it is.
    const auto preferred = [&](std::initializer_list<M::EEXPORT_FORMAT> choices) {
        for (const M::EEXPORT_FORMAT choice : choices) {
            if (formats.contains(choice))
                return choice;
        }
        return formats.front();
    };
    // Coming from JPEG, a movie's list of TIFF, WEBM and AVI gives WEBM rather than the TIFF at
    // its front. Multiple images offer no radiometric JPEG, so that mode gets its front entry,
    // JPEG.
    switch (mode) {
    case M::MODE_CURRENT_IMAGE:
    case M::MODE_MULTIPLE_IMAGES: return preferred({M::FORMAT_RADIOMETRIC_JPEG});
    case M::MODE_MOVIE: return preferred({M::FORMAT_MP4, M::FORMAT_WEBM});
    default: return formats.front();
    }
}

}  // namespace

void ExportModel::setDocumentModel(DocumentModel* document)
{
    if (document == m_document)
        return;
    // The old document is disconnected before the pointer changes; otherwise its unit changes
    // would go on rebuilding a list that now belongs to another document.
    if (m_document)
        disconnect(m_document, &DocumentModel::unitChanged, this, &ExportModel::onUnitChangedDocumentModel);
    m_document = document;
    emit documentModelChanged();
    if (m_document)
        connect(m_document, &DocumentModel::unitChanged, this, &ExportModel::onUnitChangedDocumentModel);
    // The modes come first because a live or null document can force the mode back to the current
    // image, and the formats are then listed for the mode that remains.
    updateAvailableModes();
    updateAvailableFormats();
}

void ExportModel::setRoiImageView(RoiImageView* view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit roiImageViewChanged();
}

// Only the counts formats depend on the unit, so a change of unit leaves the modes alone and
// rebuilds just the formats. A counts format in use is replaced when the unit is no longer counts.
void ExportModel::onUnitChangedDocumentModel() { updateAvailableFormats(); }

void ExportModel::updateAvailableModes()
{
    QList<EEXPORT_MODE> modes{MODE_CURRENT_IMAGE};
    // Without a document, or with a live one, just the current image can be exported. The mode is
    // moved back before the list shrinks, since a mode missing from the list would read as index
    // -1.
    if (!m_document || m_document->isLive())
        setExportMode(MODE_CURRENT_IMAGE);
    else
        modes << MODE_MULTIPLE_IMAGES << MODE_MOVIE;
    if (modes == m_modes)
        return;
    m_modes = modes;
    emit availableExportModesChanged();
    // The index is looked up in the list, so a new list notifies it even when the mode itself
    // stayed the same.
    emit exportModeIndexChanged();
}

void ExportModel::updateAvailableFormats()
{
    // A null document counts as a unit other than counts, so the counts formats stay out of the
    // list.
    storeFormats(formatsOf(exportMode(), m_document && m_document->unit() == DocumentModel::COUNTS));
}

void ExportModel::storeFormats(const QList<EEXPORT_FORMAT>& formats)
{
    if (formats == m_formats)
        return;
    m_formats = formats;
    // Both signals go out before a replacement is chosen. Until changeFormat() below has run,
    // exportFormatIndex() can give -1 for a format that the new list lacks; changeFormat() then
    // notifies the index again.
    emit availableExportFormatsChanged();
    emit exportFormatIndexChanged();
    if (formats.isEmpty() || formats.contains(exportFormat()))
        return;
    // This calls changeFormat() and not setExportFormat(), so a forced replacement is not recorded
    // as the format chosen for this mode.
    changeFormat(replacementIn(formats, exportMode()));
}

ExportModel::EEXPORT_MODE ExportModel::exportMode() const { return m_settings->exportMode; }

// Applies in turn the new mode's format list, its stored settings and the format chosen for it
// earlier in this model. Each later step overrides the one before it, so the order decides which
// format wins.
void ExportModel::setExportMode(EEXPORT_MODE mode)
{
    if (mode == m_settings->exportMode)
        return;
    m_settings->exportMode = mode;
    emit exportModeChanged();
    emit exportModeIndexChanged();
    // The list is rebuilt before loading because the format it leaves in place is the fallback
    // loadSettings() uses when the group has no "exportFormat" key.
    updateAvailableFormats();
    loadSettings();
    // The store holds a mode's format only once it exported, and a mode without one keeps
    // the format the mode before it left, often a replacement it had to take: a format
    // chosen here earlier is what the user left the mode with.
    const auto chosen = m_chosenFormats.constFind(mode);
    // The earlier choice may be gone from the list, for example a counts format chosen before the
    // unit changed; then the format that was loaded stays.
    if (chosen != m_chosenFormats.cend() && m_formats.contains(*chosen))
        changeFormat(*chosen);
}

// Gives -1 when the current mode is not in the offered list.
int ExportModel::exportModeIndex() const { return static_cast<int>(m_modes.indexOf(exportMode())); }

void ExportModel::setExportModeIndex(int index)
{
    // An index of -1, as a list control reports for no selection, is ignored like one past the
    // end.
    if (index < 0 || index >= m_modes.size() || index == exportModeIndex())
        return;
    setExportMode(m_modes.at(index));
    emit exportModeIndexChanged();
}

ExportModel::EEXPORT_FORMAT ExportModel::exportFormat() const { return m_settings->exportFormat; }

void ExportModel::setExportFormat(EEXPORT_FORMAT format)
{
    // Kept even when it is the format shown already: the user chose it for this mode.
    m_chosenFormats.insert(exportMode(), format);
    changeFormat(format);
}

// The one place that changes the stored format. It is shared by choices, forced replacements and
// loading, and leaves m_chosenFormats untouched so that only the first of these counts as a
// choice.
void ExportModel::changeFormat(EEXPORT_FORMAT format)
{
    if (format == m_settings->exportFormat)
        return;
    // The default extension and the quality both follow from the format, so their old values must
    // be read before the new format is stored.
    const QString oldExtension = defaultOutputExtension();
    const float oldQuality = exportQuality();
    m_settings->exportFormat = format;
    // Formats of one family share their default, and a typed ".tiff" stays right for all TIFFs.
    if (defaultOutputExtension() != oldExtension) {
        // An empty stored extension makes outputExtension() return the default of the new format,
        // so a typed one is dropped once it no longer belongs to the format family.
        m_settings->outputExtension.clear();
        emit outputExtensionChanged();
        emit outputPathChanged();
    }
    // Quality is kept per format, so switching can change the visible value without anyone setting
    // it: from a JPEG at 0.8 to a TIFF it reads 1.0. Between the two JPEG formats it stays the
    // same.
    if (!(exportQuality() == oldQuality))
        emit exportQualityChanged();
    emit exportFormatChanged();
    emit exportFormatIndexChanged();
}

int ExportModel::exportFormatIndex() const { return static_cast<int>(m_formats.indexOf(exportFormat())); }

void ExportModel::setExportFormatIndex(int index)
{
    if (index < 0 || index >= m_formats.size())
        return;
    // Picking the entry already shown changes nothing visible but still records it as the choice
    // for this mode, so setExportMode() can bring it back later.
    if (index == exportFormatIndex()) {
        m_chosenFormats.insert(exportMode(), exportFormat());
        return;
    }
    setExportFormat(m_formats.at(index));
    emit exportFormatIndexChanged();
}

// Points at the stored quality of the current format, or is null for a format without one. Both
// JPEG formats share a slot, so a quality set for one holds for the other.
float* ExportModel::qualitySlot()
{
    switch (exportFormat()) {
    case FORMAT_JPEG:
    case FORMAT_RADIOMETRIC_JPEG: return &m_jpegQuality;
    case FORMAT_MP4: return &m_mp4Quality;
    case FORMAT_WEBM: return &m_webmQuality;
    default: return nullptr;
    }
}

float ExportModel::exportQuality() const
{
    // The cast only makes the non-const qualitySlot() callable here; the slot is read and not
    // written. A format without a slot reports 1.0.
    const float* slot = const_cast<ExportModel*>(this)->qualitySlot();
    return slot ? *slot : 1.0f;
}

void ExportModel::setExportQuality(float value)
{
    // For a format without a slot the value is dropped without a signal. It is not clamped to a
    // range.
    if (float* slot = qualitySlot())
        assign(this, *slot, value, &ExportModel::exportQualityChanged);
}

// The plain options from here on read straight from m_settings and write through assign().
// loadSettings() uses the same setters, so loading a mode notifies just the options that differ.
bool ExportModel::originalSize() const { return m_settings->originalSize; }
void ExportModel::setOriginalSize(bool value)
{
    assign(this, m_settings->originalSize, value, &ExportModel::originalSizeChanged);
}
bool ExportModel::includeRois() const { return m_settings->includeRois; }
void ExportModel::setIncludeRois(bool value)
{
    assign(this, m_settings->includeRois, value, &ExportModel::includeRoisChanged);
}
bool ExportModel::restrictToBounds() const { return m_settings->restrictToBounds; }
void ExportModel::setRestrictToBounds(bool value)
{
    assign(this, m_settings->restrictToBounds, value, &ExportModel::restrictToBoundsChanged);
}
// This flag and the two after it live in the drawing settings. start() lays these three over the
// settings taken from the view, so the model's values win in the export.
bool ExportModel::showRoiNames() const { return m_settings->drawRoiSettings.drawRoiNames; }
void ExportModel::setShowRoiNames(bool value)
{
    assign(this, m_settings->drawRoiSettings.drawRoiNames, value, &ExportModel::showRoiNamesChanged);
}
bool ExportModel::showRoiMinMaxMarkers() const { return m_settings->drawRoiSettings.drawMinMaxMarkers; }
void ExportModel::setShowRoiMinMaxMarkers(bool value)
{
    assign(this, m_settings->drawRoiSettings.drawMinMaxMarkers, value, &ExportModel::showRoiMinMaxMarkersChanged);
}
bool ExportModel::showRoiOnImageStats() const { return m_settings->drawRoiSettings.drawOnImageStat; }
void ExportModel::setShowRoiOnImageStats(bool value)
{
    assign(this, m_settings->drawRoiSettings.drawOnImageStat, value, &ExportModel::showRoiOnImageStatsChanged);
}
bool ExportModel::includeColorBar() const { return m_settings->includeColorBar; }
void ExportModel::setIncludeColorBar(bool value)
{
    assign(this, m_settings->includeColorBar, value, &ExportModel::includeColorBarChanged);
}
ExportModel::ECOLORBAR_LOCATION ExportModel::colorBarLocation() const { return m_settings->colorBarLocation; }
void ExportModel::setColorBarLocation(ECOLORBAR_LOCATION value)
{
    assign(this, m_settings->colorBarLocation, value, &ExportModel::colorBarLocationChanged);
}
bool ExportModel::includeClassification() const { return m_settings->includeClassification; }
void ExportModel::setIncludeClassification(bool value)
{
    assign(this, m_settings->includeClassification, value, &ExportModel::includeClassificationChanged);
}
QString ExportModel::classification() const { return m_settings->classification; }
void ExportModel::setClassification(const QString& value)
{
    assign(this, m_settings->classification, value, &ExportModel::classificationChanged);
}
bool ExportModel::includeTimestamp() const { return m_settings->includeTimestamp; }
void ExportModel::setIncludeTimestamp(bool value)
{
    assign(this, m_settings->includeTimestamp, value, &ExportModel::includeTimestampChanged);
}
ExportModel::ETIMESTAMP_LOCATION ExportModel::timestampLocation() const { return m_settings->timestampLocation; }
void ExportModel::setTimestampLocation(ETIMESTAMP_LOCATION value)
{
    assign(this, m_settings->timestampLocation, value, &ExportModel::timestampLocationChanged);
}
bool ExportModel::exportRoiBitmasks() const { return m_settings->exportRoiBitmasks; }
void ExportModel::setExportRoiBitmasks(bool value)
{
    assign(this, m_settings->exportRoiBitmasks, value, &ExportModel::exportRoiBitmasksChanged);
}
bool ExportModel::exportStats() const { return m_settings->exportStats; }
void ExportModel::setExportStats(bool value)
{
    assign(this, m_settings->exportStats, value, &ExportModel::exportStatsChanged);
}
bool ExportModel::includeHeader() const { return m_settings->includeHeader; }
void ExportModel::setIncludeHeader(bool value)
{
    assign(this, m_settings->includeHeader, value, &ExportModel::includeHeaderChanged);
}
float ExportModel::exportFrameRate() const { return m_settings->exportFrameRate; }
void ExportModel::setExportFrameRate(float value)
{
    assign(this, m_settings->exportFrameRate, value, &ExportModel::exportFrameRateChanged);
}
bool ExportModel::twoPass() const { return m_settings->twoPass; }
void ExportModel::setTwoPass(bool value) { assign(this, m_settings->twoPass, value, &ExportModel::twoPassChanged); }
float ExportModel::scaleFactor() const { return m_settings->scaleFactor; }
void ExportModel::setScaleFactor(float value)
{
    assign(this, m_settings->scaleFactor, value, &ExportModel::scaleFactorChanged);
}

QString ExportModel::defaultOutputExtension() const { return DefaultExtension(exportFormat()); }
bool ExportModel::isDataFormat() const { return IsDataFormat(exportFormat()); }
bool ExportModel::isRenderedFormat() const { return IsRenderedFormat(exportFormat()); }

// Takes a plain number so that a caller can ask about a format without selecting it.
bool ExportModel::rendersFormat(int format) const { return IsRenderedFormat(static_cast<EEXPORT_FORMAT>(format)); }

// The folder is stored with "/" and turned into native separators only on the way out.
QString ExportModel::outputDir() const { return QDir::toNativeSeparators(m_settings->outputDir); }

void ExportModel::setOutputDir(const QString& folder)
{
    // Converting first means the same folder written with other separators compares equal and
    // causes no signal. The full path is built from folder, name and extension, so a change in one
    // of them must also notify the path.
    if (assign(this, m_settings->outputDir, QDir::fromNativeSeparators(folder), &ExportModel::outputDirChanged))
        emit outputPathChanged();
}

QString ExportModel::outputDirUri() const { return QUrl::fromLocalFile(outputDir()).toString(); }

void ExportModel::setOutputDirUri(const QString& uri) { setOutputDir(dialogpaths::localPath(uri)); }

QString ExportModel::outputName() const { return m_settings->outputName; }

void ExportModel::setOutputName(const QString& name)
{
    if (assign(this, m_settings->outputName, name, &ExportModel::outputNameChanged))
        emit outputPathChanged();
}

QString ExportModel::outputExtension() const
{
    // Empty means that no extension was typed, and the format's default applies.
    return m_settings->outputExtension.isEmpty() ? defaultOutputExtension() : m_settings->outputExtension;
}

// The text must bring its own dot, because outputPath() puts nothing between name and extension.
// Setting an empty text returns to the format's default; the format itself is not changed.
void ExportModel::setOutputExtension(const QString& extension)
{
    if (assign(this, m_settings->outputExtension, extension, &ExportModel::outputExtensionChanged))
        emit outputPathChanged();
}

QString ExportModel::outputPath() const
{
    // Folder "/data/", name "run7" and extension ".png" join to "/data//run7.png", which
    // cleanPath() turns into "/data/run7.png".
    return QDir::toNativeSeparators(
        QDir::cleanPath(m_settings->outputDir + QLatin1Char('/') + m_settings->outputName + outputExtension()));
}

void ExportModel::setOutputPath(const QString& path)
{
    // The path is split at its last slash and the file at its last dot: "/data/run7.final.png"
    // gives "/data", "run7.final" and ".png". For "/run7.png" the folder is empty, and
    // outputPath() puts the slash back.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? clean : clean.left(slash);
    const QString file = slash < 0 ? QString() : clean.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? file : file.left(dot);
    // The extension keeps its dot. A file without a dot stores an empty extension, so outputPath()
    // completes "/data/run7" with the format's default.
    const QString extension = dot < 0 ? QString() : file.mid(dot);

    ExportSettings& s = *m_settings;
    // All three parts are compared and stored before the first signal, so no slot sees a new
    // folder joined to an old name. Calling the three setters instead would expose such mixed
    // paths and notify the path up to three times.
    const bool folderChanged = s.outputDir != folder;
    const bool nameChanged = s.outputName != name;
    const bool extensionChanged = s.outputExtension != extension;
    s.outputDir = folder;
    s.outputName = name;
    s.outputExtension = extension;
    if (folderChanged)
        emit outputDirChanged();
    if (nameChanged)
        emit outputNameChanged();
    if (extensionChanged)
        emit outputExtensionChanged();
    if (folderChanged || nameChanged || extensionChanged)
        emit outputPathChanged();
}

QString ExportModel::outputUri() const { return QUrl::fromLocalFile(outputPath()).toString(); }

void ExportModel::setOutputUri(const QString& uri) { setOutputPath(dialogpaths::localPath(uri)); }
