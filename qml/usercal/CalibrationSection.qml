import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A titled section of a calibration page that opens and closes from its header.
ColumnLayout {
    id: section
    property string title: ""
    property bool expanded: true
    default property alias content: body.data

    spacing: 4

    Button {
        objectName: "sectionHeader"
        Layout.fillWidth: true
        flat: true
        text: (section.expanded ? "\u25BE " : "\u25B8 ") + section.title
        onClicked: section.expanded = !section.expanded
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        Layout.leftMargin: 12
        visible: section.expanded
        spacing: 4
    }
}
