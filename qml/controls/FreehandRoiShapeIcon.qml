import QtQuick

// A closed loop of four curves: the hand-drawn shape.
RoiShapeIcon {
    id: icon
    objectName: "FreehandRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var x1 = width / 3, x2 = 2 * width / 3, y1 = height / 3, y2 = 2 * height / 3
        ctx.lineWidth = 2
        ctx.beginPath()
        ctx.moveTo(x1, y1)
        ctx.quadraticCurveTo(width / 2, height / 6, x2, y1)
        ctx.quadraticCurveTo(width * 0.9, height / 2, x2, y2)
        ctx.quadraticCurveTo(width / 2, height * 0.75, x1, y2)
        ctx.quadraticCurveTo(width / 6, height / 2, x1, y1)
        ctx.closePath()
        ctx.stroke()
    }
}
