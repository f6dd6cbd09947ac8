import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import "Theme.js" as Theme

// The Basic box, with two widths measured from its entries:
// - its list is at least as wide as its widest row: a row is drawn in the style's size, bold
//   when it is the choice, inside the row's 12 and 8 pixels of padding, so a list as wide as
//   the box cut the rows longer than the box's own text;
// - a box asked to fit its widest text (`implicitContentWidthPolicy`) is measured again in its
//   own font whenever its entries or font change, with its text field's padding: the Basic
//   box's own measure fell short of the longest units in the Add Function dialog.
Basic.ComboBox {
    id: control

    FontMetrics {
        id: rowMetrics
        font.family: control.font.family
        font.pixelSize: Theme.fontPixelSize
        font.weight: Font.DemiBold
    }
    // The box's text field takes the box's font.
    FontMetrics {
        id: shownMetrics
        font: control.font
    }
    // The widest entry in `metrics`, in whole pixels with one to spare; 0 without entries.
    function widestEntry(metrics) {
        var widest = 0
        for (var i = 0; i < count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(textAt(i)))
        return widest > 0 ? Math.ceil(widest) + 1 : 0
    }
    readonly property real widestRowWidth: {
        var entries = model !== undefined && rowMetrics.font ? count : 0
        return entries > 0 ? widestEntry(rowMetrics) + 12 + 8 : 0
    }
    readonly property real widestShownWidth: {
        var entries = model !== undefined && shownMetrics.font ? count : 0
        var field = contentItem
        return entries > 0 ? widestEntry(shownMetrics) + (field ? field.leftPadding + field.rightPadding : 0) : 0
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            (implicitContentWidthPolicy === T.ComboBox.ContentItemImplicitWidth
                             ? implicitContentWidth : widestShownWidth) + leftPadding + rightPadding)

    popup.width: Math.max(control.width, widestRowWidth)
    // A list wider than its box stays inside the window.
    popup.leftMargin: 4
    popup.rightMargin: 4
}
