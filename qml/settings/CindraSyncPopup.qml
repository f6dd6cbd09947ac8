import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The cloud-sync popup while the client is installed and configured.
Popup {
    id: popup
    property var sync: null
    // The online library's address is the build's choice.
    readonly property string libraryUrl: "https://cindra.vyra.example/library"
    signal done()
    width: 340
    modal: true

    ColumnLayout {
        anchors.fill: parent
        Button {
            Layout.fillWidth: true
            text: qsTr("Open Sync Folder")
            onClicked: {
                Qt.openUrlExternally(popup.sync.directoryUrl)
                popup.close()
                popup.done()
            }
        }
        Button {
            Layout.fillWidth: true
            text: "cindra.vyra.example"
            onClicked: {
                Qt.openUrlExternally(popup.libraryUrl)
                popup.close()
                popup.done()
            }
        }
    }
}
