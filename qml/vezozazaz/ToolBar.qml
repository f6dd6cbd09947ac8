import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ToolBar {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 2
    background: Rectangle {
        implicitHeight: 40
        color: Theme.raised
    }
}
