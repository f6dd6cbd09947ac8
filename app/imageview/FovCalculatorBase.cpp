// The shared inputs of the two field-of-view calculators, their line-ROI choice and the one
// calculation of the IFOV.
#include "FovCalculatorBase.h"

#include "document/models/FovCalculation.h"
#include "document/models/RoiModel.h"

// measureMethod is the method index for which the selected line ROI is followed. The order of the
// unit lists matters, because other methods use bare indexes: horizontal unit 1 is degrees in
// ComputeIfov, and manual unit 1 is microradians in storeManual.
FovCalculatorBase::FovCalculatorBase(QObject* parent, int measureMethod, QStringList methods)
    : QObject(parent),
      m_measureMethod(measureMethod),
      m_methods(std::move(methods)),
      m_horizontalUnits{tr("radians"), tr("degrees")},
      m_manualUnits{tr("milliradians"), tr("microradians"), tr("degrees")},
      m_measureUnits{tr("meters"), tr("centimeters"), tr("feet"), tr("inches")}
{
}

void FovCalculatorBase::setUserMadeChanges(bool changed)
{
    if (Store(m_userMadeChanges, changed))
        emit userMadeChangesChanged();
}

void FovCalculatorBase::setSelectedMethodIndex(int method)
{
    if (!Store(m_in.method, method))
        return;
    emit selectedMethodIndexChanged();
    // Dropped for every method and remade only for the measuring one, so under the other methods
    // moving a line does not trigger a calculation.
    clearLineRoiConnections();
    if (method == m_measureMethod)
        connectSelectedLineRoi();
    calculateResults();
}

void FovCalculatorBase::setSelectedLineRoiIndex(int index)
{
    if (!Store(m_in.lineRoi, index))
        return;
    emit selectedLineRoiIndexChanged();
    // The old index is already overwritten, so the ROI followed before can no longer be looked up;
    // clearing all line ROIs covers it.
    clearLineRoiConnections();
    connectSelectedLineRoi();
    calculateResults();
}

// Every other input recalculates on a change.
#define ZVK_RECALCULATING_SETTER(Name, Type, Field, Signal)                                                   \
    void FovCalculatorBase::Name(Type value)                                                                  \
    {                                                                                                          \
        if (!Store(m_in.Field, value))                                                                         \
            return;                                                                                            \
        emit Signal();                                                                                         \
        calculateResults();                                                                                    \
    }
// Each line expands to a whole setter. The value is stored before the signal, so a handler reads
// the new input, and the results follow after it. Code that changes several inputs together, such
// as storeManual and restoreInputs, writes m_in directly and so avoids a calculation per field.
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

bool FovCalculatorBase::ComputeIfov(EMethod method, std::optional<QSizeF> linePixels, const QSizeF* automatic,
    double& ih, double& iv) const
{
    // Results are in microradians per pixel. When false is returned, ih and iv have not been
    // written, so the caller must not read them.
    switch (method) {
    case EMethod::FromFov: {
        const double radians = m_in.horizontalUnit == 1 ? m_in.horizontalFov / fovcalc::kDegreesPerRadian
                                                        : m_in.horizontalFov;
        // 25 degrees over 640 pixels is 0.43633 / 640 * 1000000, about 681.8 microradians. One
        // value serves both directions.
        ih = iv = radians / m_in.fpaWidth * 1000000.0;
        return true;
    }
    case EMethod::FromFocalLength:
        // Microns over millimetres gives milliradians, and the factor 1000 makes them
        // microradians: 17 / 25 * 1000 = 680.
        ih = iv = m_in.pixelPitch / m_in.focalLength * 1000.0;
        return true;
    case EMethod::Manual: {
        const double factor = fovcalc::MicroradiansPerManualUnit(m_in.manualUnit);
        // A factor of zero means that the unit index has no conversion, so there is no result
        // rather than an IFOV of zero.
        if (factor == 0.0)
            return false;
        ih = m_in.manualIh * factor;
        iv = m_in.manualIv * factor;
        return true;
    }
    case EMethod::FromLineRoi:
        if (!linePixels)
            return false;
        // The distance is brought to metres first, while the length goes in with its own unit
        // index. The line's extent is passed as separate width and height in pixels.
        ih = iv = fovcalc::IfovFromLine(m_in.length, m_in.lengthUnit,
            fovcalc::DistanceInMetres(m_in.distance, m_in.distanceUnit), linePixels->width(), linePixels->height());
        return true;
    case EMethod::FromCamera:
        if (!automatic)
            return false;
        ih = automatic->width();
        iv = automatic->height();
        return true;
    }
    // Reached when the method holds a number that matches no enumerator, as a cast index can.
    return false;
}

