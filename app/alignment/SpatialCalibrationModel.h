#pragma once
/// \file
/// `SpatialCalibrationModel`: the instantaneous field of view an imagery view gives its
/// document, by one of six methods, with the inputs its window edits.

#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class RoiModel;

/// GUI thread; created by the imagery view module (its parent) with the document it
/// serves, or with none. Results are in microradians. It follows the document's `FovModel`,
/// and the selected line ROI while a measured calibration is shown.
class SpatialCalibrationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(bool userMadeChanges READ userMadeChanges WRITE setUserMadeChanges NOTIFY userMadeChangesChanged)
    Q_PROPERTY(bool userUpdatedMethodViaWindow READ userUpdatedMethodViaWindow WRITE setUserUpdatedMethodViaWindow)
    Q_PROPERTY(int selectedMethodIndex READ selectedMethodIndex WRITE setSelectedMethodIndex NOTIFY
            selectedMethodIndexChanged)
    Q_PROPERTY(int selectedHorizontalFovUnitIndex READ selectedHorizontalFovUnitIndex WRITE
            setSelectedHorizontalFovUnitIndex NOTIFY selectedHorizontalFovUnitIndexChanged)
    Q_PROPERTY(uint fpaWidthInPixels READ fpaWidthInPixels WRITE setFpaWidthInPixels NOTIFY fpaWidthInPixelsChanged)
    Q_PROPERTY(double horizontalFov READ horizontalFov WRITE setHorizontalFov NOTIFY horizontalFovChanged)
    Q_PROPERTY(double pixelPitchInMicrons READ pixelPitchInMicrons WRITE setPixelPitchInMicrons NOTIFY
            pixelPitchInMicronsChanged)
    Q_PROPERTY(double focalLengthInMillimeters READ focalLengthInMillimeters WRITE setFocalLengthInMillimeters NOTIFY
            focalLengthInMillimetersChanged)
    Q_PROPERTY(int selectedManualFovUnitIndex READ selectedManualFovUnitIndex WRITE setSelectedManualFovUnitIndex
            NOTIFY selectedManualFovUnitIndexChanged)
    Q_PROPERTY(double manualIhFov READ manualIhFov WRITE setManualIhFov NOTIFY manualIhFovChanged)
    Q_PROPERTY(double manualIvFov READ manualIvFov WRITE setManualIvFov NOTIFY manualIvFovChanged)
    Q_PROPERTY(int selectedDistanceUnitIndex READ selectedDistanceUnitIndex WRITE setSelectedDistanceUnitIndex NOTIFY
            selectedDistanceUnitIndexChanged)
    Q_PROPERTY(int selectedLineRoiLengthUnitIndex READ selectedLineRoiLengthUnitIndex WRITE
            setSelectedLineRoiLengthUnitIndex NOTIFY selectedLineRoiLengthUnitIndexChanged)
    Q_PROPERTY(QStringList lineRoiStringList READ lineRoiStringList NOTIFY lineRoiStringListChanged)
    Q_PROPERTY(int selectedLineRoiIndex READ selectedLineRoiIndex WRITE setSelectedLineRoiIndex NOTIFY
            selectedLineRoiIndexChanged)
    Q_PROPERTY(double measuredDistance READ measuredDistance WRITE setMeasuredDistance NOTIFY measuredDistanceChanged)
    Q_PROPERTY(double measuredLineRoiLength READ measuredLineRoiLength WRITE setMeasuredLineRoiLength NOTIFY
            measuredLineRoiLengthChanged)
    Q_PROPERTY(double resultingIhFov READ resultingIhFov NOTIFY resultsChanged)
    Q_PROPERTY(double resultingIvFov READ resultingIvFov NOTIFY resultsChanged)
    Q_PROPERTY(bool resultsAreSet READ resultsAreSet NOTIFY resultsAreSetChanged)
    Q_PROPERTY(QStringList methodStringList READ methodStringList CONSTANT)
    Q_PROPERTY(QStringList horizontalFovUnitStringList READ horizontalFovUnitStringList CONSTANT)
    Q_PROPERTY(QStringList manualFovUnitStringList READ manualFovUnitStringList CONSTANT)
    Q_PROPERTY(QStringList measureUnitStringList READ measureUnitStringList CONSTANT)

