import QtQuick

// An outlined rectangle wider than high.
RoiShapeIcon {
    id: icon
    objectName: "RectangleRoiShapeIcon"
    property real aspect: 0.8
    onPaint: {
        var ctx = begin()
        var w = scaled(0.5), h = w * aspect
        ctx.lineWidth = 2
        ctx.strokeRect((width - w) / 2 + 1, (height - h) / 2 + 1, w - 2, h - 2)
    }
}
