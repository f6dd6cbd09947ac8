import QtQuick
import QtQuick.Controls

// The pre-release notice and the licence agreement: a text, "Quit" or "Accept"; it closes
// only by its buttons.
Dialog {
    id: dialog
    property string text: ""
    property bool richText: false
    signal acceptedByUser()

    modal: true
    closePolicy: Popup.NoAutoClose

    ScrollView {
        implicitWidth: 640
        implicitHeight: Math.min(body.implicitHeight, 420)
        Label {
            id: body
            width: 640
            text: dialog.text
            textFormat: dialog.richText ? Text.RichText : Text.PlainText
            wrapMode: Text.Wrap
            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Quit")
            onClicked: Qt.quit()
        }
        Button {
            text: qsTr("Accept")
            highlighted: true
            onClicked: dialog.acceptedByUser()
        }
    }
}
