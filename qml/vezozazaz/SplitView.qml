import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.SplitView {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    handle: Rectangle {
        objectName: "splitHandle"
        implicitWidth: control.orientation === Qt.Horizontal ? 5 : control.width
        implicitHeight: control.orientation === Qt.Horizontal ? control.height : 5
        color: T.SplitHandle.pressed ? Theme.accent : T.SplitHandle.hovered ? Theme.hovered : Theme.window
    }
}
