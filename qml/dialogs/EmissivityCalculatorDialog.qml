import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls/Icons.js" as Icons

// Finds the emissivity at which a ROI's mean equals a temperature the user knows, and hands
// it back to the ROI properties dialog that opened it.
Dialog {
    id: dialog
    property var globalRoiModel: null
    // The ROI properties dialog to show again when this one closes.
    property var propertiesDialog: null
    readonly property var roi: globalRoiModel ? globalRoiModel.roiModel : null
    readonly property var documentModel: globalRoiModel ? globalRoiModel.documentModel : null
    readonly property string scaleText: documentModel ? (["°C", "°F", "K", "°R"][documentModel.tempType] || "") : ""
    readonly property string unitText: documentModel ? "(" + scaleText + ")" : "(?)"

    property alias knownTemperature: knownField.text
    property string lastUnitText: ""
    property real calculatedEmissivity: 0
    property real resultingTemperature: 0
    property bool calculated: false
    property bool valid: false
    readonly property color statusColor: calculated ? (valid ? "#00ff00" : "yellow") : "#cccccc"
    readonly property string statusGlyph: calculated ? (valid ? "\uf058" : "\uf071") : "\uf059"

    title: qsTr("Emissivity Calculator") + (roi ? " - " + roi.name : "")
    modal: true
    width: 800
    height: 400
    x: parent ? (parent.width - width) / 2 : 0
    // Neither a click outside nor Escape closes it: a calculation left by a stray key would
    // lose the temperature typed for it. Only its own buttons close it.
    closePolicy: Popup.NoAutoClose

    function readNumber(text) {
        try {
            return Number.fromLocaleString(Qt.locale(), text.trim())
        } catch (e) {
            return NaN
        }
    }
    function fixed2(value) {
        return Number(value).toLocaleString(Qt.locale(), "f", 2).replace(
            new RegExp("\\" + Qt.locale().groupSeparator, "g"), "")
    }
    function defaultKnownTemperature(scale) {
        switch (scale) {
        case "°C": return 20
        case "°F": return 68
        case "K": return 294
        case "°R": return 578
        default: return 0
        }
    }
    function comparison(a, b) {
        if (isNaN(a) || isNaN(b))
            return ""
        return a > b ? ">" : a < b ? "<" : "="
    }
    function calculate() {
        if (!documentModel || !roi || !knownField.acceptableInput)
            return
        documentModel.calculateEmissivityThen(roi, readNumber(knownTemperature), function(success, emissivity, temperature) {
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
    function useCalculated() {
        if (!valid)
            return
        if (propertiesDialog)
            propertiesDialog.resumeWithEmissivity(fixed2(calculatedEmissivity))
        accept()
    }
    function cancelCalculation() {
        if (propertiesDialog)
            propertiesDialog.resumeWithEmissivity("")
        reject()
    }

    onAboutToShow: {
        if (knownTemperature.length === 0 || unitText !== lastUnitText) {
            if (unitText !== lastUnitText) {
                calculated = false
                valid = false
            }
            knownTemperature = fixed2(defaultKnownTemperature(scaleText))
        }
        lastUnitText = unitText
        knownField.forceActiveFocus()
    }
    onClosed: {
        calculated = false
        valid = false
        calculatedEmissivity = 0
        resultingTemperature = 0
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            objectName: "calculatorInputs"
            Layout.preferredWidth: 370
            Layout.fillHeight: true
            color: "#222222"
            Column {
                anchors { fill: parent; margins: 8 }
                RowLayout {
                    width: parent.width
                    height: 36
                    Label { text: qsTr("Known Temperature") + " " + dialog.unitText; Layout.fillWidth: true }
                    TextField {
                        id: knownField
                        objectName: "knownTemperatureField"
                        Layout.preferredWidth: 110
                        validator: DoubleValidator { decimals: 2; notation: DoubleValidator.StandardNotation }
                        onActiveFocusChanged: if (activeFocus) selectAll()
                        onEditingFinished: if (acceptableInput) calculateButton.forceActiveFocus()
                    }
                }
                // The default button: Return in the field (which hands the focus here) or on
                // the button calculates.
                Button {
                    id: calculateButton
                    objectName: "calculateButton"
                    height: 36
                    text: qsTr("Calculate")
                    highlighted: true
                    enabled: knownField.acceptableInput
                    onClicked: dialog.calculate()
                }
                RowLayout {
                    width: parent.width
                    height: 36
                    Label { text: qsTr("Calculated Emissivity"); Layout.fillWidth: true }
                    Text { text: dialog.statusGlyph; font.family: Icons.family; font.pixelSize: 16; color: dialog.statusColor }
                    Label {
                        objectName: "calculatedEmissivityText"
                        text: dialog.calculated ? dialog.fixed2(dialog.calculatedEmissivity) : qsTr("N/A")
                    }
                }
                RowLayout {
                    width: parent.width
                    height: 36
                    Label { text: qsTr("Resulting Temperature") + " " + dialog.unitText; Layout.fillWidth: true }
                    Text { text: dialog.statusGlyph; font.family: Icons.family; font.pixelSize: 16; color: dialog.statusColor }
                    Label { text: dialog.calculated ? dialog.fixed2(dialog.resultingTemperature) : qsTr("N/A") }
                }
                Label {
                    objectName: "calculationWarning"
                    visible: dialog.calculated && !dialog.valid
                    // Wrapped inside the panel, which is narrower than the second line: beyond
                    // it the line ran under the comparison signs.
                    width: parent.width
                    wrapMode: Text.WordWrap
                    color: "yellow"
                    text: qsTr("Warning: Calculation Failed.") + "\n"
                          + qsTr("Resulting emissivity is outside the valid range of 0 to 1.")
                }
            }
        }
        Column {
            Layout.preferredWidth: 30
            spacing: 40
            topPadding: 20
            Label {
                objectName: "temperatureComparison"
                text: dialog.comparison(dialog.readNumber(dialog.knownTemperature), dialog.roi ? dialog.roi.mean : NaN)
            }
            Label {
                objectName: "emissivityComparison"
                text: dialog.calculated ? dialog.comparison(dialog.calculatedEmissivity,
                                                            dialog.roi ? dialog.roi.emissivity : NaN) : ""
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 20
            topPadding: 8
            Label { text: qsTr("Shown Temperature") + " " + dialog.unitText }
            Label { text: dialog.roi ? dialog.fixed2(dialog.roi.mean) : "" }
            Label { text: qsTr("Current Emissivity") }
            Label { text: dialog.roi ? dialog.fixed2(dialog.roi.emissivity) : "" }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "useCalculatedButton"
            text: qsTr("Use Calculated Emissivity")
            enabled: dialog.valid
            onClicked: dialog.useCalculated()
        }
        Button {
            objectName: "cancelCalculatorButton"
            text: qsTr("Cancel")
            onClicked: dialog.cancelCalculation()
        }
    }
}
