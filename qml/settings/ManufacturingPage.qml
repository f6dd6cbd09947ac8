import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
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

    // Where the program's file dialogs start: the folder used last.
    function startInLastFolder(fileDialog) {
        var window = typeof app !== "undefined" ? app : null
        if (window && window.lastDirectoryOpened.toString().length > 0)
            fileDialog.currentFolder = DialogPaths.existingFolderUrl(window.lastDirectoryOpened.toString())
        QuickDialogs.show(fileDialog, "FileDialog", window)
    }
    // The folder of a chosen file becomes the one the next dialog starts in.
    function rememberFolder(url) {
        if (typeof app !== "undefined")
            app.lastDirectoryOpened = DialogPaths.folderUrl(url.toString())
    }
    // A chosen file that exists is replaced (the dialog asked); the user reads what became of it.
    function saveLog(url) {
        rememberFolder(url)
        var path = DialogPaths.localPath(url.toString())
        logSaveOutcome.failed = !settings.saveLog(url.toString())
        logSaveOutcome.text = logSaveOutcome.failed ? qsTr("The log could not be saved as %1.").arg(path)
                                                    : qsTr("The log was saved as %1.").arg(path)
    }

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
            Button {
                objectName: "saveLogButton"
                text: qsTr("Save Log As")
                onClicked: page.startInLastFolder(saveLogDialog)
            }
        }
        Label {
            id: logSaveOutcome
            objectName: "logSaveOutcome"
            property bool failed: false
            visible: text.length > 0
            textFormat: Text.PlainText
            color: failed ? "#ff6666" : "#e2e2e2"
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
            objectName: "lastSeenVersionLabel"
            text: qsTr("Last seen latest version: %1 %2")
                .arg(page.updates ? page.updates.lastSeenLatestVersionNumberModel.versionText : "")
                .arg(page.updates ? page.updates.lastSeenLatestVersionNumberModel.buildText : "")
        }
        // Setting the last seen version back makes the new-version banner show again, which is
        // how the banner is tried out.
        RowLayout {
            id: lastSeenRow
            readonly property var seen: page.updates ? page.updates.lastSeenLatestVersionNumberModel : null
            readonly property bool acceptable: majorField.acceptableInput && minorField.acceptableInput
                                               && patchField.acceptableInput && buildField.acceptableInput
            function refill() {
                majorField.text = seen ? seen.majorNum : 0
                minorField.text = seen ? seen.minorNum : 0
                patchField.text = seen ? seen.patchNum : 0
                buildField.text = seen ? seen.buildNum : 0
            }
            onSeenChanged: refill()
            Component.onCompleted: refill()
            Connections {
                target: lastSeenRow.seen
                function onVersionTextChanged() { lastSeenRow.refill() }
                function onBuildNumChanged() { lastSeenRow.refill() }
            }
            component VersionPartField: TextField {
                implicitWidth: 70
                selectByMouse: true
                validator: IntValidator { bottom: 0; top: 2147483647 }
            }
            Label { text: qsTr("Major:") }
            VersionPartField { id: majorField; objectName: "lastSeenMajorField" }
            Label { text: qsTr("Minor:") }
            VersionPartField { id: minorField; objectName: "lastSeenMinorField" }
            Label { text: qsTr("Patch:") }
            VersionPartField { id: patchField; objectName: "lastSeenPatchField" }
            Label { text: qsTr("Build:") }
            VersionPartField { id: buildField; objectName: "lastSeenBuildField" }
            Button {
                objectName: "setLastSeenVersionButton"
                text: qsTr("Set Last Seen Version")
                enabled: page.updates !== null && lastSeenRow.acceptable
                onClicked: {
                    const major = parseInt(majorField.text)
                    const minor = parseInt(minorField.text)
                    // The released numbering repeats the year as the major and the month as
                    // the minor number.
                    page.updates.setLastSeenLatestVersion(major, minor, major, minor,
                                                          parseInt(patchField.text), parseInt(buildField.text))
                }
            }
        }
        Button {
            objectName: "exportSafTagsButton"
            text: qsTr("Export SAF Tag Definitions to XML")
            onClicked: page.startInLastFolder(tagsDialog)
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
        onAccepted: page.saveLog(QuickDialogs.savedFile(saveLogDialog))
    }
    Dialogs.FileDialog {
        id: tagsDialog
        title: qsTr("Export SAF Tag Definitions to XML")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("XML Files") + " (*.xml)"]
        onAccepted: {
            var file = QuickDialogs.savedFile(tagsDialog)
            page.rememberFolder(file)
            page.settings.generateSafTagsXMLFile(page.dialog.backend.localPathAndFileFromQmlPath(file.toString()))
        }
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
