// Units and corrections on the worker, the state pushes of a freshly opened recording,
// and the stored document settings.

#include "DocumentModelWorker.h"

#include "zvk/Log.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

using zvk::ir::CPipeline;

namespace {

bool contains(const std::vector<zvk::EUnit>& units, zvk::EUnit unit)
{
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// The first of the preferred units the recording offers, else its first unit, else counts.
zvk::EUnit InitialUnit(const std::vector<zvk::EUnit>& units)
{
    for (zvk::EUnit preferred : {zvk::TEMPERATURE_FACTORY, zvk::TEMPERATURE_USER, zvk::RGB_AVERAGE, zvk::COUNTS})
        if (contains(units, preferred))
            return preferred;
    return units.empty() ? zvk::COUNTS : units.front();
}

}  // namespace

void DocumentModelWorker::PushInitialUnit()
{
    std::vector<zvk::EUnit> units;
    m_pipeline.GetUnits(units);
    const zvk::EUnit unit = InitialUnit(units);
    m_pipeline.setUnit(unit);
    m_pipeline.setTemperatureType(zvk::Celsius);
    emit initUnit(unit, zvk::Celsius);
}

zvk::EUnit DocumentModelWorker::OfferedUnit(zvk::EUnit unit)
{
    std::vector<zvk::EUnit> units;
    m_pipeline.GetUnits(units);
    if (contains(units, unit))
        return unit;
    const zvk::EUnit chosen = InitialUnit(units);
    zvk::logger().WriteLine(std::string("The recording offers no unit \"") + zvk::reduce::UnitToString(unit)
        + "\"; \"" + zvk::reduce::UnitToString(chosen) + "\" is used");
    return chosen;
}

void DocumentModelWorker::PushAvailableUnits()
{
    std::vector<zvk::EUnit> units;
    m_pipeline.GetUnits(units);
    emit availableUnitsChanged(QList<zvk::EUnit>(units.begin(), units.end()));
}

void DocumentModelWorker::PushFovUpdate()
{
    if (auto fov = m_pipeline.reduceObjects().GetFOV(true))
        emit updateFov(*fov);
}

void DocumentModelWorker::PushNucMaskUpdate()
{
    emit updateNucMask(static_cast<uchar>(m_pipeline.hasNUCMask() & 0xFF), static_cast<uchar>(m_pipeline.hasBPMask() & 0xFF));
}

void DocumentModelWorker::PushHasUserCalUpdate()
{
    auto kelo = m_pipeline.reduceObjects().GetObjectByType<zvk::reduce::CKeloReduceObject>(0xFF, false);
    emit updateHasUserCal(kelo && kelo->valid);
}

void DocumentModelWorker::RecomputeAfterReduce(bool unitChange)
{
    m_pipeline.UpdateSegmentation();
    m_pipeline.UpdateStats();
    m_pipeline.UpdateScaledRanges();
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
    InvalidateTemporalPlots();
    UpdatePlots();
    const bool rendered = RenderCurrent();
    RefreshIrAndAlignment();
    PushImageRangeUpdate();
    PushStatsUpdate();
    PushIsothermUpdate();
    if (unitChange) {
        PushInitialSegmentation();
    }
    if (rendered)
        emit renderedImage(m_renderedImage);
    PushLevelAndSpanUpdate();
    PushKfxFusionLevelAndSpanUpdate();
    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::SetUnitImpl(zvk::EUnit requested, zvk::ETempType requestedTempType)
{
    // The interface already shows the requested values; it is told only when they are
    // replaced by what the recording can give.
    const zvk::EUnit unit = OfferedUnit(requested);
    const zvk::ETempType tempType = requestedTempType < zvk::TempTypeNone ? requestedTempType : zvk::Celsius;
    if (unit != requested || tempType != requestedTempType)
        emit initUnit(unit, tempType);
    const zvk::ir::ELevelAndSpan mode = m_pipeline.levelAndSpan();
    m_pipeline.PreChangeUnit();
    m_pipeline.setUnit(unit);
    m_pipeline.setTemperatureType(tempType);
    const bool reduced = m_pipeline.Reduce();
    m_pipeline.PostChangeUnit();
    if (mode == zvk::ir::ELevelAndSpan::Manual) {
        double minimum = 0.0, maximum = 0.0;
        m_pipeline.GetLevelAndSpan(minimum, maximum);
        emit initLevelAndSpan(minimum, maximum);
    }
    // Without a frame there is nothing to recompute; the unit waits for the first step.
    if (!reduced)
        return;
    RecomputeAfterReduce(true);
}

void DocumentModelWorker::SetNucConfigImpl(bool applyNuc, bool applyBP)
{
    m_pipeline.setApplyNUC(applyNuc);
    m_pipeline.setApplyBP(applyBP);
    if (!m_pipeline.Reduce())
        return;
    RecomputeAfterReduce(false);
}

// ---- Object parameters and field of view -----------------------------------------------------

void DocumentModelWorker::SetObjectParameters(zvk::reduce::CObjectParametersReduceObject objectParameters)
{
    post([this, objectParameters] {
        m_pipeline.SetObjectParameters(objectParameters);
        ImageObjectParametersUpdated();
        SaveWorkspaceToReduceObject();
    });
}

void DocumentModelWorker::DefaultObjectParameters()
{
    post([this] {
        m_pipeline.DefaultObjectParameters();
        ImageObjectParametersUpdated();
        SaveWorkspaceToReduceObject();
    });
}

void DocumentModelWorker::ImageObjectParametersUpdated()
{
    // Without a frame only the values in force are reported; the first step draws them.
    const bool reduced = m_pipeline.Reduce();
    bool rendered = false;
    if (reduced) {
        m_pipeline.UpdateSegmentation();
        m_pipeline.UpdateStats();
        m_pipeline.UpdateScaledRanges();
        m_pipeline.UpdateScale();
        m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
        UpdatePlots();
        rendered = RenderCurrent();
        RefreshIrAndAlignment();
        PushImageRangeUpdate();
        PushStatsUpdate();
        if (rendered)
            emit renderedImage(m_renderedImage);
    }
    if (auto objectParameters = m_pipeline.reduceObjects().GetObjectParameters(false))
        emit updateImageObjectParameters(*objectParameters);
    if (!reduced)
        return;
    PushLevelAndSpanUpdate();
    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();
}

void DocumentModelWorker::SetFov(zvk::reduce::CFOVReduceObject fov)
{
    post([this, fov] { SetFovImpl(fov); });
}

void DocumentModelWorker::SetFovImpl(const zvk::reduce::CFOVReduceObject& fov)
{
    auto& records = m_pipeline.reduceObjects();
    bool stored = true;
    {
        std::unique_lock lock(records.lock);
        auto current = records.GetFOV(true);
        if (!current)
            return;
        if (fov.valid) {
            current->useAutoFov = fov.useAutoFov;
            current->ihFov = fov.useAutoFov ? current->autoIhFov : fov.ihFov;
            current->ivFov = fov.useAutoFov ? current->autoIvFov : fov.ivFov;
            current->valid = true;
        } else {
            current->useAutoFov = false;
            current->valid = false;
            current->ihFov = 0.0;
            current->ivFov = 0.0;
        }
        auto kelo = records.GetObjectByType<zvk::reduce::CKeloReduceObject>(0xFF, false);
        bool calibrated = false;
        if (kelo) {
            double horizontal = 0.0, vertical = 0.0;
            kelo->cal.GetFOV(horizontal, vertical, calibrated);
            if (calibrated)
                kelo->cal.SetFOV(current->ihFov, current->ivFov, current->valid);
        }
        const auto file = m_pipeline.isOpen() ? m_pipeline.filePlayer().file() : nullptr;
        if (file && file->CanUpdateReduceObject(zvk::reduce::CFOVReduceObject::typeID))
            stored = file->UpdateReduceObject(current);
        if (file && calibrated && file->CanUpdateReduceObject(zvk::reduce::CKeloReduceObject::typeID))
            stored = file->UpdateReduceObject(kelo) && stored;
    }
    if (!stored) {
        zvk::logger().WriteLine("The field of view could not be written into the recording");
        emit workspaceMessage(tr("The field of view could not be saved into the recording"));
    }
    PushFovUpdate();
    doTick(false);
}

// ---- Stored document settings ----------------------------------------------------------------

namespace {

std::vector<SLevelAndSpanValue> StoredRanges(const zvk::ir::DataRange& range)
{
    std::vector<SLevelAndSpanValue> values;
    for (uint32_t u = 0; u < zvk::reduce::kIsothermUnitCount; ++u) {
        SLevelAndSpanValue value{static_cast<zvk::reduce::EIsothermUnit>(u), 0.0, 0.0};
        if (range.GetRange(value.unit, value.minimum, value.maximum))
            values.push_back(value);
    }
    return values;
}

void StoreRanges(zvk::ir::DataRange& range, double scaledMin, double scaledMax,
    const std::vector<SLevelAndSpanValue>& values)
{
    range.SetScaled(scaledMin, scaledMax);
    for (const SLevelAndSpanValue& value : values)
        range.SetRange(value.unit, value.minimum, value.maximum, false);
}

}  // namespace

SDocumentSettings DocumentModelWorker::CurrentDocumentSettings()
{
    SDocumentSettings s;
    s.hasPlayBounds = m_pipeline.isOpen();
    s.boundStart = m_boundStart;
    s.boundEnd = m_boundEnd;
    s.zoom = m_imageViewZoom;
    s.panX = m_imageViewPan.x();
    s.panY = m_imageViewPan.y();
    s.hFlip = m_imageViewHFlip;
    s.vFlip = m_imageViewVFlip;
    s.angle = m_imageViewAngle;
    s.paletteName = m_paletteName;
    s.unit = m_pipeline.unit();
    s.temperatureType = m_pipeline.temperatureType();
    s.applyNUC = m_pipeline.applyNUC();
    s.applyBP = m_pipeline.applyBP();
    s.showSaturationColors = m_pipeline.showSaturationColors();

    s.hasFusion = m_pipeline.kfxFusionSupported();
    s.fusionMode = m_pipeline.kfxFusionMode();
    s.fusionBlend = m_pipeline.kfxFusionBlend();
    s.fusionHcfAlpha = m_pipeline.kfxFusionHcfAlpha();
    m_pipeline.kfxFusionLevelAndSpanRange().GetScaled(s.fusionScaledMin, s.fusionScaledMax);
    s.fusionValues = StoredRanges(m_pipeline.kfxFusionLevelAndSpanRange());
    s.pip = m_pipeline.kfxFusionPip();

    s.levelAndSpanMode = m_pipeline.levelAndSpan();
    m_pipeline.levelAndSpanRange().GetScaled(s.scaledMin, s.scaledMax);
    s.levelAndSpanValues = StoredRanges(m_pipeline.levelAndSpanRange());

    m_pipeline.GetScaleOptions(s.scaleMode, s.plateau, s.ldxSharpness, s.linearIgnore, s.useLog);
    s.lockScale = m_pipeline.lockScale();
    if (s.lockScale || s.scaleMode == zvk::ir::EScaleMode::Custom) {
        s.customScale.resize(SDocumentSettings::kScaleTableSize);
        std::vector<uint8_t> status(SDocumentSettings::kScaleTableSize - 1);
        m_pipeline.GetScale(s.customScale.data(), status.data());
    }

    if (auto objectParameters = m_pipeline.reduceObjects().GetObjectParameters(false)) {
        s.hasObjectParameters = true;
        s.overrideObjectParameters = m_pipeline.ObjectParametersOverridden();
        s.objectParameters = *objectParameters;
    }
    return s;
}

void DocumentModelWorker::SaveWorkspaceToReduceObject() { SaveWorkspaceToReduceObject(m_fileDirectory, true); }

void DocumentModelWorker::SaveWorkspaceToReduceObject(const std::string& directory, bool includeRois)
{
    SDocumentSettingsParts parts;
    parts.segmentation = [this](zvk::CXMLFile& doc) { return m_pipeline.segmentation()->SaveXml(doc); };
    parts.filterChain = [this, &directory](zvk::CXMLFile& doc) { return m_pipeline.SaveFilterChain(doc, directory); };
    parts.palette = [this](zvk::CXMLFile& doc) { return m_pipeline.palette().SaveXml(doc); };
    if (includeRois) {
        parts.roiList = [this](zvk::CXMLFile& doc) {
            return m_pipeline.rois().SaveXml(doc, zvk::reduce::CRoiList::kAllRois);
        };
    }
    std::string text = WriteDocumentSettings(CurrentDocumentSettings(), parts);

    // Always against the baseline, so that undoing a change makes the document clean again;
    // what the frame, the automatic scaling or a pick moved is no change of the user's.
    const bool dirty = ComparableDocumentSettings(text) != m_storedSettingsChoices;
    if (dirty != m_workspaceDirty) {
        m_workspaceDirty = dirty;
        emit workspaceDirtyChanged(dirty && m_lastOpenSucceeded);
    }

    auto& records = m_pipeline.reduceObjects();
    std::unique_lock lock(records.lock);
    if (auto record = records.GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, true))
        record->xml = std::move(text);
}

void DocumentModelWorker::LoadWorkspaceFromReduceObject() { LoadWorkspaceFromReduceObject(m_fileDirectory); }

void DocumentModelWorker::LoadWorkspaceFromReduceObject(const std::string& directory)
{
    auto record = m_pipeline.reduceObjects().GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false);
    if (!record)
        return;
    const std::string text = record->xml;
    SDocumentSettings settings = CurrentDocumentSettings();
    zvk::CXMLFile document;
    if (!ReadDocumentSettings(text, m_pipeline.numFrames(), document, settings)) {
        zvk::logger().WriteLine("The stored settings of the recording are not readable; they are ignored");
        return;
    }
    m_storedSettingsText = text;
    m_storedSettingsChoices = ComparableDocumentSettings(text);
    if (m_workspaceDirty) {
        m_workspaceDirty = false;
        emit workspaceDirtyChanged(false);
    }
    ApplyDocumentSettings(settings, document, directory);
}

