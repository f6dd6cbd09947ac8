import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import "../dialogs/QuickDialogs.js" as QuickDialogs
import "CalibrationDialogs.js" as CalibrationDialogs

// The user calibration window of an imagery view: file menus, clear, the tutorial switch,
// the configuration item, and Apply, Save and Cancel. Shown while the view's
// calibration-window model says so.
ApplicationWindow {
    id: window
    property var imageryViewModule: null
    property var imageryViewModuleModel: null
    property var documentModel: null
    property var backend: null
    readonly property var windowModel: imageryViewModuleModel ? imageryViewModuleModel.userCalibrationWindowModel : null
    property bool userCancelOrSave: false
    readonly property var userCalConfigItem: configLoader.status === Loader.Ready ? configLoader.item : null
    readonly property var model: userCalConfigItem ? userCalConfigItem.model : null
    readonly property alias closeQuestion: saveChangesDialog
    readonly property alias noPointsQuestion: noPointsDialog
    readonly property alias clearQuestion: clearDialog
    readonly property bool showTutorial: backend && backend.appSettingsModel ? backend.appSettingsModel.userCalShowTutorial : true

    title: qsTr("User Calibration")
    width: 1100
    height: 700
    minimumWidth: 1100
    minimumHeight: 700
    visible: windowModel !== null && windowModel.windowVisible
    // A window shown again starts without the answer of an earlier Save or Cancel.
    Connections {
        target: window.windowModel
        function onWindowVisibleChanged() {
            if (window.windowModel.windowVisible)
                window.userCancelOrSave = false
        }
    }

    function newCal() {
        if (!userCalConfigItem)
            return
        userCalConfigItem.unload()
        userCalConfigItem.configWithDocumentModel(true)
    }
    function editCal() { if (userCalConfigItem) userCalConfigItem.prepareToEdit() }
    function clearCal() { if (userCalConfigItem) userCalConfigItem.unload() }
    function load(url) {
        if (!userCalConfigItem)
            return false
        return userCalConfigItem.reportResult(userCalConfigItem.load(url), qsTr("Load successful"), qsTr("Load failed"))
    }
    function save(url) {
        if (!userCalConfigItem)
            return false
        return userCalConfigItem.reportResult(userCalConfigItem.saveAs(url), qsTr("Export successful"),
                                              qsTr("Export failed"))
    }
    function markWorkspaceDirty() {
        if (backend)
            backend.workspaceDirty = true
    }
    function applyNow() {
        markWorkspaceDirty()
        userCalConfigItem.apply()
    }
    function saveAndClose() {
        markWorkspaceDirty()
        userCancelOrSave = true
        userCalConfigItem.apply()
        close()
    }
    function cancelAndClose() {
        userCalConfigItem.revert()
        userCancelOrSave = true
        close()
    }
    function requestApply() {
        if (model.atLeastOneRowExistsAndAllHavePoints())
            applyNow()
        else
            noPointsDialog.ask(false)
    }
    function requestSave() {
        if (model.atLeastOneRowExistsAndAllHavePoints())
            saveAndClose()
        else
            noPointsDialog.ask(true)
    }

    onClosing: function(close) {
        if (model && model.dirty) {
            close.accepted = false
            saveChangesDialog.open()
            return
        }
        if (!userCancelOrSave && userCalConfigItem)
            userCalConfigItem.revert()
        if (windowModel)
            windowModel.windowVisible = false
    }

    header: ToolBar {
        height: 38
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "importMenuButton"
                text: "\uf07c"
                font.family: "FontAwesome"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Import Calibration Options")
                onClicked: importMenu.open()
                Menu {
                    id: importMenu
                    MenuItem { objectName: "importCalibrationEntry"; text: qsTr("Import Calibration"); onTriggered: CalibrationDialogs.show(loadCalDialog, typeof app !== "undefined" ? app : null) }
                    MenuItem { objectName: "importCalibrationPackEntry"; text: qsTr("Import Calibration Pack"); onTriggered: CalibrationDialogs.show(loadPackDialog, typeof app !== "undefined" ? app : null) }
                }
            }
            ToolButton {
                objectName: "exportMenuButton"
                text: "\uf1e0"
                font.family: "FontAwesome"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Export Calibration Options")
                onClicked: exportMenu.open()
                Menu {
                    id: exportMenu
                    MenuItem { objectName: "exportCalibrationEntry"; text: qsTr("Export As Calibration File"); onTriggered: CalibrationDialogs.show(saveCalDialog, typeof app !== "undefined" ? app : null) }
                    MenuItem { objectName: "exportTemplateEntry"; text: qsTr("Export As Template File (No Calibration Points)"); onTriggered: CalibrationDialogs.show(templateDialog, typeof app !== "undefined" ? app : null) }
                }
            }
            ToolButton {
                objectName: "clearButton"
                text: "\uf12d"
                font.family: "FontAwesome"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Clear Calibration")
                onClicked: clearDialog.open()
            }
            Item { Layout.fillWidth: true }
            Label { text: qsTr("Show Tutorial") }
            Switch {
                objectName: "tutorialSwitch"
                checked: window.showTutorial
                onToggled: if (window.backend && window.backend.appSettingsModel) window.backend.appSettingsModel.userCalShowTutorial = checked
            }
        }
    }

    Loader {
        id: configLoader
        objectName: "userCalConfigLoader"
        anchors.fill: parent
        asynchronous: true
        source: "qrc:/usercal/UserCalConfigItem.qml"
        onLoaded: {
            item.backend = Qt.binding(function() { return window.backend })
            item.designedWidth = Qt.binding(function() { return window.width })
            item.designedHeight = Qt.binding(function() { return window.height })
            item.showTutorialPane = Qt.binding(function() { return window.showTutorial })
            item.documentModel = Qt.binding(function() { return window.documentModel })
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: configLoader.status !== Loader.Ready
        visible: running
    }

    footer: ToolBar {
        height: 38
        RowLayout {
            anchors.fill: parent
            Item { Layout.fillWidth: true }
            Button { objectName: "applyButton"; text: qsTr("Apply"); enabled: window.model !== null; onClicked: window.requestApply() }
            Button { objectName: "saveButton"; text: qsTr("Save"); enabled: window.model !== null; onClicked: window.requestSave() }
            Button { objectName: "cancelButton"; text: qsTr("Cancel"); enabled: window.model !== null; onClicked: window.cancelAndClose() }
        }
    }

    Dialog {
        id: noPointsDialog
        objectName: "noPointsDialog"
        property bool forSave: false
        function ask(save) {
            forSave = save
            open()
        }
        title: qsTr("Confirm")
        modal: true
        anchors.centerIn: parent
        Label {
            text: noPointsDialog.forSave ? qsTr("There are no calibration points set. Save anyways?")
                                         : qsTr("There are no calibration points set. Apply anyways?")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "noPointsGoAhead"
                text: noPointsDialog.forSave ? qsTr("Save") : qsTr("Apply")
                onClicked: {
                    noPointsDialog.close()
                    noPointsDialog.forSave ? window.saveAndClose() : window.applyNow()
                }
            }
            Button {
                objectName: "noPointsHoldBack"
                text: noPointsDialog.forSave ? qsTr("Don't Save") : qsTr("Don't Apply")
                onClicked: {
                    noPointsDialog.close()
                    if (noPointsDialog.forSave)
                        window.cancelAndClose()
                }
            }
        }
    }
    Dialog {
        id: saveChangesDialog
        objectName: "saveChangesDialog"
        title: qsTr("Save Changes?")
        modal: true
        anchors.centerIn: parent
        Label { text: qsTr("You have made changes to the calibration without saving.") }
        footer: DialogButtonBox {
            Button {
                objectName: "closeSave"
                text: qsTr("Save")
                onClicked: {
                    saveChangesDialog.close()
                    window.saveAndClose()
                }
            }
            Button {
                objectName: "closeDontSave"
                text: qsTr("Don't Save")
                onClicked: {
                    saveChangesDialog.close()
                    window.cancelAndClose()
                }
            }
            Button {
                objectName: "closeDontClose"
                text: qsTr("Don't Close")
                onClicked: saveChangesDialog.close()
            }
        }
    }
    Dialog {
        id: clearDialog
        objectName: "clearDialog"
        title: qsTr("Confirm")
        modal: true
        anchors.centerIn: parent
        Label { text: qsTr("Are you sure that you want to clear the calibration?") }
        footer: DialogButtonBox {
            Button { text: qsTr("Clear"); onClicked: { clearDialog.close(); window.userCalConfigItem.unload() } }
            Button { text: qsTr("Don't Clear"); onClicked: clearDialog.close() }
        }
    }

    Dialogs.FileDialog {
        id: loadCalDialog
        title: qsTr("Load Calibration File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: [CalibrationDialogs.calibrationFiles(), CalibrationDialogs.allFiles()]
        onAccepted: window.load(selectedFile)
    }
    Dialogs.FileDialog {
        id: loadPackDialog
        title: qsTr("Load Calibration Pack File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: [qsTr("Calibration Pack Files") + " (*.xcalpk)", CalibrationDialogs.allFiles()]
        onAccepted: window.load(selectedFile)
    }
    Dialogs.FileDialog {
        id: saveCalDialog
        title: qsTr("Save As Calibration File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.calibrationFiles(), CalibrationDialogs.allFiles()]
        onAccepted: window.save(QuickDialogs.savedFile(saveCalDialog))
    }
    Dialogs.FileDialog {
        id: templateDialog
        title: qsTr("Export As Calibration Template File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.calibrationFiles(), CalibrationDialogs.allFiles()]
        onAccepted: window.userCalConfigItem.exportTemplate(QuickDialogs.savedFile(templateDialog))
    }
}
