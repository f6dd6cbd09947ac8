import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra 1.0
import com.vyra.zvkui 1.0
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The Hotkeys page: the table by context, each editable row with an edit button; a reset
// that asks first, and the printable cheat sheet.
ScrollView {
    id: page
    property var settings: null
    property url startFolder: ""
    // The folder of the cheat sheet saved, for the next file dialog to start in.
    signal folderChosen(url folder)
    readonly property alias editor: editorDialog
    clip: true
    contentWidth: availableWidth

    ColumnLayout {
        width: page.availableWidth
        spacing: 8
        RowLayout {
            Button {
                objectName: "resetHotkeysButton"
                text: qsTr("Reset Hotkeys To Defaults")
                onClicked: resetConfirmation.ask(qsTr("Confirm"),
                    qsTr("Reset all hotkeys to their defaults? This cannot be undone by canceling out of the Application Settings dialog. "),
                    qsTr("Reset"), qsTr("Don't Reset"), function() { page.settings.resetAllHotkeysToFactoryDefaults() }, null)
            }
            Button {
                objectName: "cheatsheetButton"
                text: qsTr("Generate Printable Cheatsheet")
                onClicked: {
                    if (page.startFolder.toString().length > 0)
                        cheatsheetDialog.currentFolder = DialogPaths.existingFolderUrl(page.startFolder.toString())
                    QuickDialogs.show(cheatsheetDialog, "FileDialog", typeof app !== "undefined" ? app : null)
                }
            }
        }
        // Positioners, not layouts, hold the rows: a reset replaces every row, and the
        // repeaters' delegates then come and go while a layout would still hold them.
        Repeater {
            model: [HotkeyModel.HOTKEY_CONTEXT_APP_WIDE, HotkeyModel.HOTKEY_CONTEXT_ALL_ELIGIBLE_MODULES,
                    HotkeyModel.HOTKEY_CONTEXT_ACTIVE_FRAME]
            delegate: Column {
                id: section
                required property var modelData
                readonly property int context: modelData
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: page.settings ? page.settings.convertHotkeyContextToHumanReadable(section.context) : ""
                    font.bold: true
                    font.pixelSize: 15
                    topPadding: 10
                }
                Repeater {
                    model: page.settings ? page.settings.hotkeyListModel : null
                    delegate: Row {
                        required property var item
                        required property int index
                        visible: item.context === section.context
                        spacing: 8
                        Label {
                            text: item.actionName
                            width: 420
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            objectName: "hotkeyText_" + item.qSettingStorageKey
                            text: item.keycodeHumanReadable
                            color: item.hasBeenModified ? "#1780ec" : "white"
                            width: 180
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Button {
                            objectName: "editHotkey_" + item.qSettingStorageKey
                            visible: item.editable
                            text: qsTr("Edit")
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Edit Hotkey")
                            onClicked: {
                                page.settings.prepHotkeyEditor(index)
                                editorDialog.open()
                            }
                        }
                    }
                }
            }
        }
    }

    HotkeyEditorDialog {
        id: editorDialog
        objectName: "hotkeyEditorDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        settings: page.settings
    }
    ConfirmationDialog {
        id: resetConfirmation
        objectName: "hotkeysResetQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
    Dialogs.FileDialog {
        id: cheatsheetDialog
        title: qsTr("Generate Printable Cheatsheet")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("HTML Files") + " (*.html)"]
        onAccepted: {
            var file = QuickDialogs.savedFile(cheatsheetDialog)
            page.folderChosen(DialogPaths.folderUrl(file.toString()))
            page.settings.generateHotkeysCheatsheet(file.toString())
        }
    }
}
