import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkcamui 1.0
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// Extracts recorder files in a batch through the camera layer's batch model: a list of
// inputs with their output names and ranges, run and cancelled as a whole, and a summary
// of the results at the end.
Popup {
    id: dialog
    // The application settings (`wtrxOutputDirectory`); null leaves the folder alone.
    property var settings: null
    // Converts a QML path to a local one for display; the text unchanged without it.
    property var localPath: function (url) { return url.toString() }
    property var fileBrowser: null
    readonly property alias batch: batchModel
    readonly property bool extracting: batchModel.extracting

    modal: true
    width: Math.min(1500, parent ? parent.width : 1500) - 30
    height: Math.min(1200, parent ? parent.height : 1200) - 30
    anchors.centerIn: parent
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }

    BatchExtractModel { id: batchModel }

    onAboutToShow: {
        if (settings && settings.wtrxOutputDirectory.length > 0)
            batchModel.outputDir = settings.wtrxOutputDirectory
    }
    onClosed: disconnectCompletion()

    function statusColor(status) {
        switch (status) {
        case BatchExtractEntry.STATUS_EXTRACTING: return "#48484F"
        case BatchExtractEntry.STATUS_FAILED: return "#78281F"
        case BatchExtractEntry.STATUS_SUCCEEDED: return "#186A3B"
        default: return "#202020"
        }
    }

    function onCompletion() {
        if (batchModel.extracting)
            return
        disconnectCompletion()
        batchModel.generateResultsForDisplay()
        results.open()
    }
    function connectCompletion() {
        disconnectCompletion()
        batchModel.extractingChanged.connect(onCompletion)
    }
    function disconnectCompletion() {
        try { batchModel.extractingChanged.disconnect(onCompletion) } catch (e) { }
    }

    function startBatch() {
        if (batchModel.checkAndSetDuplicateOutputs()) {
            message.title = qsTr("Batch Extract")
            message.show(qsTr("All output filenames must be unique."))
            return false
        }
        connectCompletion()
        batchModel.start()
        if (settings)
            settings.wtrxOutputDirectory = batchModel.outputDir.toString()
        return true
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            enabled: !dialog.extracting
            Label { text: qsTr("Output Directory:") }
            TextField {
                Layout.fillWidth: true
                readOnly: true
                text: dialog.localPath(batchModel.outputDir)
            }
            Button { text: "\u2026"; onClicked: QuickDialogs.show(folderDialog, "FolderDialog", typeof app !== "undefined" ? app : null) }
            Button {
                text: qsTr("Add File(s)")
                onClicked: if (dialog.fileBrowser) dialog.fileBrowser.open()
            }
            Button {
                objectName: "removeAllButton"
                text: qsTr("Remove All Files")
                enabled: batchModel.entries.size > 0
                onClicked: removeAll.ask(qsTr("Batch Extract"), qsTr("Remove all files from the batch?"),
                                         qsTr("Remove All"), qsTr("Keep Files"), function () { batchModel.removeAll() }, null)
            }
        }

        Label {
            objectName: "emptyBatch"
            visible: batchModel.entries.size === 0
            text: qsTr("No output files.")
            Layout.alignment: Qt.AlignHCenter
        }

        RowLayout {
            visible: batchModel.entries.size > 0
            Label { text: qsTr("#"); Layout.preferredWidth: 30 }
            Label { text: qsTr("Input"); Layout.preferredWidth: 260 }
            Label { text: qsTr("Output"); Layout.preferredWidth: 260 }
            Label { text: qsTr("Range"); Layout.fillWidth: true }
        }

        ListView {
            id: list
            objectName: "entryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: batchModel.entries.size > 0
            model: batchModel.entries
            spacing: 2
            Connections {
                target: batchModel
                function onCurrentEntryChanged() {
                    var index = batchModel.entries.indexOf(batchModel.currentEntry)
                    if (index >= 0)
                        list.positionViewAtIndex(index, ListView.Contain)
                }
            }
            delegate: Rectangle {
                id: row
                required property var item
                required property int index
                width: ListView.view.width
                height: 40
                radius: 4
                color: dialog.statusColor(item.status)
                Rectangle {
                    width: 4; height: parent.height
                    color: "red"
                    visible: !row.item.validAll
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    enabled: !dialog.extracting
                    Label { text: row.index + 1; Layout.preferredWidth: 30 }
                    Label {
                        text: row.item.file.toString().split("/").pop()
                        elide: Text.ElideMiddle
                        Layout.preferredWidth: 260
                    }
                    TextField {
                        objectName: "outputName"
                        Layout.preferredWidth: 230
                        text: row.item.outFile
                        validator: RegularExpressionValidator { regularExpression: /\S.*/ }
                        onTextEdited: { row.item.outFile = text; batchModel.checkAndSetDuplicateOutputs() }
                        background: Rectangle {
                            color: "transparent"
                            border.color: !parent.acceptableInput || row.item.hasDuplicateOutputName ? "red" : "#555555"
                        }
                    }
                    Label {
                        text: "!"
                        color: "red"
                        visible: row.item.hasDuplicateOutputName
                        ToolTip.visible: hover.hovered
                        ToolTip.text: qsTr("Output filename is not unique for this batch.")
                        HoverHandler { id: hover }
                    }
                    ComboBox {
                        model: [qsTr("Entire File"), qsTr("Frames"), qsTr("Time")]
                        currentIndex: row.item.rangeType
                        onActivated: row.item.rangeType = currentIndex
                    }
                    Label { text: qsTr("Start:"); visible: row.item.rangeType !== BatchExtractEntry.RANGE_ENTIRE_FILE }
                    TextField {
                        visible: row.item.rangeType !== BatchExtractEntry.RANGE_ENTIRE_FILE
                        Layout.preferredWidth: 120
                        text: row.item.rangeType === BatchExtractEntry.RANGE_FRAMES ? row.item.startFrame
                                                                                 : row.item.startTimeString
                        validator: row.item.rangeType === BatchExtractEntry.RANGE_FRAMES
                                   ? startFrames : null
                        IntValidator { id: startFrames; bottom: 0; top: Math.max(0, row.item.totalFrames - 1) }
                        onTextEdited: {
                            if (row.item.rangeType === BatchExtractEntry.RANGE_FRAMES)
                                row.item.startFrame = parseInt(text)
                            else
                                row.item.startTimeString = text
                        }
                        background: Rectangle { color: "transparent"; border.color: row.item.validTimeRange ? "#555555" : "red" }
                    }
                    Label { text: qsTr("End:"); visible: row.item.rangeType !== BatchExtractEntry.RANGE_ENTIRE_FILE }
                    TextField {
                        visible: row.item.rangeType !== BatchExtractEntry.RANGE_ENTIRE_FILE
                        Layout.preferredWidth: 120
                        text: row.item.rangeType === BatchExtractEntry.RANGE_FRAMES ? row.item.endFrame
                                                                                 : row.item.endTimeString
                        validator: row.item.rangeType === BatchExtractEntry.RANGE_FRAMES ? endFrames : null
                        IntValidator { id: endFrames; bottom: 0; top: row.item.totalFrames }
                        onTextEdited: {
                            if (row.item.rangeType === BatchExtractEntry.RANGE_FRAMES)
                                row.item.endFrame = parseInt(text)
                            else
                                row.item.endTimeString = text
                        }
                        background: Rectangle { color: "transparent"; border.color: row.item.validTimeRange ? "#555555" : "red" }
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        text: "\u2715"
                        onClicked: removal.start()
                    }
                }
                ProgressBar {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 6
                    visible: dialog.extracting && row.item.status === BatchExtractEntry.STATUS_EXTRACTING
                    value: row.item.progress
                }
                SequentialAnimation {
                    id: removal
                    ParallelAnimation {
                        NumberAnimation { target: row; property: "opacity"; to: 0; duration: 150 }
                        NumberAnimation { target: row; property: "height"; to: 0; duration: 150 }
                    }
                    ScriptAction { script: batchModel.remove(row.item) }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !dialog.extracting
            Label { text: batchModel.entries.size + " \uf15b" }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "startButton"
                text: qsTr("Start")
                enabled: batchModel.entries.size > 0
                onClicked: dialog.startBatch()
            }
            Button {
                text: qsTr("Close")
                onClicked: { batchModel.resetAllStatusOnEntries(); dialog.close() }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.extracting
            ProgressBar { Layout.fillWidth: true; from: 0; to: 1; value: batchModel.progress }
            Label { text: batchModel.currentEntryFileNumber + " / " + batchModel.entries.size + " \uf15b" }
            Button {
                text: qsTr("Cancel")
                onClicked: { dialog.connectCompletion(); batchModel.cancel() }
            }
        }
    }

    Dialogs.FolderDialog {
        id: folderDialog
        currentFolder: batchModel.outputDir
        onAccepted: batchModel.outputDir = selectedFolder
    }

    MessageDialog {
        id: message
        objectName: "batchMessage"
        parent: Overlay.overlay
        anchors.centerIn: parent
    }

    ConfirmationDialog {
        id: removeAll
        parent: Overlay.overlay
        anchors.centerIn: parent
    }

    Dialog {
        id: results
        objectName: "batchResults"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Batch Extract Results")
        width: 300
        height: 200
        standardButtons: Dialog.Ok
        ColumnLayout {
            anchors.fill: parent
            Repeater {
                model: [{ label: qsTr("Succeeded"), count: batchModel.itemsSucceeded },
                        { label: qsTr("Failed"), count: batchModel.itemsFailed },
                        { label: qsTr("Not Started"), count: batchModel.itemsNotStarted }]
                RowLayout {
                    required property var modelData
                    opacity: modelData.count === 0 ? 0.4 : 1.0
                    Label { text: modelData.label; Layout.fillWidth: true }
                    Label { text: modelData.count }
                }
            }
        }
    }
}
