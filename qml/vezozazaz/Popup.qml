import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Popup {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 12
    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
    }
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
}
