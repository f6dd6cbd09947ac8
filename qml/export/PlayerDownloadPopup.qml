import QtQuick
import QtQuick.Controls

// The two forms of the player where a platform offers both: the installer package and the
// executable, each with a button that copies its address.
Popup {
    id: popup
    property var backend: null
    readonly property var updates: backend ? backend.appUpdateModel : null
    readonly property var selected: updates && updates.selectedVersionInfoIndex >= 0
        ? updates.versionInfoListModel.at(updates.selectedVersionInfoIndex) : null

    // `installer`: the installer package (true) or the executable (false).
    signal downloadRequested(bool installer)

    padding: 4
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function download(installer) {
        close()
        if (selected)
            downloadRequested(installer)
    }
    function copyLink(installer) {
        close()
        if (!selected)
            return
        if (installer)
            selected.copyCurrentOSPlayerInstallerFileUrlToClipboard()
        else if (backend)
            backend.copyToClipboard(backend.encodeUrl(selected.currentOSPlayerFileUrl))
    }

    Column {
        spacing: 2
        Repeater {
            model: [{installer: true, text: qsTr("QZR Player Installer")},
                    {installer: false, text: qsTr("QZR Player Executable")}]
            delegate: Row {
                required property var modelData
                spacing: 4
                Button {
                    objectName: modelData.installer ? "playerInstallerButton" : "playerExecutableButton"
                    width: 220
                    flat: true
                    text: modelData.text
                    onClicked: popup.download(modelData.installer)
                }
                Button {
                    objectName: modelData.installer ? "copyInstallerLinkButton" : "copyExecutableLinkButton"
                    flat: true
                    text: qsTr("Copy Link")
                    onClicked: popup.copyLink(modelData.installer)
                }
            }
        }
    }
}
