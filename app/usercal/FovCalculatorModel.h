#pragma once
/// \file
/// The instantaneous field of view of one pixel, worked out by one of five methods.

#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class FovModel;
class RoiModel;
class UserCalibrationModel;

/// Computes IHFOV and IVFOV in microradians. The user calibration that creates it (also its
/// parent) feeds the line-ROI method with its ROI list. `resultsAreSet` is true only when the
/// chosen method produced finite results from inputs that exist (a ROI, a known unit, a
/// valid automatic value). Setters store a changed value (NaN counts as changed), emit
/// and recompute. GUI-thread object.
class FovCalculatorModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(CalculationDestinationEnum calcDestination READ calcDestination WRITE setCalcDestination
                   NOTIFY calcDestinationChanged)
    Q_PROPERTY(DocumentModel* docModel READ docModel WRITE setDocModel NOTIFY docModelChanged)
    Q_PROPERTY(bool userMadeChanges READ userMadeChanges WRITE setUserMadeChanges NOTIFY userMadeChangesChanged)
    Q_PROPERTY(QStringList methodStringList READ methodStringList CONSTANT)
    Q_PROPERTY(QStringList horizontalFovUnitStringList READ horizontalFovUnitStringList CONSTANT)
    Q_PROPERTY(QStringList manualFovUnitStringList READ manualFovUnitStringList CONSTANT)
    Q_PROPERTY(QStringList measureUnitStringList READ measureUnitStringList CONSTANT)
    Q_PROPERTY(int selectedMethodIndex READ selectedMethodIndex WRITE setSelectedMethodIndex
                   NOTIFY selectedMethodIndexChanged)
    Q_PROPERTY(int selectedHorizontalFovUnitIndex READ selectedHorizontalFovUnitIndex
                   WRITE setSelectedHorizontalFovUnitIndex NOTIFY selectedHorizontalFovUnitIndexChanged)
    Q_PROPERTY(unsigned int fpaWidthInPixels READ fpaWidthInPixels WRITE setFpaWidthInPixels
                   NOTIFY fpaWidthInPixelsChanged)
    Q_PROPERTY(double horizontalFov READ horizontalFov WRITE setHorizontalFov NOTIFY horizontalFovChanged)
    Q_PROPERTY(double pixelPitchInMicrons READ pixelPitchInMicrons WRITE setPixelPitchInMicrons
                   NOTIFY pixelPitchInMicronsChanged)
    Q_PROPERTY(double focalLengthInMillimeters READ focalLengthInMillimeters WRITE setFocalLengthInMillimeters
                   NOTIFY focalLengthInMillimetersChanged)
    Q_PROPERTY(int selectedManualFovUnitIndex READ selectedManualFovUnitIndex WRITE setSelectedManualFovUnitIndex
                   NOTIFY selectedManualFovUnitIndexChanged)
    Q_PROPERTY(double manualIhFov READ manualIhFov WRITE setManualIhFov NOTIFY manualIhFovChanged)
    Q_PROPERTY(double manualIvFov READ manualIvFov WRITE setManualIvFov NOTIFY manualIvFovChanged)
    Q_PROPERTY(int selectedDistanceUnitIndex READ selectedDistanceUnitIndex WRITE setSelectedDistanceUnitIndex
                   NOTIFY selectedDistanceUnitIndexChanged)
    Q_PROPERTY(int selectedLineRoiLengthUnitIndex READ selectedLineRoiLengthUnitIndex
                   WRITE setSelectedLineRoiLengthUnitIndex NOTIFY selectedLineRoiLengthUnitIndexChanged)
    Q_PROPERTY(QStringList lineRoiStringList READ lineRoiStringList NOTIFY lineRoiStringListChanged)
    Q_PROPERTY(int selectedLineRoiIndex READ selectedLineRoiIndex WRITE setSelectedLineRoiIndex
                   NOTIFY selectedLineRoiIndexChanged)
    Q_PROPERTY(double measuredDistance READ measuredDistance WRITE setMeasuredDistance NOTIFY measuredDistanceChanged)
    Q_PROPERTY(double measuredLineRoiLength READ measuredLineRoiLength WRITE setMeasuredLineRoiLength
                   NOTIFY measuredLineRoiLengthChanged)
    Q_PROPERTY(double resultingIhFov READ resultingIhFov NOTIFY resultsChanged)
    Q_PROPERTY(double resultingIvFov READ resultingIvFov NOTIFY resultsChanged)
    Q_PROPERTY(bool resultsAreSet READ resultsAreSet NOTIFY resultsAreSetChanged)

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
    bool userMadeChanges() const { return m_userMadeChanges; }
    void setUserMadeChanges(bool changes);
    QStringList methodStringList() const { return m_methodStrings; }
    QStringList horizontalFovUnitStringList() const { return m_horizontalFovUnitStrings; }
    QStringList manualFovUnitStringList() const { return m_manualFovUnitStrings; }
    QStringList measureUnitStringList() const { return m_measureUnitStrings; }

    int selectedMethodIndex() const { return m_in.method; }
    void setSelectedMethodIndex(int index);
    int selectedHorizontalFovUnitIndex() const { return m_in.horizontalFovUnit; }
    void setSelectedHorizontalFovUnitIndex(int index);
    unsigned int fpaWidthInPixels() const { return m_in.fpaWidth; }
    void setFpaWidthInPixels(unsigned int width);
    double horizontalFov() const { return m_in.horizontalFov; }
    void setHorizontalFov(double value);
    double pixelPitchInMicrons() const { return m_in.pixelPitch; }
    void setPixelPitchInMicrons(double value);
    double focalLengthInMillimeters() const { return m_in.focalLength; }
    void setFocalLengthInMillimeters(double value);
    int selectedManualFovUnitIndex() const { return m_in.manualUnit; }
    void setSelectedManualFovUnitIndex(int index);
    double manualIhFov() const { return m_in.manualIh; }
    void setManualIhFov(double value);
    double manualIvFov() const { return m_in.manualIv; }
    void setManualIvFov(double value);
    int selectedDistanceUnitIndex() const { return m_in.distanceUnit; }
    void setSelectedDistanceUnitIndex(int index);
    int selectedLineRoiLengthUnitIndex() const { return m_in.lengthUnit; }
    void setSelectedLineRoiLengthUnitIndex(int index);
    QStringList lineRoiStringList() const { return m_lineRoiNames; }
    int selectedLineRoiIndex() const { return m_in.lineRoi; }
    void setSelectedLineRoiIndex(int index);
    double measuredDistance() const { return m_in.distance; }
    void setMeasuredDistance(double value);
    double measuredLineRoiLength() const { return m_in.length; }
    void setMeasuredLineRoiLength(double value);
    double resultingIhFov() const { return m_resultIh; }
    void setResultingIhFov(double value);
    double resultingIvFov() const { return m_resultIv; }
    void setResultingIvFov(double value);
    bool resultsAreSet() const { return m_resultsAreSet; }

    /// Follows the document; a valid field of view of its own becomes the manual values.
    Q_INVOKABLE void configureWithDocModel(DocumentModel* document);
    Q_INVOKABLE void calculateResults();
    Q_INVOKABLE bool destinationExpectsDocModel() const { return m_calcDestination == QZR_USER_CAL_FOV; }
    /// Puts back the inputs of the last snapshot.
    Q_INVOKABLE void cancel() { restoreOriginalValues(); }
    Q_INVOKABLE void copyOriginalValues() { m_snapshot = m_in; }
    void restoreOriginalValues();
    void buildLineRoiStringList();
    /// The first ROI of the calibration's list named as the selected entry, or null.
    RoiModel* getSelectedLineRoiModel() const;
    void connectSelectedLineRoi();
    void clearLineRoiConnections();

