import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs
import "CalibrationDialogs.js" as CalibrationDialogs

// "SAF Tags": the switchable tags of the calibration and its tag tables, with import and
// export of SAF header files.
Item {
    id: page
    property var ucModel: null
    readonly property var lookup: ucModel ? ucModel.safTagsLookupListModel : null
    readonly property color accentRed: "#ff0000"
    // The last choice of the import popup.
    property bool clearTagsBeforeImport: true
    readonly property alias tagDialog: tagDialog
    readonly property alias fovDialog: fovDialog

    function showMessage(text, ms, failed) {
        messageLabel.text = text
        messageLabel.color = failed ? accentRed : palette.windowText
        messageTimer.interval = ms
        messageTimer.restart()
    }
    function importFile(url) {
        if (ucModel.importSafFile(url.toString(), clearTagsBeforeImport))
            showMessage(qsTr("Import successful"), 2200, false)
        else
            showMessage(qsTr("Import failed"), 5000, true)
    }
    function exportFile(url) {
        if (ucModel.exportSafFile(url.toString()))
            showMessage(qsTr("Export successful"), 2200, false)
        else
            showMessage(qsTr("Export failed"), 5000, true)
    }
    function openTagDialog(preset, name, value) {
        tagDialog.addToAllPresets = preset < 0
        tagDialog.presetNumber = preset
        tagDialog.editTagName = name
        tagDialog.editTagValue = value
        tagDialog.open()
    }
    // Receives the calculator's result for the two fields.
    function setFov(horizontal, vertical) {
        ucModel.fovHorz = horizontal
        ucModel.fovVert = vertical
        fovHorzField.value = ucModel.fovHorz
        fovVertField.value = ucModel.fovVert
    }
    // Aimed at the open recording when there is one, else at the calibration file.
    function openFovCalculator() {
        var calculator = ucModel.fovCalculatorModel
        if (ucModel.document) {
            calculator.docModel = ucModel.document
            calculator.calcDestination = FovCalculatorModel.QZR_USER_CAL_FOV
        } else {
            calculator.docModel = null
            calculator.calcDestination = FovCalculatorModel.KELO_USER_CAL_FOV
        }
        calculator.copyOriginalValues()
        fovDialog.open()
    }

    Timer { id: messageTimer; onTriggered: messageLabel.text = "" }

    RowLayout {
        anchors.fill: parent
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                RowLayout {
                    Button {
                        objectName: "importButton"
                        text: qsTr("Import")
                        onClicked: importMenu.popup()
                        Menu {
                            id: importMenu
                            MenuItem {
                                objectName: "importClearingEntry"
                                text: qsTr("Clear Tags Before Importing")
                                onTriggered: { page.clearTagsBeforeImport = true; CalibrationDialogs.show(importDialog, typeof app !== "undefined" ? app : null) }
                            }
                            MenuItem {
                                objectName: "importAppendingEntry"
                                text: qsTr("Append and Overwrite Matching Tags")
                                onTriggered: { page.clearTagsBeforeImport = false; CalibrationDialogs.show(importDialog, typeof app !== "undefined" ? app : null) }
                            }
                        }
                    }
                    Button {
                        objectName: "exportButton"
                        text: qsTr("Export")
                        onClicked: CalibrationDialogs.show(exportDialog, typeof app !== "undefined" ? app : null)
                    }
                    Button {
                        objectName: "removeAllButton"
                        text: qsTr("Remove All Additional Tags")
                        onClicked: confirmDialog.open()
                    }
                    Label { id: messageLabel; objectName: "messageLabel" }
                }

                Switch {
                    objectName: "tpFactSwitch"
                    text: qsTr("Transmission Path Factor") + " (TPFACT)"
                    checked: page.ucModel ? page.ucModel.commonTPFactValid : false
                    onToggled: page.ucModel.commonTPFactValid = checked
                }
                CalibrationNumberField {
                    id: tpFactField
                    decimals: 2
                    enabled: page.ucModel ? page.ucModel.commonTPFactValid : false
                    value: page.ucModel ? page.ucModel.commonTPFact : 0
                    onEdited: (v) => page.ucModel.commonTPFact = v
                }
                Switch {
                    objectName: "slantRangeSwitch"
                    text: qsTr("Slant Range in meters") + " (SLTRNG)"
                    checked: page.ucModel ? page.ucModel.slantRangeValid : false
                    onToggled: {
                        page.ucModel.slantRangeValid = checked
                        if (checked && !isNaN(slantRangeField.read(slantRangeField.text)))
                            page.ucModel.slantRange = slantRangeField.read(slantRangeField.text)
                    }
                }
                CalibrationNumberField {
                    id: slantRangeField
                    decimals: 2
                    enabled: page.ucModel ? page.ucModel.slantRangeValid : false
                    value: page.ucModel ? page.ucModel.slantRange : 0
                    onEdited: (v) => page.ucModel.slantRange = v
                }
                Switch {
                    objectName: "fovSwitch"
                    text: qsTr("Instantaneous Field Of View (microradians)")
                    checked: page.ucModel ? page.ucModel.fovValid : false
                    onToggled: {
                        page.ucModel.fovValid = checked
                        if (!checked)
                            return
                        var h = fovHorzField.read(fovHorzField.text)
                        var v = fovVertField.read(fovVertField.text)
                        if (!isNaN(h) && h >= 0.0001)
                            page.ucModel.fovHorz = h
                        if (!isNaN(v) && v >= 0.0001)
                            page.ucModel.fovVert = v
                    }
                }
                RowLayout {
                    enabled: page.ucModel ? page.ucModel.fovValid : false
                    Label { text: qsTr("Horizontal") + " (IHFOV)" }
                    CalibrationNumberField {
                        id: fovHorzField
                        decimals: 4
                        value: page.ucModel ? page.ucModel.fovHorz : 0
                        onEdited: (v) => { if (v >= 0.0001) page.ucModel.fovHorz = v }
                    }
                    Label { text: qsTr("Vertical") + " (IVFOV)" }
                    CalibrationNumberField {
                        id: fovVertField
                        decimals: 4
                        value: page.ucModel ? page.ucModel.fovVert : 0
                        onEdited: (v) => { if (v >= 0.0001) page.ucModel.fovVert = v }
                    }
                    Button {
                        objectName: "calculateFovButton"
                        text: qsTr("Calculate")
                        onClicked: page.openFovCalculator()
                    }
                }
                Switch {
                    objectName: "bandpassSwitch"
                    text: qsTr("Bandpass (microns)")
                    checked: page.ucModel ? page.ucModel.bandpassOverride : false
                    onToggled: {
                        page.ucModel.bandpassOverride = checked
                        if (!checked)
                            return
                        var lo = lowField.read(lowField.text)
                        var hi = highField.read(highField.text)
                        if (!isNaN(lo) && lo >= 0.01 && lo <= 20)
                            page.ucModel.bandpassOverrideLow = lo
                        if (!isNaN(hi) && hi >= 0.01 && hi <= 20)
                            page.ucModel.bandpassOverrideHigh = hi
                    }
                }
                RowLayout {
                    enabled: page.ucModel ? page.ucModel.bandpassOverride : false
                    Label { text: qsTr("Lower Wavelength") + " (SBPLO)" }
                    CalibrationNumberField {
                        id: lowField
                        decimals: 1
                        value: page.ucModel ? page.ucModel.bandpassOverrideLow : 0
                        onEdited: (v) => { if (v >= 0.01 && v <= 20) page.ucModel.bandpassOverrideLow = v }
                    }
                    Label { text: qsTr("Upper Wavelength") + " (SBPUP)" }
                    CalibrationNumberField {
                        id: highField
                        decimals: 1
                        value: page.ucModel ? page.ucModel.bandpassOverrideHigh : 0
                        onEdited: (v) => { if (v >= 0.01 && v <= 20) page.ucModel.bandpassOverrideHigh = v }
                    }
                }

                SafTagTable {
                    objectName: "allPresetsTable"
                    Layout.fillWidth: true
                    title: qsTr("All Presets")
                    tags: page.ucModel ? page.ucModel.tags : null
                    lookup: page.lookup
                    preset: -1
                    onAddRequested: page.openTagDialog(-1, "", "")
                    onEditRequested: (name, value) => page.openTagDialog(-1, name, value)
                }
                Repeater {
                    model: page.ucModel ? page.ucModel.pages : null
                    delegate: SafTagTable {
                        required property var modelData
                        required property int index
                        objectName: "presetTable" + index
                        Layout.fillWidth: true
                        title: qsTr("Preset %1").arg(index)
                        tags: modelData.tags
                        lookup: page.lookup
                        preset: index
                        onAddRequested: page.openTagDialog(index, "", "")
                        onEditRequested: (name, value) => page.openTagDialog(index, name, value)
                    }
                }
            }
        }
        Label {
            Layout.preferredWidth: 260
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            text: qsTr("<b>Transmission Path Factor</b>: A dimensionless correction to adjust for transmission path effects<br><br>"
                       + "<b>Slant Range</b>: The line of sight distance between the camera and the target<br><br>"
                       + "<b>Instantaneous Field of View</b>: A measure of the horizontal and vertical fields of view for a single pixel<br><br>"
                       + "<b>Bandpass</b>: The lower and upper limits of wavelengths that the camera can detect<br><br>"
                       + "Additional tags can be added to the \"All Presets\" list or to individual presets, "
                       + "chosen from a searchable list or typed by the user.")
        }
    }

    SafTagDialog {
        id: tagDialog
        objectName: "tagDialog"
        ucModel: page.ucModel
    }

    FovCalculatorDialog {
        id: fovDialog
        calculator: page.ucModel ? page.ucModel.fovCalculatorModel : null
        onAccepted: page.setFov(calculator.resultingIhFov, calculator.resultingIvFov)
    }

    Dialogs.FileDialog {
        id: importDialog
        title: qsTr("Import SAF File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: [CalibrationDialogs.includeFiles(), CalibrationDialogs.allFiles()]
        onAccepted: page.importFile(selectedFile)
    }
    Dialogs.FileDialog {
        id: exportDialog
        title: qsTr("Export SAF File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.includeFiles(), CalibrationDialogs.allFiles()]
        onAccepted: page.exportFile(QuickDialogs.savedFile(exportDialog))
    }
    Dialog {
        id: confirmDialog
        objectName: "confirmRemoveDialog"
        title: qsTr("Confirm")
        modal: true
        anchors.centerIn: parent
        Label { text: qsTr("Are you sure you want to remove all additional SAF Tags?") }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Remove All")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                text: qsTr("Don't Remove")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: page.ucModel.removeAllAdditionalSafTags()
    }
}
