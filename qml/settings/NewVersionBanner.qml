import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The new-version banner at the top of the main window.
Rectangle {
    id: banner
    property var updates: null
    signal viewDetails()
    height: 40
    color: "#002f86"
    visible: updates !== null && updates.showBanner

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        Label {
            Layout.fillWidth: true
            text: qsTr("Version %1 is now available. (You're running %2)")
                .arg(banner.updates ? banner.updates.latestVersionNumberModel.versionText : "")
                .arg(banner.updates ? banner.updates.installedVersionNumberModel.versionText : "")
        }
        Button {
            text: qsTr("View Details")
            onClicked: {
                banner.updates.showBanner = false
                banner.viewDetails()
            }
        }
        Button {
            text: qsTr("Ignore This Version")
            onClicked: {
                banner.updates.showBanner = false
                banner.updates.updateLastSeenLatestVersionWithLatest()
            }
        }
        Button {
            text: qsTr("Dismiss")
            onClicked: banner.updates.showBanner = false
        }
    }
}
