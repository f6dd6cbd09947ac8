import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import "CalibrationDialogs.js" as CalibrationDialogs

// "Calculate Background Correction": edits a page's correction model and applies it, which
// sets the page's background value and its coefficient C0.
Dialog {
    id: dialog
    // The page's UserCalibrationBackgroundCorrectionModel and the page, set by the opener.
    property var correction: null
    property var page: null

    readonly property int type: correction ? correction.type : 0
    readonly property int reference: correction ? correction.reference : 0
    readonly property bool usesCounts: reference === 0 || reference === 2
    readonly property bool usesTemperature: type === 0 && (reference === 0 || reference === 1)
    readonly property bool usesEmissivity: reference === 0 || (reference === 1 && type === 0)
    // The calibration the page belongs to, for its measurement ROIs.
    property var calibration: null
    readonly property var documentModel: calibration ? calibration.document : null
    readonly property bool showsRoi: documentModel !== null && usesCounts
    // Counts only: a ROI's mean in another unit is no background.
    readonly property bool inCounts: documentModel !== null && documentModel.unit === 0
    readonly property var roi: calibration && calibration.roiIndex >= 0 ? calibration.rois.at(calibration.roiIndex) : null

    // Which inputs must hold a value before "Save" is offered, by type and reference.
    function canSave(type, reference, hasCounts, hasTemperature, hasEmissivity, hasFile, hasPoint) {
        if (reference === 2)
            return hasCounts && hasPoint
        if (type === 0)
            return reference === 0 ? hasCounts && hasTemperature && hasEmissivity
                                   : hasFile && hasTemperature && hasEmissivity
        return reference === 0 ? hasCounts && hasEmissivity : hasFile
    }
    function filled(field) {
        return field.text.trim().length > 0 && !isNaN(field.read(field.text))
    }
    function release() {
        correction = null
        page = null
    }

    title: qsTr("Calculate Background Correction")
    modal: true
    width: 920
    height: 520
    closePolicy: Popup.NoAutoClose

    onAboutToShow: {
        if (correction && page && page.points.size > 0)
            correction.point = page.points.at(0)
        pointCombo.currentIndex = page && page.points.size > 0 ? 0 : -1
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Label { text: qsTr("Type") }
            RadioButton {
                objectName: "absoluteRadio"
                text: qsTr("Absolute")
                checked: dialog.type === 0
                onToggled: if (checked && dialog.correction) dialog.correction.type = 0
            }
            RadioButton {
                objectName: "contrastRadio"
                text: qsTr("Contrast")
                checked: dialog.type === 1
                onToggled: if (checked && dialog.correction) dialog.correction.type = 1
            }
        }
        RowLayout {
            Label { text: qsTr("Reference") }
            RadioButton {
                text: qsTr("Use Custom Values")
                checked: dialog.reference === 0
                onToggled: if (checked && dialog.correction) dialog.correction.reference = 0
            }
            RadioButton {
                objectName: "fileReferenceRadio"
                text: qsTr("Import from File")
                checked: dialog.reference === 1
                onToggled: if (checked && dialog.correction) dialog.correction.reference = 1
            }
            RadioButton {
                text: qsTr("Use a Calibration Point")
                checked: dialog.reference === 2
                onToggled: if (checked && dialog.correction) dialog.correction.reference = 2
            }
        }
        Label { text: qsTr("This correction will also modify Coefficient C0.") }
        RowLayout {
            visible: dialog.showsRoi && dialog.inCounts
            Label { text: qsTr("Measurement ROI:") }
            ComboBox {
                model: dialog.calibration ? dialog.calibration.roiNames : []
                currentIndex: dialog.calibration ? dialog.calibration.roiIndex : -1
                onActivated: index => dialog.calibration.roiIndex = index
            }
            Label { text: qsTr("Average Counts in ROI:") }
            Label { text: dialog.roi ? Number(dialog.roi.mean).toFixed(0) : qsTr("N/A") }
            Button {
                text: qsTr("Copy Counts from ROI")
                enabled: dialog.roi !== null
                onClicked: dialog.correction.counts = dialog.roi.mean
            }
        }
        RowLayout {
            visible: dialog.showsRoi && !dialog.inCounts
            Label { text: qsTr("To use ROIs, the source's units must be in Counts.") }
            Button {
                text: qsTr("Set Units to Counts")
                onClicked: dialog.documentModel.unit = 0
            }
        }
        GridLayout {
            columns: 3
            Label { text: qsTr("File:"); visible: dialog.reference === 1 }
            Label {
                visible: dialog.reference === 1
                text: dialog.correction && dialog.correction.fileUrl.length > 0
                      ? dialog.correction.fileUrl.split("/").pop() : qsTr("N/A")
            }
            Button {
                objectName: "backgroundFileButton"
                visible: dialog.reference === 1
                text: "..."
                onClicked: CalibrationDialogs.show(fileDialog, typeof app !== "undefined" ? app : null)
            }
            Label { text: qsTr("Average Counts:"); visible: dialog.usesCounts }
            CalibrationNumberField {
                id: countsField
                objectName: "countsField"
                visible: dialog.usesCounts
                decimals: 0
                value: dialog.correction ? dialog.correction.counts : 0
                onEdited: v => dialog.correction.counts = v
            }
            Item { visible: dialog.usesCounts; width: 1; height: 1 }
            Label { text: qsTr("Average Temperature °C:"); visible: dialog.usesTemperature }
            CalibrationNumberField {
                id: temperatureField
                objectName: "temperatureField"
                visible: dialog.usesTemperature
                decimals: 1
                value: dialog.correction ? dialog.correction.temperature : 0
                onEdited: v => dialog.correction.temperature = v
            }
            Item { visible: dialog.usesTemperature; width: 1; height: 1 }
            Label { text: qsTr("Emissivity:"); visible: dialog.usesEmissivity }
            CalibrationNumberField {
                id: emissivityField
                objectName: "emissivityField"
                visible: dialog.usesEmissivity
                decimals: 2
                value: dialog.correction ? dialog.correction.emissivity : 0
                onEdited: v => dialog.correction.emissivity = v
            }
            Item { visible: dialog.usesEmissivity; width: 1; height: 1 }
            Label { text: qsTr("Calibration Point Temperature:"); visible: dialog.reference === 2 }
            ComboBox {
                id: pointCombo
                objectName: "pointCombo"
                visible: dialog.reference === 2
                model: dialog.page ? dialog.page.points : null
                textRole: ""
                displayText: currentIndex >= 0 && dialog.page
                             ? Number(dialog.page.points.at(currentIndex).row.temperature).toFixed(1) + " °C" : ""
                delegate: ItemDelegate {
                    required property var item
                    width: pointCombo.width
                    text: Number(item.row.temperature).toFixed(1) + " °C"
                }
                onActivated: index => { if (dialog.correction) dialog.correction.point = dialog.page.points.at(index) }
            }
            Item { visible: dialog.reference === 2; width: 1; height: 1 }
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: dialog.correction !== null && dialog.canSave(
                    dialog.type, dialog.reference, dialog.filled(countsField), dialog.filled(temperatureField),
                    dialog.filled(emissivityField), dialog.correction.fileUrl.length > 0,
                    dialog.correction.point !== null)
                onClicked: {
                    dialog.correction.apply()
                    dialog.release()
                    dialog.close()
                }
            }
            Button {
                objectName: "backgroundCancelButton"
                text: qsTr("Cancel")
                onClicked: {
                    dialog.release()
                    dialog.close()
                }
            }
        }
    }

    Dialogs.FileDialog {
        id: fileDialog
        title: qsTr("Open Background Correction File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: CalibrationDialogs.recordingFilters()
        onAccepted: {
            if (!dialog.correction)
                return
            dialog.correction.fileUrl = ""
            dialog.correction.fileUrl = selectedFile.toString()
            dialog.correction.apply()
        }
    }
}
