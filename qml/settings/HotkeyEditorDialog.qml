import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Rebinds the row the settings model's editor was prepared for: every key press in the
// field goes to the model (modifiers first, then the key) and to nothing else.
Dialog {
    id: editor
    property var settings: null
    readonly property bool canSave: settings !== null && settings.keyAndModifiersAreAcceptable
                                    && !settings.keyAndModifiersAlreadyInUse

    title: qsTr("Hotkey Editor")
    modal: true
    width: 500
    height: 200
    closePolicy: Popup.NoAutoClose
    onOpened: keyField.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        Label {
            text: editor.settings ? editor.settings.hotkeyEditorActionName : ""
            font.bold: true
        }
        Label {
            text: qsTr("Select the key or combination to represent this action")
        }
        TextField {
            id: keyField
            objectName: "hotkeyEditorField"
            Layout.fillWidth: true
            readOnly: true
            text: editor.settings ? editor.settings.hotkeyEditorKeycodeHumanReadable : ""
            Keys.onPressed: function(event) {
                editor.settings.hotkeyEditorModifiers = event.modifiers
                editor.settings.hotkeyEditorKeycode = event.key
                keyField.text = Qt.binding(function() {
                    return editor.settings ? editor.settings.hotkeyEditorKeycodeHumanReadable : ""
                })
                editor.settings.checkIfPotentialKeycodeIsAlreadyInUse()
                event.accepted = true
            }
        }
        Label {
            objectName: "hotkeyInUseLabel"
            visible: editor.settings !== null && editor.settings.keyAndModifiersAlreadyInUse
            text: qsTr("Used by \"%1\"").arg(editor.settings ? editor.settings.actionNameOfKeycodeAlreadyInUse : "")
            font.bold: true
            color: "#ffa300"
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            onClicked: editor.close()
        }
        Button {
            objectName: "hotkeyEditorSave"
            text: qsTr("Save")
            enabled: editor.canSave
            onClicked: {
                if (editor.settings.hotkeyEditorKeycode > 0) {
                    editor.settings.setHotkeyAndMarkAsModified()
                    editor.close()
                }
            }
        }
    }
}
