import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0

// "Add Calibration Graph" / "Edit Calibration Graph": chooses a graph's curves from those on
// offer, orders them and previews the result. It edits `graph` (a new graph or a clone);
// the window takes it over on acceptance.
Dialog {
    id: dialog
    property var graph: null
    property bool editing: false
    property bool reordering: false

    function configurePreview() {
        if (graph)
            graph.configureGraphView(preview)
    }
    function lineColor(index) {
        var line = index < preview.items.size ? preview.items.at(index) : null
        return line ? line.color : "transparent"
    }
    function itemCountText(count) {
        return count === 1 ? qsTr("1 item") : qsTr("%1 items").arg(count)
    }
    function axisName(title) {
        return title.length > 0 ? title : qsTr("Undefined")
    }
    function addPlanck(isFinal, temperatureText, emissivityText) {
        var t = Number(temperatureText)
        var e = Number(emissivityText)
        if (!graph || isNaN(t) || isNaN(e))
            return
        graph.addItemPlanck(isFinal, t, e)
        configurePreview()
    }

    title: editing ? qsTr("Edit Calibration Graph") : qsTr("Add Calibration Graph")
    modal: true
    width: Math.max(800, implicitWidth)
    height: Math.max(400, implicitHeight)
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAboutToShow: configurePreview()

    contentItem: ColumnLayout {
        RowLayout {
            Label { text: qsTr("Name") }
            TextField {
                objectName: "graphNameField"
                Layout.fillWidth: true
                text: dialog.graph ? dialog.graph.name : ""
                onEditingFinished: if (dialog.graph) dialog.graph.name = text
            }
        }
        Label { text: qsTr("Graph Items"); font.bold: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                Layout.preferredWidth: 260
                Layout.fillHeight: true
                Label { text: qsTr("Available") }
                ComboBox {
                    model: dialog.graph && dialog.graph.cal ? dialog.graph.cal.numPages : 0
                    displayText: qsTr("Preset %1").arg(currentIndex)
                    currentIndex: dialog.graph ? dialog.graph.filterPage : 0
                    delegate: ItemDelegate { text: qsTr("Preset %1").arg(index) }
                    onActivated: index => dialog.graph.filterPage = index
                }
                ListView {
                    objectName: "availableList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: dialog.graph ? dialog.graph.availableItems : null
                    delegate: RowLayout {
                        required property var item
                        width: ListView.view.width
                        Label { text: item.name; Layout.fillWidth: true; elide: Text.ElideRight }
                        Button {
                            text: "+"
                            onClicked: {
                                dialog.graph.addItem(item)
                                dialog.configurePreview()
                            }
                        }
                    }
                }
                GridLayout {
                    columns: 4
                    visible: dialog.graph ? dialog.graph.canAddPlanckItem : false
                    Label { text: qsTr("Planck") }
                    TextField { id: planckT; text: "30.0"; implicitWidth: 60 }
                    TextField { id: planckE; text: "1.0"; implicitWidth: 50 }
                    Button { text: "+"; onClicked: dialog.addPlanck(false, planckT.text, planckE.text) }
                    Label { text: qsTr("Planck (Final)") }
                    TextField { id: finalT; text: "30.0"; implicitWidth: 60 }
                    TextField { id: finalE; text: "1.0"; implicitWidth: 50 }
                    Button { text: "+"; onClicked: dialog.addPlanck(true, finalT.text, finalE.text) }
                }
            }
            ColumnLayout {
                Layout.preferredWidth: 260
                Layout.fillHeight: true
                Label { text: qsTr("Displayed") }
                RowLayout {
                    Label {
                        objectName: "itemCount"
                        text: dialog.itemCountText(dialog.graph ? dialog.graph.items.size : 0)
                    }
                    Switch {
                        text: qsTr("Reorder Items")
                        enabled: dialog.graph ? dialog.graph.items.size >= 2 : false
                        checked: dialog.reordering
                        onToggled: {
                            dialog.reordering = checked
                            if (!checked)
                                dialog.configurePreview()
                        }
                    }
                    Button {
                        text: qsTr("Remove All")
                        onClicked: {
                            dialog.graph.removeAllItems()
                            dialog.configurePreview()
                        }
                    }
                }
                ListView {
                    objectName: "displayedList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: dialog.graph ? dialog.graph.items : null
                    delegate: RowLayout {
                        required property var item
                        required property int index
                        width: ListView.view.width
                        Rectangle { width: 14; height: 14; color: dialog.lineColor(index) }
                        Label { text: item.name; Layout.fillWidth: true; elide: Text.ElideRight }
                        Button {
                            visible: dialog.reordering
                            text: "\u25B2"
                            enabled: item.canMoveUp
                            onClicked: dialog.graph.moveItemUp(item)
                        }
                        Button {
                            visible: dialog.reordering
                            text: "\u25BC"
                            enabled: item.canMoveDown
                            onClicked: dialog.graph.moveItemDown(item)
                        }
                        Button {
                            text: "\u2715"
                            onClicked: {
                                dialog.graph.removeItem(item)
                                dialog.configurePreview()
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label { text: qsTr("Preview") }
                RowLayout {
                    Button {
                        text: qsTr("Swap Y Axis Units")
                        enabled: dialog.graph ? dialog.graph.yAxisRightTypeString.length > 0 : false
                        onClicked: {
                            dialog.graph.swapYAxis()
                            dialog.configurePreview()
                        }
                    }
                    Button {
                        text: qsTr("Reset Graph View")
                        enabled: preview.items.size > 0
                        onClicked: dialog.graph.resetGraphView(preview)
                    }
                }
                GridLayout {
                    columns: 3
                    Label { text: qsTr("Left Y Axis") }
                    Label { text: qsTr("X Axis") }
                    Label { text: qsTr("Right Y Axis") }
                    Label { text: dialog.axisName(dialog.graph ? dialog.graph.yAxisLeftTypeString : "") }
                    Label { text: dialog.axisName(dialog.graph ? dialog.graph.xAxisTypeString : "") }
                    Label { text: dialog.axisName(dialog.graph ? dialog.graph.yAxisRightTypeString : "") }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    GraphView {
                        id: preview
                        objectName: "previewGraph"
                        anchors.fill: parent
                        visible: dialog.graph ? dialog.graph.items.size > 0 : false
                    }
                    MissingGraphPlaceholder {
                        anchors.fill: parent
                        visible: dialog.graph ? dialog.graph.items.size === 0 : true
                        message: qsTr("No items graphed")
                    }
                }
            }
        }
    }
}
