import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The progress of an installer download, then its result.
Popup {
    id: popup
    property var updates: null
    readonly property bool failed: updates !== null && updates.errorOccurred
    readonly property bool done: updates !== null && updates.downloadPercentage >= 100
    width: 450
    height: 160
    modal: true
    closePolicy: Popup.NoAutoClose

    Connections {
        target: popup.updates
        function onDownloadingFileChanged() {
            if (!popup.updates.downloadingFile)
                popup.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            objectName: "downloadProgressTitle"
            text: qsTr("Download Progress")
            font.bold: true
        }
        Label {
            objectName: "downloadPercentText"
            visible: !popup.failed
            text: popup.updates && popup.updates.downloadSizeKnown ? popup.updates.downloadPercentage + "%" : ""
        }
        ProgressBar {
            Layout.fillWidth: true
            visible: !popup.failed && !popup.done
            from: 0
            to: 100
            // Without an announced size the progress is indeterminate, which is no error.
            indeterminate: popup.updates !== null && !popup.updates.downloadSizeKnown
            value: popup.updates ? popup.updates.downloadPercentage : 0
        }
        Label { objectName: "downloadDoneMark"; visible: !popup.failed && popup.done; text: "\u2714"; font.pixelSize: 28 }
        Label {
            visible: popup.failed
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: popup.updates ? popup.updates.errorMessage : ""
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                visible: !popup.failed && !popup.done
                text: qsTr("Cancel")
                onClicked: {
                    popup.close()
                    popup.updates.cancelDownloadOfSelectedVersion()
                }
            }
            Button {
                visible: !popup.failed && popup.done
                text: qsTr("Open File Location")
                onClicked: {
                    var target = popup.updates.targetLocalFile
                    popup.updates.userDoneWithDownloadOfSelectedVersion()
                    Qt.openUrlExternally(target.substring(0, target.lastIndexOf("/")))
                }
            }
            Button {
                objectName: "downloadCloseButton"
                visible: popup.failed || popup.done
                text: qsTr("Close")
                onClicked: popup.updates.userDoneWithDownloadOfSelectedVersion()
            }
        }
    }
}
