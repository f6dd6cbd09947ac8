import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0

// Adds a row of calibration points, edits one, or edits only its reflected radiance. Works
// on a copy; only acceptance hands it to the calibration.
Dialog {
    id: dialog
    property var ucModel: null
    property bool documentOpen: false
    property var row: null
    property var editRow: null
    property bool onlyEditRR: false
    property int lastRoiIndex: -1
    readonly property int measurementCount: row ? row.measurements.size : 0
    readonly property var rr: row ? row.reflectedRadiance : null

    function openFor(working, attached, rrOnly) {
        row = working
        editRow = attached
        onlyEditRR = rrOnly
        open()
    }
    function readNumber(text, low, high) {
        var t = String(text).trim()
        if (t.length === 0)
            return NaN
        var v = NaN
        try { v = Number.fromLocaleString(Qt.locale(), t) } catch (e) { v = Number(t) }
        return (isNaN(v) || v < low || v > high) ? NaN : v
    }
    function acceptable(field, low, high) { return !isNaN(readNumber(field.text, low, high)) }
    function show(v, digits) { return Number(v).toLocaleString(Qt.locale(), "f", digits) }
    // The measurement lines, valid and at least one switched on.
    readonly property bool measurementsValid: {
        if (!row)
            return false
        var anyOn = false
        for (var i = 0; i < measurementLines.count; ++i) {
            var line = measurementLines.itemAt(i)
            if (!line)
                return false
            if (line.switchedOn) {
                anyOn = true
                if (!line.countsAcceptable)
                    return false
            }
        }
        return anyOn
    }
    readonly property bool reflectedValid: {
        if (!rr)
            return false
        if (rr.type === UserCalibrationReflectedRadianceModel.Constant)
            return acceptable(constantField, -100000, 100000)
        if (rr.type === UserCalibrationReflectedRadianceModel.Calculate)
            return acceptable(ambientTempField, -273.15, 1000000) && acceptable(ambientEmissField, 0.01, 1.0)
        return true
    }
    readonly property bool canAccept: row !== null && measurementsValid && acceptable(temperatureField, -273.15, 1000000)
                                      && acceptable(emissivityField, 0.01, 1.0) && reflectedValid

    title: editRow === null ? qsTr("Add Calibration Point")
           : onlyEditRR ? qsTr("Edit Reflected Radiance") : qsTr("Edit Calibration Point")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: onlyEditRR ? 410 : 880
    height: onlyEditRR ? 300 : (measurementCount === 1 ? 380 : 200 + 42 * measurementCount + (documentOpen ? 124 : 0))
    Overlay.modal: Rectangle { color: "#dd111111" }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    onAboutToShow: {
        if (!onlyEditRR && ucModel)
            ucModel.startGrabbingDataForRow(row, editRow !== null)
        if (documentOpen && ucModel)
            ucModel.roiIndex = lastRoiIndex > -1 && lastRoiIndex < ucModel.roiNames.length ? lastRoiIndex : 0
    }
    onClosed: {
        onlyEditRR = false
        editRow = null
    }
    onAccepted: {
        if (!onlyEditRR)
            ucModel.stopGrabbingData()
        if (editRow)
            editRow.assign(row)
        else
            ucModel.addRow(row)
        ucModel.defaultEmissivity = row.emissivity
        ucModel.defaultReflectedRadiance.assign(row.reflectedRadiance)
    }
    onRejected: if (!onlyEditRR) ucModel.stopGrabbingData()

    RowLayout {
        anchors.fill: parent
        spacing: 20
        ColumnLayout {
            visible: !dialog.onlyEditRR
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Label { text: qsTr("Temperature °C:") }
            TextField {
                id: temperatureField
                objectName: "temperatureField"
                text: dialog.row ? dialog.show(dialog.row.temperature, 1) : ""
                onEditingFinished: {
                    var v = dialog.readNumber(text, -273.15, 1000000)
                    if (!isNaN(v))
                        dialog.row.temperature = v
                }
            }
            Label { visible: dialog.documentOpen; text: qsTr("Measurement ROI for Counts:") }
            ComboBox {
                visible: dialog.documentOpen
                model: dialog.ucModel ? dialog.ucModel.roiNames : []
                currentIndex: dialog.ucModel ? dialog.ucModel.roiIndex : -1
                onActivated: function(index) {
                    dialog.ucModel.roiIndex = index
                    dialog.lastRoiIndex = index
                }
            }
            Switch {
                visible: dialog.documentOpen
                text: qsTr("Real-time update")
                enabled: dialog.ucModel !== null && dialog.ucModel.roiIndex >= 0
                checked: dialog.ucModel !== null && dialog.ucModel.dataIsBeingGrabbedForARow
                onToggled: checked ? dialog.ucModel.startGrabbingDataForRow(dialog.row, dialog.editRow !== null)
                                   : dialog.ucModel.stopGrabbingData()
            }
            Label { visible: dialog.measurementCount > 0; text: qsTr("Counts Correlated to Temperature:") }
            Repeater {
                id: measurementLines
                model: dialog.row ? dialog.row.measurements : null
                delegate: RowLayout {
                    id: line
                    required property var item
                    objectName: "measurementLine"
                    readonly property bool switchedOn: presetSwitch.checked
                    readonly property bool countsAcceptable: !isNaN(dialog.readNumber(countsField.text, -Infinity, Infinity))
                    Switch {
                        id: presetSwitch
                        objectName: "presetSwitch"
                        text: qsTr("Preset %1").arg(line.item.pageIndex)
                        checked: line.item.enabled
                        onToggled: {
                            line.item.enabled = checked
                            line.item.exists = checked
                        }
                    }
                    TextField {
                        id: countsField
                        objectName: "countsField"
                        enabled: line.item.enabled
                        text: line.item.enabled ? dialog.show(line.item.value, 2) : qsTr("N/A")
                        onEditingFinished: {
                            if (String(text).trim().length === 0) {
                                line.item.exists = false
                                return
                            }
                            var v = dialog.readNumber(text, -Infinity, Infinity)
                            if (isNaN(v))
                                return
                            line.item.exists = true
                            line.item.value = v
                        }
                    }
                    Label {
                        visible: line.item.enabled && dialog.ucModel !== null && dialog.ucModel.dataIsBeingGrabbedForARow
                        text: "\uf0e7"
                        font.family: "FontAwesome"
                        objectName: "realtimeBolt"
                        color: "yellow"
                        ToolTip.text: qsTr("Counts are updated in real-time from the ROI")
                        ToolTip.visible: boltHover.hovered
                        HoverHandler { id: boltHover }
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Label { visible: !dialog.onlyEditRR; text: qsTr("Emissivity:") }
            TextField {
                id: emissivityField
                objectName: "emissivityField"
                visible: !dialog.onlyEditRR
                text: dialog.row ? dialog.show(dialog.row.emissivity, 2) : ""
                onEditingFinished: {
                    var v = dialog.readNumber(text, 0.01, 1.0)
                    if (!isNaN(v))
                        dialog.row.emissivity = v
                }
            }
            Label { text: dialog.onlyEditRR ? qsTr("Type:") : qsTr("Reflected Radiance:") }
            ComboBox {
                objectName: "reflectedTypeBox"
                model: [qsTr("None"), qsTr("Constant"), qsTr("Calculated")]
                currentIndex: dialog.rr ? dialog.rr.type : 0
                onActivated: function(index) { dialog.rr.type = index }
            }
            Label { visible: dialog.rr !== null && dialog.rr.type === UserCalibrationReflectedRadianceModel.Constant; text: qsTr("Constant Value:") }
            TextField {
                id: constantField
                visible: dialog.rr !== null && dialog.rr.type === UserCalibrationReflectedRadianceModel.Constant
                text: dialog.rr ? Number(dialog.rr.constant).toExponential(6) : ""
                onEditingFinished: {
                    var v = dialog.readNumber(text, -100000, 100000)
                    if (!isNaN(v))
                        dialog.rr.constant = v
                }
            }
            Label { visible: dialog.rr !== null && dialog.rr.type === UserCalibrationReflectedRadianceModel.Calculate; text: qsTr("Ambient Temperature (°C):") }
            TextField {
                id: ambientTempField
                visible: dialog.rr !== null && dialog.rr.type === UserCalibrationReflectedRadianceModel.Calculate
                text: dialog.rr ? dialog.show(dialog.rr.temperature, 1) : ""
                onEditingFinished: {
                    var v = dialog.readNumber(text, -273.15, 1000000)
                    if (!isNaN(v))
                        dialog.rr.temperature = v
                }
            }
            Label { visible: ambientTempField.visible; text: qsTr("Ambient Emissivity:") }
            TextField {
                id: ambientEmissField
                visible: ambientTempField.visible
                text: dialog.rr ? dialog.show(dialog.rr.emissivity, 1) : ""
                onEditingFinished: {
                    var v = dialog.readNumber(text, 0.01, 1.0)
                    if (!isNaN(v))
                        dialog.rr.emissivity = v
                }
            }
            Label { visible: ambientTempField.visible; text: qsTr("Result:") + " " + (dialog.rr ? Number(dialog.rr.radiance).toExponential(6) : "") }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "acceptPointButton"
            text: dialog.editRow === null ? qsTr("Add") : qsTr("Save")
            enabled: dialog.canAccept
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "cancelPointButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
