import QtQuick

// Playback that returns to its start: a track with a marker and an arrow curving back.
Item {
    id: icon
    property color iconColor: "#cccccc"
    anchors.fill: parent
    anchors.margins: 3
    anchors.bottomMargin: 5

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var w = width, h = height
            var band = 9
            var lineY = h - band / 2
            ctx.fillStyle = icon.iconColor
            ctx.strokeStyle = icon.iconColor
            ctx.fillRect(0, lineY - 1, w, 2)
            ctx.beginPath()
            ctx.arc(w / 2, lineY, 3, 0, 2 * Math.PI)
            ctx.fill()
            // The arrowhead at the lower left, pointing down at the track's start.
            var tipX = 1, tipY = h - band
            ctx.beginPath()
            ctx.moveTo(tipX, tipY)
            ctx.lineTo(tipX + 9, tipY)
            ctx.lineTo(tipX, tipY - 9)
            ctx.closePath()
            ctx.fill()
            ctx.lineWidth = 3
            ctx.beginPath()
            ctx.moveTo(w - 2, h - band)
            ctx.bezierCurveTo(w - 2, 0, tipX + 4, 0, tipX + 4, tipY - 4)
            ctx.stroke()
        }
    }
    onIconColorChanged: canvas.requestPaint()
    onVisibleChanged: if (visible) canvas.requestPaint()
}
