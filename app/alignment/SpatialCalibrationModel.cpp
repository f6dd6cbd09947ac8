/*
 * Turns the inputs of the calibration window into a horizontal and a vertical field of view per
 * pixel, and keeps them in step with the document. Changes arrive through fovUpdated(), which
 * picks a method from the document's state and recalculates. Edits go the other way:
 * calculateResults() fills m_resultIh and m_resultIv from m_in, and commitToDocModel() posts them
 * as a record. The document may be absent or destroyed early, so its pointers are tested before
 * use.
 */
#include "alignment/SpatialCalibrationModel.h"

#include <QtQml/qqml.h>

#include <cmath>

#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/Log.h"
#include "zvk/reduce/FOVReduceObject.h"

namespace {

// Below this a workspace method's result still counts as the document's value.
constexpr double kWorkspaceTolerance = 0.0001;

// Zero passes; NaN, infinities and negative values do not.
bool Acceptable(double value) { return std::isfinite(value) && value >= 0.0; }

} // namespace

// The names stand in the order of SpatialCalMethodEnum, so an index in this list is also the
// method's value.
SpatialCalibrationModel::SpatialCalibrationModel(DocumentModel* document, QObject* parent)
    : FovCalculatorBase(parent, SCM_MEASURE_FROM_ROI,
          {tr("Off"), tr("Calculate from FOV"), tr("Calculate from Focal Length"), tr("Enter Manually"),
              tr("Measure from ROI"), tr("Automatically Read from Camera")}),
      m_document(document)
{
    // The signal reports later changes only, so the present state is read once by hand.
    if (m_document && m_document->fovModel()) {
        connect(m_document->fovModel(), &FovModel::modelChanged, this, &SpatialCalibrationModel::fovUpdated);
        fovUpdated();
    }
    if (m_document) {
        if (RoiListModel* rois = m_document->rois())
            connect(rois, &RoiListModel::roisChanged, this, &SpatialCalibrationModel::buildLineRoiStringList);
        buildLineRoiStringList();
        if (m_in.method == SCM_MEASURE_FROM_ROI)
            connectSelectedLineRoi();
        // A valid field of view opens as a manual entry, replacing whichever method fovUpdated()
        // chose above.
        if (FovModel* fov = m_document->fovModel(); fov && fov->valid()) {
            m_in.method = SCM_ENTER_MANUALLY;
            emit selectedMethodIndexChanged();
            storeManual(fov->ihFov(), fov->ivFov());
            calculateResults();
        }
    }
    // Cleared last, so that nothing done while loading counts as an edit by the user.
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
}

void SpatialCalibrationModel::declareQML()
{
    qmlRegisterType<SpatialCalibrationModel>("com.vyra", 1, 0, "SpatialCalibrationModel");
}

// ---- Setters ---------------------------------------------------------------------------------

void SpatialCalibrationModel::setWindowVisible(bool visible)
{
    if (!Store(m_windowVisible, visible))
        return;
    emit windowVisibleChanged();
    // Dropped on showing and hiding alike: a hidden window follows no ROI, and a reopened one does
    // not connect twice.
    clearLineRoiConnections();
    if (visible && m_in.method == SCM_MEASURE_FROM_ROI)
        connectSelectedLineRoi();
    calculateResults();
    // Taken after the recalculation, on opening as well as on closing.
    m_saved = m_in;
}

// ---- Results ---------------------------------------------------------------------------------

void SpatialCalibrationModel::calculateResults()
{
    m_resultsAreSet = false;
    emit resultsAreSetChanged();
    const int method = m_in.method;
    // Off zeroes the results yet leaves them marked as not set.
    if (method == SCM_DISABLED) {
        m_resultIh = m_resultIv = 0.0;
    } else if (method >= SCM_CALC_FROM_FOV && method <= SCM_AUTO_READ_FROM_CAMERA) {
        std::optional<QSizeF> line;
        if (const RoiModel* roi = method == SCM_MEASURE_FROM_ROI ? getSelectedLineRoiModel() : nullptr)
            line = LinePixels(roi->bounds());
        // Without a document there is no camera to read.
        const FovModel* fov = m_document ? m_document->fovModel() : nullptr;
        const QSizeF automatic = fov ? QSizeF(fov->autoIhFov(), fov->autoIvFov()) : QSizeF();
        // ComputeIfov() numbers the methods without Off, hence the shift by one:
        // SCM_MEASURE_FROM_ROI, 4 here, is passed as 3.
        double ih = 0.0, iv = 0.0;
        // An unknown manual unit or a missing line keeps the results, which still count as set.
        if (ComputeIfov(EMethod(method - SCM_CALC_FROM_FOV), line, fov ? &automatic : nullptr, ih, iv)) {
            m_resultIh = ih;
            m_resultIv = iv;
        }
        // Reading from the camera without a FovModel is the one calculating method that stays
        // unset.
        m_resultsAreSet = method != SCM_AUTO_READ_FROM_CAMERA || fov;
    }
    emit resultsChanged();
    emit resultsAreSetChanged();
}

// ---- Line ROIs -------------------------------------------------------------------------------

