#pragma once
/// \file
/// `FovCalculatorBase`: the inputs, results and line-ROI choice that the imagery view's
/// spatial calibration and the user calibration's IFOV calculator share, and the one
/// calculation of the instantaneous field of view they both make. It sits in imageview/, the
/// lowest folder both subsystems may include.

#include <QList>
#include <QObject>
#include <QRect>
#include <QSizeF>
#include <QStringList>

#include <optional>

class RoiModel;

/// GUI thread. Every setter stores a changed value (a NaN always counts as changed), emits
/// its signal and recomputes; results are in microradians. The method numbering is each
/// derived model's own.
class FovCalculatorBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool userMadeChanges READ userMadeChanges WRITE setUserMadeChanges NOTIFY userMadeChangesChanged)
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
    /// The calculating methods, in the user calibration's numbering.
    enum class EMethod { FromFov = 0, FromFocalLength = 1, Manual = 2, FromLineRoi = 3, FromCamera = 4 };

    bool userMadeChanges() const { return m_userMadeChanges; }
    void setUserMadeChanges(bool changed);
    int selectedMethodIndex() const { return m_in.method; }
    /// Follows the selected line ROI from now on when `method` measures from one.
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

    Q_INVOKABLE virtual void calculateResults() = 0;
    /// The first ROI named as the selected entry, or null.
    RoiModel* getSelectedLineRoiModel() const;
    void connectSelectedLineRoi();
    void clearLineRoiConnections();

    /// Both results of `method` from the inputs: `linePixels` are the pixels the selected
    /// line covers across and down (none without a line), `automatic` the camera's IHFOV
    /// and IVFOV (null without them). False when the method cannot give them (no line, no
    /// automatic values, an unknown manual unit).
    bool ComputeIfov(EMethod method, std::optional<QSizeF> linePixels, const QSizeF* automatic, double& ih,
        double& iv) const;
    /// The pixels a line ROI with these bounds covers across and down, both ends counted:
    /// the bounds span from its first point to its last, so a line from x 10 to 109 covers
    /// 100 pixels while the bounds are 99 wide.
    static QSizeF LinePixels(const QRect& bounds)
    {
        return QSizeF(double(bounds.width()) + 1, double(bounds.height()) + 1);
    }

public slots:
    /// Lists the names of the line ROIs, keeping the selected one where it is still listed
    /// (the first one is selected when none was).
    void buildLineRoiStringList();
    /// The followed line ROI went.
    virtual void handleRoiDeleted() = 0;

signals:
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

protected:
    // The user's inputs, saved whole (`m_saved`) when the derived model takes a snapshot.
    struct SInputs {
        int method = 0;
        int horizontalUnit = 0;
        uint fpaWidth = 1;
        double horizontalFov = 75.0;
        double pixelPitch = 1.0;
        double focalLength = 28.0;
        int manualUnit = 0;
        double manualIh = 1.0;
        double manualIv = 1.0;
        int distanceUnit = 0;
        int lengthUnit = 0;
        int lineRoi = -1;
        double distance = 1.0;
        double length = 1.0;
    };

    /// `measureMethod` is the derived numbering's method that measures from a line ROI;
    /// `methods` names the methods in that numbering.
    FovCalculatorBase(QObject* parent, int measureMethod, QStringList methods);

    /// The ROIs the line-ROI method chooses from.
    virtual QList<RoiModel*> roiModels() const = 0;
    /// Recomputes when `roi` moves and falls back when it goes.
    void followLineRoi(RoiModel* roi);
    /// Manual values in microradians, stored directly, each with its signal.
    void storeManual(double ih, double iv);
    /// Back to the saved inputs with every input's signal; no changes made by the user.
    void restoreInputs();
    /// Stores a changed `value` (NaN always counts as changed); true when it did.
    template <typename T>
    static bool Store(T& field, T value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    SInputs m_in;
    SInputs m_saved;
    bool m_userMadeChanges = false;
    QStringList m_lineRois;
    double m_resultIh = 1.0;
    double m_resultIv = 1.0;
    bool m_resultsAreSet = false;

private:
    void emitEveryInput();

    int m_measureMethod;
    QStringList m_methods;
    QStringList m_horizontalUnits;
    QStringList m_manualUnits;
    QStringList m_measureUnits;
};
