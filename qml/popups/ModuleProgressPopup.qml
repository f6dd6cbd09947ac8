import QtQuick
import QtQuick.Controls

// The progress of a long operation of a module, centred on the module: a title, a line of
// detail and an abort button. Only the module's own code closes it.
Popup {
    id: popup
    property string title: ""
    property string detail: ""
    property bool abortEnabled: true
    signal abortClicked()

    anchors.centerIn: parent
    width: 320
    modal: false
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    contentItem: Column {
        width: popup.availableWidth
        spacing: 8
        Label {
            objectName: "progressTitle"
            width: parent.width
            text: popup.title
            color: "white"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "progressDetail"
            width: parent.width
            text: popup.detail
            color: "#cccccc"
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "progressAbortButton"
            text: qsTr("Abort")
            enabled: popup.abortEnabled
            onClicked: popup.abortClicked()
        }
    }
}
