import QtQuick

// The face behind a tool-bar button: lighter while the button is hovered, with a bar along
// the bottom while the button stands for the current choice.
Rectangle {
    id: face
    property bool selected: false
    property color selectedIndicatorColor: "#18aae2"
    property color baseColor: "#272727"
    readonly property bool hovered: parent && parent.hovered === true && parent.enabled !== false

    implicitWidth: 40
    implicitHeight: 46
    color: hovered ? Qt.lighter(baseColor, 1.5) : baseColor

    Rectangle {
        objectName: "selectedIndicator"
        visible: face.selected
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 3
        color: face.selectedIndicatorColor
    }
}
