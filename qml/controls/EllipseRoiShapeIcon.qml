import QtQuick

// An outlined ellipse wider than high.
RoiShapeIcon {
    id: icon
    objectName: "EllipseRoiShapeIcon"
    // Width and height of the shape, from the height of the item.
    property real shapeWidth: scaled(0.6) - 2
    property real shapeHeight: scaled(0.6) - 8
    onShapeWidthChanged: requestPaint()
    onShapeHeightChanged: requestPaint()
    onPaint: {
        var ctx = begin()
        // The usual four-curve circle approximation, stretched to the box.
        var k = 0.5522848
        var rx = Math.max(shapeWidth, 1) / 2, ry = Math.max(shapeHeight, 1) / 2
        var cx = width / 2, cy = height / 2
        ctx.lineWidth = 2
        ctx.beginPath()
        ctx.moveTo(cx + rx, cy)
        ctx.bezierCurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry)
        ctx.bezierCurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy)
        ctx.bezierCurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry)
        ctx.bezierCurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy)
        ctx.closePath()
        ctx.stroke()
    }
}
