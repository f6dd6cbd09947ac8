import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The Manufacturing page of the settings dialog: logging, emulators, the update check's
// last seen version, the tag dictionary export and the full reset.
ScrollView {
    id: page
    property var dialog: null
    readonly property var settings: dialog ? dialog.settings : null
    readonly property var updates: dialog && dialog.backend ? dialog.backend.appUpdateModel : null
    clip: true

    ColumnLayout {
        spacing: 6
        CheckBox {
            text: qsTr("Enable verbose logging")
            checked: page.dialog ? page.dialog.logVerbose : false
            onToggled: page.dialog.logVerbose = checked
        }
        RowLayout {
            Button { text: qsTr("Clear Log"); onClicked: page.settings.clearLog() }
            Button { text: qsTr("Open Log"); onClicked: page.settings.showLog() }
            Button { text: qsTr("Open Log Folder"); onClicked: page.settings.showLogFolder() }
            Button { objectName: "saveLogButton"; text: qsTr("Save Log As"); onClicked: QuickDialogs.show(saveLogDialog, "FileDialog", typeof app !== "undefined" ? app : null) }
        }
        RowLayout {
            visible: page.settings !== null && page.settings.isWindows
            Label { text: qsTr("Crash Dump Type (Requires Restart):") }
            SettingsComboBox {
                model: [qsTr("Minimal"), qsTr("Standard"), qsTr("Full")]
                currentIndex: page.settings ? page.settings.crashDumpType : 1
                onActivated: function(index) { page.settings.crashDumpType = index }
            }
            Button { text: qsTr("Show Crash Dump Folder"); onClicked: page.settings.showCrashDumpFolder() }
        }
        CheckBox {
            text: qsTr("Enable camera emulators (Requires Restart)")
            checked: page.settings ? page.settings.enableCameraEmulators : false
            onToggled: page.settings.enableCameraEmulators = checked
        }
        CheckBox {
            visible: page.settings !== null && page.settings.isWindows
            text: qsTr("Enable WTRX emulator (Requires Restart)")
            checked: page.settings ? page.settings.enableWtrxEmulator : false
            onToggled: page.settings.enableWtrxEmulator = checked
        }
        Label {
            text: qsTr("Last seen latest version: %1 %2")
                .arg(page.updates ? page.updates.lastSeenLatestVersionNumberModel.versionText : "")
                .arg(page.updates ? page.updates.lastSeenLatestVersionNumberModel.buildText : "")
        }
        Button {
            objectName: "exportSafTagsButton"
            text: qsTr("Export SAF Tag Definitions to XML")
            onClicked: QuickDialogs.show(tagsDialog, "FileDialog", typeof app !== "undefined" ? app : null)
        }
        Button {
            text: qsTr("Reset all settings (Requires Restart)")
            onClicked: resetConfirmation.ask(qsTr("Vyra Velmora"),
                qsTr("Are you sure you want to reset all settings, this will also delete PC side corrections and calibrations?"),
                qsTr("Yes"), qsTr("No"), function() {
                    page.settings.resetAllSettings()
                    resetDone.show(qsTr("Settings reset, close and restart Velmora to apply the change."))
                }, null)
        }
        Button {
            text: qsTr("Reset Pre-Release notice")
            onClicked: page.dialog.backend.prereleaseNoticeAccepted = false
        }
    }

    Dialogs.FileDialog {
        id: saveLogDialog
        title: qsTr("Save Log As")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("Log Files") + " (*.log)"]
        onAccepted: page.settings.saveLog(QuickDialogs.savedFile(saveLogDialog).toString())
    }
    Dialogs.FileDialog {
        id: tagsDialog
        title: qsTr("Export SAF Tag Definitions to XML")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("XML Files") + " (*.xml)"]
        onAccepted: page.settings.generateSafTagsXMLFile(page.dialog.backend.localPathAndFileFromQmlPath(QuickDialogs.savedFile(tagsDialog).toString()))
    }
    ConfirmationDialog {
        id: resetConfirmation
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
    MessageDialog {
        id: resetDone
        parent: Overlay.overlay
        title: qsTr("Vyra Velmora")
        onClosed: page.dialog.close()
    }
}
