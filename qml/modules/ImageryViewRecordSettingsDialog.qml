import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The recording settings of a live camera: where its movies and snapshots go (the imagery
// view's destinations, each with the folder it leads to), what starts a recording, whether a
// post-trigger follows a stop, and the recording memory left. The fields show the stored values
// when the dialog opens; OK stores them, Cancel drops them.
Dialog {
    id: dialog
    property var destinations: null
    property var record: null
    property var appSettings: null
    property var backend: null
    // The imagery view module, which turns destinations into folders.
    property var folders: null
    property var memory: null
    readonly property bool serialTrigger: appSettings !== null && appSettings.serialTriggerEnabled === true
    readonly property string videoFolderUrl: folders ? folders.videoFolder(videoDestination.currentIndex) : ""
    readonly property string snapshotFolderUrl: folders
        ? folders.snapshotFolder(snapshotDestination.currentIndex, videoDestination.currentIndex) : ""

    function gib(value) { return Number(value).toFixed(1) }

    title: qsTr("Record Settings")
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: 560

    onAboutToShow: {
        videoDestination.currentIndex = destinations ? destinations.videoDestinationIndex : 0
        snapshotDestination.currentIndex = destinations ? destinations.snapshotDestinationIndex : 0
        startCondition.currentIndex = record ? Math.max(0, startCondition.indexOfValue(record.settings.startCondition)) : 0
        postTrigger.checked = record !== null && record.settings.postTriggerEnabled
    }
    onAccepted: {
        if (destinations) {
            destinations.videoDestinationIndex = videoDestination.currentIndex
            destinations.snapshotDestinationIndex = snapshotDestination.currentIndex
        }
        if (record) {
            record.settings.startCondition = startCondition.currentValue
            record.settings.postTriggerEnabled = postTrigger.checked
        }
    }

    // A destination's folder as the user reads it, with the folder popup of the recording
    // dialogs: its text to the clipboard, or the folder opened in the desktop's file manager.
    component FolderRow: RowLayout {
        id: row
        property string folderUrl: ""
        property string name: ""
        property var backend: null
        readonly property string path: backend ? backend.localPathAndFileFromQmlPath(folderUrl) : folderUrl
        Layout.fillWidth: true
        Label {
            objectName: row.name + "Text"
            Layout.fillWidth: true
            text: row.path
            elide: Text.ElideMiddle
            opacity: 0.8
        }
        ToolButton {
            objectName: row.name + "Button"
            text: "\u2026"
            enabled: row.path.length > 0
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Folder")
            onClicked: folderMenu.open()
            Menu {
                id: folderMenu
                objectName: row.name + "Menu"
                MenuItem {
                    objectName: row.name + "Copy"
                    text: qsTr("Copy To Clipboard")
                    onTriggered: if (row.backend) row.backend.copyToClipboard(row.path)
                }
                MenuItem {
                    objectName: row.name + "Open"
                    text: qsTr("Open Folder")
                    onTriggered: Qt.openUrlExternally(row.folderUrl.startsWith("file:") ? row.folderUrl
                                                                                        : "file://" + row.path)
                }
            }
        }
    }

    GridLayout {
        width: parent.width
        columns: 2
        columnSpacing: 12
        Label { text: qsTr("Video Destination") }
        ComboBox {
            id: videoDestination
            objectName: "videoDestinationBox"
            Layout.fillWidth: true
            model: dialog.destinations ? dialog.destinations.videoDestinationStringList : []
        }
        Item { width: 1; height: 1 }
        FolderRow { name: "videoFolder"; folderUrl: dialog.videoFolderUrl; backend: dialog.backend }
        Label { text: qsTr("Snapshot Destination") }
        ComboBox {
            id: snapshotDestination
            objectName: "snapshotDestinationBox"
            Layout.fillWidth: true
            model: dialog.destinations ? dialog.destinations.snapshotDestinationStringList : []
        }
        Item { width: 1; height: 1 }
        FolderRow { name: "snapshotFolder"; folderUrl: dialog.snapshotFolderUrl; backend: dialog.backend }
        Label { text: qsTr("Start Condition") }
        ComboBox {
            id: startCondition
            objectName: "startConditionBox"
            Layout.fillWidth: true
            textRole: "text"
            valueRole: "value"
            // The serial trigger is offered while the application's serial trigger is on.
            model: [{text: qsTr("Manual"), value: 0}, {text: qsTr("Remote Trigger"), value: 1}]
                   .concat(dialog.serialTrigger ? [{text: qsTr("Serial Trigger"), value: 2}] : [])
        }
        Item { width: 1; height: 1 }
        CheckBox {
            id: postTrigger
            objectName: "postTriggerBox"
            text: qsTr("Post-Trigger")
        }
        Label { text: qsTr("Record Memory") }
        ColumnLayout {
            Layout.fillWidth: true
            ProgressBar {
                objectName: "usableMemoryBar"
                Layout.fillWidth: true
                // The layer may report no total at all; the share of nothing is nothing.
                value: dialog.memory ? dialog.memory.fractionOfTotal(dialog.memory.usableGiB, dialog.memory.totalGiB) : 0
            }
            Label {
                objectName: "usableMemoryText"
                text: qsTr("Usable %1 GB of %2 GB (%3 GB reserved)")
                    .arg(dialog.gib(dialog.memory ? dialog.memory.usableGiB : 0))
                    .arg(dialog.gib(dialog.memory ? dialog.memory.totalGiB : 0))
                    .arg(dialog.gib(dialog.memory ? dialog.memory.reservedGiB : 0))
            }
            Label {
                objectName: "recordMemoryWarning"
                visible: dialog.memory !== null && !dialog.memory.allCamerasCanRecord
                color: "orange"
                text: dialog.memory && !dialog.memory.someCamerasCanRecord
                      ? qsTr("There is not enough memory for any camera to record.")
                      : qsTr("There is not enough memory for every camera to record.")
            }
        }
    }
}
