import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The recording settings of a live camera: where its movies and snapshots go (the imagery
// view's destinations), what starts a recording and whether a post-trigger follows a stop.
// The fields show the stored values when the dialog opens; OK stores them, Cancel drops them.
Dialog {
    id: dialog
    property var destinations: null
    property var record: null
    property var appSettings: null
    readonly property bool serialTrigger: appSettings !== null && appSettings.serialTriggerEnabled === true

    title: qsTr("Record Settings")
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: 420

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
        Label { text: qsTr("Snapshot Destination") }
        ComboBox {
            id: snapshotDestination
            objectName: "snapshotDestinationBox"
            Layout.fillWidth: true
            model: dialog.destinations ? dialog.destinations.snapshotDestinationStringList : []
        }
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
    }
}