QList<RoiModel*> SpatialCalibrationModel::roiModels() const
{
    RoiListModel* rois = m_document ? m_document->rois() : nullptr;
    return rois ? rois->rois()->toList<RoiModel>() : QList<RoiModel*>();
}

// The measured line is gone, so the calibration falls back to the document's values as a manual
// entry. They are in microradians, which is why the unit is selected too.
void SpatialCalibrationModel::handleRoiDeleted()
{
    FovModel* fov = m_document ? m_document->fovModel() : nullptr;
    if (fov) {
        setManualIhFov(fov->ihFov());
        setManualIvFov(fov->ivFov());
    }
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    calculateResults();
}

// ---- Commit and cancel -----------------------------------------------------------------------

bool SpatialCalibrationModel::commitToDocModel()
{
    FovModel* fov = m_document ? m_document->fovModel() : nullptr;
    if (!fov) {
        zvk::logger().WriteLine("The spatial calibration has no document to calibrate");
        return false;
    }
    // Methods 1 to 4 commit the calculated results; Off and the camera method build their record
    // without them.
    const bool calibrating = m_in.method >= SCM_CALC_FROM_FOV && m_in.method <= SCM_MEASURE_FROM_ROI;
    if (calibrating && !(Acceptable(m_resultIh) && Acceptable(m_resultIv))) {
        zvk::logger().WriteLine("The spatial calibration was not applied: its field of view is not a finite "
                                "non-negative number (check the detector width, the focal length and the distance)");
        return false;
    }
    // Reached only past both refusals, so a rejected commit leaves the saved inputs as they were.
    m_saved = m_in;
    zvk::reduce::CFOVReduceObject record;
    if (calibrating) {
        record.valid = true;
        record.useAutoFov = false;
        record.ihFov = m_resultIh;
        record.ivFov = m_resultIv;
    } else if (m_in.method == SCM_AUTO_READ_FROM_CAMERA) {
        record.valid = true;
        record.useAutoFov = true;
        // The camera's present values go along with the flag, so the record is filled from the
        // start.
        record.ihFov = fov->autoIhFov();
        record.ivFov = fov->autoIvFov();
    } else {
        // Off still posts a record, an invalid one, which withdraws the document's calibration.
        record.valid = false;
        record.useAutoFov = false;
        record.ihFov = record.ivFov = 0.0;
    }
    m_document->setFov(record);
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
    return true;
}

void SpatialCalibrationModel::cancel()
{
    restoreInputs();
}

// ---- Following the document ------------------------------------------------------------------

void SpatialCalibrationModel::switchToManual(double ih, double iv)
{
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    setManualIhFov(ih);
    setManualIvFov(iv);
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
}

// Three cases: no valid field of view selects Off, a usable automatic one selects the camera, and
// any other is matched to the workspace's method or shown as a manual entry.
void SpatialCalibrationModel::fovUpdated()
{
    FovModel* fov = m_document ? m_document->fovModel() : nullptr;
    if (!fov)
        return;
    if (!fov->valid()) {
        m_in.method = SCM_DISABLED;
        emit selectedMethodIndexChanged();
    } else if (fov->autoFovValid() && fov->useAutoFov()) {
        m_in.method = SCM_AUTO_READ_FROM_CAMERA;
        emit selectedMethodIndexChanged();
        storeManual(fov->autoIhFov(), fov->autoIvFov());
    } else {
        // A method chosen in the window is not overwritten here. Without a workspace method (-1),
        // the check after the calculation still switches to manual.
        if (!m_userUpdatedMethodViaWindow) {
            if (m_workspaceMethod == -1) {
                switchToManual(fov->ihFov(), fov->ivFov());
            } else {
                m_in.method = m_workspaceMethod;
                emit selectedMethodIndexChanged();
                if (m_workspaceMethod == SCM_MEASURE_FROM_ROI) {
                    // Rebuilt first, because the ROI's index is looked up by name in this list.
                    buildLineRoiStringList();
                    RoiModel* roi = m_document->rois() ? m_document->rois()->getByName(m_workspaceRoiName) : nullptr;
                    const int index = static_cast<int>(m_lineRois.indexOf(m_workspaceRoiName));
                    // The name must still belong to a line ROI that is in the list; otherwise the
                    // document's values are entered manually.
                    if (roi && roi->type() == RoiModel::LINE && index >= 0) {
                        m_in.lineRoi = index;
                        emit selectedLineRoiIndexChanged();
                        followLineRoi(roi);
                    } else {
                        storeManual(fov->ihFov(), fov->ivFov());
                        m_in.method = SCM_ENTER_MANUALLY;
                        emit selectedMethodIndexChanged();
                    }
                }
            }
        }
        // The comparison below needs current results. With 250 in the document, a result of
        // 250.00005 keeps the workspace's method, while 250.001 switches to manual.
        calculateResults();
        // Only a result above the document's value is taken for a different calibration.
        if (m_workspaceMethod == -1 || m_resultIh - fov->ihFov() >= kWorkspaceTolerance ||
            m_resultIv - fov->ivFov() >= kWorkspaceTolerance)
            switchToManual(fov->ihFov(), fov->ivFov());
    }
    emit selectedMethodIndexChanged();
    // Repeated because the branches above may have changed the method or the manual values.
    calculateResults();
}

