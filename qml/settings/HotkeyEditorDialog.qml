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
            function shownKey() {
                return editor.settings ? editor.settings.hotkeyEditorKeycodeHumanReadable : ""
            }
            Layout.fillWidth: true
            text: shownKey()
            // Every key is the field's, those bound to shortcuts too: Escape, which the main
            // window's shortcut would take to close dialogs, arrives here as a key to bind. A
            // read-only field would leave every key to the shortcuts first; this one edits
            // nothing, since its handler takes every key, and an edit by other means (a
            // middle-click paste, an input method) gives the key's text back.
            Keys.onShortcutOverride: function(event) { event.accepted = true }
            Keys.onPressed: function(event) {
                editor.settings.hotkeyEditorModifiers = event.modifiers
                editor.settings.hotkeyEditorKeycode = event.key
                keyField.text = Qt.binding(shownKey)
                editor.settings.checkIfPotentialKeycodeIsAlreadyInUse()
                event.accepted = true
            }
            onTextEdited: keyField.text = Qt.binding(shownKey)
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