public slots:
    /// After the document's field of view changed.
    void fovUpdated();
    /// The followed line ROI went: the manual method with the document's values.
    void handleRoiDeleted();

signals:
    void calcDestinationChanged();
    void docModelChanged();
    void userMadeChangesChanged();
    void selectedMethodIndexChanged();
    void selectedHorizontalFovUnitIndexChanged();
    void fpaWidthInPixelsChanged();
    void horizontalFovChanged();
    void pixelPitchInMicronsChanged();
    void focalLengthInMillimetersChanged();
    void selectedManualFovUnitIndexChanged();
    void manualIhFovChanged();
    void manualIvFovChanged();
    void selectedDistanceUnitIndexChanged();
    void selectedLineRoiLengthUnitIndexChanged();
    void lineRoiStringListChanged();
    void selectedLineRoiIndexChanged();
    void measuredDistanceChanged();
    void measuredLineRoiLengthChanged();
    void resultsChanged();
    void resultsAreSetChanged();

private:
    // The inputs the snapshot keeps.
    struct SInputs {
        int method = SCM_ENTER_MANUALLY;
        int horizontalFovUnit = SCM_HORIZ_FOV_RADIANS;
        unsigned int fpaWidth = 1;
        double horizontalFov = 75.0;
        double pixelPitch = 1.0;
        double focalLength = 28.0;
        int manualUnit = SCM_MANUAL_FOV_MILLIRADIANS;
        double manualIh = 1.0;
        double manualIv = 1.0;
        int distanceUnit = SCM_MEASURE_ROI_METERS;
        int lengthUnit = SCM_MEASURE_ROI_METERS;
        int lineRoi = -1;
        double distance = 1.0;
        double length = 1.0;
    };
    FovModel* fovModel() const;
    // Both results from the method, or false when it cannot give them.
    bool compute(double& ih, double& iv) const;
    bool computeFromRoi(double& result) const;
    void setManualFromDocument(double ih, double iv);
    QList<RoiModel*> rois() const;

    UserCalibrationModel* m_ucModel;
    CalculationDestinationEnum m_calcDestination = CALC_DEST_NOT_SET;
    QPointer<DocumentModel> m_document;
    bool m_userMadeChanges = false;
    QStringList m_methodStrings;
    QStringList m_horizontalFovUnitStrings;
    QStringList m_manualFovUnitStrings;
    QStringList m_measureUnitStrings;
    SInputs m_in;
    SInputs m_snapshot;
    QStringList m_lineRoiNames;
    double m_resultIh = 1.0;
    double m_resultIv = 1.0;
    bool m_resultsAreSet = false;
    bool m_roisUnsafe = false;
};
