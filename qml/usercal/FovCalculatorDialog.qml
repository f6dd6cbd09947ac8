import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0

// "Calculate IFOV": the calculator's inputs for the chosen method and its results.
Dialog {
    id: dialog
    property var calculator: null
    readonly property int method: calculator ? calculator.selectedMethodIndex : 2
    readonly property var fovModel: calculator && calculator.docModel ? calculator.docModel.fovModel : null
    readonly property bool withDocument: calculator ? calculator.calcDestination === FovCalculatorModel.QZR_USER_CAL_FOV : false

    // A number typed in the user's format within [low, high], else NaN.
    function readNumber(text, low, high) {
        var v = NaN
        try {
            v = Number.fromLocaleString(Qt.locale(), String(text).trim())
        } catch (e) {
            v = NaN
        }
        return (isNaN(v) || v < low || v > high) ? NaN : v
    }
    function acceptable(field, low, high) {
        return !isNaN(readNumber(field.text, low, high))
    }
    function show(v) {
        return Number(v).toLocaleString(Qt.locale(), "f", 4)
    }
    readonly property bool canSave: {
        if (!calculator)
            return false
        switch (method) {
        case FovCalculatorModel.SCM_CALC_FROM_FOV:
            return acceptable(fpaField, 1, 2000000000) && acceptable(hfovField, 0.1, 360)
        case FovCalculatorModel.SCM_CALC_FROM_FOCAL_LENGTH:
            return acceptable(pitchField, 0.000001, 2000000000) && acceptable(focalField, 1, 10000)
        case FovCalculatorModel.SCM_MEASURE_FROM_ROI:
            return acceptable(distanceField, 0.000001, 2000000000) && acceptable(lengthField, 0.000001, 2000000000)
                   && calculator.selectedLineRoiIndex >= 0
        case FovCalculatorModel.SCM_AUTO_READ_FROM_CAMERA:
            return fovModel !== null && fovModel.autoFovValid
        default:
            return acceptable(ihField, 0, 2000000000) && acceptable(ivField, 0, 2000000000)
        }
    }

    title: qsTr("Calculate IFOV")
    modal: true
    width: 480
    height: 500
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent

    // Each field stores a number it accepts when editing finishes.
    component NumberField: TextField {
        property real low: 0
        property real high: 2000000000
        property real value: 0
        signal stored(real value)
        text: dialog.show(value)
        onEditingFinished: {
            var v = dialog.readNumber(text, low, high)
            if (isNaN(v))
                return
            dialog.calculator.userMadeChanges = true
            stored(v)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        enabled: dialog.calculator !== null
        RowLayout {
            Label { text: qsTr("Method:") }
            ComboBox {
                id: methodBox
                objectName: "methodBox"
                Layout.fillWidth: true
                // The ROI and camera methods need a recording.
                model: dialog.calculator ? dialog.calculator.methodStringList.slice(0, dialog.withDocument ? 5 : 3) : []
                currentIndex: dialog.method
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedMethodIndex = index
                }
            }
        }
        GridLayout {
            columns: 3
            visible: dialog.method === FovCalculatorModel.SCM_CALC_FROM_FOV
            Label { text: qsTr("FPA Width (pixels):") }
            TextField {
                id: fpaField
                objectName: "fpaField"
                text: dialog.calculator ? String(dialog.calculator.fpaWidthInPixels) : ""
                validator: IntValidator { bottom: 1; top: 2000000000 }
                onEditingFinished: {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.fpaWidthInPixels = parseInt(text)
                }
            }
            Item { width: 1 }
            Label { text: qsTr("Horizontal FOV:") }
            NumberField {
                id: hfovField
                objectName: "hfovField"
                low: 0.1
                high: 360
                value: dialog.calculator ? dialog.calculator.horizontalFov : 0
                onStored: (v) => dialog.calculator.horizontalFov = v
            }
            ComboBox {
                model: dialog.calculator ? dialog.calculator.horizontalFovUnitStringList : []
                currentIndex: dialog.calculator ? dialog.calculator.selectedHorizontalFovUnitIndex : 0
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedHorizontalFovUnitIndex = index
                }
            }
        }
        GridLayout {
            columns: 2
            visible: dialog.method === FovCalculatorModel.SCM_CALC_FROM_FOCAL_LENGTH
            Label { text: qsTr("Pixel pitch (microns):") }
            NumberField {
                id: pitchField
                low: 0.000001
                value: dialog.calculator ? dialog.calculator.pixelPitchInMicrons : 0
                onStored: (v) => dialog.calculator.pixelPitchInMicrons = v
            }
            Label { text: qsTr("Focal length (mm):") }
            NumberField {
                id: focalField
                low: 1
                high: 10000
                value: dialog.calculator ? dialog.calculator.focalLengthInMillimeters : 0
                onStored: (v) => dialog.calculator.focalLengthInMillimeters = v
            }
        }
        GridLayout {
            columns: 2
            visible: dialog.method === FovCalculatorModel.SCM_ENTER_MANUALLY
            Label { text: qsTr("IHFOV:") }
            NumberField {
                id: ihField
                objectName: "ihField"
                value: dialog.calculator ? dialog.calculator.manualIhFov : 0
                onStored: (v) => dialog.calculator.manualIhFov = v
            }
            Label { text: qsTr("IVFOV:") }
            NumberField {
                id: ivField
                objectName: "ivField"
                value: dialog.calculator ? dialog.calculator.manualIvFov : 0
                onStored: (v) => dialog.calculator.manualIvFov = v
            }
            Label { text: qsTr("Units:") }
            ComboBox {
                model: dialog.calculator ? dialog.calculator.manualFovUnitStringList : []
                currentIndex: dialog.calculator ? dialog.calculator.selectedManualFovUnitIndex : 0
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedManualFovUnitIndex = index
                }
            }
        }
        GridLayout {
            columns: 3
            visible: dialog.method === FovCalculatorModel.SCM_MEASURE_FROM_ROI
            readonly property bool hasLines: dialog.calculator ? dialog.calculator.lineRoiStringList.length > 0 : false
            Label { text: qsTr("Distance from Focal Plane") }
            NumberField {
                id: distanceField
                low: 0.000001
                value: dialog.calculator ? dialog.calculator.measuredDistance : 0
                onStored: (v) => dialog.calculator.measuredDistance = v
            }
            ComboBox {
                model: dialog.calculator ? dialog.calculator.measureUnitStringList : []
                currentIndex: dialog.calculator ? dialog.calculator.selectedDistanceUnitIndex : 0
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedDistanceUnitIndex = index
                }
            }
            Label { text: qsTr("Line ROI"); enabled: parent.hasLines }
            ComboBox {
                enabled: parent.hasLines
                Layout.columnSpan: 2
                model: dialog.calculator ? dialog.calculator.lineRoiStringList : []
                currentIndex: dialog.calculator ? dialog.calculator.selectedLineRoiIndex : -1
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedLineRoiIndex = index
                }
            }
            Label { text: qsTr("Line ROI Length"); enabled: parent.hasLines }
            NumberField {
                id: lengthField
                enabled: parent.hasLines
                low: 0.000001
                value: dialog.calculator ? dialog.calculator.measuredLineRoiLength : 0
                onStored: (v) => dialog.calculator.measuredLineRoiLength = v
            }
            ComboBox {
                enabled: parent.hasLines
                model: dialog.calculator ? dialog.calculator.measureUnitStringList : []
                currentIndex: dialog.calculator ? dialog.calculator.selectedLineRoiLengthUnitIndex : 0
                onActivated: (index) => {
                    dialog.calculator.userMadeChanges = true
                    dialog.calculator.selectedLineRoiLengthUnitIndex = index
                }
            }
            Label {
                visible: !parent.hasLines
                Layout.columnSpan: 3
                text: qsTr("The source does not contain any Line ROIs.")
            }
        }
        Label {
            visible: dialog.method === FovCalculatorModel.SCM_AUTO_READ_FROM_CAMERA
            text: dialog.fovModel && dialog.fovModel.autoFovValid
                  ? qsTr("The calibration has been set by the camera.\n To override, select another method.")
                    + "\n" + dialog.show(dialog.fovModel.autoIhFov) + "  " + dialog.show(dialog.fovModel.autoIvFov)
                  : qsTr("There is no automatic calibration for this camera.\n Please select a different method.")
        }
        Item { Layout.fillHeight: true }
        Label { text: qsTr("When a lens is changed, these values need to be re-calculated.") }
        Label { text: qsTr("Result in microradians:") }
        RowLayout {
            Label { text: qsTr("IHFOV:") }
            Label {
                objectName: "resultIh"
                text: dialog.calculator && dialog.calculator.resultsAreSet ? dialog.show(dialog.calculator.resultingIhFov) : qsTr("N/A")
            }
            Label { text: qsTr("IVFOV:") }
            Label {
                objectName: "resultIv"
                text: dialog.calculator && dialog.calculator.resultsAreSet ? dialog.show(dialog.calculator.resultingIvFov) : qsTr("N/A")
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "fovSaveButton"
            text: qsTr("Save")
            enabled: dialog.canSave
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
