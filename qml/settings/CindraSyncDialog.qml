import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0

// The cloud-sync dialog for every state but installed and configured (then the popup below
// the main menu's entry opens the folder instead).
Dialog {
    id: dialog
    property var sync: null
    readonly property int state: sync ? sync.state : CindraSyncModel.VCSY_OS_NOT_SUPPORTED
    // The service's addresses are the build's choice.
    readonly property string signUpUrl: "https://cindra.vyra.example/signup"
    readonly property string downloadUrl: "https://cindra.vyra.example/sync"

    title: qsTr("VYRA Cindra Sync")
    modal: true
    width: 500
    height: state === CindraSyncModel.VCSY_INSTALLED_BUT_NO_CONFIG ? 200 : 500
    standardButtons: Dialog.Close

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Label {
            visible: dialog.state !== CindraSyncModel.VCSY_INSTALLED_BUT_NO_CONFIG
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("VYRA Cindra Sync keeps your online VYRA Cindra image library synchronized with a folder on this computer, so that you can analyze your images in Velmora.")
        }
        Label {
            visible: dialog.state !== CindraSyncModel.VCSY_INSTALLED_BUT_NO_CONFIG
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Update folders, add or rename images and all of your changes will be instantly synced across devices, giving you peace of mind that you are always working with the latest files.")
        }
        Label {
            visible: dialog.state === CindraSyncModel.VCSY_OS_NOT_SUPPORTED
            text: qsTr("VYRA Cindra Sync is currently only available for Windows.")
            color: "#ffa300"
        }
        ColumnLayout {
            visible: dialog.state === CindraSyncModel.VCSY_NOT_INSTALLED
            Label { text: qsTr("Follow the instructions below to set up Cindra Sync:") }
            Label {
                text: "1. <a href=\"%1\">%2</a>".arg(dialog.signUpUrl).arg(qsTr("Sign up for a free VYRA Cindra account"))
                textFormat: Text.StyledText
                onLinkActivated: function(link) { Qt.openUrlExternally(link) }
            }
            Label {
                text: "2. <a href=\"%1\">%2</a>".arg(dialog.downloadUrl).arg(qsTr("Download VYRA Cindra Sync"))
                textFormat: Text.StyledText
                onLinkActivated: function(link) { Qt.openUrlExternally(link) }
            }
            Label { text: "3. " + qsTr("Install VYRA Cindra Sync and set a directory") }
            Label { text: "4. " + qsTr("Restart Velmora") }
        }
        Label {
            visible: dialog.state === CindraSyncModel.VCSY_INSTALLED_BUT_NO_CONFIG
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("VYRA Cindra Sync is installed, but not set up with a synchronized folder.") + "\n"
                  + qsTr("Please finish setting up Cindra Sync, and then restart Velmora.")
        }
        Item { Layout.fillHeight: true }
    }
}
