import QtQuick

// Four miniature ROI shapes (cursor, line, circle, square) standing for several ROIs, with
// optional strike-out lines and a selection bar.
Item {
    id: icon
    property color iconColor: "white"
    property bool strikeOut: false
    property bool selected: false
    property color selectedColor: "#18aae2"
    implicitWidth: 32
    implicitHeight: 32

    Canvas {
        id: shapes
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = icon.iconColor
            ctx.fillStyle = icon.iconColor
            var q = width / 2, h = (height - (icon.selected ? 5 : 0)) / 2
            // Cursor: four short bars around the centre of the first quarter.
            var cx = q / 2, cy = h / 2
            ctx.fillRect(cx - 1, cy - 5, 2, 3)
            ctx.fillRect(cx - 1, cy + 2, 2, 3)
            ctx.fillRect(cx - 5, cy - 1, 3, 2)
            ctx.fillRect(cx + 2, cy - 1, 3, 2)
            ctx.lineWidth = 1.5
            ctx.beginPath()
            ctx.moveTo(q + 3, h - 3)
            ctx.lineTo(2 * q - 3, 3)
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(q / 2, h + h / 2, Math.min(q, h) / 2 - 3, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeRect(q + 3, h + 3, q - 6, h - 6)
            if (icon.strikeOut) {
                ctx.lineWidth = 2
                ctx.beginPath()
                ctx.moveTo(1, 1)
                ctx.lineTo(width - 1, 2 * h - 1)
                ctx.moveTo(width - 1, 1)
                ctx.lineTo(1, 2 * h - 1)
                ctx.stroke()
            }
        }
    }
    Rectangle {
        visible: icon.selected
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 5
        color: icon.selectedColor
    }
    onIconColorChanged: shapes.requestPaint()
    onStrikeOutChanged: shapes.requestPaint()
    onSelectedChanged: shapes.requestPaint()
    onWidthChanged: shapes.requestPaint()
    onHeightChanged: shapes.requestPaint()
}
