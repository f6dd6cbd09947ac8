import QtQuick
import QtQuick.Controls

// Asks for a name: a first character that is not blank, then any characters but tabs and
// line breaks, up to `maximumLength`. "Default" puts back the default text.
Dialog {
    id: dialog
    property string defaultText: ""
    property int maximumLength: 30
    property var acceptHandler: null
    readonly property alias enteredText: field.text

    width: 460
    closePolicy: Popup.CloseOnEscape

    function ask(titleText, currentText, defaultValue, onAccept) {
        title = titleText
        field.text = currentText
        defaultText = defaultValue
        acceptHandler = onAccept
        open()
        field.forceActiveFocus()
        field.selectAll()
    }

    function accept() {
        if (!field.acceptableInput)
            return
        var handler = acceptHandler
        acceptHandler = null
        close()
        if (handler)
            handler(field.text)
    }

    TextField {
        id: field
        width: parent.width
        maximumLength: dialog.maximumLength
        validator: RegularExpressionValidator {
            regularExpression: new RegExp("^\\S[\\S ]{0," + (dialog.maximumLength - 1) + "}$")
        }
        onAccepted: dialog.accept()
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Default")
            onClicked: field.text = dialog.defaultText
        }
        Button {
            text: qsTr("Cancel")
            onClicked: dialog.close()
        }
        Button {
            text: qsTr("OK")
            highlighted: true
            enabled: field.acceptableInput
            onClicked: dialog.accept()
        }
    }
}
