#include "FovCalculatorModel.h"

#include "UserCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/FovCalculation.h"
#include "document/models/FovModel.h"
#include "document/models/RoiModel.h"

#include <cmath>

namespace {

using fovcalc::kDegreesPerRadian;

// Stores a changed value (NaN always counts as changed) and tells whether it did.
template <typename T>
bool store(T& field, T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (field == value && !std::isnan(field) && !std::isnan(value))
            return false;
    } else if (field == value) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

FovCalculatorModel::FovCalculatorModel(UserCalibrationModel* calibration)
    : QObject(calibration),
      m_ucModel(calibration),
      m_methodStrings{tr("Calculate from FOV"), tr("Calculate from Focal Length"), tr("Enter Manually"),
                      tr("Measure from ROI"), tr("Automatically Read from Camera")},
      m_horizontalFovUnitStrings{tr("radians"), tr("degrees")},
      m_manualFovUnitStrings{tr("milliradians"), tr("microradians"), tr("degrees")},
      m_measureUnitStrings{tr("meters"), tr("centimeters"), tr("feet"), tr("inches")}
{
    if (m_ucModel)
        connect(m_ucModel, &UserCalibrationModel::roiNamesChanged, this, &FovCalculatorModel::buildLineRoiStringList);
    buildLineRoiStringList();
    m_in.method = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
}

void FovCalculatorModel::setCalcDestination(CalculationDestinationEnum destination)
{
    if (store(m_calcDestination, destination))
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
    if (FovModel* old = fovModel())
        disconnect(old, nullptr, this, nullptr);
    m_document = document;
    // The calculator follows what the recording reports from now on.
    if (FovModel* fov = fovModel())
        connect(fov, &FovModel::modelChanged, this, &FovCalculatorModel::fovUpdated);
    emit docModelChanged();
}

void FovCalculatorModel::setUserMadeChanges(bool changes)
{
    if (store(m_userMadeChanges, changes))
        emit userMadeChangesChanged();
}

#define ZVK_FOV_SETTER(setter, field, type, signal) \
    void FovCalculatorModel::setter(type value)      \
    {                                                \
        if (!store(m_in.field, value))               \
            return;                                  \
        emit signal();                               \
        calculateResults();                          \
    }

ZVK_FOV_SETTER(setSelectedHorizontalFovUnitIndex, horizontalFovUnit, int, selectedHorizontalFovUnitIndexChanged)
ZVK_FOV_SETTER(setFpaWidthInPixels, fpaWidth, unsigned int, fpaWidthInPixelsChanged)
ZVK_FOV_SETTER(setHorizontalFov, horizontalFov, double, horizontalFovChanged)
ZVK_FOV_SETTER(setPixelPitchInMicrons, pixelPitch, double, pixelPitchInMicronsChanged)
ZVK_FOV_SETTER(setFocalLengthInMillimeters, focalLength, double, focalLengthInMillimetersChanged)
ZVK_FOV_SETTER(setSelectedManualFovUnitIndex, manualUnit, int, selectedManualFovUnitIndexChanged)
ZVK_FOV_SETTER(setManualIhFov, manualIh, double, manualIhFovChanged)
ZVK_FOV_SETTER(setManualIvFov, manualIv, double, manualIvFovChanged)
ZVK_FOV_SETTER(setSelectedDistanceUnitIndex, distanceUnit, int, selectedDistanceUnitIndexChanged)
ZVK_FOV_SETTER(setSelectedLineRoiLengthUnitIndex, lengthUnit, int, selectedLineRoiLengthUnitIndexChanged)
ZVK_FOV_SETTER(setMeasuredDistance, distance, double, measuredDistanceChanged)
ZVK_FOV_SETTER(setMeasuredLineRoiLength, length, double, measuredLineRoiLengthChanged)

#undef ZVK_FOV_SETTER

void FovCalculatorModel::setSelectedMethodIndex(int index)
{
    if (!store(m_in.method, index))
        return;
    emit selectedMethodIndexChanged();
    clearLineRoiConnections();
    if (index == SCM_MEASURE_FROM_ROI)
        connectSelectedLineRoi();
    calculateResults();
}

void FovCalculatorModel::setSelectedLineRoiIndex(int index)
{
    if (!store(m_in.lineRoi, index))
        return;
    emit selectedLineRoiIndexChanged();
    clearLineRoiConnections();
    connectSelectedLineRoi();
    calculateResults();
}

void FovCalculatorModel::setResultingIhFov(double value)
{
    if (store(m_resultIh, value))
        emit resultsChanged();
}

void FovCalculatorModel::setResultingIvFov(double value)
{
    if (store(m_resultIv, value))
        emit resultsChanged();
}

void FovCalculatorModel::calculateResults()
{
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
    switch (m_in.method) {
    case SCM_CALC_FROM_FOV: {
        double h = m_in.horizontalFov;
        if (m_in.horizontalFovUnit == SCM_HORIZ_FOV_DEGREES)
            h /= kDegreesPerRadian;
        ih = iv = h / m_in.fpaWidth * 1000000.0;
        return true;
    }
    case SCM_CALC_FROM_FOCAL_LENGTH:
        ih = iv = m_in.pixelPitch / m_in.focalLength * 1000.0;
        return true;
    case SCM_ENTER_MANUALLY: {
        const double factor = fovcalc::MicroradiansPerManualUnit(m_in.manualUnit);
        if (factor == 0.0)
            return false;
        ih = m_in.manualIh * factor;
        iv = m_in.manualIv * factor;
        return true;
    }
    case SCM_MEASURE_FROM_ROI:
        if (!computeFromRoi(ih))
            return false;
        iv = ih;
        return true;
    case SCM_AUTO_READ_FROM_CAMERA: {
        const FovModel* fov = fovModel();
        if (!fov || !fov->autoFovValid())
            return false;
        ih = fov->autoIhFov();
        iv = fov->autoIvFov();
        return true;
    }
    default:
        return false;
    }
}

bool FovCalculatorModel::computeFromRoi(double& result) const
{
    const RoiModel* roi = getSelectedLineRoiModel();
    if (!roi)
        return false;
    // The bounds span from the first to the last point; the pixels they cover count both
    // ends (a line from x 10 to 109 covers 100).
    const QRect bounds = roi->bounds();
    result = fovcalc::IfovFromLine(m_in.length, m_in.lengthUnit, fovcalc::DistanceInMetres(m_in.distance, m_in.distanceUnit),
        double(bounds.width()) + 1, double(bounds.height()) + 1);
    return true;
}

void FovCalculatorModel::configureWithDocModel(DocumentModel* document)
{
    setDocModel(document);
    const FovModel* fov = fovModel();
    if (!fov || !fov->valid())
        return;
    setManualFromDocument(fov->ihFov(), fov->ivFov());
    m_in.method = SCM_ENTER_MANUALLY;
    emit selectedMethodIndexChanged();
    calculateResults();
}

void FovCalculatorModel::fovUpdated()
{
    const FovModel* fov = fovModel();
    if (!fov)
        return;
    const QList<RoiModel*> all = rois();
    RoiModel* firstLine = nullptr;
    if (!m_lineRoiNames.isEmpty()) {
        for (RoiModel* roi : all)
            if (roi->type() == RoiModel::LINE && roi->name() == m_lineRoiNames.first()) {
                firstLine = roi;
                break;
            }
    }
    if (!fov->valid()) {
        m_in.method = SCM_ENTER_MANUALLY;
    } else if (fov->autoFovValid() && fov->useAutoFov()) {
        m_in.method = SCM_AUTO_READ_FROM_CAMERA;
        emit selectedMethodIndexChanged();
        setManualFromDocument(fov->autoIhFov(), fov->autoIvFov());
    } else if (firstLine) {
        m_in.lineRoi = 0;
        emit selectedLineRoiIndexChanged();
        connect(firstLine, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults, Qt::UniqueConnection);
        connect(firstLine, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted, Qt::UniqueConnection);
    } else {
        m_in.method = SCM_ENTER_MANUALLY;
        setManualFromDocument(fov->ihFov(), fov->ivFov());
    }
    emit selectedMethodIndexChanged();
    calculateResults();
}

void FovCalculatorModel::handleRoiDeleted()
{
    // The calibration's list still holds the dying ROI (and, while a document goes, ROIs
    // already gone): none of them is read until the fall-back is done.
    m_roisUnsafe = true;
    setSelectedManualFovUnitIndex(SCM_MANUAL_FOV_MICRORADIANS);
    setSelectedMethodIndex(SCM_ENTER_MANUALLY);
    const FovModel* fov = fovModel();
    setManualIhFov(fov ? fov->ihFov() : 1.0);
    setManualIvFov(fov ? fov->ivFov() : 1.0);
    calculateResults();
    m_roisUnsafe = false;
}

void FovCalculatorModel::restoreOriginalValues()
{
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
    m_in = m_snapshot;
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

void FovCalculatorModel::buildLineRoiStringList()
{
    QString remembered;
    bool hadSelection = false;
    if (m_in.lineRoi >= 0 && m_in.lineRoi < m_lineRoiNames.size()) {
        remembered = m_lineRoiNames.at(m_in.lineRoi);
        hadSelection = true;
        m_in.lineRoi = -1;
        emit selectedLineRoiIndexChanged();
    }
    m_lineRoiNames.clear();
    emit lineRoiStringListChanged();
    for (const RoiModel* roi : rois())
        if (roi->type() == RoiModel::LINE)
            m_lineRoiNames.append(roi->name());
    if (m_lineRoiNames.isEmpty())
        m_in.lineRoi = -1;
    else
        m_in.lineRoi = hadSelection ? static_cast<int>(m_lineRoiNames.indexOf(remembered)) : 0;
    emit lineRoiStringListChanged();
    emit selectedLineRoiIndexChanged();
}

RoiModel* FovCalculatorModel::getSelectedLineRoiModel() const
{
    if (m_in.lineRoi < 0 || m_in.lineRoi >= m_lineRoiNames.size())
        return nullptr;
    const QString& name = m_lineRoiNames.at(m_in.lineRoi);
    for (RoiModel* roi : rois())
        if (roi->name() == name)
            return roi;
    return nullptr;
}

void FovCalculatorModel::connectSelectedLineRoi()
{
    if (RoiModel* roi = getSelectedLineRoiModel()) {
        connect(roi, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults, Qt::UniqueConnection);
        connect(roi, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted, Qt::UniqueConnection);
    }
}

void FovCalculatorModel::clearLineRoiConnections()
{
    for (RoiModel* roi : rois()) {
        if (roi->type() != RoiModel::LINE)
            continue;
        disconnect(roi, &RoiModel::pointsChanged, this, &FovCalculatorModel::calculateResults);
        disconnect(roi, &QObject::destroyed, this, &FovCalculatorModel::handleRoiDeleted);
    }
}

FovModel* FovCalculatorModel::fovModel() const
{
    return m_document ? m_document->fovModel() : nullptr;
}

void FovCalculatorModel::setManualFromDocument(double ih, double iv)
{
    m_in.manualIh = ih;
    emit manualIhFovChanged();
    m_in.manualIv = iv;
    emit manualIvFovChanged();
    m_in.manualUnit = SCM_MANUAL_FOV_MICRORADIANS;
    emit selectedManualFovUnitIndexChanged();
}

QList<RoiModel*> FovCalculatorModel::rois() const
{
    if (!m_ucModel || m_roisUnsafe)
        return {};
    return m_ucModel->rois()->toList<RoiModel>();
}
