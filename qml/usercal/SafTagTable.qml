import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One tag table of the SAF Tags page: the common list (`preset` -1) or a page's list.
ColumnLayout {
    id: table
    property string title
    property var tags: null
    property var lookup: null
    property int preset: -1
    signal addRequested()
    signal editRequested(string name, string value)

    // A dictionary name whose value must come from its list is not typed here.
    function valueLocked(name) {
        if (!lookup)
            return false
        var all = preset < 0
        var row = lookup.findIndexByName(name, all)
        if (row < 0)
            return false
        var list = all ? lookup.allPresetsTagDefListModel : lookup.specPresetTagDefListModel
        return list.at(row).textValueMustBeFromList
    }

    RowLayout {
        Label { text: table.title; font.bold: true }
        ToolButton {
            objectName: "addTagButton"
            text: "+"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Add Tag")
            onClicked: table.addRequested()
        }
    }
    Label {
        visible: !table.tags || table.tags.size === 0
        text: qsTr("No additional tags")
    }
    Repeater {
        model: table.tags
        delegate: RowLayout {
            id: row
            required property int index
            required property string name
            required property string value
            TextField {
                objectName: "tagName"
                text: row.name
                Layout.preferredWidth: 200
                // A refused name (blank, line break) puts the stored one back.
                onEditingFinished: if (text !== row.name && !table.tags.setNameAt(row.index, text)) text = row.name
            }
            TextField {
                objectName: "tagValue"
                text: row.value
                Layout.fillWidth: true
                enabled: !table.valueLocked(row.name)
                onEditingFinished: if (text !== row.value && !table.tags.setValueAt(row.index, text)) text = row.value
            }
            ToolButton {
                text: qsTr("Edit")
                onClicked: table.editRequested(row.name, row.value)
            }
            ToolButton {
                objectName: "deleteTagButton"
                text: qsTr("Delete")
                onClicked: table.tags.removeAt(row.index)
            }
        }
    }
}
