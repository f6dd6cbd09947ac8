import QtQuick
import "Icons.js" as Icons

// A polyline with a dot on its middle vertex over "+ / −": adding and removing points.
Item {
    id: icon
    property color iconColor: "white"
    implicitWidth: 40
    implicitHeight: 40

    Canvas {
        id: line
        width: 40
        height: 40
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: -4 }
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = icon.iconColor
            ctx.fillStyle = icon.iconColor
            ctx.lineWidth = 2
            ctx.beginPath()
            ctx.moveTo(6, 26)
            ctx.lineTo(16, 12)
            ctx.lineTo(26, 22)
            ctx.lineTo(34, 10)
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(16, 12, 3, 0, 2 * Math.PI)
            ctx.fill()
        }
        Connections {
            target: icon
            function onIconColorChanged() { line.requestPaint() }
        }
    }
    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        spacing: 2
        Text { text: "\uf067"; font.family: Icons.family; font.pixelSize: 10; color: icon.iconColor }
        Text { text: "/"; font.pixelSize: 10; color: icon.iconColor }
        Text { text: "\uf068"; font.family: Icons.family; font.pixelSize: 10; color: icon.iconColor }
    }
}
