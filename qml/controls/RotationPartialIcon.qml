import QtQuick

// Two curved arrows with filled heads at the lower-left and upper-right corners: turning
// the image.
Canvas {
    id: icon
    property color iconColor: "white"
    implicitWidth: 24
    implicitHeight: 24
    onIconColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.strokeStyle = iconColor
        ctx.fillStyle = iconColor
        ctx.lineWidth = 2
        var w = width, h = height, r = Math.min(w, h) / 2 - 4
        var cx = w / 2, cy = h / 2
        // Upper arc ending at the upper right, lower arc ending at the lower left.
        ctx.beginPath()
        ctx.arc(cx, cy, r, Math.PI * 1.05, Math.PI * 1.7)
        ctx.stroke()
        ctx.beginPath()
        ctx.arc(cx, cy, r, Math.PI * 0.05, Math.PI * 0.7)
        ctx.stroke()
        function head(x, y, angle) {
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(angle)
            ctx.beginPath()
            ctx.moveTo(4, 0)
            ctx.lineTo(-3, -4)
            ctx.lineTo(-3, 4)
            ctx.closePath()
            ctx.fill()
            ctx.restore()
        }
        head(cx + r * Math.cos(Math.PI * 1.7), cy + r * Math.sin(Math.PI * 1.7), Math.PI * 0.2)
        head(cx + r * Math.cos(Math.PI * 0.7), cy + r * Math.sin(Math.PI * 0.7), Math.PI * 1.2)
    }
}
