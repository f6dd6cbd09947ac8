import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The settings menu of the main header.
Popup {
    id: menu
    property var window: null
    property var backend: null
    signal applicationSettingsRequested()
    signal checkForUpdatesRequested()
    signal gatherInformationRequested()
    padding: 6

    ColumnLayout {
        spacing: 2
        ItemDelegate {
            objectName: "applicationSettingsEntry"
            Layout.fillWidth: true
            text: qsTr("Application Settings")
            onClicked: { menu.close(); menu.applicationSettingsRequested() }
        }
        ItemDelegate {
            objectName: "gatherInformationEntry"
            Layout.fillWidth: true
            text: qsTr("Gather Information")
            onClicked: { menu.close(); menu.gatherInformationRequested() }
        }
        ItemDelegate {
            objectName: "checkForUpdatesEntry"
            Layout.fillWidth: true
            text: qsTr("Check For Updates")
            onClicked: { menu.close(); menu.checkForUpdatesRequested() }
        }
        Label { text: qsTr("Testing Tools"); font.bold: true; Layout.topMargin: 6 }
        Label { text: qsTr("Simulate Remote Start") }
        RowLayout {
            Button {
                text: qsTr("Rising Edge")
                onClicked: menu.backend.ostrixModel.remoteStart.simulateTrigger(true)
            }
            Button {
                text: qsTr("Falling Edge")
                onClicked: menu.backend.ostrixModel.remoteStart.simulateTrigger(false)
            }
        }
    }
}
