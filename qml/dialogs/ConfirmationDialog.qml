import QtQuick
import QtQuick.Controls

// A yes-or-no question. Each question brings its own handlers, which are forgotten once
// it is answered, so one answer never reaches a later question.
Dialog {
    id: dialog
    property string text: ""
    property string confirmText: qsTr("OK")
    property string denyText: qsTr("Cancel")
    property var acceptHandler: null
    property var rejectHandler: null

    width: Math.min(560, parent ? parent.width - 80 : 560)
    closePolicy: Popup.NoAutoClose
    // Escape denies, as the question's own deny button does.
    escapeButton: denyButton

    function ask(titleText, questionText, confirmButtonText, denyButtonText, onAccept, onReject) {
        title = titleText
        text = questionText
        confirmText = confirmButtonText
        denyText = denyButtonText
        acceptHandler = onAccept
        rejectHandler = onReject
        open()
    }

    function answer(accepted) {
        var handler = accepted ? acceptHandler : rejectHandler
        acceptHandler = null
        rejectHandler = null
        close()
        if (handler)
            handler()
    }

    Label {
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        Button {
            id: denyButton
            objectName: "denyButton"
            text: dialog.denyText
            onClicked: dialog.answer(false)
        }
        Button {
            text: dialog.confirmText
            highlighted: true
            onClicked: dialog.answer(true)
        }
    }
}
