import QtQuick

// One bar turned by 45 degrees: the line.
RoiShapeIcon {
    id: icon
    objectName: "LineRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var len = scaled(0.6)
        ctx.translate(width / 2, height / 2)
        ctx.rotate(Math.PI / 4)
        ctx.fillRect(-1.25, -len / 2, 2.5, len)
    }
}
