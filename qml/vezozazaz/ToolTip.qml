import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ToolTip {
    id: control
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    // The one shared tool tip enters the overlay once and keeps its place there, so a popup
    // opened later would stack over it: tool tips stand above every popup.
    z: 1000
    margins: 6
    padding: 6
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    contentItem: Text {
        text: control.text
        font.pixelSize: Theme.fontPixelSize - 1
        color: control.palette.toolTipText
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: control.palette.toolTipBase
        border.color: Theme.border
        radius: Theme.radius
    }
}
