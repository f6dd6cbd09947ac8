import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons

// "Calibration Points": the calibration's graphs above, the table of its rows of points
// below, and the point dialog that adds a row or edits one.
Item {
    id: page
    property var ucModel: null
    property var userCalConfigItem: null
    readonly property var rows: ucModel ? ucModel.rows : null
    readonly property int rowCount: rows ? rows.size : 0
    readonly property int pageCount: ucModel ? ucModel.pages.size : 0
    readonly property var selectedGraph: graphCombo.currentIndex >= 0 && ucModel && graphCombo.currentIndex < ucModel.graphs.size
                                         ? ucModel.graphs.at(graphCombo.currentIndex) : null
    readonly property alias pointDialog: dialog
    readonly property alias graphView: view

    function addPointRow() {
        dialog.openFor(ucModel.createRow(), null, false)
    }
    function editWholePointRow(r) {
        dialog.openFor(r.clone(), r, false)
    }
    function onlyEditRRInRow(r) {
        dialog.openFor(r.clone(), r, true)
    }
    function show(v, digits) {
        return Number(v).toLocaleString(Qt.locale(), "f", digits)
    }
    function showExp(v) {
        return Number(v).toExponential(6)
    }
    function reflectedText(row) {
        var rr = row.reflectedRadiance
        if (rr.type === UserCalibrationReflectedRadianceModel.Constant)
            return showExp(rr.constant)
        if (rr.type === UserCalibrationReflectedRadianceModel.Calculate)
            return show(rr.temperature, 1) + " °C " + qsTr("e:") + " " + show(rr.emissivity, 2)
        return qsTr("None")
    }
    function readNumber(text) {
        var t = String(text).trim()
        if (t.length === 0)
            return NaN
        var v = NaN
        try { v = Number.fromLocaleString(Qt.locale(), t) } catch (e) { v = Number(t) }
        return v
    }
    function configureView() {
        if (selectedGraph)
            selectedGraph.configureGraphView(view)
        else
            view.removeAllItems()
    }

    onSelectedGraphChanged: configureView()
    Connections {
        target: page.ucModel ? page.ucModel.graphs : null
        function onSizeChanged() {
            if (page.ucModel.graphs.size > 0 && graphCombo.currentIndex < 0)
                graphCombo.currentIndex = 0
        }
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            ComboBox {
                id: graphCombo
                objectName: "graphCombo"
                Layout.preferredWidth: 240
                model: page.ucModel ? page.ucModel.graphs : null
                textRole: "name"
                delegate: ItemDelegate {
                    required property var item
                    text: item ? item.name : ""
                }
                displayText: page.selectedGraph ? page.selectedGraph.name : ""
                Component.onCompleted: if (count > 0) currentIndex = 0
            }
            IconButton {
                objectName: "addGraphButton"
                glyph: Icons.plus
                toolTipText: qsTr("Add Graph")
                onClicked: {
                    graphDialog.editedIndex = -1
                    graphDialog.graph = page.ucModel.createGraph()
                    graphDialog.editing = false
                    graphDialog.open()
                }
            }
            IconButton {
                glyph: Icons.pencil
                toolTipText: qsTr("Edit Graph")
                enabled: page.selectedGraph !== null
                onClicked: {
                    graphDialog.editedIndex = graphCombo.currentIndex
                    graphDialog.graph = page.selectedGraph.clone()
                    graphDialog.editing = true
                    graphDialog.open()
                }
            }
            IconButton {
                glyph: "\uf0e2"
                toolTipText: qsTr("Reset Graph View")
                enabled: page.selectedGraph !== null
                onClicked: page.selectedGraph.resetGraphView(view)
            }
            IconButton {
                id: exportGraphButton
                objectName: "exportGraphButton"
                glyph: "\uf1c3"
                toolTipText: qsTr("Export Graph")
                enabled: page.selectedGraph !== null
                onClicked: exportPopup.opened ? exportPopup.close() : exportPopup.popup(exportGraphButton, 0, exportGraphButton.height)
            }
            IconButton {
                glyph: Icons.times
                toolTipText: qsTr("Remove Graph")
                enabled: page.selectedGraph !== null
                onClicked: {
                    var wasLast = graphCombo.currentIndex === page.ucModel.graphs.size - 1
                    page.ucModel.graphs.removeAt(graphCombo.currentIndex)
                    if (wasLast)
                        graphCombo.currentIndex = page.ucModel.graphs.size - 1
                    page.configureView()
                }
            }
        }
        SplitView {
            orientation: Qt.Vertical
            Layout.fillWidth: true
            Layout.fillHeight: true
            handle: Rectangle { implicitHeight: 11; color: "#444444" }
            Item {
                SplitView.fillHeight: true
                GraphView {
                    id: view
                    objectName: "pointsGraph"
                    anchors.fill: parent
                    visible: page.ucModel !== null && page.ucModel.graphs.size > 0
                }
                MissingGraphPlaceholder {
                    anchors.fill: parent
                    visible: !view.visible
                    message: qsTr("No graphs available")
                }
            }
            ColumnLayout {
                SplitView.minimumHeight: 200
                RowLayout {
                    Label { text: qsTr("Calibration Points"); font.bold: true }
                    IconButton {
                        objectName: "addPointButton"
                        glyph: Icons.plus
                        toolTipText: qsTr("Add Point")
                        onClicked: page.addPointRow()
                    }
                    IconButton {
                        glyph: "\uf1f8"
                        toolTipText: qsTr("Remove All Points")
                        onClicked: page.ucModel.removeAllRows()
                    }
                }
                ListView {
                    id: table
                    objectName: "pointsTable"
                    visible: page.rowCount > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: page.rows
                    flickableDirection: Flickable.AutoFlickIfNeeded
                    contentWidth: 80 + 80 + 155 + 130 + 120 * page.pageCount + 80
                    headerPositioning: ListView.OverlayHeader
                    header: Row {
                        z: 2
                        height: 32
                        Repeater {
                            model: [[qsTr("Temperature"), 80], [qsTr("Emissivity"), 80], [qsTr("Reflected Radiance"), 155],
                                    [qsTr("In-band Radiance"), 130]]
                            delegate: Label { required property var modelData; width: modelData[1]; text: modelData[0]; font.bold: true }
                        }
                        Repeater {
                            model: page.pageCount
                            delegate: Label { required property int index; width: 120; text: qsTr("Preset %1").arg(index); font.bold: true }
                        }
                    }
                    delegate: Row {
                        id: line
                        required property var item
                        objectName: "pointRow"
                        height: 32
                        TextField {
                            width: 80
                            text: page.show(line.item.temperature, 1)
                            onEditingFinished: {
                                var v = page.readNumber(text)
                                if (!isNaN(v) && v >= -273.15 && v <= 1000000)
                                    line.item.temperature = v
                            }
                        }
                        TextField {
                            width: 80
                            text: page.show(line.item.emissivity, 2)
                            onEditingFinished: {
                                var v = page.readNumber(text)
                                if (!isNaN(v) && v >= 0.01 && v <= 1.0)
                                    line.item.emissivity = v
                            }
                        }
                        Row {
                            width: 155
                            Label { width: 125; text: page.reflectedText(line.item); elide: Text.ElideRight }
                            IconButton {
                                width: 30
                                glyph: Icons.pencil
                                toolTipText: qsTr("Edit Reflected Radiance")
                                onClicked: page.onlyEditRRInRow(line.item)
                            }
                        }
                        Label { width: 130; text: page.showExp(line.item.radiance) }
                        Repeater {
                            model: line.item.measurements
                            delegate: Row {
                                id: cell
                                required property var item
                                width: 120
                                CheckBox {
                                    checked: cell.item.enabled
                                    onToggled: {
                                        if (checked) {
                                            cell.item.exists = true
                                            cell.item.enabled = true
                                        } else {
                                            cell.item.enabled = false
                                        }
                                    }
                                }
                                TextField {
                                    width: 80
                                    enabled: cell.item.exists
                                    text: cell.item.exists ? page.show(cell.item.value, 2) : qsTr("N/A")
                                    onEditingFinished: {
                                        if (String(text).trim().length === 0) {
                                            cell.item.exists = false
                                            return
                                        }
                                        var v = page.readNumber(text)
                                        if (isNaN(v))
                                            return
                                        cell.item.exists = true
                                        cell.item.value = v
                                    }
                                }
                            }
                        }
                        IconButton {
                            glyph: Icons.pencil
                            toolTipText: qsTr("Edit Calibration Point")
                            onClicked: page.editWholePointRow(line.item)
                        }
                        IconButton {
                            glyph: Icons.times
                            toolTipText: qsTr("Remove Calibration Point")
                            onClicked: page.ucModel.removeRow(line.item)
                        }
                    }
                }
                ColumnLayout {
                    visible: page.rowCount === 0
                    Layout.fillWidth: true
                    Label { text: qsTr("There are no points in this calibration.") }
                    Button { text: qsTr("Add Point"); onClicked: page.addPointRow() }
                }
            }
        }
    }

    CalibrationGraphDialog {
        id: graphDialog
        objectName: "graphDialog"
        width: Math.max(800, page.userCalConfigItem ? page.userCalConfigItem.dialogWidth : implicitWidth)
        height: Math.max(400, page.userCalConfigItem ? page.userCalConfigItem.dialogHeight : implicitHeight)
        // The graph's row when editing, -1 when adding.
        property int editedIndex: -1
        onAccepted: {
            if (editedIndex >= 0) {
                page.ucModel.graphs.removeAt(editedIndex)
                page.ucModel.graphs.insertAt(editedIndex, graph)
                graphCombo.currentIndex = editedIndex
            } else {
                page.ucModel.graphs.append(graph)
                graphCombo.currentIndex = page.ucModel.graphs.size - 1
            }
            page.configureView()
        }
    }
    CalibrationGraphExportPopup {
        id: exportPopup
        graph: page.selectedGraph
        grabTarget: view
        onExported: function(ok) {
            if (!page.userCalConfigItem)
                return
            if (ok)
                page.userCalConfigItem.showMessageEx(qsTr("Export successful"), 2200, page.userCalConfigItem.accentBlue)
            else
                page.userCalConfigItem.showMessageEx(qsTr("Export failed"), 5000, page.userCalConfigItem.accentRed)
        }
    }
    CalibrationPointDialog {
        id: dialog
        objectName: "pointDialog"
        ucModel: page.ucModel
        documentOpen: page.userCalConfigItem ? page.userCalConfigItem.documentModelExists() : false
    }
}
