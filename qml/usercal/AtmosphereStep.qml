import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "CalibrationDialogs.js" as CalibrationDialogs

// "Atmospheric Compensation": the MODTRAN file and which of its curves take part.
Item {
    id: step
    property var calibration: null
    property var graph: null
    readonly property bool fileNamed: calibration ? calibration.modtranUrl.length > 0 : false
    readonly property int status: calibration ? calibration.modtranStatus : 1
    readonly property bool anySwitch: calibration ? (calibration.modtranUseTotalTrans || calibration.modtranUsePathThermal) : false
    readonly property bool showsGraph: fileNamed && anySwitch && (status === 0 || status === 1)
    readonly property string placeholderText: {
        if (fileNamed && status !== 0 && status !== 1)
            return calibration.modtranStatusString
        if (!fileNamed)
            return qsTr("No file loaded")
        return qsTr("File loaded\nNo items selected")
    }

    function rebuildGraph() {
        if (!calibration)
            return
        if (!graph)
            graph = calibration.createGraph()
        graph.removeAllItems()
        if (calibration.modtranUseTotalTrans)
            graph.addItemByType(UserCalibrationGraphItem.TYPE_MODTRAN_TOTAL_TRANS)
        if (calibration.modtranUsePathThermal)
            graph.addItemByType(UserCalibrationGraphItem.TYPE_MODTRAN_PATH_TERMAL)
        graph.configureGraphView(view)
        var palette = calibration.modtranSafePaletteModel
        for (var i = 0; i < view.items.size; ++i)
            view.items.at(i).color = palette.getByWrappingIndex(i)
    }

    Component.onCompleted: rebuildGraph()
    Component.onDestruction: if (graph) graph.destroy()
    Connections {
        target: step.calibration
        function onModtranUseTotalTransChanged() { step.rebuildGraph() }
        function onModtranUsePathThermalChanged() { step.rebuildGraph() }
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            Label { text: qsTr("File:") }
            Label { text: step.fileNamed ? step.calibration.modtranUrl.split("/").pop() : "" }
            Button { objectName: "loadModtranFileButton"; text: qsTr("Load File"); onClicked: CalibrationDialogs.show(fileDialog, typeof app !== "undefined" ? app : null) }
            Button {
                text: qsTr("Unload File")
                enabled: step.status !== 1
                onClicked: step.calibration.modtranUrl = ""
            }
        }
        RowLayout {
            enabled: step.fileNamed
            Switch {
                objectName: "totalTransSwitch"
                text: qsTr("Use Total Transmission")
                checked: step.calibration ? step.calibration.modtranUseTotalTrans : false
                onToggled: step.calibration.modtranUseTotalTrans = checked
            }
            Switch {
                objectName: "pathThermalSwitch"
                text: qsTr("Use Path Thermal Radiance")
                checked: step.calibration ? step.calibration.modtranUsePathThermal : false
                onToggled: step.calibration.modtranUsePathThermal = checked
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            GraphView {
                id: view
                anchors.fill: parent
                visible: step.showsGraph
            }
            MissingGraphPlaceholder {
                objectName: "atmospherePlaceholder"
                anchors.fill: parent
                visible: !step.showsGraph
                message: step.placeholderText
                error: step.fileNamed && step.status !== 0 && step.status !== 1
            }
        }
    }

    Dialogs.FileDialog {
        id: fileDialog
        title: qsTr("Open MODTRAN File")
        nameFilters: [qsTr("MODTRAN Files") + " (*.txt *.tp7)", qsTr("All Files") + " (*)"]
        onAccepted: step.calibration.modtranUrl = selectedFile.toString()
    }
}
