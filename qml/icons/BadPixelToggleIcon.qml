import QtQuick
import "../controls"

// Three by three sensor pixels with the middle one stuck: filled in the accent colour while
// its replacement is on, outlined like its neighbours when it is off.
RoiShapeIcon {
    id: icon
    objectName: "BadPixelToggleIcon"
    property bool on: false
    property color accent: "#00ff00"

    onOnChanged: requestPaint()
    onAccentChanged: requestPaint()
    onPaint: {
        var ctx = begin()
        var cell = Math.floor(side / 4)
        var x0 = Math.round((width - 3 * cell) / 2), y0 = Math.round((height - 3 * cell) / 2)
        ctx.lineWidth = 1
        for (var row = 0; row < 3; ++row) {
            for (var column = 0; column < 3; ++column) {
                var x = x0 + column * cell, y = y0 + row * cell
                if (row === 1 && column === 1) {
                    ctx.fillStyle = on ? accent : iconColor
                    if (on)
                        ctx.fillRect(x + 1, y + 1, cell - 2, cell - 2)
                    else
                        ctx.strokeRect(x + 2.5, y + 2.5, cell - 5, cell - 5)
                } else {
                    ctx.strokeRect(x + 0.5, y + 0.5, cell - 1, cell - 1)
                }
            }
        }
    }
}
