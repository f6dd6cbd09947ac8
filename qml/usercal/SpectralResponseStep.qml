import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "CalibrationDialogs.js" as CalibrationDialogs

// "Camera Spectral Response": the tophat band or a response file, with the response drawn.
Item {
    id: step
    property var calibration: null
    property var graph: null
    readonly property bool usesFile: calibration ? calibration.specRespMethodIndex === 1 : false
    readonly property bool fileNamed: calibration ? calibration.spectralResponseUrl.length > 0 : false
    readonly property int status: calibration ? calibration.spectralResponseStatus : 1
    readonly property bool showsGraph: !usesFile || (fileNamed && (status === 0 || status === 1))
    readonly property string placeholderText: usesFile && fileNamed && status !== 0 && status !== 1
                                              ? calibration.spectralResponseStatusString : qsTr("No file loaded")

    function rebuildGraph() {
        if (!calibration)
            return
        if (!graph) {
            graph = calibration.createGraph()
            graph.addItemByType(UserCalibrationGraphItem.TYPE_SPECTRAL_RESPONSE)
        }
        graph.useColorBlindSafePalette = false
        graph.configureGraphView(view)
        if (view.items.size > 0)
            view.items.at(0).color = "#006ddb"
    }
    function readNumber(text) {
        var value = Number(String(text).trim())
        return isNaN(value) ? NaN : value
    }
    function finishBand(startText, endText) {
        var start = readNumber(startText)
        var end = readNumber(endText)
        if (isNaN(start) || isNaN(end))
            return
        calibration.tophatStart = start
        calibration.tophatEnd = end
        calibration.setSpectralResponseTophat(calibration.tophatStart, calibration.tophatEnd)
    }

    Component.onCompleted: rebuildGraph()
    Component.onDestruction: if (graph) graph.destroy()

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            Label { text: qsTr("Method:") }
            ComboBox {
                objectName: "methodCombo"
                model: step.calibration ? step.calibration.specRespMethodNames : []
                currentIndex: step.calibration ? step.calibration.specRespMethodIndex : 0
                onActivated: index => step.calibration.specRespMethodIndex = index
            }
            Button {
                text: qsTr("Reset View")
                onClicked: if (step.graph) step.graph.resetGraphView(view)
            }
        }
        RowLayout {
            visible: !step.usesFile
            Label { text: qsTr("Bandpass (microns)") }
            TextField {
                id: startField
                objectName: "tophatStartField"
                text: step.calibration ? Number(step.calibration.tophatStart).toFixed(2) : ""
                validator: DoubleValidator { bottom: 0.0; top: 20.0; decimals: 2 }
                onEditingFinished: step.finishBand(text, endField.text)
            }
            Label {
                text: "\u2194"
                color: step.readNumber(startField.text) > step.readNumber(endField.text) ? "orange" : "white"
            }
            TextField {
                id: endField
                objectName: "tophatEndField"
                text: step.calibration ? Number(step.calibration.tophatEnd).toFixed(2) : ""
                validator: DoubleValidator { bottom: 0.0; top: 20.0; decimals: 2 }
                onEditingFinished: step.finishBand(startField.text, text)
            }
        }
        RowLayout {
            visible: step.usesFile
            Button { objectName: "loadResponseFileButton"; text: qsTr("Load File"); onClicked: CalibrationDialogs.show(fileDialog, typeof app !== "undefined" ? app : null) }
            Button {
                objectName: "unloadButton"
                text: qsTr("Unload File")
                enabled: step.status !== 1
                onClicked: step.calibration.setSpectralResponseFile("")
            }
            Label { text: step.fileNamed ? step.calibration.spectralResponseUrl.split("/").pop() : "" }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            GraphView {
                id: view
                objectName: "responseGraph"
                anchors.fill: parent
                visible: step.showsGraph
            }
            MissingGraphPlaceholder {
                objectName: "responsePlaceholder"
                anchors.fill: parent
                visible: !step.showsGraph
                message: step.placeholderText
                error: step.fileNamed
            }
        }
    }

    Dialogs.FileDialog {
        id: fileDialog
        title: qsTr("Open Response File")
        nameFilters: [qsTr("Response Files") + " (*.prn *.txt)", qsTr("All Files") + " (*)"]
        onAccepted: step.calibration.setSpectralResponseFile(selectedFile.toString())
    }
}
