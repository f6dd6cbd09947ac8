#include "alignment/SpatialCalibrationModel.h"

#include <QtQml/qqml.h>

#include <cmath>

#include "document/DocumentModel.h"
#include "document/models/FovCalculation.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/Log.h"
#include "zvk/reduce/FOVReduceObject.h"

namespace {

// The window's figure, kept so that stored calibrations reproduce exactly.
using fovcalc::kDegreesPerRadian;
// Below this a workspace method's result still counts as the document's value.
constexpr double kWorkspaceTolerance = 0.0001;

template <typename T, typename Signal>
bool Store(T& field, T value, SpatialCalibrationModel* model, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    emit(model->*signal)();
    return true;
}

bool Acceptable(double value) { return std::isfinite(value) && value >= 0.0; }

} // namespace

SpatialCalibrationModel::SpatialCalibrationModel(DocumentModel* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    if (m_document && m_document->fovModel()) {
        connect(m_document->fovModel(), &FovModel::modelChanged, this, &SpatialCalibrationModel::fovUpdated);
        fovUpdated();
    }
    m_methods = QStringList{tr("Off"), tr("Calculate from FOV"), tr("Calculate from Focal Length"),
        tr("Enter Manually"), tr("Measure from ROI"), tr("Automatically Read from Camera")};
    m_horizontalUnits = QStringList{tr("radians"), tr("degrees")};
    m_manualUnits = QStringList{tr("milliradians"), tr("microradians"), tr("degrees")};
    m_measureUnits = QStringList{tr("meters"), tr("centimeters"), tr("feet"), tr("inches")};
    if (m_document) {
        if (RoiListModel* rois = m_document->rois())
            connect(rois, &RoiListModel::roisChanged, this, &SpatialCalibrationModel::buildLineRoiStringList);
        buildLineRoiStringList();
        if (m_in.method == SCM_MEASURE_FROM_ROI)
            connectSelectedLineRoi();
        if (FovModel* fov = m_document->fovModel(); fov && fov->valid()) {
            m_in.method = SCM_ENTER_MANUALLY;
            emit selectedMethodIndexChanged();
            storeManual(fov->ihFov(), fov->ivFov());
            calculateResults();
        }
    }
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
    if (!Store(m_windowVisible, visible, this, &SpatialCalibrationModel::windowVisibleChanged))
        return;
    clearLineRoiConnections();
    if (visible && m_in.method == SCM_MEASURE_FROM_ROI)
        connectSelectedLineRoi();
    calculateResults();
    m_saved = m_in;
}

void SpatialCalibrationModel::setUserMadeChanges(bool changed)
{
    Store(m_userMadeChanges, changed, this, &SpatialCalibrationModel::userMadeChangesChanged);
}

void SpatialCalibrationModel::setSelectedMethodIndex(int method)
{
    if (!Store(m_in.method, method, this, &SpatialCalibrationModel::selectedMethodIndexChanged))
        return;
    clearLineRoiConnections();
    if (method == SCM_MEASURE_FROM_ROI)
        connectSelectedLineRoi();
    calculateResults();
}

void SpatialCalibrationModel::setSelectedLineRoiIndex(int index)
{
    if (!Store(m_in.lineRoi, index, this, &SpatialCalibrationModel::selectedLineRoiIndexChanged))
        return;
    clearLineRoiConnections();
    connectSelectedLineRoi();
    calculateResults();
}

// Every other input recalculates on a change.
#define ZVK_RECALCULATING_SETTER(Name, Type, Field, Signal)                                                   \
    void SpatialCalibrationModel::Name(Type value)                                                            \
    {                                                                                                          \
        if (Store(m_in.Field, value, this, &SpatialCalibrationModel::Signal))                                  \
            calculateResults();                                                                                \
    }
