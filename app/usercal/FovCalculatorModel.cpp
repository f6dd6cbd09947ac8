/*
 * Works out horizontal and vertical IFOV results from one of several methods and keeps them in
 * step with the current document. A change in the document's FOV model reaches `fovUpdated`, which
 * picks a method and its inputs in `m_in`; `calculateResults` then runs `compute` and publishes
 * the outcome. The line ROIs come from the calibration model, whose list is closed off by
 * `m_roisUnsafe` while an ROI is being deleted.
 */
#include "FovCalculatorModel.h"

#include "UserCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiModel.h"

#include <cmath>

FovCalculatorModel::FovCalculatorModel(UserCalibrationModel* calibration)
    : FovCalculatorBase(calibration, SCM_MEASURE_FROM_ROI,
          {tr("Calculate from FOV"), tr("Calculate from Focal Length"), tr("Enter Manually"), tr("Measure from ROI"),
              tr("Automatically Read from Camera")}),
      m_ucModel(calibration)
{
    m_saved.method = SCM_ENTER_MANUALLY;
    if (m_ucModel)
        connect(m_ucModel, &UserCalibrationModel::roiNamesChanged, this, &FovCalculatorModel::buildLineRoiStringList);
    buildLineRoiStringList();
    m_in.method = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    // Cleared after the setup above, so that the initial choices do not count as the user's
    // changes.
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
}

void FovCalculatorModel::setCalcDestination(CalculationDestinationEnum destination)
{
    if (Store(m_calcDestination, destination))
        emit calcDestinationChanged();
}

DocumentModel* FovCalculatorModel::docModel() const
{
    return m_document;
}

void FovCalculatorModel::setDocModel(DocumentModel* document)
{
    if (m_document == document)
        return;
    // The old model has to be released while `m_document` still points to its document, since
    // `fovModel()` looks it up there. Otherwise its signals would go on driving this calculator.
    if (FovModel* old = fovModel())
        disconnect(old, nullptr, this, nullptr);
    m_document = document;
    // The calculator follows what the recording reports from now on.
    if (FovModel* fov = fovModel())
        connect(fov, &FovModel::modelChanged, this, &FovCalculatorModel::fovUpdated);
    emit docModelChanged();
}

void FovCalculatorModel::setResultingIhFov(double value)
{
    if (Store(m_resultIh, value))
        emit resultsChanged();
}

void FovCalculatorModel::setResultingIvFov(double value)
{
    if (Store(m_resultIv, value))
        emit resultsChanged();
}

void FovCalculatorModel::calculateResults()
{
    // The flag drops and is announced before the calculation, so listeners hear false first and
    // then the outcome, even when the new numbers equal the old ones.
    m_resultsAreSet = false;
    emit resultsAreSetChanged();
    double ih = 0;
    double iv = 0;
    // Missing inputs and infinite or undefined results keep the old results, not set.
    if (compute(ih, iv) && std::isfinite(ih) && std::isfinite(iv)) {
        m_resultIh = ih;
        m_resultIv = iv;
        m_resultsAreSet = true;
    }
    emit resultsChanged();
    emit resultsAreSetChanged();
}

bool FovCalculatorModel::compute(double& ih, double& iv) const
{
    // The range test needs the method enumerators to stay contiguous between these two ends; it
    // also guards the cast to `EMethod` below.
    if (m_in.method < SCM_CALC_FROM_FOV || m_in.method > SCM_AUTO_READ_FROM_CAMERA)
        return false;
    std::optional<QSizeF> line;
    // The ROI is looked up only for the measuring method; for the others, or with no line
    // selected, `line` stays empty.
    if (const RoiModel* roi = m_in.method == SCM_MEASURE_FROM_ROI ? getSelectedLineRoiModel() : nullptr)
        line = LinePixels(roi->bounds());
    const FovModel* fov = fovModel();
    const QSizeF automatic = fov ? QSizeF(fov->autoIhFov(), fov->autoIvFov()) : QSizeF();
    // A null pointer tells the calculation that the camera offers no automatic values. `automatic`
    // is a local, so its address is good only for this call.
    return ComputeIfov(EMethod(m_in.method), line, fov && fov->autoFovValid() ? &automatic : nullptr, ih, iv);
}

void FovCalculatorModel::configureWithDocModel(DocumentModel* document)
{
    setDocModel(document);
    const FovModel* fov = fovModel();
    // The document is already adopted here, but without valid values the method, inputs and
    // results stay as they were.
    if (!fov || !fov->valid())
        return;
    storeManual(fov->ihFov(), fov->ivFov());
    m_in.method = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    calculateResults();
}

void FovCalculatorModel::fovUpdated()
{
    const FovModel* fov = fovModel();
    if (!fov)
        return;
    const QList<RoiModel*> all = roiModels();
    RoiModel* firstLine = nullptr;
    if (!m_lineRois.isEmpty()) {
        // Both type and name must match, since the list holds names only and an ROI of another
        // type could carry the same one.
        for (RoiModel* roi : all)
            if (roi->type() == RoiModel::LINE && roi->name() == m_lineRois.first()) {
                firstLine = roi;
                break;
            }
    }
    // The order of the tests sets the priority: invalid data, camera values, first line ROI, then
    // the recording's own values. With valid automatic values but `useAutoFov` off, for example,
    // an existing line wins. Invalid data selects manual entry without replacing the numbers
    // stored there.
    if (!fov->valid()) {
        m_in.method = SCM_ENTER_MANUALLY;
    } else if (fov->autoFovValid() && fov->useAutoFov()) {
        m_in.method = SCM_AUTO_READ_FROM_CAMERA;
        emit selectedMethodIndexChanged();
        // The manual fields receive the camera's numbers as well, although the automatic method is
        // the one selected.
        storeManual(fov->autoIhFov(), fov->autoIvFov());
    } else if (firstLine) {
        // Index 0 matches the search above, which looked for the first name in `m_lineRois`.
        m_in.lineRoi = 0;
        emit selectedLineRoiIndexChanged();
        followLineRoi(firstLine);
    } else {
        m_in.method = SCM_ENTER_MANUALLY;
        storeManual(fov->ihFov(), fov->ivFov());
    }
    emit selectedMethodIndexChanged();
    calculateResults();
}

void FovCalculatorModel::handleRoiDeleted()
{
    // The calibration's list still holds the dying ROI (and, while a document goes, ROIs
    // already gone): none of them is read until the fall-back is done.
    m_roisUnsafe = true;
    // The unit is switched before the values are entered, so that they go in under microradians.
    // Without an FOV model both fall back to 1.0.
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    const FovModel* fov = fovModel();
    setManualIhFov(fov ? fov->ihFov() : 1.0);
    setManualIvFov(fov ? fov->ivFov() : 1.0);
    calculateResults();
    // Lifted only after the recalculation, as everything before it may ask for the ROI list.
    m_roisUnsafe = false;
}

FovModel* FovCalculatorModel::fovModel() const
{
    return m_document ? m_document->fovModel() : nullptr;
}

QList<RoiModel*> FovCalculatorModel::roiModels() const
{
    // An empty list stands for both no calibration and a deletion in progress, so callers simply
    // find no line.
    if (!m_ucModel || m_roisUnsafe)
        return {};
    return m_ucModel->rois()->toList<RoiModel>();
}
