import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0
import "../controls"
import "../settings"
import "../controls/Icons.js" as Icons

// The main menu: the workspace's name, then files, cameras, tools and workspaces in two
// columns, and "Exit".
Popup {
    id: menu
    property var window: null
    readonly property var backend: window ? window.backend : null
    readonly property bool isDefaultWorkspace: backend !== null && !backend.workspaceUntitled
                                               && backend.workspace.url === window.defaultWorkspaceUrl
    property bool showPath: false

    width: 800
    padding: 16
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function run(action) {
        close()
        action()
    }

    component Entry: ItemDelegate {
        property string glyph: ""
        Layout.fillWidth: true
        leftPadding: 40
        GlyphLabel {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            glyph: parent.glyph
            font.pixelSize: 15
            color: parent.enabled ? "#cccccc" : "#6c6c72"
        }
    }
    component Heading: Label {
        Layout.topMargin: 10
        font.pixelSize: 12
        font.bold: true
        color: "#a0a0a6"
    }

    ColumnLayout {
        width: parent.width
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                font.pixelSize: 18
                elide: Text.ElideMiddle
                text: menu.window ? menu.window.workspaceDisplayName() + (menu.backend.workspaceDirty ? "*" : "") : ""
            }
            IconButton {
                glyph: Icons.infoCircle
                checkable: true
                checked: menu.showPath
                toolTipText: qsTr("Workspace Location")
                onClicked: menu.showPath = !menu.showPath
            }
        }
        Label {
            visible: menu.showPath
            Layout.fillWidth: true
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            color: "#a0a0a6"
            text: menu.backend === null ? "" : menu.backend.workspaceUntitled ? qsTr("This workspace has not been saved.")
                                                                               : menu.backend.workspace.nonUrlFullPathFilename
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 24
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Heading { text: qsTr("Files") }
                Entry {
                    text: qsTr("Open File...")
                    glyph: Icons.folderOpen
                    onClicked: menu.run(function() { menu.window.openFileDialog() })
                }
                Entry {
                    text: qsTr("Open Directory of Images As Video...")
                    glyph: Icons.film
                    onClicked: menu.run(function() { menu.window.openFolderDialog() })
                }
                Entry {
                    objectName: "showOpenFilesEntry"
                    text: qsTr("Show Open Files")
                    glyph: Icons.filesO
                    enabled: menu.backend !== null && menu.backend.openFilesOverviewListModel.size > 0
                    onClicked: menu.run(function() { menu.window.showOpenFiles() })
                }
                Heading { text: qsTr("Cameras") }
                Entry {
                    text: qsTr("Scan For Cameras")
                    glyph: Icons.camera
                    onClicked: menu.run(function() { menu.window.notAvailableYet(qsTr("The camera layer")) })
                }
                Entry {
                    text: qsTr("Show Available Cameras")
                    glyph: Icons.camera
                    onClicked: menu.run(function() { menu.window.notAvailableYet(qsTr("The camera layer")) })
                }
                Heading { text: qsTr("Tools") }
                Entry {
                    text: qsTr("Radiometric Calibration Tool (Kelo)")
                    glyph: Icons.wrench
                    onClicked: menu.run(function() { menu.backend.openKeloTool() })
                }
                Entry {
                    readonly property var sync: menu.backend ? menu.backend.appIntegrationModel.cindraSyncModel : null
                    readonly property bool configured: sync !== null && sync.state === CindraSyncModel.VCSY_INSTALLED_AND_CONFIGURED
                    objectName: "cindraSyncEntry"
                    text: configured ? qsTr("VYRA Cindra Sync...") : qsTr("VYRA Cindra Sync")
                    // Information while the client cannot be used, a warning while it lacks its folder.
                    glyph: sync === null || configured ? Icons.cloud
                         : sync.state === CindraSyncModel.VCSY_INSTALLED_BUT_NO_CONFIG ? Icons.exclamation : Icons.infoCircle
                    onClicked: {
                        if (configured) {
                            cindraSyncPopup.open()
                        } else {
                            menu.close()
                            menu.window.openCindraSyncDialog()
                        }
                    }
                    CindraSyncPopup {
                        id: cindraSyncPopup
                        sync: parent.sync
                        onDone: menu.close()
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Heading { text: qsTr("Workspaces") }
                Entry {
                    objectName: "newWorkspaceEntry"
                    text: qsTr("New Workspace")
                    glyph: Icons.plus
                    onClicked: menu.run(function() { menu.window.newWorkspace() })
                }
                Entry {
                    objectName: "openWorkspaceEntry"
                    text: qsTr("Open Workspace...")
                    glyph: Icons.folderOpen
                    onClicked: menu.run(function() { menu.window.openWorkspace("") })
                }
                Entry {
                    text: qsTr("Open Default Workspace")
                    glyph: Icons.folder
                    enabled: !menu.isDefaultWorkspace
                    onClicked: menu.run(function() { menu.window.openWorkspace(menu.window.defaultWorkspaceUrl) })
                }
                Entry {
                    text: qsTr("Save Default Workspace")
                    glyph: Icons.save
                    onClicked: menu.run(function() { menu.window.saveWorkspaceTo(menu.window.defaultWorkspaceUrl) })
                }
                Entry {
                    enabled: menu.backend !== null && !menu.backend.workspaceUntitled && !menu.isDefaultWorkspace
                    text: enabled ? qsTr("Save Workspace") + " (" + menu.window.workspaceDisplayName() + ")"
                                  : qsTr("Save Workspace")
                    glyph: Icons.save
                    onClicked: menu.run(function() { menu.window.saveWorkspaceTo(menu.backend.workspace.url) })
                }
                Entry {
                    objectName: "saveWorkspaceAsEntry"
                    text: qsTr("Save Workspace As...")
                    glyph: Icons.save
                    onClicked: menu.run(function() { menu.window.saveWorkspaceAs(null) })
                }
                Heading { text: " " }
                Entry {
                    objectName: "exitEntry"
                    text: qsTr("Exit")
                    glyph: Icons.signOut
                    // Leaves as closing the window does, with its questions.
                    onClicked: menu.run(function() { menu.window.close() })
                }
            }
        }
    }
}
