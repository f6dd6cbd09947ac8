import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra 1.0
import "../export"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// "Software Update": the published versions, the selected one's details and downloads.
// The list is asked for again each time the dialog shows.
Dialog {
    id: dialog
    property var backend: null
    readonly property var updates: backend ? backend.appUpdateModel : null
    readonly property var selected: updates && updates.selectedVersionInfoIndex >= 0
        ? updates.versionInfoListModel.at(updates.selectedVersionInfoIndex) : null
    readonly property alias versionButtons: versionRepeater
    property bool downloadPlayer: false
    // The player's installer package rather than its executable, where a platform has both.
    property bool downloadPlayerInstaller: false
    // The address chosen with the button: the list may be refreshed before the save dialog
    // is accepted, and a refresh takes the selection away.
    property url chosenUrl

    title: qsTr("Software Update")
    modal: true
    width: 1050
    height: 750
    closePolicy: Popup.NoAutoClose
    enabled: !(updates && updates.downloadingFile)
    onAboutToShow: updates.beginUpdateVersionInfoListModel()

    function fileNameOf(url) {
        var text = url.toString()
        return decodeURIComponent(text.substring(text.lastIndexOf("/") + 1))
    }
    function chooseTarget(player, installer) {
        downloadPlayer = player
        downloadPlayerInstaller = player && installer === true
        var url = !player ? selected.currentOSFileUrl
                : downloadPlayerInstaller ? selected.currentOSPlayerInstallerFileUrl : selected.currentOSPlayerFileUrl
        chosenUrl = url
        saveDialog.selectedFile = saveDialog.currentFolder + "/" + fileNameOf(url)
        QuickDialogs.show(saveDialog, "FileDialog", typeof app !== "undefined" ? app : null)
    }

    Shortcut {
        sequence: "Ctrl+Shift+M"
        enabled: dialog.visible
        onActivated: dialog.updates.mfgMode = !dialog.updates.mfgMode
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: dialog.updates !== null && dialog.updates.isRefreshingVersions
        visible: running
    }

    ColumnLayout {
        anchors.fill: parent
        visible: dialog.updates !== null && dialog.updates.cannotRefreshVersionListing
        spacing: 8
        Label { text: qsTr("Cannot Connect To The Network"); font.bold: true; font.pixelSize: 18 }
        Label { text: qsTr("Unable to refresh the version listing. Please check your network connection.") }
        Button { text: qsTr("Retry"); onClicked: dialog.updates.beginUpdateVersionInfoListModel() }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("If this application is being blocked from accessing the network, you may still be able to use your browser to download the latest version. Click this link or copy to your browser:")
        }
        Label {
            text: "<a href=\"%1\">%2</a>".arg(dialog.updates ? dialog.updates.downloadPageUrlString : "").arg(qsTr("Velmora Download Page"))
            textFormat: Text.StyledText
            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
        }
        Button { text: qsTr("Copy Link To Clipboard"); onClicked: dialog.updates.copyDownloadPageToClipboard() }
        Item { Layout.fillHeight: true }
    }

    RowLayout {
        anchors.fill: parent
        visible: dialog.updates !== null && !dialog.updates.cannotRefreshVersionListing
                 && !dialog.updates.isRefreshingVersions
        spacing: 12
        ScrollView {
            Layout.preferredWidth: 260
            Layout.fillHeight: true
            ColumnLayout {
                spacing: 4
                Repeater {
                    id: versionRepeater
                    model: dialog.updates ? dialog.updates.versionInfoListModel : null
                    delegate: Button {
                        required property var item
                        required property int index
                        objectName: "version_" + item.versionNumberModel.versionText
                        Layout.preferredWidth: 240
                        text: item.versionNumberModel.versionText + "   " + item.publishDateString
                        highlighted: index === dialog.updates.selectedVersionInfoIndex
                        palette.buttonText: item.matchesInstalledVersion ? "#ffa300" : "white"
                        onClicked: dialog.updates.selectedVersionInfoIndex = index
                    }
                }
            }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: dialog.selected !== null
            ColumnLayout {
                spacing: 6
                Label {
                    visible: dialog.selected !== null && dialog.selected.matchesInstalledVersion
                    text: qsTr("This is the version you are running right now.")
                }
                Label {
                    visible: dialog.selected !== null && dialog.selected.isLatestVersion
                    text: qsTr("This is the latest version of the software.")
                }
                Label {
                    objectName: "selectedVersionHeading"
                    text: qsTr("VYRA Velmora ") + (dialog.selected ? dialog.selected.versionNumberModel.versionText : "")
                    font.bold: true
                    font.pixelSize: 20
                }
                Label { text: qsTr("Features:"); font.bold: true }
                Repeater {
                    model: dialog.selected ? dialog.selected.featureStringList : []
                    delegate: Label { required property string modelData; text: "\u2022 " + modelData; textFormat: Text.PlainText }
                }
                Label { text: qsTr("Fixes:"); font.bold: true }
                Repeater {
                    model: dialog.selected ? dialog.selected.bugFixStringList : []
                    delegate: Label { required property string modelData; text: "\u2022 " + modelData; textFormat: Text.PlainText }
                }
                ColumnLayout {
                    visible: dialog.selected !== null && dialog.selected.olderThanInstalled
                    Label { text: qsTr("If you intend to downgrade to an older version, follow these steps:") }
                    Label { text: qsTr("1. Download the older version") }
                    Label { text: qsTr("2. Uninstall VYRA Velmora") }
                    Label { text: qsTr("3. Install the older version") }
                }
                RowLayout {
                    Button {
                        objectName: "downloadQzrButton"
                        text: qsTr("Download QZR %1").arg(dialog.selected ? dialog.selected.versionNumberModel.versionText : "")
                        enabled: dialog.selected !== null && dialog.selected.currentOSFileUrl.toString().length > 0
                        onClicked: dialog.chooseTarget(false, false)
                    }
                    Button {
                        text: qsTr("Copy Link")
                        onClicked: dialog.selected.copyCurrentOSFileUrlToClipboard()
                    }
                }
                RowLayout {
                    Button {
                        id: playerButton
                        text: qsTr("Download QZR Player %1").arg(dialog.selected ? dialog.selected.versionNumberModel.versionText : "")
                        enabled: dialog.selected !== null && dialog.selected.currentOSPlayerFileUrl.toString().length > 0
                        onClicked: {
                            if (dialog.selected.playerHasBothInstallAndExeOptions) {
                                playerDownloadPopup.x = playerButton.mapToItem(playerDownloadPopup.parent, 0, 0).x
                                playerDownloadPopup.y = playerButton.mapToItem(playerDownloadPopup.parent, 0, 0).y + playerButton.height
                                playerDownloadPopup.open()
                            } else {
                                dialog.chooseTarget(true, false)
                            }
                        }
                    }
                    Button {
                        text: qsTr("Copy Link")
                        onClicked: dialog.selected.copyCurrentOSPlayerFileUrlToClipboard()
                    }
                }
                Switch {
                    visible: dialog.updates !== null && dialog.updates.mfgMode
                    text: qsTr("Use test XML file instead (persists for new version banner testing)")
                    checked: dialog.updates ? dialog.updates.useTestVersionsXml : false
                    onToggled: {
                        dialog.updates.useTestVersionsXml = checked
                        dialog.updates.beginUpdateVersionInfoListModel()
                    }
                }
                Button {
                    visible: dialog.updates !== null && dialog.updates.mfgMode
                    text: qsTr("Refresh")
                    onClicked: dialog.updates.beginUpdateVersionInfoListModel()
                }
            }
        }
    }

    footer: DialogButtonBox {
        Label {
            visible: dialog.backend !== null && dialog.backend.isPrerelease
            text: qsTr("Reminder - You have a prerelease version: ")
                  + (dialog.updates ? dialog.updates.installedVersionNumberModel.versionText : "") + " "
                  + (dialog.backend ? dialog.backend.prerelease : "") + " "
                  + (dialog.updates ? dialog.updates.installedVersionNumberModel.buildText : "")
        }
        Button {
            text: qsTr("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.close()
        }
    }

    Dialogs.FileDialog {
        id: saveDialog
        title: qsTr("Save")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("All Files") + " (*)"]
        currentFolder: StandardPaths.writableLocation(StandardPaths.DownloadLocation)
        onAccepted: {
            dialog.updates.targetLocalFile = QuickDialogs.savedFile(saveDialog).toString()
            progress.open()
            dialog.updates.beginDownloadOf(dialog.chosenUrl)
        }
    }

    PlayerDownloadPopup {
        id: playerDownloadPopup
        objectName: "playerDownloadPopup"
        parent: Overlay.overlay
        backend: dialog.backend
        onDownloadRequested: function(installer) { dialog.chooseTarget(true, installer) }
    }

    DownloadProgressPopup {
        id: progress
        objectName: "downloadProgressPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        updates: dialog.updates
    }
}
