import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import "CorrectionKinds.js" as CorrectionKinds
import "../dialogs/QuickDialogs.js" as QuickDialogs

// "User Correction and User Calibration" of a live camera's imagery view: the state of both,
// new, clear, import and export, and the bad-pixel picker. Every button waits while either
// window is open.
Popup {
    id: popup
    // The imagery view module item (messages, the picker) and its C++ model.
    property var module: null
    property var moduleModel: null
    property var documentModel: null
    // The calibration window's operations (newCal, editCal, clearCal, load, save).
    property var calibrationWindow: null
    property url lastFolder
    readonly property var realtime: documentModel ? documentModel.realtime : null
    readonly property var correctionWindowModel: moduleModel ? moduleModel.userCorrectionWindowModel : null
    readonly property var calibrationWindowModel: moduleModel ? moduleModel.userCalibrationWindowModel : null
    readonly property bool correctionWindowOpen: correctionWindowModel !== null && correctionWindowModel.windowVisible
    readonly property bool calibrationWindowOpen: calibrationWindowModel !== null && calibrationWindowModel.windowVisible
    readonly property bool buttonsEnabled: !correctionWindowOpen && !calibrationWindowOpen
    readonly property int effectivePreset: moduleModel ? moduleModel.effectivePresetNumber : -1
    readonly property int available: documentModel ? documentModel.availablePresets : 0
    readonly property int dataMask: documentModel ? (documentModel.hasNucMask | documentModel.hasBPMask) : 0
    readonly property bool effectiveHasData: effectivePreset < 0 ? (dataMask & available) !== 0
                                                                   : (dataMask & (1 << effectivePreset)) !== 0
    readonly property bool anyData: dataMask !== 0
    readonly property bool hasUserCal: documentModel !== null && documentModel.hasUserCal
    readonly property color accentGreen: "#00ff00"
    readonly property alias confirmDialog: confirm
    readonly property color accentOrange: "#ff6a00"

    function correctionStatus() {
        if (correctionWindowOpen)
            return qsTr("In Progress")
        if (effectiveHasData)
            return documentModel.applyNuc ? qsTr("Active") : qsTr("Not Active")
        return qsTr("None")
    }
    function report(ok, success, failure) {
        if (module)
            module.showMessage(ok ? success : failure, ok ? 3000 : 6000)
    }
    function parentFolder(url) {
        var s = url.toString()
        return s.substring(0, s.lastIndexOf("/"))
    }
    function startCalibration() {
        if (calibrationWindow)
            calibrationWindow.newCal()
        calibrationWindowModel.windowVisible = true
        close()
    }
    function clearCorrections() {
        for (var p = 0; p < 8; ++p)
            if (((documentModel.hasNucMask | documentModel.hasBPMask) & (1 << p)) !== 0)
                realtime.clearCorrection(p)
    }
    // One dialog for every import and export; `run(url)` starts the layer's call.
    function chooseFile(title, save, filters, run) {
        fileDialog.title = title
        fileDialog.fileMode = save ? Dialogs.FileDialog.SaveFile : Dialogs.FileDialog.OpenFile
        fileDialog.nameFilters = filters.concat([qsTr("All Files") + " (*)"])
        fileDialog.run = run
        QuickDialogs.show(fileDialog, "FileDialog", typeof app !== "undefined" ? app : null)
    }

    width: 558
    height: 454
    padding: 10
    background: Rectangle { color: "#272727"; border.color: "#555555" }

    component MenuButton: Button {
        id: menuButton
        Layout.preferredWidth: 200
        Layout.preferredHeight: 42
        // A clear button stays usable while its check mark plays, though what it cleared
        // has gone.
        enabled: popup.buttonsEnabled && (extraEnabled || checkAnimation.running)
        property bool extraEnabled: true
        readonly property alias checkMark: check
        readonly property alias checkMarkPlaying: checkAnimation.running
        // The green check that confirms a finished action.
        function playCheckMark() { checkAnimation.restart() }
        contentItem: Label {
            text: menuButton.text
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            id: check
            objectName: "checkMark"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            width: 24
            height: 24
            color: "transparent"
            border.color: popup.accentGreen
            border.width: 0
            radius: 0
            opacity: 0
            Label {
                anchors.centerIn: parent
                text: "\uf00c"
                font.family: "FontAwesome"
                font.pixelSize: 14
                color: popup.accentGreen
            }
        }
        SequentialAnimation {
            id: checkAnimation
            PropertyAction { target: check; properties: "border.width,radius"; value: 0 }
            NumberAnimation { target: check; property: "opacity"; from: 0; to: 1; duration: 100 }
            ParallelAnimation {
                NumberAnimation { target: check; property: "border.width"; from: 0; to: 2; duration: 300 }
                NumberAnimation { target: check; property: "radius"; from: 0; to: 2; duration: 300 }
            }
            PauseAnimation { duration: 800 }
            NumberAnimation { target: check; property: "opacity"; to: 0; duration: 600 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            objectName: "popupHeader"
            text: (popup.moduleModel ? popup.moduleModel.effectivePresetOrAllText : "") + "  "
                  + (popup.moduleModel ? popup.moduleModel.cameraModeText : "")
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Label { text: qsTr("User Correction"); font.bold: true }
                Label {
                    objectName: "correctionStatus"
                    text: popup.correctionStatus()
                    color: popup.correctionWindowOpen ? popup.accentOrange
                           : text === qsTr("Active") ? popup.accentGreen : "white"
                    font.bold: text === qsTr("Active")
                }
                MenuButton {
                    id: newCorrectionButton
                    objectName: "newCorrectionButton"
                    text: qsTr("Perform New Correction...")
                    onClicked: kindPopup.toggle()
                }
                MenuButton {
                    id: clearAllCorrectionsButton
                    objectName: "clearAllCorrectionsButton"
                    visible: popup.effectivePreset < 0
                    text: qsTr("Clear Corrections (All)")
                    extraEnabled: popup.effectiveHasData
                    onClicked: confirm.ask(qsTr("Are you sure you want to clear the corrections for all presets?"),
                                           function() { popup.clearCorrections(); clearAllCorrectionsButton.playCheckMark() })
                }
                MenuButton {
                    id: clearCorrectionButton
                    objectName: "clearCorrectionButton"
                    visible: popup.effectivePreset >= 0
                    text: qsTr("Clear Correction")
                    extraEnabled: popup.effectiveHasData
                    onClicked: confirm.ask(qsTr("Are you sure you want to clear the correction for preset %1?").arg(popup.effectivePreset),
                                           function() {
                                               popup.realtime.clearCorrection(popup.effectivePreset)
                                               clearCorrectionButton.playCheckMark()
                                           })
                }
                MenuButton {
                    objectName: "editBadPixelsButton"
                    text: qsTr("Edit Bad Pixels...")
                    onClicked: {
                        if (popup.module)
                            popup.module.startBadPixelPicking()
                        popup.close()
                    }
                }
                MenuButton {
                    objectName: "importCorrectionButton"
                    text: qsTr("Import Correction")
                    extraEnabled: popup.effectivePreset >= 0 && popup.effectivePreset <= 3
                    onClicked: popup.chooseFile(qsTr("Import Correction"), false,
                        [qsTr("All Correction Files") + " (*.xnuc *.scg *.sco *.sbp)"], function(url) {
                            popup.realtime.loadCorrectionThen(popup.effectivePreset, url, function(ok) {
                                popup.report(ok, qsTr("User correction imported successfully"), qsTr("User correction import failed"))
                            })
                        })
                }
                MenuButton {
                    objectName: "importCorrectionPackButton"
                    text: qsTr("Import Correction Pack")
                    onClicked: popup.chooseFile(qsTr("Import Correction Pack"), false,
                        [qsTr("Correction Pack Files") + " (*.xnucpk)"], function(url) {
                            popup.realtime.loadCorrectionPackThen(url, function(ok) {
                                popup.report(ok, qsTr("User correction pack imported successfully"), qsTr("User correction pack import failed"))
                            })
                        })
                }
                MenuButton {
                    objectName: "exportCorrectionButton"
                    text: qsTr("Export Correction")
                    extraEnabled: popup.effectivePreset >= 0 && popup.effectivePreset <= 3 && popup.effectiveHasData
                    onClicked: popup.chooseFile(qsTr("Export Correction"), true,
                        [qsTr("Correction Files") + " (*.xnuc)", qsTr("Trevix Correction Files") + " (*.scg *.sco *.sbp)"], function(url) {
                            popup.realtime.saveCorrectionThen(popup.effectivePreset, url, function(ok) {
                                popup.report(ok, qsTr("User correction exported successfully"), qsTr("User correction export failed"))
                            })
                        })
                }
                MenuButton {
                    objectName: "exportCorrectionPackButton"
                    text: qsTr("Export Correction Pack")
                    extraEnabled: popup.anyData
                    onClicked: popup.chooseFile(qsTr("Export Correction Pack"), true,
                        [qsTr("Correction Pack Files") + " (*.xnucpk)"], function(url) {
                            popup.realtime.saveCorrectionPackThen(url, function(ok) {
                                popup.report(ok, qsTr("User correction pack exported successfully"), qsTr("User correction pack export failed"))
                            })
                        })
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Label { text: qsTr("User Calibration"); font.bold: true }
                Label {
                    objectName: "calibrationStatus"
                    text: popup.hasUserCal ? qsTr("Active") : qsTr("None")
                    color: popup.hasUserCal ? popup.accentGreen : "white"
                    font.bold: popup.hasUserCal
                }
                MenuButton {
                    objectName: "newCalibrationButton"
                    text: qsTr("Perform New Calibration...")
                    onClicked: popup.hasUserCal ? replaceDialog.open() : popup.startCalibration()
                }
                MenuButton {
                    objectName: "editCalibrationButton"
                    text: qsTr("Edit Calibration")
                    extraEnabled: popup.hasUserCal
                    onClicked: {
                        if (popup.calibrationWindow)
                            popup.calibrationWindow.editCal()
                        popup.calibrationWindowModel.windowVisible = true
                        popup.close()
                    }
                }
                MenuButton {
                    id: clearCalibrationButton
                    objectName: "clearCalibrationButton"
                    text: qsTr("Clear Calibration")
                    extraEnabled: popup.hasUserCal
                    onClicked: confirm.ask(qsTr("Are you sure you want to clear this calibration?"),
                                           function() {
                                               if (popup.calibrationWindow)
                                                   popup.calibrationWindow.clearCal()
                                               clearCalibrationButton.playCheckMark()
                                           })
                }
                MenuButton {
                    objectName: "importCalibrationButton"
                    text: qsTr("Import Calibration")
                    onClicked: popup.chooseFile(qsTr("Import Calibration"), false, [qsTr("Calibration Files") + " (*.cal)"], function(url) {
                        popup.realtime.loadCalibrationThen(url, function(ok) {
                            popup.report(ok, qsTr("User calibration imported successfully"), qsTr("User calibration import failed"))
                        })
                    })
                }
                MenuButton {
                    objectName: "importCalibrationPackButton"
                    text: qsTr("Import Calibration Pack")
                    onClicked: popup.chooseFile(qsTr("Import Calibration Pack"), false, [qsTr("Calibration Pack Files") + " (*.xcalpk)"], function(url) {
                        popup.realtime.loadCalibrationPackThen(url, function(ok) {
                            popup.report(ok, qsTr("User calibration pack imported successfully"), qsTr("User calibration pack import failed"))
                        })
                    })
                }
                MenuButton {
                    objectName: "exportCalibrationButton"
                    text: qsTr("Export Calibration")
                    extraEnabled: popup.hasUserCal
                    onClicked: popup.chooseFile(qsTr("Export Calibration"), true, [qsTr("Calibration Files") + " (*.cal)"], function(url) {
                        popup.realtime.saveCalibrationThen(url, function(ok) {
                            popup.report(ok, qsTr("User calibration exported successfully"), qsTr("User calibration export failed"))
                        })
                    })
                }
                MenuButton {
                    objectName: "exportCalibrationPackButton"
                    text: qsTr("Export Calibration Pack")
                    extraEnabled: popup.hasUserCal
                    onClicked: popup.chooseFile(qsTr("Export Calibration Pack"), true, [qsTr("Calibration Pack Files") + " (*.xcalpk)"], function(url) {
                        popup.realtime.saveCalibrationPackThen(url, function(ok) {
                            popup.report(ok, qsTr("User calibration pack exported successfully"), qsTr("User calibration pack export failed"))
                        })
                    })
                }
            }
        }
    }
    Rectangle {
        objectName: "inProgressOverlay"
        anchors.fill: parent
        visible: !popup.buttonsEnabled
        color: "#aa000000"
        Label {
            anchors.centerIn: parent
            font.pixelSize: 18
            text: popup.correctionWindowOpen ? qsTr("User Correction In Progress") : qsTr("User Calibration In Progress")
        }
    }

    // "New Non-Uniformity Correction": the kind of correction to run.
    Popup {
        id: kindPopup
        objectName: "correctionKindPopup"
        toggleButton: newCorrectionButton
        x: 210
        width: 520
        height: 260
        property int hovered: -1
        readonly property var kinds: CorrectionKinds.kinds()
        ColumnLayout {
            anchors.fill: parent
            Label { text: qsTr("New Non-Uniformity Correction"); font.bold: true }
            RowLayout {
                Repeater {
                    model: kindPopup.kinds
                    delegate: Button {
                        required property int index
                        required property var modelData
                        objectName: "kindButton" + index
                        text: modelData[0]
                        hoverEnabled: true
                        onHoveredChanged: kindPopup.hovered = hovered ? index : (kindPopup.hovered === index ? -1 : kindPopup.hovered)
                        onClicked: {
                            var uc = popup.realtime.userCorrection
                            uc.nucType = modelData[5]
                            uc.init()
                            popup.correctionWindowModel.windowVisible = true
                            kindPopup.close()
                            popup.close()
                        }
                    }
                }
            }
            // The text takes the rest of the popup from its top, so that its length, which
            // follows the button under the pointer, leaves the buttons where they are: shared
            // out between the rows, the height it took moved them 50 pixels up from under the
            // pointer, and a click begun then missed its button.
            Label {
                objectName: "kindDescription"
                Layout.fillWidth: true
                Layout.fillHeight: true
                verticalAlignment: Text.AlignTop
                wrapMode: Text.WordWrap
                text: kindPopup.hovered < 0 ? qsTr("Hover over the buttons above for a description of each process")
                      : CorrectionKinds.describe(kindPopup.kinds[kindPopup.hovered])
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "confirmDialog"
        property string question: ""
        property var action: null
        function ask(text, then) {
            question = text
            action = then
            open()
        }
        title: qsTr("Confirm")
        modal: true
        anchors.centerIn: parent
        Label { text: confirm.question }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmClearButton"
                text: qsTr("Clear")
                onClicked: { confirm.close(); if (confirm.action) confirm.action() }
            }
            Button { text: qsTr("Don't Clear"); onClicked: confirm.close() }
        }
    }
    Dialog {
        id: replaceDialog
        title: qsTr("Confirm")
        modal: true
        anchors.centerIn: parent
        Label { text: qsTr("This camera already has a User Calibration. Replace it?") }
        footer: DialogButtonBox {
            Button { text: qsTr("Replace"); onClicked: { replaceDialog.close(); popup.startCalibration() } }
            Button { text: qsTr("Don't Replace"); onClicked: replaceDialog.close() }
        }
    }
    Dialogs.FileDialog {
        id: fileDialog
        property var run: null
        currentFolder: popup.lastFolder
        onAccepted: {
            // An open dialog's choice as it is, a save dialog's with its extension.
            var file = QuickDialogs.savedFile(fileDialog)
            popup.lastFolder = popup.parentFolder(file)
            if (run)
                run(file.toString())
        }
    }
}