ZVK_RECALCULATING_SETTER(setSelectedHorizontalFovUnitIndex, int, horizontalUnit, selectedHorizontalFovUnitIndexChanged)
ZVK_RECALCULATING_SETTER(setFpaWidthInPixels, uint, fpaWidth, fpaWidthInPixelsChanged)
ZVK_RECALCULATING_SETTER(setHorizontalFov, double, horizontalFov, horizontalFovChanged)
ZVK_RECALCULATING_SETTER(setPixelPitchInMicrons, double, pixelPitch, pixelPitchInMicronsChanged)
ZVK_RECALCULATING_SETTER(setFocalLengthInMillimeters, double, focalLength, focalLengthInMillimetersChanged)
ZVK_RECALCULATING_SETTER(setSelectedManualFovUnitIndex, int, manualUnit, selectedManualFovUnitIndexChanged)
ZVK_RECALCULATING_SETTER(setManualIhFov, double, manualIh, manualIhFovChanged)
ZVK_RECALCULATING_SETTER(setManualIvFov, double, manualIv, manualIvFovChanged)
ZVK_RECALCULATING_SETTER(setSelectedDistanceUnitIndex, int, distanceUnit, selectedDistanceUnitIndexChanged)
ZVK_RECALCULATING_SETTER(setSelectedLineRoiLengthUnitIndex, int, lengthUnit, selectedLineRoiLengthUnitIndexChanged)
ZVK_RECALCULATING_SETTER(setMeasuredDistance, double, distance, measuredDistanceChanged)
ZVK_RECALCULATING_SETTER(setMeasuredLineRoiLength, double, length, measuredLineRoiLengthChanged)
#undef ZVK_RECALCULATING_SETTER

// ---- Results ---------------------------------------------------------------------------------

void SpatialCalibrationModel::calculateResults()
{
    m_resultsAreSet = false;
    emit resultsAreSetChanged();
    switch (m_in.method) {
    case SCM_DISABLED:
        m_resultIh = m_resultIv = 0.0;
        break;
    case SCM_CALC_FROM_FOV: {
        const double radians =
            m_in.horizontalUnit == SCM_HORIZ_FOV_DEGREES ? m_in.horizontalFov / kDegreesPerRadian : m_in.horizontalFov;
        m_resultIh = m_resultIv = radians / m_in.fpaWidth * 1000000.0;
        m_resultsAreSet = true;
        break;
    }
    case SCM_CALC_FROM_FOCAL_LENGTH:
        m_resultIh = m_resultIv = m_in.pixelPitch / m_in.focalLength * 1000.0;
        m_resultsAreSet = true;
        break;
    case SCM_ENTER_MANUALLY:
        // An unknown unit keeps the results.
        if (const double factor = fovcalc::MicroradiansPerManualUnit(m_in.manualUnit); factor != 0.0) {
            m_resultIh = m_in.manualIh * factor;
            m_resultIv = m_in.manualIv * factor;
        }
        m_resultsAreSet = true;
        break;
    case SCM_MEASURE_FROM_ROI:
        measureFromRoi();
        m_resultsAreSet = true;
        break;
    case SCM_AUTO_READ_FROM_CAMERA:
        // Without a document there is no camera to read: nothing is set.
        if (FovModel* fov = m_document ? m_document->fovModel() : nullptr) {
            m_resultIh = fov->autoIhFov();
            m_resultIv = fov->autoIvFov();
            m_resultsAreSet = true;
        }
        break;
    default:
        break;
    }
    emit resultsChanged();
    emit resultsAreSetChanged();
}

void SpatialCalibrationModel::measureFromRoi()
{
    RoiModel* roi = getSelectedLineRoiModel();
    if (!roi)
        return;
    const QRect bounds = roi->bounds();
    m_resultIh = m_resultIv = fovcalc::IfovFromLine(m_in.length, m_in.lengthUnit,
        fovcalc::DistanceInMetres(m_in.distance, m_in.distanceUnit), bounds.right() - bounds.left() + 1,
        bounds.bottom() - bounds.top() + 1);
}

// ---- Line ROIs -------------------------------------------------------------------------------

RoiModel* SpatialCalibrationModel::getSelectedLineRoiModel() const
{
    if (!m_document || !m_document->rois() || m_in.lineRoi < 0 || m_in.lineRoi >= m_lineRois.size())
        return nullptr;
    return m_document->rois()->getByName(m_lineRois.at(m_in.lineRoi));
}

void SpatialCalibrationModel::buildLineRoiStringList()
{
    QString remembered;
    const bool hadSelection = m_in.lineRoi >= 0 && m_in.lineRoi < m_lineRois.size();
    if (hadSelection) {
        remembered = m_lineRois.at(m_in.lineRoi);
        m_in.lineRoi = -1;
        emit selectedLineRoiIndexChanged();
    }
    m_lineRois.clear();
    emit lineRoiStringListChanged();
    if (RoiListModel* rois = m_document ? m_document->rois() : nullptr) {
        for (int i = 0; i < rois->rois()->size(); ++i) {
            if (RoiModel* roi = rois->roiAt(i); roi && roi->type() == RoiModel::LINE)
                m_lineRois.append(roi->name());
        }
    }
    if (m_lineRois.isEmpty())
        m_in.lineRoi = -1;
    else if (hadSelection)
        m_in.lineRoi = static_cast<int>(m_lineRois.indexOf(remembered));
    else
        m_in.lineRoi = 0;
    emit lineRoiStringListChanged();
    emit selectedLineRoiIndexChanged();
}

