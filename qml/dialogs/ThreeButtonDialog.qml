import QtQuick
import QtQuick.Controls

// "Save", "Don't Save" or "Don't Close", with an optional switch not to ask again.
Dialog {
    id: dialog
    property string text: ""
    property bool showDontAskAgain: false
    property bool userWantsToSave: false
    property bool dontAskAgain: false
    property var answerHandler: null
    property var cancelHandler: null

    width: Math.min(600, parent ? parent.width - 80 : 600)
    closePolicy: Popup.NoAutoClose
    // Escape keeps everything open, as "Don't Close" does.
    escapeButton: dontCloseButton

    function ask(titleText, questionText, withSwitch, onAnswer, onCancel) {
        title = titleText
        text = questionText
        showDontAskAgain = withSwitch
        dontAskAgainSwitch.checked = false
        answerHandler = onAnswer
        cancelHandler = onCancel
        open()
    }

    function finish(save, cancelled) {
        userWantsToSave = save
        dontAskAgain = dontAskAgainSwitch.checked
        var handler = cancelled ? cancelHandler : answerHandler
        answerHandler = null
        cancelHandler = null
        close()
        if (handler)
            cancelled ? handler() : handler(save, dontAskAgain)
    }

    Column {
        width: parent.width
        spacing: 12
        Label {
            width: parent.width
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Switch {
            id: dontAskAgainSwitch
            visible: dialog.showDontAskAgain
            text: qsTr("Don't ask this again. (This can be changed in Application Settings)")
        }
    }
    footer: DialogButtonBox {
        Button {
            id: dontCloseButton
            text: qsTr("Don't Close")
            onClicked: dialog.finish(false, true)
        }
        Button {
            objectName: "dontSaveButton"
            text: qsTr("Don't Save")
            onClicked: dialog.finish(false, false)
        }
        Button {
            text: qsTr("Save")
            highlighted: true
            onClicked: dialog.finish(true, false)
        }
    }
}
