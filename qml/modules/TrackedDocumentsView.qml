import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The body of the metadata and source modules: one block per tracked document with its
// name, a remove button and its name/value rows; a text when nothing is tracked.
Rectangle {
    id: root
    property var moduleModel: null
    property var backend: null
    property string emptyText: ""
    // The name/value list model shown for a document.
    property var rowsFor: function(document) { return null }
    // The shown name of a field and its value with its unit.
    property var nameText: function(name, unit) { return name }
    property var valueText: function(value, unit, name) { return value }
    // Called with the document when its settings button is pressed; none when null.
    property var settingsHandler: null

    readonly property int fontSize: moduleModel ? moduleModel.pixelSize : 12
    color: "#202023"

    Connections {
        target: root.moduleModel
        function onDocumentModelToBeAddedChanged() {
            var document = root.moduleModel.documentModelToBeAdded
            if (!document)
                return
            root.moduleModel.attachDocument(document)
            root.moduleModel.documentModelToBeAdded = null
        }
    }

    Label {
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !root.moduleModel || root.moduleModel.documentTrackerListModel.size === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: "#a0a0a6"
        text: root.emptyText
        font.pixelSize: root.fontSize
    }

    ScrollView {
        anchors.fill: parent
        clip: true
        visible: root.moduleModel !== null && root.moduleModel.documentTrackerListModel.size > 0
        Column {
            width: root.width
            spacing: 8
            Repeater {
                model: root.moduleModel ? root.moduleModel.documentTrackerListModel : null
                delegate: Column {
                    id: block
                    required property var item
                    width: root.width
                    RowLayout {
                        width: parent.width
                        Label {
                            Layout.fillWidth: true
                            text: block.item.name
                            font.bold: true
                            font.pixelSize: root.fontSize
                            elide: Text.ElideMiddle
                        }
                        Button {
                            visible: root.settingsHandler !== null
                            text: "\u2699"
                            onClicked: root.settingsHandler(block.item)
                        }
                        Button {
                            text: "\u2715"
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Remove from list")
                            onClicked: {
                                root.moduleModel.removeDocument(block.item)
                                if (root.backend)
                                    root.backend.workspaceDirty = true
                            }
                        }
                    }
                    Repeater {
                        model: root.rowsFor(block.item)
                        delegate: Row {
                            required property string name
                            required property string value
                            required property var model
                            readonly property string unit: model.unit !== undefined ? model.unit : ""
                            Label {
                                objectName: "trackedFieldName"
                                width: block.width * 0.45
                                text: root.nameText(parent.name, parent.unit)
                                color: "#c0c0c6"
                                font.pixelSize: root.fontSize
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "trackedFieldValue"
                                width: block.width * 0.55
                                text: root.valueText(parent.value, parent.unit, parent.name)
                                font.pixelSize: root.fontSize
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
