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
    // A bar kept on because the content does not fit shows it plainly at rest too: a track
    // and a light handle. Elsewhere the handle is dim until the list moves.
    readonly property bool plain: policy === T.ScrollBar.AlwaysOn && size < 1.0
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: control.pressed ? Theme.accent : control.plain ? Theme.scrollHandle : Theme.hovered
        opacity: control.active || control.plain ? 1.0 : 0.5
    }
    background: Rectangle {
        visible: control.plain
        implicitWidth: 10
        implicitHeight: 10
        color: Theme.raised
    }
}
