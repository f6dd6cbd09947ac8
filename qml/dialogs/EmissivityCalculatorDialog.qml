import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Units.js" as Units

// Finds the emissivity at which a ROI's mean equals a temperature the user knows, and hands
// it to the ROI properties dialog.
Dialog {
    id: dialog
    property var globalRoiModel: null
    // The ROI properties dialog to return to; shown again on either button.
    property var roiPropertiesDialog: null
    readonly property var roi: globalRoiModel ? globalRoiModel.roiModel : null
    readonly property var document: globalRoiModel ? globalRoiModel.documentModel : null
    readonly property string unitText: document ? "(" + document.tempUnits + ")" : "(?)"

    property string knownTemperature: ""
    property string lastUnitText: ""
    property real calculatedEmissivity: 0.0
    property real resultingTemperature: 0.0
    property bool calculated: false
    property bool valid: false

    function fixed2(value) {
        return Units.fixed(Qt.locale(), value, 2)
    }
    function defaultTemperature(unit) {
        var defaults = {"(\u00b0C)": 20.0, "(\u00b0F)": 68.0, "(K)": 294.0, "(\u00b0R)": 578.0}
        return fixed2(defaults[unit] !== undefined ? defaults[unit] : 0.0)
    }
    function compareText(a, b) {
        if (isNaN(a) || isNaN(b))
            return ""
        return a > b ? ">" : a < b ? "<" : "="
    }
    function calculate() {
        if (!knownField.acceptableInput || !document || !roi)
            return
        var known = Units.readLocaleNumber(Qt.locale(), knownField.text, NaN)
        if (isNaN(known))
            return
        document.calculateEmissivityThen(roi, known, function(success, emissivity, temperature) {
            if (success) {
                dialog.calculatedEmissivity = emissivity
                dialog.resultingTemperature = temperature
                dialog.valid = emissivity >= 0.005 && emissivity < 1.0
            } else {
                dialog.valid = false
            }
            dialog.calculated = true
        })
    }
    function backToRoiProperties() {
        if (roiPropertiesDialog)
            roiPropertiesDialog.open()
    }

    modal: true
    width: 800
    height: 400
    x: parent ? (parent.width - width) / 2 : 0
    closePolicy: Popup.NoAutoClose
    title: qsTr("Emissivity Calculator") + (roi ? " - " + roi.name : "")

    onAboutToShow: {
        if (knownTemperature.length === 0 || unitText !== lastUnitText) {
            if (unitText !== lastUnitText && lastUnitText.length > 0) {
                calculated = false
                valid = false
            }
            knownTemperature = defaultTemperature(unitText)
        }
        lastUnitText = unitText
        knownField.text = knownTemperature
        knownField.forceActiveFocus()
    }
    onClosed: {
        calculated = false
        valid = false
        calculatedEmissivity = 0.0
        resultingTemperature = 0.0
    }

    component StatusIcon: Text {
        font.family: "FontAwesome"
        font.pixelSize: 16
        text: dialog.calculated ? (dialog.valid ? "\uf058" : "\uf071") : "\uf059"
        color: dialog.calculated ? (dialog.valid ? "#00ff00" : "yellow") : "#cccccc"
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 370
            Layout.fillHeight: true
            color: "#222222"
            GridLayout {
                anchors.fill: parent
                anchors.margins: 8
                columns: 3
                rowSpacing: 0
                Label { text: qsTr("Known Temperature") + " " + dialog.unitText; Layout.preferredHeight: 36 }
                Item { width: 1 }
                TextField {
                    id: knownField
                    objectName: "knownTemperatureField"
                    Layout.preferredWidth: 110
                    validator: DoubleValidator { decimals: 2; notation: DoubleValidator.StandardNotation; locale: Qt.locale().name }
                    onActiveFocusChanged: if (activeFocus) selectAll()
                    onEditingFinished: {
                        dialog.knownTemperature = text
                        if (acceptableInput)
                            calculateButton.forceActiveFocus()
                    }
                }
                Button {
                    id: calculateButton
                    objectName: "calculateButton"
                    Layout.columnSpan: 3
                    Layout.preferredHeight: 36
                    text: qsTr("Calculate")
                    enabled: knownField.acceptableInput
                    onClicked: dialog.calculate()
                }
                Label { text: qsTr("Calculated Emissivity"); Layout.preferredHeight: 36 }
                StatusIcon {}
                Label {
                    objectName: "calculatedEmissivity"
                    text: dialog.calculated ? dialog.fixed2(dialog.calculatedEmissivity) : qsTr("N/A")
                }
                Label { text: qsTr("Resulting Temperature") + " " + dialog.unitText; Layout.preferredHeight: 36 }
                StatusIcon {}
                Label { text: dialog.calculated ? dialog.fixed2(dialog.resultingTemperature) : qsTr("N/A") }
                Label {
                    Layout.columnSpan: 3
                    visible: dialog.calculated && !dialog.valid
                    color: "yellow"
                    text: qsTr("Warning: Calculation Failed.") + "\n"
                          + qsTr("Resulting emissivity is outside the valid range of 0 to 1.")
                }
            }
        }
        ColumnLayout {
            Layout.preferredWidth: 30
            Label {
                text: dialog.roi ? dialog.compareText(Units.readLocaleNumber(Qt.locale(), dialog.knownTemperature, NaN),
                                                      dialog.roi.mean) : ""
                font.pixelSize: 20
            }
            Label {
                text: dialog.roi && dialog.calculated ? dialog.compareText(dialog.calculatedEmissivity, dialog.roi.emissivity) : ""
                font.pixelSize: 20
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Label { text: qsTr("Shown Temperature") + " " + dialog.unitText }
            Label { text: dialog.roi ? dialog.fixed2(dialog.roi.mean) : "" }
            Label { text: qsTr("Current Emissivity") }
            Label { text: dialog.roi ? dialog.fixed2(dialog.roi.emissivity) : "" }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "useCalculatedEmissivity"
            text: qsTr("Use Calculated Emissivity")
            enabled: dialog.valid
            onClicked: {
                dialog.backToRoiProperties()
                if (dialog.roiPropertiesDialog) {
                    dialog.roiPropertiesDialog.useEmissivity = true
                    dialog.roiPropertiesDialog.emissivity = dialog.fixed2(dialog.calculatedEmissivity)
                }
                dialog.accept()
            }
        }
        Button {
            text: qsTr("Cancel")
            onClicked: {
                dialog.backToRoiProperties()
                dialog.reject()
            }
        }
    }
}
