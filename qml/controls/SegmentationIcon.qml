import QtQuick

// Two bounds with a triangle pressing on each from outside.
Item {
    id: icon
    property color iconColor: "#ffffff"
    width: 36
    height: 36

    Canvas {
        id: canvas
        anchors.centerIn: parent
        width: 30
        height: 24
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = icon.iconColor
            var w = width, h = height
            var upper = h / 3 + 2, lower = 2 * h / 3 - 2
            ctx.fillRect(0, upper, w, 2)
            ctx.fillRect(0, lower, w, 2)
            var left = w / 3 - 1, right = 2 * w / 3 + 2
            ctx.beginPath()
            ctx.moveTo(left, 0)
            ctx.lineTo(right, 0)
            ctx.lineTo(w / 2, upper)
            ctx.closePath()
            ctx.fill()
            ctx.beginPath()
            ctx.moveTo(left, h)
            ctx.lineTo(right, h)
            ctx.lineTo(w / 2, lower + 2)
            ctx.closePath()
            ctx.fill()
        }
    }
    onIconColorChanged: canvas.requestPaint()
}
