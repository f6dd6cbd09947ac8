#pragma once
/// \file
/// `SpatialCalibrationModel`: the instantaneous field of view an imagery view gives its
/// document, by one of six methods, with the inputs its window edits.

#include <QPointer>
#include <QString>

#include "imageview/FovCalculatorBase.h"

class DocumentModel;
class RoiModel;

/// GUI thread; created by the imagery view module (its parent) with the document it
/// serves, or with none. Results are in microradians. It follows the document's `FovModel`,
/// and the selected line ROI while a measured calibration is shown.
class SpatialCalibrationModel : public FovCalculatorBase {
    Q_OBJECT
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(bool userUpdatedMethodViaWindow READ userUpdatedMethodViaWindow WRITE setUserUpdatedMethodViaWindow)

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
    bool userUpdatedMethodViaWindow() const { return m_userUpdatedMethodViaWindow; }
    void setUserUpdatedMethodViaWindow(bool updated) { m_userUpdatedMethodViaWindow = updated; }

    /// Workspace restore: plain stores, no signals.
    void setMethodIndexFromQzrWorkspace(int method) { m_workspaceMethod = method; }
    int methodIndexFromQzrWorkspace() const { return m_workspaceMethod; }
    void setLineRoiNameFromQzrWorkspace(const QString& name) { m_workspaceRoiName = name; }
    QString lineRoiNameFromQzrWorkspace() const { return m_workspaceRoiName; }

    Q_INVOKABLE void calculateResults() override;
    /// Hands the results to the document's worker as its field of view. False, logged and
    /// nothing posted without a document or when a calibrating method's results are not
    /// finite non-negative numbers (a detector width or focal length of 0 restored from a
    /// workspace divides by zero).
    Q_INVOKABLE bool commitToDocModel();
    Q_INVOKABLE void cancel();

public slots:
    void fovUpdated();
    void handleRoiDeleted() override;

signals:
    void windowVisibleChanged();

protected:
    QList<RoiModel*> roiModels() const override;

private:
    // Method 3 with the document's values in microradians, through the setters.
    void switchToManual(double ih, double iv);

    QPointer<DocumentModel> m_document;
    bool m_windowVisible = false;
    bool m_userUpdatedMethodViaWindow = false;
    int m_workspaceMethod = -1;
    QString m_workspaceRoiName;
};
