/*
 * Ties one view to a document and turns the document's state into texts for the interface. The
 * constructor takes over the creation options, builds the per-view models and connects to the
 * document and the settings. From then on changes arrive as signals: those touching the colour-bar
 * limits are passed on so that the text is computed again when read, while those about presets and
 * camera modes make `updateTextHelpers` rebuild its stored texts. The document and the settings
 * may both be missing, and the methods that need them then return empty or do nothing. When the
 * document closes, the view destroys itself.
 */
#include "ImageryViewModule.h"

#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "imageview/IsothermsModel.h"
#include "imageview/RecordDestinationsModel.h"
#include "usercal/UserCalibrationWindowModel.h"
#include "usercal/UserCorrectionWindowModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtQml/qqml.h>

namespace {

// The precision groups of the settings, by unit type, and the colour-bar field.
constexpr unsigned kCountsGroup = 0;
constexpr unsigned kRadianceGroup = 4;
constexpr unsigned kTemperatureGroup = 5;

} // namespace

ImageryViewModule::ImageryViewModule(DocumentModel* document, const QString& identity, ModuleOptions* creation)
    : Module(ModuleKind::IMAGERY_VIEW, identity), m_documentModel(document)
{
    setSourceCameraIdentity(identity);
    setRoiAnalysisCanBeAdded(false);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    // Sets the first name directly, because `nameChanged` is connected only afterwards; later
    // names arrive through `moduleNameChanged`.
    if (m_documentModel)
        m_documentModel->setModuleName(name());
    connect(this, &Module::nameChanged, this, &ImageryViewModule::moduleNameChanged);
    m_lastFilename = tr("N/A");
    if (creation) {
        options()->copyFrom(creation);
        options()->setHasAppSettingsModel(creation->hasAppSettingsModel());
        options()->setAppSettingsModel(creation->appSettingsModel());
        emit optionsChanged();
        // Both the flag and the pointer must be set before the settings are used. This has to
        // happen before `connectDocument`, which follows precision changes only when
        // `m_appSettings` is already there.
        if (creation->hasAppSettingsModel() && creation->appSettingsModel()) {
            m_appSettings = creation->appSettingsModel();
            setSliderDisplayUnit(m_appSettings->sliderDisplayUnitDefault());
        }
    }
    setCanRespondToHotkeys(true);
    // The models get the module as parent, so Qt deletes them with it and the destructor has
    // nothing to do.
    m_recordDestinationsModel = new RecordDestinationsModel(this);
    m_spatialCalibrationModel = new SpatialCalibrationModel(m_documentModel, this);
    m_userCorrectionWindowModel = new UserCorrectionWindowModel(this);
    m_userCalibrationWindowModel = new UserCalibrationWindowModel(this);
    m_isothermsModel = new IsothermsModel(m_documentModel, this);
    connectDocument();
    fillFilterNames();
    // The signal carries the closed document, which the slot compares with its own.
    if (m_documentModel)
        connect(m_documentModel, &DocumentModel::closed, this, &ImageryViewModule::documentClosed);
}

ImageryViewModule::~ImageryViewModule() = default;

// The printed limits depend on the precision settings, the unit and the limits themselves. Each of
// these must raise the notify signals, or a bound text would keep its old value.
void ImageryViewModule::connectDocument()
{
    if (m_appSettings) {
        connect(m_appSettings, &AppSettingsModel::precisionChanged, this,
            &ImageryViewModule::precisionPrintedLevelAndSpanMaxChanged);
        connect(m_appSettings, &AppSettingsModel::precisionChanged, this,
            &ImageryViewModule::precisionPrintedLevelAndSpanMinChanged);
    }
    if (!m_documentModel)
        return;
    connect(m_documentModel, &DocumentModel::unitChanged, this,
        &ImageryViewModule::precisionPrintedLevelAndSpanMaxChanged);
    connect(m_documentModel, &DocumentModel::unitChanged, this,
        &ImageryViewModule::precisionPrintedLevelAndSpanMinChanged);
    if (ImageEnhancementModel* enhancement = m_documentModel->imageEnhancement()) {
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMaxChanged, this,
            &ImageryViewModule::precisionPrintedLevelAndSpanMaxChanged);
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMinChanged, this,
            &ImageryViewModule::precisionPrintedLevelAndSpanMinChanged);
    }
    // All four inputs lead to the same full recalculation, because the preset number and both
    // texts depend on them together.
    connect(m_documentModel, &DocumentModel::isSuperframingChanged, this, &ImageryViewModule::updateTextHelpers);
    connect(m_documentModel, &DocumentModel::isSequencingChanged, this, &ImageryViewModule::updateTextHelpers);
    connect(m_documentModel, &DocumentModel::availablePresetsChanged, this, &ImageryViewModule::updateTextHelpers);
    connect(m_documentModel, &DocumentModel::activePresetChanged, this, &ImageryViewModule::updateTextHelpers);
}

