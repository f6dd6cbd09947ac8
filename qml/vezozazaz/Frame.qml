import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Frame {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 10
    background: Rectangle {
        color: "transparent"
        border.color: Theme.border
        radius: Theme.radius
    }
}