// ---- Line ROIs -------------------------------------------------------------------------------

void FovCalculatorBase::buildLineRoiStringList()
{
    // The selection is carried over by name, because positions shift when ROIs come and go. With
    // lines A, B, C and index 2, removing A leaves B, C and gives index 1; removing C gives -1.
    // Without an earlier selection the first line is chosen. Connections and results are not
    // updated here.
    QString remembered;
    const bool hadSelection = m_in.lineRoi >= 0 && m_in.lineRoi < m_lineRois.size();
    if (hadSelection) {
        remembered = m_lineRois.at(m_in.lineRoi);
        // Withdrawn and announced before the list is emptied, so a bound view does not apply the
        // old index to a changed list.
        m_in.lineRoi = -1;
        emit selectedLineRoiIndexChanged();
    }
    m_lineRois.clear();
    emit lineRoiStringListChanged();
    for (const RoiModel* roi : roiModels())
        if (roi && roi->type() == RoiModel::LINE)
            m_lineRois.append(roi->name());
    if (m_lineRois.isEmpty())
        m_in.lineRoi = -1;
    else
        m_in.lineRoi = hadSelection ? static_cast<int>(m_lineRois.indexOf(remembered)) : 0;
    // The list goes out before the index, so the index arrives when its entry is already there.
    emit lineRoiStringListChanged();
    emit selectedLineRoiIndexChanged();
}

RoiModel* FovCalculatorBase::getSelectedLineRoiModel() const
{
    if (m_in.lineRoi < 0 || m_in.lineRoi >= m_lineRois.size())
        return nullptr;
    // The list holds names only, so the model is searched for again on each call; the first ROI
    // with the name wins, and null is returned if it has gone.
    const QString& name = m_lineRois.at(m_in.lineRoi);
    for (RoiModel* roi : roiModels())
        if (roi && roi->name() == name)
            return roi;
    return nullptr;
}

void FovCalculatorBase::followLineRoi(RoiModel* roi)
{
    // UniqueConnection keeps a repeated call from adding a second connection, which would
    // calculate twice for one move. It works here because the slots are member functions, not
    // lambdas.
    connect(roi, &RoiModel::pointsChanged, this, &FovCalculatorBase::calculateResults, Qt::UniqueConnection);
    // QObject emits destroyed from its own destructor, when the RoiModel part no longer exists, so
    // the handler must not use the sender as a RoiModel.
    connect(roi, &QObject::destroyed, this, &FovCalculatorBase::handleRoiDeleted, Qt::UniqueConnection);
}

void FovCalculatorBase::connectSelectedLineRoi()
{
    if (RoiModel* roi = getSelectedLineRoiModel())
        followLineRoi(roi);
}

void FovCalculatorBase::clearLineRoiConnections()
{
    for (RoiModel* roi : roiModels()) {
        if (!roi || roi->type() != RoiModel::LINE)
            continue;
        // These two must mirror the connections made in followLineRoi; one added there needs its
        // disconnect here.
        disconnect(roi, &RoiModel::pointsChanged, this, &FovCalculatorBase::calculateResults);
        disconnect(roi, &QObject::destroyed, this, &FovCalculatorBase::handleRoiDeleted);
    }
}

// ---- Inputs as a whole -----------------------------------------------------------------------

void FovCalculatorBase::storeManual(double ih, double iv)
{
    // Both values must be in microradians, since the unit is set to index 1 below. No calculation
    // is started.
    m_in.manualIh = ih;
    emit manualIhFovChanged();
    m_in.manualIv = iv;
    emit manualIvFovChanged();
    m_in.manualUnit = 1;
    emit selectedManualFovUnitIndexChanged();
}

void FovCalculatorBase::restoreInputs()
{
    m_userMadeChanges = false;
    emit userMadeChangesChanged();
    // Replaces all inputs at once, and since nothing records which of them differ, every one is
    // signalled. Results are not recalculated here.
    m_in = m_saved;
    emitEveryInput();
}

void FovCalculatorBase::emitEveryInput()
{
    // One signal for each field of m_in; a field added there needs its signal here, or views keep
    // the old value after a restore.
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

#include "moc_FovCalculatorBase.cpp"
