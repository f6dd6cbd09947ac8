import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.MenuSeparator {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    contentItem: Rectangle {
        implicitWidth: 180
        implicitHeight: 1
        color: Theme.border
    }
}
