import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "CalibrationDialogs.js" as CalibrationDialogs

// "Apply Calibration To Imagery Files": the queue of files that receive the calibration,
// their statuses and the run's progress. While a run goes on only Stop is offered.
Dialog {
    id: dialog
    property var batch: null
    readonly property bool applying: batch ? batch.applying : false
    readonly property int queueSize: batch ? batch.entries.size : 0
    readonly property color accentRed: "#ff0000"
    readonly property color accentGreen: "#00b050"

    function localPath(file) {
        var s = String(file)
        return s.indexOf("file://") === 0 ? decodeURIComponent(s.substring(7)) : s
    }
    function queueFiles(urls) {
        var list = []
        for (var i = 0; i < urls.length; ++i)
            list.push(urls[i].toString())
        batch.addMultiple(list)
    }

    title: qsTr("Apply Calibration To Imagery Files")
    modal: true
    width: 900
    height: 700
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    onAboutToShow: if (batch) batch.removeAll()

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            Label { text: qsTr("Queue"); font.bold: true; Layout.fillWidth: true }
            IconButton {
                objectName: "addFilesButton"
                glyph: Icons.plus
                enabled: !dialog.applying
                onClicked: CalibrationDialogs.show(filesDialog, typeof app !== "undefined" ? app : null)
            }
            IconButton {
                objectName: "emptyQueueButton"
                glyph: "\uf1f8"
                enabled: !dialog.applying && dialog.queueSize > 0
                onClicked: dialog.batch.removeAll()
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: queueList
                objectName: "queueList"
                anchors.fill: parent
                clip: true
                model: dialog.batch ? dialog.batch.entries : null
                delegate: RowLayout {
                    required property var item
                    required property int index
                    width: queueList.width
                    Label {
                        Layout.fillWidth: true
                        text: dialog.localPath(item.file)
                        elide: Text.ElideMiddle
                    }
                    Label {
                        objectName: "statusMark"
                        font.family: Icons.family
                        Layout.preferredWidth: 24
                        text: {
                            switch (item.status) {
                            case UserCalibrationBatchApplyEntry.STATUS_APPLYING: return "\uf254"
                            case UserCalibrationBatchApplyEntry.STATUS_FAILED: return Icons.times
                            case UserCalibrationBatchApplyEntry.STATUS_SUCCEEDED: return Icons.check
                            default: return ""
                            }
                        }
                        color: item.status === UserCalibrationBatchApplyEntry.STATUS_FAILED ? dialog.accentRed
                             : item.status === UserCalibrationBatchApplyEntry.STATUS_SUCCEEDED ? dialog.accentGreen
                             : "grey"
                    }
                    IconButton {
                        glyph: Icons.times
                        enabled: !dialog.applying
                        onClicked: dialog.batch.remove(index)
                    }
                }
            }
            Label {
                anchors.centerIn: parent
                visible: dialog.queueSize === 0
                text: qsTr("No files in the queue")
            }
        }
        RowLayout {
            enabled: dialog.queueSize > 0
            ProgressBar {
                objectName: "progressBar"
                Layout.fillWidth: true
                value: dialog.batch ? dialog.batch.progress : 0
            }
            Label {
                objectName: "succeededLabel"
                text: (dialog.batch ? dialog.batch.numSucceeded : 0) + "/" + dialog.queueSize
            }
            Label {
                objectName: "failedLabel"
                visible: dialog.batch !== null && dialog.batch.numFailed > 0
                color: dialog.accentRed
                text: qsTr("%1 failed").arg(dialog.batch ? dialog.batch.numFailed : 0)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "applyButton"
            text: qsTr("Apply To Files")
            enabled: dialog.queueSize > 0 && !dialog.applying
            onClicked: dialog.batch.start()
        }
        Button {
            objectName: "stopButton"
            text: qsTr("Stop")
            visible: dialog.applying
            onClicked: dialog.batch.cancel()
        }
        Button {
            objectName: "closeButton"
            text: qsTr("Close")
            visible: !dialog.applying
            onClicked: dialog.close()
        }
    }

    Dialogs.FileDialog {
        id: filesDialog
        title: qsTr("Select Files To Receive Calibration")
        fileMode: Dialogs.FileDialog.OpenFiles
        nameFilters: [CalibrationDialogs.imageryFiles(), CalibrationDialogs.allFiles()]
        onAccepted: dialog.queueFiles(selectedFiles)
    }
}
