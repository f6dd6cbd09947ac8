#pragma once
/// \file
/// The instantaneous field of view of one pixel, worked out by one of five methods.

#include <QPointer>

#include "imageview/FovCalculatorBase.h"

class DocumentModel;
class FovModel;
class RoiModel;
class UserCalibrationModel;

/// Computes IHFOV and IVFOV in microradians. The user calibration that creates it (also its
/// parent) feeds the line-ROI method with its ROI list. `resultsAreSet` is true only when the
/// chosen method produced finite results from inputs that exist (a ROI, a known unit, a
/// valid automatic value). Setters store a changed value (NaN counts as changed), emit
/// and recompute. GUI-thread object.
class FovCalculatorModel : public FovCalculatorBase {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(CalculationDestinationEnum calcDestination READ calcDestination WRITE setCalcDestination
                   NOTIFY calcDestinationChanged)
    Q_PROPERTY(DocumentModel* docModel READ docModel WRITE setDocModel NOTIFY docModelChanged)

public:
    enum CalculationDestinationEnum { CALC_DEST_NOT_SET = 0, QZR_USER_CAL_FOV = 1, KELO_USER_CAL_FOV = 2 };
    Q_ENUM(CalculationDestinationEnum)
    enum SpatialCalMethodEnum {
        SCM_CALC_FROM_FOV = 0,
        SCM_CALC_FROM_FOCAL_LENGTH = 1,
        SCM_ENTER_MANUALLY = 2,
        SCM_MEASURE_FROM_ROI = 3,
        SCM_AUTO_READ_FROM_CAMERA = 4
    };
    Q_ENUM(SpatialCalMethodEnum)
    enum HorizontalFovUnitEnum { SCM_HORIZ_FOV_RADIANS = 0, SCM_HORIZ_FOV_DEGREES = 1 };
    Q_ENUM(HorizontalFovUnitEnum)
    enum ManualFovUnitEnum { SCM_MANUAL_FOV_MILLIRADIANS = 0, SCM_MANUAL_FOV_MICRORADIANS = 1, SCM_MANUAL_FOV_DEGREES = 2 };
    Q_ENUM(ManualFovUnitEnum)
    enum MeasureRoiUnitEnum {
        SCM_MEASURE_ROI_METERS = 0,
        SCM_MEASURE_ROI_CENTIMETERS = 1,
        SCM_MEASURE_ROI_FEET = 2,
        SCM_MEASURE_ROI_INCHES = 3
    };
    Q_ENUM(MeasureRoiUnitEnum)

    explicit FovCalculatorModel(UserCalibrationModel* calibration = nullptr);

    /// The user calibration it serves, or null.
    UserCalibrationModel* ucModel() const { return m_ucModel; }

    CalculationDestinationEnum calcDestination() const { return m_calcDestination; }
    void setCalcDestination(CalculationDestinationEnum destination);
    DocumentModel* docModel() const;
    void setDocModel(DocumentModel* document);
    void setResultingIhFov(double value);
    void setResultingIvFov(double value);

    /// Follows the document; a valid field of view of its own becomes the manual values.
    Q_INVOKABLE void configureWithDocModel(DocumentModel* document);
    Q_INVOKABLE void calculateResults() override;
    Q_INVOKABLE bool destinationExpectsDocModel() const { return m_calcDestination == QZR_USER_CAL_FOV; }
    /// Puts back the inputs of the last snapshot.
    Q_INVOKABLE void cancel() { restoreOriginalValues(); }
    Q_INVOKABLE void copyOriginalValues() { m_saved = m_in; }
    void restoreOriginalValues() { restoreInputs(); }

public slots:
    /// After the document's field of view changed.
    void fovUpdated();
    /// The followed line ROI went: the manual method with the document's values.
    void handleRoiDeleted() override;

signals:
    void calcDestinationChanged();
    void docModelChanged();

protected:
    /// The user calibration's ROIs; none while a fall-back is under way.
    QList<RoiModel*> roiModels() const override;

private:
    FovModel* fovModel() const;
    // Both results from the method, or false when it cannot give them.
    bool compute(double& ih, double& iv) const;

    UserCalibrationModel* m_ucModel;
    CalculationDestinationEnum m_calcDestination = CALC_DEST_NOT_SET;
    QPointer<DocumentModel> m_document;
    bool m_roisUnsafe = false;
};
