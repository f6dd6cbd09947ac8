// Units and corrections on the worker, the state pushes of a freshly opened recording,
// and the stored document settings.

#include "DocumentModelWorker.h"

#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"

#include <algorithm>
#include <vector>

using zvk::ir::CPipeline;

namespace {

bool contains(const std::vector<zvk::EUnit>& units, zvk::EUnit unit)
{
    return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

void DocumentModelWorker::PushInitialUnit()
{
    std::vector<zvk::EUnit> units;
    m_pipeline.GetUnits(units);
    zvk::EUnit unit = zvk::COUNTS;
    bool chosen = false;
    for (zvk::EUnit preferred : {zvk::TEMPERATURE_FACTORY, zvk::TEMPERATURE_USER, zvk::RGB_AVERAGE, zvk::COUNTS}) {
        if (contains(units, preferred)) {
            unit = preferred;
            chosen = true;
            break;
        }
    }
    if (!chosen && !units.empty())
        unit = units.front();
    m_pipeline.setUnit(unit);
    m_pipeline.setTemperatureType(zvk::Celsius);
    emit initUnit(unit, zvk::Celsius);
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
    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::SetUnitImpl(zvk::EUnit unit, zvk::ETempType tempType)
{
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

// The stored document settings are rebuilt after every change of a stored view setting
// and written into the recording on close. Their text form joins with the settings of
// units, corrections, fusion and filters; until then nothing is written, so a recording
// is never touched by a document that cannot yet describe all of its view.
void DocumentModelWorker::SaveWorkspaceToReduceObject() {}

void DocumentModelWorker::LoadWorkspaceFromReduceObject() {}

void DocumentModelWorker::SaveWorkspaceImpl() { SaveWorkspaceToReduceObject(); }

void DocumentModelWorker::PushInitialSegmentation()
{
    bool enabled = false;
    double minimum = 0.0, maximum = 0.0;
    m_pipeline.GetSegmentation(enabled, minimum, maximum);
    emit initSegmentation(enabled, minimum, maximum);
}
