import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What a live camera's recorder is doing: its state, the frames written and dropped, the
// last recording's file and the recording memory.
Popup {
    id: popup
    property var record: null
    property var memory: null
    readonly property var status: record ? record.status : null

    function gib(value) {
        return Number(value).toFixed(2) + " GiB"
    }
    function stateText() {
        if (!record)
            return ""
        if (record.recording)
            return record.abortCalled ? qsTr("Aborting") : record.stopCalled ? qsTr("Stopping") : qsTr("Recording")
        if (record.armed)
            return qsTr("Armed")
        return record.prepared ? qsTr("Prepared") : qsTr("Idle")
    }

    padding: 12
    width: 340
    background: Rectangle { color: "#272727"; border.color: "#3c3c42" }

    GridLayout {
        width: parent.width
        columns: 2
        columnSpacing: 12
        Label { text: qsTr("Record Info"); font.bold: true; Layout.columnSpan: 2 }
        Label { text: qsTr("State") }
        Label { objectName: "recordStateText"; text: popup.stateText() }
        Label { text: qsTr("Frames Written") }
        Label { objectName: "framesWrittenText"; text: popup.status ? popup.status.framesWritten : "" }
        Label { text: qsTr("Dropped Frames") }
        Label {
            // The largest unsigned 64-bit count means the recorder does not know.
            text: !popup.status ? "" : popup.status.droppedFrames === 18446744073709551615 ? qsTr("Unknown")
                  : String(popup.status.droppedFrames)
        }
        Label { text: qsTr("File") }
        Label {
            Layout.fillWidth: true
            elide: Text.ElideMiddle
            text: popup.status && popup.status.fileName.length > 0 ? popup.status.fileName : qsTr("None")
        }
        Label { text: qsTr("Memory") }
        // The figures can all be 0 where no recorder reports them: no share of them is drawn.
        Label {
            text: popup.memory ? qsTr("%1 free of %2").arg(popup.gib(popup.memory.freeGiB)).arg(popup.gib(popup.memory.totalGiB)) : ""
        }
    }
}
