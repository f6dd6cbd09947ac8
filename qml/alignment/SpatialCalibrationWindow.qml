import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import com.vyra 1.0
import "../controls"

// The spatial calibration of one imagery view: the method, its inputs, the result in
// microradians and whether the document's calibration is set. Shown while the model's
// `windowVisible` is on. Escape cancels and Return saves, as Cancel and Save do.
ApplicationWindow {
    id: win
    objectName: "spatialCalibrationWindow"
    property var model: null
    property var documentModel: null
    property var backend: null
    readonly property var fov: documentModel ? documentModel.fovModel : null

    // Whether the selected method's inputs can be applied: every field of its page holds a
    // number in its range (a field keeps text outside it, marked, rather than have the model's
    // old value applied), and the model's results are finite numbers (a width or focal length
    // of 0 restored from a workspace never is).
    readonly property bool inputsAcceptable: {
        if (!model)
            return false
        var finite = isFinite(model.resultingIhFov) && isFinite(model.resultingIvFov)
        switch (model.selectedMethodIndex) {
        case SpatialCalibrationModel.SCM_CALC_FROM_FOV:
            return finite && widthRow.acceptable && horizontalFovRow.acceptable
                && model.fpaWidthInPixels >= 1 && model.horizontalFov >= 0.1 && model.horizontalFov <= 360
        case SpatialCalibrationModel.SCM_CALC_FROM_FOCAL_LENGTH:
            return finite && pitchRow.acceptable && focalLengthRow.acceptable && model.pixelPitchInMicrons >= 0.000001
                && model.focalLengthInMillimeters >= 1 && model.focalLengthInMillimeters <= 10000
        case SpatialCalibrationModel.SCM_ENTER_MANUALLY:
            return finite && manualIhFovRow.acceptable && manualIvFovRow.acceptable
                && model.manualIhFov >= 0 && model.manualIvFov >= 0
        case SpatialCalibrationModel.SCM_MEASURE_FROM_ROI:
            return finite && distanceRow.acceptable && roiLengthRow.acceptable && model.selectedLineRoiIndex >= 0
        case SpatialCalibrationModel.SCM_AUTO_READ_FROM_CAMERA:
            return fov !== null && fov.autoFovValid
        default:
            return true
        }
    }

    function edited() { if (model) model.userMadeChanges = true }
    function apply() {
        if (!model || !model.commitToDocModel())
            return false
        if (backend)
            backend.workspaceDirty = true
        return true
    }

    title: qsTr("Spatial Calibration")
    width: 480
    height: 600
    minimumWidth: 480
    maximumWidth: 480
    minimumHeight: 600
    maximumHeight: 600
    color: "#262626"
    visible: model ? model.windowVisible : false
    onClosing: if (model) model.windowVisible = false
    escapeButton: cancelButton
    defaultButton: saveButton

    // A number input with its label, edited straight into the model. Text outside its range
    // stays in the field, marked, and keeps Apply and Save off; the window shown again starts
    // from the model's values.
    component NumberRow: RowLayout {
        id: row
        property alias label: caption.text
        property real value: 0
        property real minimum: 0
        property real maximum: Number.MAX_VALUE
        property int decimals: 4
        readonly property bool acceptable: field.acceptableInput
        signal valueEdited(real value)
        Label { id: caption; Layout.preferredWidth: 175 }
        LocaleNumberField {
            id: field
            objectName: row.objectName.length > 0 ? row.objectName + "Field" : ""
            Layout.fillWidth: true
            keepsRejectedText: true
            value: row.value
            minimum: row.minimum
            maximum: row.maximum
            decimals: row.decimals
            onValueEdited: function(v) { row.valueEdited(v); win.edited() }
            Connections {
                target: win
                function onVisibleChanged() { field.refresh() }
            }
        }
    }
    // As wide as its longest unit, so that the unit chosen reads whole beside its number. The
    // width asked for changes as the box shows, so the layout takes it again: a box on a page
    // hidden when its units came kept the width it had without them.
    component UnitBox: ComboBox {
        implicitContentWidthPolicy: ComboBox.WidestText
        Layout.minimumWidth: implicitWidth
        Layout.preferredWidth: visible ? implicitWidth : implicitWidth + 1
        onActivated: win.edited()
    }

    // A method's page. Its column lies in an item of its own rather than straight in the stack:
    // a column whose parent is a layout leaves its arranging to that parent, and the stack only
    // sizes its pages, so a page kept the widths its items asked for when it was first arranged
    // (a unit box 141 pixels wide, from before its units came, where "microradians" asks 145).
    component MethodPage: Item {
        default property alias content: column.data
        ColumnLayout {
            id: column
            anchors.fill: parent
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Label {
            objectName: "sourceName"
            text: qsTr("Source: %1").arg(win.documentModel ? win.documentModel.name : "")
            elide: Text.ElideMiddle
            Layout.fillWidth: true
        }
        // The box is at least as wide as its longest method; the label, as wide as the labels
        // below where there is room, gives way to it: in the window's fixed width a label of
        // their width left the box too little room.
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Method:")
                Layout.fillWidth: true
                Layout.preferredWidth: 175
                Layout.maximumWidth: 175
                Layout.minimumWidth: implicitWidth
            }
            ComboBox {
                objectName: "methodBox"
                implicitContentWidthPolicy: ComboBox.WidestText
                Layout.minimumWidth: implicitWidth
                Layout.fillWidth: true
                model: win.model ? win.model.methodStringList : []
                currentIndex: win.model ? win.model.selectedMethodIndex : 0
                onActivated: function(index) {
                    win.model.userUpdatedMethodViaWindow = true
                    win.model.selectedMethodIndex = index
                    win.edited()
                }
            }
        }

        StackLayout {
            objectName: "methodPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: win.model ? win.model.selectedMethodIndex : 0

            Item {}
            MethodPage {
                NumberRow {
                    id: widthRow
                    objectName: "detectorWidthRow"
                    label: qsTr("Detector width (pixels):")
                    value: win.model ? win.model.fpaWidthInPixels : 1
                    minimum: 1
                    maximum: 100000
                    decimals: 0
                    onValueEdited: function(v) { win.model.fpaWidthInPixels = Math.round(v) }
                }
                RowLayout {
                    NumberRow {
                        id: horizontalFovRow
                        objectName: "horizontalFovRow"
                        Layout.fillWidth: true
                        label: qsTr("Horizontal FOV:")
                        value: win.model ? win.model.horizontalFov : 0
                        minimum: 0.1
                        maximum: 360
                        onValueEdited: function(v) { win.model.horizontalFov = v }
                    }
                    UnitBox {
                        objectName: "horizontalFovUnitBox"
                        model: win.model ? win.model.horizontalFovUnitStringList : []
                        currentIndex: win.model ? win.model.selectedHorizontalFovUnitIndex : 0
                        onActivated: function(index) { win.model.selectedHorizontalFovUnitIndex = index }
                    }
                }
                Item { Layout.fillHeight: true }
            }
            MethodPage {
                NumberRow {
                    id: pitchRow
                    objectName: "pixelPitchRow"
                    label: qsTr("Pixel pitch (µm):")
                    value: win.model ? win.model.pixelPitchInMicrons : 1
                    minimum: 0.000001
                    decimals: 6
                    onValueEdited: function(v) { win.model.pixelPitchInMicrons = v }
                }
                NumberRow {
                    id: focalLengthRow
                    objectName: "focalLengthRow"
                    label: qsTr("Focal length (mm):")
                    value: win.model ? win.model.focalLengthInMillimeters : 28
                    minimum: 1
                    maximum: 10000
                    onValueEdited: function(v) { win.model.focalLengthInMillimeters = v }
                }
                Item { Layout.fillHeight: true }
            }
            MethodPage {
                NumberRow {
                    id: manualIhFovRow
                    objectName: "manualIhFovRow"
                    label: qsTr("IHFOV:")
                    value: win.model ? win.model.manualIhFov : 1
                    onValueEdited: function(v) { win.model.manualIhFov = v }
                }
                NumberRow {
                    id: manualIvFovRow
                    objectName: "manualIvFovRow"
                    label: qsTr("IVFOV:")
                    value: win.model ? win.model.manualIvFov : 1
                    onValueEdited: function(v) { win.model.manualIvFov = v }
                }
                UnitBox {
                    objectName: "manualFovUnitBox"
                    model: win.model ? win.model.manualFovUnitStringList : []
                    currentIndex: win.model ? win.model.selectedManualFovUnitIndex : 0
                    onActivated: function(index) { win.model.selectedManualFovUnitIndex = index }
                }
                Item { Layout.fillHeight: true }
            }
            MethodPage {
                RowLayout {
                    NumberRow {
                        id: distanceRow
                        objectName: "distanceRow"
                        Layout.fillWidth: true
                        label: qsTr("Distance:")
                        value: win.model ? win.model.measuredDistance : 1
                        onValueEdited: function(v) { win.model.measuredDistance = v }
                    }
                    UnitBox {
                        objectName: "distanceUnitBox"
                        model: win.model ? win.model.measureUnitStringList : []
                        currentIndex: win.model ? win.model.selectedDistanceUnitIndex : 0
                        onActivated: function(index) { win.model.selectedDistanceUnitIndex = index }
                    }
                }
                RowLayout {
                    Label { text: qsTr("Line ROI:"); Layout.preferredWidth: 175 }
                    ComboBox {
                        objectName: "lineRoiBox"
                        Layout.fillWidth: true
                        visible: count > 0
                        model: win.model ? win.model.lineRoiStringList : []
                        currentIndex: win.model ? win.model.selectedLineRoiIndex : -1
                        onActivated: function(index) { win.model.selectedLineRoiIndex = index; win.edited() }
                    }
                    Label {
                        visible: !win.model || win.model.lineRoiStringList.length === 0
                        text: qsTr("The source does not contain any Line ROIs.")
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
                RowLayout {
                    NumberRow {
                        id: roiLengthRow
                        objectName: "roiLengthRow"
                        Layout.fillWidth: true
                        label: qsTr("ROI length:")
                        value: win.model ? win.model.measuredLineRoiLength : 1
                        onValueEdited: function(v) { win.model.measuredLineRoiLength = v }
                    }
                    UnitBox {
                        objectName: "roiLengthUnitBox"
                        model: win.model ? win.model.measureUnitStringList : []
                        currentIndex: win.model ? win.model.selectedLineRoiLengthUnitIndex : 0
                        onActivated: function(index) { win.model.selectedLineRoiLengthUnitIndex = index }
                    }
                }
                Item { Layout.fillHeight: true }
            }
            MethodPage {
                Label {
                    text: win.fov && win.fov.autoFovValid ? qsTr("The camera set a spatial calibration.")
                                                          : qsTr("The camera did not set a spatial calibration.")
                }
                Label {
                    visible: win.fov !== null && win.fov.autoFovValid
                    text: win.fov ? qsTr("IHFOV: %1  IVFOV: %2").arg(win.fov.autoIhFov.toFixed(4)).arg(win.fov.autoIvFov.toFixed(4)) : ""
                }
                Item { Layout.fillHeight: true }
            }
        }

        Label { text: qsTr("Result in microradians:") }
        Label {
            objectName: "resultText"
            readonly property bool set: win.model !== null && win.model.resultsAreSet
            text: qsTr("IHFOV: %1  IVFOV: %2")
                  .arg(set ? Number(win.model.resultingIhFov).toLocaleString(Qt.locale(), 'f', 4) : qsTr("N/A"))
                  .arg(set ? Number(win.model.resultingIvFov).toLocaleString(Qt.locale(), 'f', 4) : qsTr("N/A"))
        }
        Label {
            objectName: "statusText"
            text: win.model && win.model.userMadeChanges ? qsTr("Changes have not been saved.")
                : win.fov && win.fov.valid ? qsTr("Spatial calibration is set.")
                : qsTr("Spatial calibration is not set.")
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "applyButton"
                text: qsTr("Apply")
                enabled: win.inputsAcceptable
                onClicked: win.apply()
            }
            Button {
                id: saveButton
                objectName: "saveButton"
                text: qsTr("Save")
                highlighted: true
                enabled: win.inputsAcceptable
                onClicked: if (win.apply()) win.model.windowVisible = false
            }
            Button {
                id: cancelButton
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: {
                    win.model.cancel()
                    win.model.windowVisible = false
                }
            }
        }
    }
}
