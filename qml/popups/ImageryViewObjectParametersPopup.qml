import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

// The object parameters with which radiance and temperature are computed: the override
// switch and the values it makes editable. Temperatures are shown in the document's scale
// and handed back in kelvin; every number is read in the user's locale.
Popup {
    id: popup
    property var documentModel: null
    readonly property var objPar: documentModel ? documentModel.objectParameters : null
    readonly property var fov: documentModel ? documentModel.fovModel : null
    readonly property string tempUnits: documentModel ? documentModel.tempUnits : ""
    readonly property bool overrideOn: objPar !== null && objPar.override
    readonly property int labelPixelSize: 12

    function toDoc(kelvin) {
        return documentModel ? documentModel.tempKtoDoc(kelvin) : kelvin
    }
    function toKelvin(value) {
        return documentModel ? documentModel.tempDocToK(value) : value
    }

    topPadding: 2
    bottomPadding: 8
    leftPadding: 8
    rightPadding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    component ParameterLabel: Label {
        Layout.minimumWidth: 120
        Layout.rightMargin: 10
        elide: Text.ElideRight
        font.pixelSize: 12
        color: enabled ? "white" : "#6c6c72"
    }

    contentItem: ColumnLayout {
        spacing: 4
        PopupTitleBar {
            Layout.fillWidth: true
            text: qsTr("Object Parameters")
        }
        GridLayout {
            columns: 2
            columnSpacing: 0
            rowSpacing: 4

            Switch {
                id: overrideSwitch
                objectName: "overrideSwitch"
                Layout.columnSpan: 2
                text: qsTr("Override Camera/File")
                font.pixelSize: 13
                checked: popup.overrideOn
                enabled: popup.objPar !== null
                onToggled: popup.objPar.override = checked
            }

            ParameterLabel { text: qsTr("Emissivity (0 to 1):"); enabled: emissivityField.enabled }
            LocaleNumberField {
                id: emissivityField
                objectName: "emissivityField"
                enabled: popup.overrideOn && popup.objPar.emissivityEditable
                value: popup.objPar ? popup.objPar.emissivity : 0
                blank: popup.objPar === null
                decimals: 2
                minimum: 0.0
                maximum: 1.0
                onValueEdited: function(v) { popup.objPar.emissivity = v }
            }

            ParameterLabel { text: qsTr("Reflected Temperature (%1):").arg(popup.tempUnits); enabled: reflectedField.enabled }
            LocaleNumberField {
                id: reflectedField
                objectName: "reflectedTempField"
                enabled: popup.overrideOn && popup.objPar.reflectedTempEditable
                value: popup.objPar ? popup.toDoc(popup.objPar.reflectedTemp) : 0
                blank: popup.tempUnits.length === 0
                decimals: 2
                inputDecimals: 3
                minimum: -10000000
                maximum: 10000000
                onValueEdited: function(v) { popup.objPar.reflectedTemp = popup.toKelvin(v) }
            }

            ParameterLabel { text: qsTr("Distance (m):"); enabled: distanceField.enabled }
            LocaleNumberField {
                id: distanceField
                objectName: "distanceField"
                // Without the calibration's use, the distance still serves the spatial calibration.
                readonly property bool spatialOnly: popup.objPar !== null && !popup.objPar.distanceEditable
                                                    && popup.fov !== null && popup.fov.valid
                enabled: popup.overrideOn && (popup.objPar.distanceEditable || (popup.fov !== null && popup.fov.valid))
                value: popup.objPar ? popup.objPar.distance : 0
                blank: popup.objPar === null
                decimals: 5
                minimum: 0
                maximum: 3e38
                onValueEdited: function(v) { popup.objPar.distance = v }
                hoverEnabled: true
                ToolTip.visible: hovered && spatialOnly
                ToolTip.delay: 500
                ToolTip.text: qsTr("Applies to spatial calibration only")
            }

            ParameterLabel { text: qsTr("Atmosphere Temperature (%1):").arg(popup.tempUnits); enabled: atmosphereField.enabled }
            LocaleNumberField {
                id: atmosphereField
                objectName: "atmosphereTempField"
                enabled: popup.overrideOn && popup.objPar.atmosphereTempEditable
                value: popup.objPar ? popup.toDoc(popup.objPar.atmosphereTemp) : 0
                blank: popup.tempUnits.length === 0
                decimals: 2
                inputDecimals: 3
                minimum: -10000000
                maximum: 10000000
                onValueEdited: function(v) { popup.objPar.atmosphereTemp = popup.toKelvin(v) }
            }

            ParameterLabel { text: qsTr("Relative Humidity (%):"); enabled: humidityField.enabled }
            LocaleNumberField {
                id: humidityField
                objectName: "relativeHumidityField"
                enabled: popup.overrideOn && popup.objPar.relativeHumidityEditable
                value: popup.objPar ? popup.objPar.relativeHumidity * 100 : 0
                blank: popup.objPar === null
                decimals: 1
                minimum: 0
                maximum: 100
                onValueEdited: function(v) { popup.objPar.relativeHumidity = v / 100 }
            }

            Switch {
                id: transmissionSwitch
                objectName: "transmissionSwitch"
                // On means a manual transmission.
                text: qsTr("Transmission (0 to 1):")
                font.pixelSize: 12
                enabled: popup.overrideOn && popup.objPar.autoAtmosphericTransmissionAvailable
                checked: popup.objPar !== null && !popup.objPar.autoAtmosphericTransmissionEnabled
                onToggled: popup.objPar.autoAtmosphericTransmissionEnabled = !checked
                readonly property bool textEnabled: popup.overrideOn && popup.objPar.atmosphericTransmissionEditable
                contentItem: Text {
                    leftPadding: transmissionSwitch.indicator.width + transmissionSwitch.spacing
                    text: transmissionSwitch.text
                    font: transmissionSwitch.font
                    verticalAlignment: Text.AlignVCenter
                    color: transmissionSwitch.textEnabled ? Qt.lighter("#cccccc", 1.2) : Qt.darker("#cccccc", 1.8)
                }
            }
            LocaleNumberField {
                id: transmissionField
                objectName: "transmissionField"
                enabled: transmissionSwitch.checked && popup.overrideOn
                value: popup.objPar ? popup.objPar.atmosphericTransmissionUsed : 0
                blank: popup.objPar === null
                decimals: 3
                minimum: 0
                maximum: 1
                onValueEdited: function(v) { popup.objPar.atmosphericTransmission = v }
            }

            ParameterLabel { text: qsTr("External Optics Temperature (%1)").arg(popup.tempUnits); enabled: opticsTempField.enabled }
            LocaleNumberField {
                id: opticsTempField
                objectName: "externalOpticsTempField"
                enabled: popup.overrideOn && popup.objPar.externalOpticsTempEditable
                value: popup.objPar ? popup.toDoc(popup.objPar.externalOpticsTemp) : 0
                blank: popup.tempUnits.length === 0
                decimals: 2
                inputDecimals: 3
                minimum: -10000000
                maximum: 10000000
                onValueEdited: function(v) { popup.objPar.externalOpticsTemp = popup.toKelvin(v) }
            }

            ParameterLabel { text: qsTr("External Optics Transmission (0 to 1):"); enabled: opticsTransmissionField.enabled }
            LocaleNumberField {
                id: opticsTransmissionField
                objectName: "externalOpticsTransmissionField"
                enabled: popup.overrideOn && popup.objPar.externalOpticsTransmissionEditable
                value: popup.objPar ? popup.objPar.externalOpticsTransmission : 0
                blank: popup.objPar === null
                decimals: 3
                minimum: 0
                maximum: 1
                onValueEdited: function(v) { popup.objPar.externalOpticsTransmission = v }
            }
        }
    }
}