void SpatialCalibrationModel::connectLineRoi(RoiModel* roi)
{
    connect(roi, &RoiModel::pointsChanged, this, &SpatialCalibrationModel::calculateResults, Qt::UniqueConnection);
    connect(roi, &QObject::destroyed, this, &SpatialCalibrationModel::handleRoiDeleted, Qt::UniqueConnection);
}

void SpatialCalibrationModel::connectSelectedLineRoi()
{
    if (RoiModel* roi = getSelectedLineRoiModel())
        connectLineRoi(roi);
}

void SpatialCalibrationModel::clearLineRoiConnections()
{
    RoiListModel* rois = m_document ? m_document->rois() : nullptr;
    if (!rois)
        return;
    for (int i = 0; i < rois->rois()->size(); ++i) {
        RoiModel* roi = rois->roiAt(i);
        if (!roi || roi->type() != RoiModel::LINE)
            continue;
        disconnect(roi, &RoiModel::pointsChanged, this, &SpatialCalibrationModel::calculateResults);
        disconnect(roi, &QObject::destroyed, this, &SpatialCalibrationModel::handleRoiDeleted);
    }
}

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
    const bool calibrating = m_in.method >= SCM_CALC_FROM_FOV && m_in.method <= SCM_MEASURE_FROM_ROI;
    if (calibrating && !(Acceptable(m_resultIh) && Acceptable(m_resultIv))) {
        zvk::logger().WriteLine("The spatial calibration was not applied: its field of view is not a finite "
                                "non-negative number (check the detector width, the focal length and the distance)");
        return false;
    }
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
        record.ihFov = fov->autoIhFov();
        record.ivFov = fov->autoIvFov();
    } else {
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
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
    m_in = m_saved;
    emitEveryInput();
}

void SpatialCalibrationModel::emitEveryInput()
{
    emit selectedMethodIndexChanged();
    emit selectedHorizontalFovUnitIndexChanged();
    emit fpaWidthInPixelsChanged();
    emit horizontalFovChanged();
    emit pixelPitchInMicronsChanged();
    emit focalLengthInMillimetersChanged();
    emit selectedManualFovUnitIndexChanged();
    emit manualIhFovChanged();
    emit manualIvFovChanged();
    emit selectedDistanceUnitIndexChanged();
    emit selectedLineRoiLengthUnitIndexChanged();
    emit selectedLineRoiIndexChanged();
    emit measuredDistanceChanged();
    emit measuredLineRoiLengthChanged();
}

// ---- Following the document ------------------------------------------------------------------

void SpatialCalibrationModel::switchToManual(double ih, double iv)
{
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    setManualIhFov(ih);
    setManualIvFov(iv);
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
}

void SpatialCalibrationModel::storeManual(double ih, double iv)
{
    m_in.manualIh = ih;
    emit manualIhFovChanged();
    m_in.manualIv = iv;
    emit manualIvFovChanged();
    m_in.manualUnit = SCM_MANUAL_FOV_MICRORADIANS;
    emit selectedManualFovUnitIndexChanged();
}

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
        if (!m_userUpdatedMethodViaWindow) {
            if (m_workspaceMethod == -1) {
                switchToManual(fov->ihFov(), fov->ivFov());
            } else {
                m_in.method = m_workspaceMethod;
                emit selectedMethodIndexChanged();
                if (m_workspaceMethod == SCM_MEASURE_FROM_ROI) {
                    buildLineRoiStringList();
                    RoiModel* roi = m_document->rois() ? m_document->rois()->getByName(m_workspaceRoiName) : nullptr;
                    const int index = static_cast<int>(m_lineRois.indexOf(m_workspaceRoiName));
                    if (roi && roi->type() == RoiModel::LINE && index >= 0) {
                        m_in.lineRoi = index;
                        emit selectedLineRoiIndexChanged();
                        connectLineRoi(roi);
                    } else {
                        storeManual(fov->ihFov(), fov->ivFov());
                        m_in.method = SCM_ENTER_MANUALLY;
                        emit selectedMethodIndexChanged();
                    }
                }
            }
        }
        calculateResults();
        // Only a result above the document's value is taken for a different calibration.
        if (m_workspaceMethod == -1 || m_resultIh - fov->ihFov() >= kWorkspaceTolerance ||
            m_resultIv - fov->ivFov() >= kWorkspaceTolerance)
            switchToManual(fov->ihFov(), fov->ivFov());
    }
    emit selectedMethodIndexChanged();
    calculateResults();
}

