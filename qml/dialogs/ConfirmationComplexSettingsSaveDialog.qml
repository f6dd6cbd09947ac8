import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// "Save Settings?": before tabs or the workspace close, which changed recordings write
// their view settings, and whether the workspace file is saved too. The lists are those
// the save-on-close model was filled with; the caller words the don't-close button.
Dialog {
    id: dialog
    objectName: "confirmationComplexSettingsSaveDialog"
    property var model: null
    property bool showWorkspace: false
    property string workspaceName: ""
    property string dontCloseText: qsTr("Don't Close")
    property var doneHandler: null
    property var refuseHandler: null

    title: qsTr("Save Settings?")
    width: Math.min(560, parent ? parent.width - 80 : 560)
    closePolicy: Popup.NoAutoClose
    // Escape keeps everything open, as the don't-close button does.
    escapeButton: dontCloseButton

    // `onDone` runs once the choices are committed and, when asked, the workspace was saved;
    // `onRefuse` on the don't-close button.
    function ask(dontClose, withWorkspace, name, onDone, onRefuse) {
        dontCloseText = dontClose
        showWorkspace = withWorkspace
        workspaceName = name
        workspaceSwitch.checked = model.saveWorkspace
        doneHandler = onDone
        refuseHandler = onRefuse
        open()
    }

    // `all`: true for "Save All", false for "Save None", null for "Save Selected".
    function commit(all) {
        if (all !== null)
            model.setAllSaveWhenClosedTo(all)
        // A workspace the question did not show is not saved behind the user's back.
        if (!showWorkspace)
            model.saveWorkspace = false
        // A workspace that was to be saved and could not be keeps everything open; the
        // workspace has told the user why.
        finish(model.commitSaveSettings() ? doneHandler : null)
    }

    function finish(handler) {
        doneHandler = null
        refuseHandler = null
        close()
        if (handler)
            handler()
    }

    component SectionHeading: Label {
        Layout.topMargin: 6
        font.bold: true
        color: "#a0a0a6"
    }

    ColumnLayout {
        width: parent.width
        spacing: 6
        Label {
            Layout.fillWidth: true
            text: qsTr("Some items have been modified. Save them?")
            wrapMode: Text.Wrap
        }
        SectionHeading {
            visible: dialog.showWorkspace
            text: qsTr("Workspace")
        }
        Switch {
            id: workspaceSwitch
            objectName: "saveWorkspaceSwitch"
            visible: dialog.showWorkspace
            Layout.fillWidth: true
            text: dialog.workspaceName
            onToggled: dialog.model.saveWorkspace = checked
        }
        // A long list scrolls within the window.
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(entries.implicitHeight,
                                             dialog.parent ? Math.max(120, dialog.parent.height - 320) : 400)
            contentHeight: entries.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: entries
                width: parent.width
                spacing: 6
                SectionHeading {
                    visible: cameras.count > 0
                    text: qsTr("Cameras")
                }
                Repeater {
                    id: cameras
                    model: dialog.model ? dialog.model.cameraListModel : null
                    delegate: entrySwitch
                }
                SectionHeading {
                    visible: files.count > 0
                    text: qsTr("Files")
                }
                Repeater {
                    id: files
                    model: dialog.model ? dialog.model.fileListModel : null
                    delegate: entrySwitch
                }
            }
        }
    }

    Component {
        id: entrySwitch
        Switch {
            required property var item
            required property int index
            objectName: "saveEntrySwitch"
            Layout.fillWidth: true
            text: item && item.documentModel ? item.documentModel.name : ""
            checked: item ? item.saveWhenClosed : false
            onToggled: item.saveWhenClosed = checked
        }
    }

    footer: DialogButtonBox {
        Button {
            id: dontCloseButton
            objectName: "dontCloseButton"
            text: dialog.dontCloseText
            onClicked: dialog.finish(dialog.refuseHandler)
        }
        Button {
            objectName: "saveNoneButton"
            text: qsTr("Save None")
            onClicked: dialog.commit(false)
        }
        Button {
            objectName: "saveSelectedButton"
            text: qsTr("Save Selected")
            onClicked: dialog.commit(null)
        }
        Button {
            objectName: "saveAllButton"
            text: qsTr("Save All")
            highlighted: true
            onClicked: dialog.commit(true)
        }
    }
}