void DocumentModelWorker::ApplyDocumentSettings(const SDocumentSettings& s, zvk::CXMLFile& document,
    const std::string& directory)
{
    using zvk::ir::DataRange;
    if (FindSettingsElement(document, "segmentation"))
        m_pipeline.segmentation()->LoadXml(document);

    if (s.hasObjectParameters && s.overrideObjectParameters) {
        m_pipeline.SetObjectParameters(s.objectParameters);
        emit initImageObjectParameters(true, s.objectParameters);
    }

    if (s.hasScaleOptions) {
        m_pipeline.SetScaleOptions(s.scaleMode, s.plateau, s.ldxSharpness, s.linearIgnore, s.useLog);
        m_pipeline.SetLockScale(s.lockScale);
        emit initScaleOptions(s.scaleMode, s.plateau, s.ldxSharpness, s.linearIgnore, s.useLog, s.lockScale);
        if (s.customScale.size() == SDocumentSettings::kScaleTableSize)
            m_pipeline.setScale(s.customScale.data());
    }

    if (s.hasSource) {
        const zvk::EUnit unit = OfferedUnit(s.unit);
        m_pipeline.setApplyBP(s.applyBP);
        m_pipeline.setApplyNUC(s.applyNUC);
        m_pipeline.setTemperatureType(s.temperatureType);
        m_pipeline.setUnit(unit);
        m_pipeline.setShowSaturationColors(s.showSaturationColors);
        emit initNucConfig(s.applyNUC, s.applyBP);
        emit initUnit(unit, s.temperatureType);
        emit initShowSaturationColors(s.showSaturationColors);
    }

    // A range stored for the unit in use is taken as it is; otherwise the stored fractions
    // of the image range give it.
    const auto loadedRange = [this](DataRange& range, zvk::reduce::EIsothermUnit unit, double& minimum,
                                 double& maximum) {
        if (range.GetRange(unit, minimum, maximum))
            return true;
        double imageMin = 0.0, imageMax = 0.0;
        if (!m_pipeline.GetImageMinMax(imageMin, imageMax))
            return false;
        range.SetRangeFromScaled(unit, imageMin, imageMax);
        return range.GetRange(unit, minimum, maximum);
    };
    const zvk::reduce::EIsothermUnit unit = CurrentIsothermUnit();
    double minimum = 0.0, maximum = 0.0;
    if (loadedRange(*m_pipeline.segmentation()->range(), unit, minimum, maximum))
        emit initSegmentation(m_pipeline.segmentation()->enabled(), minimum, maximum);

    if (s.hasLevelAndSpan) {
        DataRange& range = m_pipeline.levelAndSpanRange();
        StoreRanges(range, s.scaledMin, s.scaledMax, s.levelAndSpanValues);
        emit initLevelAndSpanMode(s.levelAndSpanMode);
        if (loadedRange(range, unit, minimum, maximum)) {
            if (s.levelAndSpanMode == zvk::ir::ELevelAndSpan::Manual)
                emit initLevelAndSpan(minimum, maximum);
            else
                emit levelAndSpanUpdated(minimum, maximum);
        }
    }

    if (s.hasFusion) {
        m_pipeline.SetKfxFusionMode(s.fusionMode);
        m_pipeline.SetKfxFusionBlend(s.fusionBlend);
        m_pipeline.SetKfxFusionHcfAlpha(s.fusionHcfAlpha);
        emit kfxFusionModeChanged(m_pipeline.kfxFusionMode());
        emit kfxFusionBlendChanged(m_pipeline.kfxFusionBlend());
        emit kfxFusionHcfAlphaChanged(m_pipeline.kfxFusionHcfAlpha());
        if (s.pip) {
            m_pipeline.SetKfxFusionPIPWindow(*s.pip);
            if (const auto pip = m_pipeline.kfxFusionPip())
                emit kfxFusionPIPWindowChanged(PipRect(*pip));
        }
        DataRange& range = m_pipeline.kfxFusionLevelAndSpanRange();
        if (s.hasFusionValues)
            StoreRanges(range, s.fusionScaledMin, s.fusionScaledMax, s.fusionValues);
        if (loadedRange(range, unit, minimum, maximum))
            emit kfxFusionLevelAndSpanUpdated(minimum, maximum);
    }

    if (FindSettingsElement(document, "roiList")) {
        m_pipeline.rois().LoadXml(document);
        PushRois();
    }

    if (s.hasPalette) {
        m_paletteName = s.paletteName;
        if (FindSettingsElement(document, "palette") && document.FindFirstChild("qzrPalette")) {
            zvk::reduce::CPalette palette;
            if (palette.LoadXml(document)) {
                m_pipeline.SetPalette(&palette);
                PushRoiPalette(&palette);
            }
        }
        emit initPalette(QString::fromStdString(m_paletteName));
    }

    if (s.hasImageView) {
        m_imageViewZoom = s.zoom;
        m_imageViewPan = QPointF(s.panX, s.panY);
        m_imageViewHFlip = s.hFlip;
        m_imageViewVFlip = s.vFlip;
        m_imageViewAngle = s.angle;
        m_imageViewSettingsPending = true;
    }

    if (FindSettingsElement(document, "filterChain") && m_pipeline.LoadFilterChain(document, directory))
        PushFilterChain();
    PushFiltersActive();

    if (s.hasPlayBounds) {
        auto& player = m_pipeline.filePlayer();
        m_boundStart = s.boundStart;
        m_boundEnd = s.boundEnd;
        emit initPlayBounds(m_boundStart, m_boundEnd);
        m_boundStartTime = player.getTimeForFrame(m_boundStart);
        m_boundEndTime = player.getTimeForFrame(m_boundEnd);
        emit initPlayBoundsTime(m_boundStartTime, m_boundEndTime);
    }

    PushFilterStatusUpdate();
    PushFovUpdate();
}

