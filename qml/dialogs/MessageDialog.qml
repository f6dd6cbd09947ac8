import QtQuick
import QtQuick.Controls

// The generic message: one text, one "OK".
Dialog {
    id: dialog
    property string text: ""
    title: "Vyra Velmora"
    width: Math.min(560, parent ? parent.width - 80 : 560)
    standardButtons: Dialog.Ok
    closePolicy: Popup.CloseOnEscape

    function show(message) {
        text = message
        open()
    }

    Label {
        width: parent.width
        text: dialog.text
        // Messages may quote file names and stored settings; never read them as markup.
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
}
