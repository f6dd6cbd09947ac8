import QtQuick
import "../controls"

// A sensor whose uneven columns the correction evens out: bare while the user correction is
// off, its columns level and tinted while it is on, `tint` telling which (green for the
// user correction alone, orange when the camera's own correction is on as well).
RoiShapeIcon {
    id: icon
    objectName: "NucToggleIcon"
    property bool on: false
    property color tint: "#00ff00"

    onOnChanged: requestPaint()
    onTintChanged: requestPaint()
    onPaint: {
        var ctx = begin()
        var w = Math.round(side * 0.7), h = Math.round(side * 0.6)
        var x0 = Math.round((width - w) / 2), y0 = Math.round((height - h) / 2)
        ctx.lineWidth = 1.5
        ctx.strokeRect(x0 + 0.5, y0 + 0.5, w - 1, h - 1)
        // Four columns: ragged heights uncorrected, one height corrected.
        var ragged = [0.35, 0.7, 0.5, 0.85]
        var column = (w - 4) / 4
        ctx.fillStyle = on ? tint : iconColor
        for (var i = 0; i < 4; ++i) {
            var fill = (h - 4) * (on ? 0.6 : ragged[i])
            ctx.fillRect(x0 + 2 + i * column + 0.5, y0 + h - 2 - fill, column - 1, fill)
        }
    }
}
