import QtQuick
import QtQuick.Controls.Basic as Basic
import "Theme.js" as Theme

// The Basic box, its list at least as wide as its widest row: a row is drawn in the style's
// size, bold when it is the choice, inside the row's 12 and 8 pixels of padding, so a list as
// wide as the box cut the rows longer than the box's own text.
Basic.ComboBox {
    id: control

    FontMetrics {
        id: rowMetrics
        font.family: control.font.family
        font.pixelSize: Theme.fontPixelSize
        font.weight: Font.DemiBold
    }
    readonly property real widestRowWidth: {
        var widest = 0
        var count = control.model !== undefined && rowMetrics.font ? control.count : 0
        for (var i = 0; i < count; ++i)
            widest = Math.max(widest, rowMetrics.advanceWidth(control.textAt(i)))
        return widest > 0 ? Math.ceil(widest) + 1 + 12 + 8 : 0
    }

    popup.width: Math.max(control.width, widestRowWidth)
    // A list wider than its box stays inside the window.
    popup.leftMargin: 4
    popup.rightMargin: 4
}