void DocumentModelWorker::SaveWorkspaceImpl()
{
    SaveWorkspaceToReduceObject();
    if (!m_workspaceDirty || !m_pipeline.isOpen())
        return;
    auto record = m_pipeline.reduceObjects().GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false);
    if (!record)
        return;
    const QString notStored = tr("The settings cannot be stored in this recording");
    if (m_container.isOpen()) {
        if (record->xml.size() > std::numeric_limits<uint32_t>::max()
            || !m_container.WriteSettings(reinterpret_cast<const uint8_t*>(record->xml.data()),
                static_cast<uint32_t>(record->xml.size()))) {
            zvk::logger().WriteLine("The settings could not be written into the package");
            emit workspaceMessage(tr("The settings could not be saved into the package"));
            return;
        }
    } else {
        // A recording whose format keeps no settings would otherwise only fail quietly, or
        // worse, take a record it has no place for.
        const auto file = m_pipeline.filePlayer().file();
        if (!SettingsStorable()) {
            zvk::logger().WriteLine("The recording cannot store document settings");
            emit workspaceMessage(notStored);
            return;
        }
        if (!file->UpdateReduceObject(record)) {
            zvk::logger().WriteLine("The settings could not be written into the recording");
            emit workspaceMessage(tr("The settings could not be saved into the recording"));
            return;
        }
    }
    m_workspaceDirty = false;
    m_storedSettingsText = record->xml;
    m_storedSettingsChoices = ComparableDocumentSettings(m_storedSettingsText);
    emit workspaceDirtyChanged(false);
}

bool DocumentModelWorker::SettingsStorable()
{
    if (m_container.isOpen())
        return true;
    const auto file = m_pipeline.isOpen() ? m_pipeline.filePlayer().file() : nullptr;
    return file && file->CanUpdateReduceObject(zvk::reduce::CWorkspaceReduceObject::typeID);
}

void DocumentModelWorker::RevertWorkspaceReduceObject()
{
    auto& records = m_pipeline.reduceObjects();
    auto record = records.GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false);
    if (!record || !m_workspaceDirty)
        return;
    std::unique_lock lock(records.lock);
    if (m_storedSettingsText.empty())
        records.RemoveAllObjectsOfType(zvk::reduce::CWorkspaceReduceObject::typeID);
    else
        record->xml = m_storedSettingsText;
    m_workspaceDirty = false;
    emit workspaceDirtyChanged(false);
}

void DocumentModelWorker::PushInitialSegmentation()
{
    bool enabled = false;
    double minimum = 0.0, maximum = 0.0;
    m_pipeline.GetSegmentation(enabled, minimum, maximum);
    emit initSegmentation(enabled, minimum, maximum);
}
