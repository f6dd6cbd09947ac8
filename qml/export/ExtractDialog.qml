import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// Copies the recording, all presets or the active one, whole or between the play limits,
// into a new recording. The decimation has no control and stays 1.
Dialog {
    id: dialog
    property var document: null
    // The folder the user last opened (a URL), the chooser's start and the output's default.
    property url lastFolder: typeof app !== "undefined" && app.lastDirectoryOpened ? app.lastDirectoryOpened : ""
    readonly property alias model: extractModel

    title: qsTr("Extract File")
    modal: true
    width: 480
    closePolicy: Popup.CloseOnEscape

    ExtractModel {
        id: extractModel
        documentModel: dialog.document
    }

    onAboutToShow: {
        if (lastFolder.toString().length > 0)
            extractModel.outputDirUri = lastFolder.toString()
        var name = dialog.document ? dialog.document.name : ""
        var dot = name.lastIndexOf(".")
        extractModel.outputName = dot > 0 ? name.substring(0, dot) : name
    }

    function extract() {
        if (extractModel.checkIfOutputExists()) {
            overwrite.ask(qsTr("Overwrite?"), qsTr("Output file already exists, do you want to overwrite it?"),
                          qsTr("Yes"), qsTr("No"), function () { extractModel.start(); dialog.close() }, null)
            return
        }
        extractModel.start()
        dialog.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label { text: qsTr("Output Folder") }
        RowLayout {
            id: folderRow
            Layout.fillWidth: true
            TextField {
                objectName: "outputFolder"
                Layout.fillWidth: true
                readOnly: true
                text: extractModel.outputDir
            }
            Button {
                objectName: "chooseFolderButton"
                text: "\u2026"
                onClicked: {
                    if (QuickDialogs.show(folderDialog, "FolderDialog", typeof app !== "undefined" ? app : null))
                        QuickDialogs.placeBelow(folderDialog, folderRow)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: qsTr("Base Filename:") }
            TextField {
                objectName: "baseFilename"
                Layout.fillWidth: true
                text: extractModel.outputName
                onTextEdited: extractModel.outputName = text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: qsTr("Extract Preset:") }
            ComboBox {
                objectName: "extractPreset"
                Layout.fillWidth: true
                textRole: "text"
                valueRole: "value"
                model: [{ text: qsTr("All"), value: ExtractModel.PRESET_ALL },
                        { text: qsTr("Active"), value: ExtractModel.PRESET_ACTIVE }]
                currentIndex: extractModel.preset === ExtractModel.PRESET_ALL ? 0 : 1
                onActivated: function (index) { extractModel.preset = valueAt(index) }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: qsTr("Extract Range:") }
            ComboBox {
                objectName: "extractRange"
                Layout.fillWidth: true
                textRole: "text"
                valueRole: "value"
                model: [{ text: qsTr("Entire File"), value: ExtractModel.RANGE_ENTIRE_FILE },
                        { text: qsTr("Play Limits"), value: ExtractModel.RANGE_PLAY_LIMITS }]
                currentIndex: extractModel.range === ExtractModel.RANGE_ENTIRE_FILE ? 0 : 1
                onActivated: function (index) { extractModel.range = valueAt(index) }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "extractButton"
            text: qsTr("Extract")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.extract()
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.close()
        }
    }

    Dialogs.FolderDialog {
        id: folderDialog
        title: qsTr("Output Folder")
        currentFolder: extractModel.outputDirUri
        onAccepted: {
            extractModel.outputDirUri = selectedFolder.toString()
            if (typeof app !== "undefined")
                app.lastDirectoryOpened = selectedFolder
        }
    }

    ConfirmationDialog {
        id: overwrite
        objectName: "overwriteQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
}