void ImageryViewModule::fillFilterNames()
{
    // The document offers no filter chain model yet, so there are no filters to offer;
    // the list is built once here either way and not followed later.
    m_filterNamesTxCopy.clear();
    emit filterNamesTxCopyChanged();
}

RoiListModel* ImageryViewModule::roiListModel() const
{
    return m_documentModel ? m_documentModel->rois() : nullptr;
}

void ImageryViewModule::setLastFilename(const QString& name)
{
    if (name == m_lastFilename)
        return;
    m_lastFilename = name;
    emit lastFilenameChanged();
}

// The guard means that a default equal to the initial unit raises no signal.
void ImageryViewModule::setSliderDisplayUnit(AppSettingsModel::QSettingPlaybackSliderDisplayUnit unit)
{
    if (unit == m_sliderDisplayUnit)
        return;
    m_sliderDisplayUnit = unit;
    emit sliderDisplayUnitChanged();
}

// Takes a plain int so that QML can pass a unit directly. A new document unit needs a case here,
// or its limits print empty.
int ImageryViewModule::precisionGroupForUnit(int unit)
{
    switch (unit) {
    // The colour channels count as counts, as the precision settings file them.
    case DocumentModel::COUNTS:
    case DocumentModel::RED_CHANNEL:
    case DocumentModel::GREEN_CHANNEL:
    case DocumentModel::BLUE_CHANNEL:
    case DocumentModel::RGB_AVERAGE:
        return static_cast<int>(kCountsGroup);
    case DocumentModel::RADIANCE_USER:
    case DocumentModel::RADIANCE_FACTORY:
        return static_cast<int>(kRadianceGroup);
    case DocumentModel::TEMPERATURE_USER:
    case DocumentModel::OBJECT_SIGNAL:
    case DocumentModel::TEMPERATURE_FACTORY:
        return static_cast<int>(kTemperatureGroup);
    default:
        return -1;
    }
}

// Formats one limit by unit: radiance in exponent form, counts and temperatures in fixed form.
// With precision 2, a temperature of 1234.5 prints as 1234.50 where the locale uses a decimal
// point, and a radiance of 0.00123 prints with mantissa 1.23 and exponent -3.
QString ImageryViewModule::printedLimit(double value) const
{
    if (!m_documentModel || !m_appSettings)
        return QString();
    const int group = precisionGroupForUnit(m_documentModel->unit());
    // Must come before the cast to unsigned below, which would turn -1 into a huge group number.
    if (group < 0)
        return QString();
    const bool radiance = m_documentModel->unit() == DocumentModel::RADIANCE_USER
        || m_documentModel->unit() == DocumentModel::RADIANCE_FACTORY;
    const char format = radiance ? 'e' : 'f';
    const unsigned precision =
        m_appSettings->getPrecisionForUnitTypeAndField(static_cast<unsigned>(group), AppSettingsPrecisionModel::IMG_VIEW_COLOR_BAR);
    QLocale locale = QLocale::system();
    // Without this option many locales would print 1234.50 as 1,234.50 or similar.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, format, static_cast<int>(precision));
}

QString ImageryViewModule::precisionPrintedLevelAndSpanMax() const
{
    // A document without an enhancement model has no limits, so the text is empty, as it is
    // without a document.
    ImageEnhancementModel* enhancement = m_documentModel ? m_documentModel->imageEnhancement() : nullptr;
    return enhancement ? printedLimit(enhancement->levelAndSpanMax()) : QString();
}

