import QtQuick

// The handle right of a table's column: dragging it gives the column the width that keeps
// the handle where the pointer took hold of it. The table clamps and stores the width.
Rectangle {
    id: divider
    // The column's width as the table shows it now.
    property real columnWidth: 0
    /// The width the pointer asks for, in the table's pixels.
    signal resized(real columnWidth)
    /// The drag has ended: the table marks its stored width changed.
    signal finished()

    width: 4
    color: dragArea.containsMouse || dragArea.pressed ? "#18aae2" : "#555859"

    MouseArea {
        id: dragArea
        property real pressX: 0
        property real pressWidth: 0
        anchors.fill: parent
        anchors.margins: -3
        hoverEnabled: true
        cursorShape: Qt.SplitHCursor
        // A table that flicks sideways would take the drag for itself.
        preventStealing: true
        // Window coordinates: the handle itself moves with the column under the pointer.
        onPressed: function(mouse) {
            pressX = mapToItem(null, mouse.x, 0).x
            pressWidth = divider.columnWidth
        }
        onPositionChanged: function(mouse) {
            if (pressed)
                divider.resized(pressWidth + mapToItem(null, mouse.x, 0).x - pressX)
        }
        onReleased: divider.finished()
    }
}
