import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ScrollBar {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    // AlwaysOn keeps the bar shown when the content fits too, as its name promises; AsNeeded
    // shows it only when there is something to scroll.
    visible: policy === T.ScrollBar.AlwaysOn || (policy !== T.ScrollBar.AlwaysOff && size < 1.0)
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: control.pressed ? Theme.accent : Theme.hovered
        opacity: control.active ? 1.0 : 0.5
    }
}