QString ImageryViewModule::precisionPrintedLevelAndSpanMin() const
{
    ImageEnhancementModel* enhancement = m_documentModel ? m_documentModel->imageEnhancement() : nullptr;
    return enhancement ? printedLimit(enhancement->levelAndSpanMin()) : QString();
}

QString ImageryViewModule::translateFilterName(const QString& name) const
{
    // Qt looks the name up by its source text and returns it unchanged when there is no
    // translation. The context string must match the one in the translation files.
    return QCoreApplication::translate("MetadataModule", name.toUtf8().constData());
}

// Does no work of its own; what happens depends on the receivers connected to the signal.
void ImageryViewModule::emitDisconnectAndCleanupSignal()
{
    emit disconnectAndCleanup();
}

void ImageryViewModule::switchToThisPaletteTemporarily(int paletteIndex)
{
    if (!m_documentModel)
        return;
    // Only one palette is remembered. Going from 3 to 5 and then to 7 remembers 5, so each switch
    // should be paired with a switch back before the next.
    m_previousPaletteIndex = m_documentModel->paletteIndex();
    m_documentModel->setPaletteIndex(paletteIndex);
}

void ImageryViewModule::switchBackToPreviousPalette()
{
    if (m_documentModel)
        m_documentModel->setPaletteIndex(m_previousPaletteIndex);
}

// Works in three steps: find the preset in force, put it into words, then choose the camera mode
// text, which depends on that preset.
void ImageryViewModule::updateTextHelpers()
{
    if (!m_documentModel)
        return;
    // Exactly one available preset is the preset in force; several or none mean all.
    switch (m_documentModel->availablePresets() & 0xFF) {
    // Each bit stands for one preset: 4 is bit 2, so preset 2. A mask of 6 holds presets 1 and 2,
    // matches no case and gives -1.
    case 8: m_effectivePresetNumber = 3; break;
    case 4: m_effectivePresetNumber = 2; break;
    case 2: m_effectivePresetNumber = 1; break;
    case 1: m_effectivePresetNumber = 0; break;
    default: m_effectivePresetNumber = -1; break;
    }
    const bool superframing = m_documentModel->isSuperframing();
    const bool sequencing = m_documentModel->isSequencing();
    // When the mask does not settle on one preset, the active one is used if it lies in 0..3. With
    // mask 15, sequencing on and active preset 2, the number becomes 2; with active preset -1 it
    // stays -1.
    if ((superframing || sequencing) && m_effectivePresetNumber == -1) {
        const int active = m_documentModel->activePreset();
        if (active >= 0 && active <= 3)
            m_effectivePresetNumber = active;
    }
    if (m_effectivePresetNumber >= 0 && m_effectivePresetNumber <= 3)
        m_effectivePresetOrAllText = tr("Preset %1").arg(m_effectivePresetNumber);
    else if (m_effectivePresetNumber == -1)
        m_effectivePresetOrAllText = tr("All Available Presets");
    else
        m_effectivePresetOrAllText = tr("Preset Unknown");
    // Superframing wins over sequencing. Sequencing is named only while no single preset is in
    // force, so the example above with active preset 2 reads as single preset mode.
    if (superframing)
        m_cameraModeText = tr("Superframing Mode");
    else if (sequencing && m_effectivePresetNumber == -1)
        m_cameraModeText = tr("Preset Sequencing Mode");
    else
        m_cameraModeText = tr("Single Preset Mode");
    // Three properties share this signal, so it comes after the last of them is stored. It is sent
    // even when nothing changed.
    emit textHelpersChanged();
}

void ImageryViewModule::moduleNameChanged()
{
    if (m_documentModel)
        m_documentModel->setModuleName(name());
}

void ImageryViewModule::documentClosed(DocumentModel* document)
{
    // Only the pointers are compared; the closing document is not accessed.
    if (document == m_documentModel)
        destroyView();
}

// Must run before any QML that uses the type is loaded. QML code that tries to create one gets the
// message below as its error.
void ImageryViewModule::declareQML()
{
    qmlRegisterUncreatableType<ImageryViewModule>("com.vyra", 1, 0, "ImageryViewModule",
        QStringLiteral("Imagery view modules are made by the application."));
}

#include "moc_ImageryViewModule.cpp"