public:
    enum SpatialCalMethodEnum {
        SCM_DISABLED = 0,
        SCM_CALC_FROM_FOV = 1,
        SCM_CALC_FROM_FOCAL_LENGTH = 2,
        SCM_ENTER_MANUALLY = 3,
        SCM_MEASURE_FROM_ROI = 4,
        SCM_AUTO_READ_FROM_CAMERA = 5,
    };
    Q_ENUM(SpatialCalMethodEnum)
    enum HorizontalFovUnitEnum { SCM_HORIZ_FOV_RADIANS = 0, SCM_HORIZ_FOV_DEGREES = 1 };
    Q_ENUM(HorizontalFovUnitEnum)
    enum ManualFovUnitEnum {
        SCM_MANUAL_FOV_MILLIRADIANS = 0,
        SCM_MANUAL_FOV_MICRORADIANS = 1,
        SCM_MANUAL_FOV_DEGREES = 2,
    };
    Q_ENUM(ManualFovUnitEnum)
    enum MeasureRoiUnitEnum {
        SCM_MEASURE_ROI_METERS = 0,
        SCM_MEASURE_ROI_CENTIMETERS = 1,
        SCM_MEASURE_ROI_FEET = 2,
        SCM_MEASURE_ROI_INCHES = 3,
    };
    Q_ENUM(MeasureRoiUnitEnum)

    explicit SpatialCalibrationModel(DocumentModel* document = nullptr, QObject* parent = nullptr);
    /// Registers the type (uncreatable) in "com.vyra" 1.0 for its enumerations.
    static void declareQML();

    bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);
    bool userMadeChanges() const { return m_userMadeChanges; }
    void setUserMadeChanges(bool changed);
    bool userUpdatedMethodViaWindow() const { return m_userUpdatedMethodViaWindow; }
    void setUserUpdatedMethodViaWindow(bool updated) { m_userUpdatedMethodViaWindow = updated; }
    int selectedMethodIndex() const { return m_in.method; }
    void setSelectedMethodIndex(int method);
    int selectedHorizontalFovUnitIndex() const { return m_in.horizontalUnit; }
    void setSelectedHorizontalFovUnitIndex(int unit);
    uint fpaWidthInPixels() const { return m_in.fpaWidth; }
    void setFpaWidthInPixels(uint pixels);
    double horizontalFov() const { return m_in.horizontalFov; }
    void setHorizontalFov(double fov);
    double pixelPitchInMicrons() const { return m_in.pixelPitch; }
    void setPixelPitchInMicrons(double pitch);
    double focalLengthInMillimeters() const { return m_in.focalLength; }
    void setFocalLengthInMillimeters(double length);
    int selectedManualFovUnitIndex() const { return m_in.manualUnit; }
    void setSelectedManualFovUnitIndex(int unit);
    double manualIhFov() const { return m_in.manualIh; }
    void setManualIhFov(double value);
    double manualIvFov() const { return m_in.manualIv; }
    void setManualIvFov(double value);
    int selectedDistanceUnitIndex() const { return m_in.distanceUnit; }
    void setSelectedDistanceUnitIndex(int unit);
    int selectedLineRoiLengthUnitIndex() const { return m_in.lengthUnit; }
    void setSelectedLineRoiLengthUnitIndex(int unit);
    QStringList lineRoiStringList() const { return m_lineRois; }
    int selectedLineRoiIndex() const { return m_in.lineRoi; }
    void setSelectedLineRoiIndex(int index);
    double measuredDistance() const { return m_in.distance; }
    void setMeasuredDistance(double distance);
    double measuredLineRoiLength() const { return m_in.length; }
    void setMeasuredLineRoiLength(double length);
    double resultingIhFov() const { return m_resultIh; }
    double resultingIvFov() const { return m_resultIv; }
    bool resultsAreSet() const { return m_resultsAreSet; }
    QStringList methodStringList() const { return m_methods; }
    QStringList horizontalFovUnitStringList() const { return m_horizontalUnits; }
    QStringList manualFovUnitStringList() const { return m_manualUnits; }
    QStringList measureUnitStringList() const { return m_measureUnits; }

    /// Workspace restore: plain stores, no signals.
    void setMethodIndexFromQzrWorkspace(int method) { m_workspaceMethod = method; }
    int methodIndexFromQzrWorkspace() const { return m_workspaceMethod; }
    void setLineRoiNameFromQzrWorkspace(const QString& name) { m_workspaceRoiName = name; }
    QString lineRoiNameFromQzrWorkspace() const { return m_workspaceRoiName; }

    Q_INVOKABLE void calculateResults();
    /// Hands the results to the document's worker as its field of view. False, logged and
    /// nothing posted without a document or when a calibrating method's results are not
    /// finite non-negative numbers (a detector width or focal length of 0 restored from a
    /// workspace divides by zero).
    Q_INVOKABLE bool commitToDocModel();
    Q_INVOKABLE void cancel();

public slots:
    void fovUpdated();
    void handleRoiDeleted();
    void buildLineRoiStringList();

signals:
    void windowVisibleChanged();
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
    // The user's inputs, saved whole when the window opens or closes and on commit.
    struct SInputs {
        int method = SCM_DISABLED;
        int horizontalUnit = SCM_HORIZ_FOV_RADIANS;
        uint fpaWidth = 1;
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

    RoiModel* getSelectedLineRoiModel() const;
    void connectSelectedLineRoi();
    void connectLineRoi(RoiModel* roi);
    void clearLineRoiConnections();
    void measureFromRoi();
    // Method 3 with the document's values in microradians, through the setters.
    void switchToManual(double ih, double iv);
    // The same stored directly, each with its signal.
    void storeManual(double ih, double iv);
    void emitEveryInput();

    QPointer<DocumentModel> m_document;
    SInputs m_in;
    SInputs m_saved;
    bool m_windowVisible = false;
    bool m_userMadeChanges = false;
    bool m_userUpdatedMethodViaWindow = false;
    QStringList m_lineRois;
    double m_resultIh = 1.0;
    double m_resultIv = 1.0;
    bool m_resultsAreSet = false;
    int m_workspaceMethod = -1;
    QString m_workspaceRoiName;
    QStringList m_methods;
    QStringList m_horizontalUnits;
    QStringList m_manualUnits;
    QStringList m_measureUnits;
};
