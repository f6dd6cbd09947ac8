import QtQuick
import "Icons.js" as Icons

// ROI shapes beside a file: the icon of the ROI file actions.
Row {
    id: icon
    property color iconColor: "#cccccc"
    spacing: 2
    onIconColorChanged: shapes.requestPaint()
    onVisibleChanged: if (visible) shapes.requestPaint()

    Canvas {
        id: shapes
        width: 26
        height: 26
        anchors.verticalCenter: parent.verticalCenter
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = icon.iconColor
            ctx.fillStyle = icon.iconColor
            ctx.lineWidth = 1.5
            ctx.strokeRect(1.5, 2.5, 10, 8)
            ctx.beginPath()
            ctx.ellipse(14.5, 2, 10, 9)
            ctx.stroke()
            // The four-block cursor mark.
            ctx.fillRect(5, 14, 2, 3)
            ctx.fillRect(5, 21, 2, 3)
            ctx.fillRect(1, 18, 3, 2)
            ctx.fillRect(8, 18, 3, 2)
            ctx.lineWidth = 3
            ctx.beginPath()
            ctx.moveTo(15, 24)
            ctx.lineTo(24, 15)
            ctx.stroke()
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf15b"
        font.family: Icons.family
        font.pixelSize: 22
        color: icon.iconColor
    }
}
