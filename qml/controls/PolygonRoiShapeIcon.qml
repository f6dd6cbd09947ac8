import QtQuick

// An outlined hexagon; `nudge` moves it by one pixel where small sizes round it off-centre.
RoiShapeIcon {
    id: icon
    objectName: "PolygonRoiShapeIcon"
    property bool nudge: false
    onNudgeChanged: requestPaint()
    onPaint: {
        var ctx = begin()
        var r = Math.min(width, height) * 0.7 / 2 * fittingScale(Math.min(width, height), 0.7)
        var cx = width / 2 + (nudge ? 1 : 0), cy = height / 2 + (nudge ? 1 : 0)
        ctx.lineWidth = 2
        ctx.lineJoin = "round"
        ctx.beginPath()
        for (var i = 0; i < 6; ++i) {
            var a = Math.PI / 3 * i
            var px = cx + r * Math.cos(a), py = cy + r * Math.sin(a)
            if (i === 0)
                ctx.moveTo(px, py)
            else
                ctx.lineTo(px, py)
        }
        ctx.closePath()
        ctx.stroke()
    }
}
