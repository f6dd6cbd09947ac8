import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkcamui 1.0
import com.vyra.zvkui 1.0
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// Extracts recorder files in a batch through the camera layer's batch model: a list of
// inputs with their output names and ranges, run and cancelled as a whole, and a summary
// of the results at the end. Files are added through a file chooser, several at a time.
Popup {
    id: dialog
    objectName: "batchExtractDialog"
    // The application settings (`wtrxOutputDirectory`); null leaves the folder alone.
    property var settings: null
    // Converts a QML path to a local one for display; the text unchanged without it.
    property var localPath: function (url) { return url.toString() }
    // Tells the user why a file chooser could not be shown (an object with
    // `showMessage(text)`, such as the main window); null says nothing.
    property var messenger: null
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
            batchModel.outputDir = startFolder(settings.wtrxOutputDirectory)
    }

    // The stored folder; the documents folder, the setting's default, which a fresh home does
    // not hold yet, gives way to the nearest folder above it that exists.
    function startFolder(stored) {
        var documents = DialogPaths.localPath(StandardPaths.writableLocation(StandardPaths.DocumentsLocation).toString())
        return DialogPaths.localPath(stored) === documents ? DialogPaths.existingFolderUrl(stored) : stored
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

    // The folder typed into the Output Directory field, when it names one; otherwise the
    // field shows the batch's folder again.
    function takeTypedFolder() {
        var typed = DialogPaths.fileUrl(outputDirField.text.trim())
        if (typed.toString().length > 0)
            batchModel.outputDir = typed
        outputDirField.text = Qt.binding(function() { return dialog.localPath(batchModel.outputDir) })
    }

    function startBatch() {
        takeTypedFolder()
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

        Label {
            objectName: "batchTitle"
            text: qsTr("Batch Extract")
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }

        RowLayout {
            Layout.fillWidth: true
            enabled: !dialog.extracting
            Label { text: qsTr("Output Directory:") }
            TextField {
                id: outputDirField
                objectName: "outputDirField"
                Layout.fillWidth: true
                text: dialog.localPath(batchModel.outputDir)
                onEditingFinished: dialog.takeTypedFolder()
            }
            Button {
                objectName: "outputFolderButton"
                text: "\u2026"
                onClicked: QuickDialogs.show(folderDialog, "FolderDialog", dialog.messenger)
            }
            Button {
                objectName: "addFilesButton"
                text: qsTr("Add File(s)")
                // The chooser keeps the folder it showed last.
                onClicked: addFilesDialog.open()
            }
            Button {
                objectName: "removeAllButton"
                text: qsTr("Remove All Files")
                enabled: batchModel.entries.size > 0
                onClicked: removeAll.ask(qsTr("Batch Extract"), qsTr("Remove all files from the batch?"),
                                         qsTr("Remove All"), qsTr("Keep Files"), function () { batchModel.removeAll() }, null)
            }
        }

        // In the list's place, so that the footer stays at the bottom.
        Label {
            objectName: "emptyBatch"
            visible: batchModel.entries.size === 0
            text: qsTr("No output files.")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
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
                // Outside the row's controls, which are disabled while the batch runs, so
                // that it shows the entry being extracted.
                BatchExtractStatusIcon {
                    id: statusIcon
                    objectName: "statusIcon"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    status: row.item.status
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: statusIcon.width + 8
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
                // Until its first frame is copied, the entry's part done is not known.
                BatchExtractProgressBar {
                    objectName: "entryProgress"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    radius: row.radius
                    visible: dialog.extracting && row.item.status === BatchExtractEntry.STATUS_EXTRACTING
                    indeterminate: row.item.progress === 0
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
                enabled: batchModel.entries.size > 0 && batchModel.outputDir.toString().length > 0
                onClicked: dialog.startBatch()
            }
            Button {
                objectName: "closeButton"
                text: qsTr("Close")
                onClicked: { batchModel.resetAllStatusOnEntries(); dialog.close() }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.extracting
            ProgressBar { objectName: "batchProgress"; Layout.fillWidth: true; from: 0; to: 1; value: batchModel.progress }
            Label { text: batchModel.currentEntryFileNumber + " / " + batchModel.entries.size + " \uf15b" }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: { dialog.connectCompletion(); batchModel.cancel() }
            }
        }

        // The stand-in of the camera layer's recorder file browser: any recording the program
        // opens can be added, several in one pick (Ctrl- or Shift-click), which Qt 6.4's own
        // Qt Quick dialog does not offer. A child of the content, whose window it is shown over.
        WidgetFileDialog {
            id: addFilesDialog
            objectName: "addFilesDialog"
            title: qsTr("Add File(s)")
            selectExisting: true
            selectMultiple: true
            nameFilters: [qsTr("Supported Files") + " (*.wtrx *.ssd *.sfmov *.seq *.ptw *.ats *.fts *.fits *.img)",
                          qsTr("All Files") + " (*)"]
            onAccepted: {
                var files = fileUrls
                for (var i = 0; i < files.length; ++i)
                    batchModel.add(files[i])
            }
        }
    }

    Dialogs.FolderDialog {
        id: folderDialog
        title: qsTr("Output Directory")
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
        // Black behind the icons, which are drawn lighter for it.
        background: Rectangle { color: "black"; border.color: "#444444" }
        ColumnLayout {
            anchors.fill: parent
            // A fixed model: rows made once, their counts bound, so that new results never
            // replace the rows under the layout.
            Repeater {
                model: 3
                RowLayout {
                    id: resultRow
                    required property int index
                    readonly property string label: [qsTr("Succeeded"), qsTr("Failed"), qsTr("Not Started")][index]
                    readonly property int count: index === 0 ? batchModel.itemsSucceeded
                                                 : index === 1 ? batchModel.itemsFailed : batchModel.itemsNotStarted
                    objectName: "result_" + ["Succeeded", "Failed", "Not Started"][index]
                    opacity: count === 0 ? 0.4 : 1.0
                    BatchExtractStatusIcon {
                        status: [BatchExtractEntry.STATUS_SUCCEEDED, BatchExtractEntry.STATUS_FAILED,
                                 BatchExtractEntry.STATUS_NOT_STARTED][resultRow.index]
                        lighten: 1.8
                    }
                    Label { text: resultRow.label; Layout.fillWidth: true }
                    Label { objectName: "count"; text: resultRow.count }
                }
            }
        }
    }
}
