import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Dialog {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 16
    // Kept inside the window, as a Popup is.
    margins: 0
    anchors.centerIn: T.Overlay.overlay
    modal: true

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
    }
    header: Text {
        text: control.title
        visible: control.title.length > 0
        color: Theme.text
        font.pixelSize: Theme.fontPixelSize + 2
        font.bold: true
        elide: Text.ElideRight
        padding: 16
        bottomPadding: 0
    }
    footer: DialogButtonBox {
        visible: count > 0
    }
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
}
