import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../dialogs"
import "CalibrationDialogs.js" as CalibrationDialogs

// "Additional Spectral Responses": filters, mirrors or a custom atmosphere multiplied into
// the response, one row each, drawn while enabled.
Item {
    id: step
    property var calibration: null
    property var graph: null
    // The refusal of the last file added, "" after a success; the "Error" dialog shows it.
    property string message: ""
    readonly property alias errorDialog: errorDialog
    readonly property bool anyLoaded: {
        if (!calibration)
            return false
        var list = calibration.additionalResponses
        for (var i = 0; i < list.size; ++i) {
            if (list.at(i).status === 0)
                return true
        }
        return false
    }

    function rebuildGraph() {
        if (!calibration)
            return
        if (!graph)
            graph = calibration.createGraph()
        graph.removeAllItems()
        var list = calibration.additionalResponses
        for (var i = 0; i < list.size; ++i) {
            if (list.at(i).enabled)
                graph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_ADDITIONAL_SPECTRAL_RESPONSE, i)
        }
        graph.configureGraphView(view)
        var palette = calibration.responsesSafePaletteModel
        for (var n = 0; n < view.items.size; ++n)
            view.items.at(n).color = palette.getByWrappingIndex(n)
    }
    function addFile(url) {
        message = calibration.addAdditionalResponse(url, true) ? "" : qsTr("File not opened. It was empty or malformed.")
        if (message.length > 0)
            errorDialog.show(message)
        rebuildGraph()
    }

    Component.onCompleted: rebuildGraph()
    Component.onDestruction: if (graph) graph.destroy()

    ColumnLayout {
        anchors.fill: parent
        Label { text: qsTr("Spectral Response Files"); font.bold: true }
        RowLayout {
            Button { objectName: "addResponseFileButton"; text: qsTr("Add File"); onClicked: CalibrationDialogs.show(fileDialog, typeof app !== "undefined" ? app : null) }
            Button {
                text: qsTr("Remove All Files")
                onClicked: {
                    step.calibration.removeAllAdditionalResponses()
                    step.rebuildGraph()
                }
            }
        }
        Repeater {
            model: step.calibration ? step.calibration.additionalResponses : null
            delegate: RowLayout {
                required property var item
                required property int index
                Rectangle {
                    width: 14
                    height: 14
                    color: step.calibration.responsesSafePaletteModel.getByWrappingIndex(index)
                }
                Switch {
                    checked: item.enabled
                    onToggled: {
                        item.enabled = checked
                        step.rebuildGraph()
                    }
                }
                Label { text: item.name }
                Button {
                    text: qsTr("Remove File")
                    onClicked: {
                        step.calibration.removeAdditionalResponse(item)
                        step.rebuildGraph()
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            GraphView {
                id: view
                anchors.fill: parent
                visible: step.anyLoaded
            }
            MissingGraphPlaceholder {
                objectName: "responsesPlaceholder"
                anchors.fill: parent
                visible: !step.anyLoaded
                message: qsTr("No file(s) loaded")
            }
        }
    }

    MessageDialog {
        id: errorDialog
        objectName: "additionalResponseError"
        parent: Overlay.overlay
        title: qsTr("Error")
    }

    Dialogs.FileDialog {
        id: fileDialog
        title: qsTr("Open Response File")
        nameFilters: [qsTr("Response Files") + " (*.prn *.txt)", qsTr("All Files") + " (*)"]
        onAccepted: step.addFile(selectedFile.toString())
    }
}
