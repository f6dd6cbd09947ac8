import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import "Icons.js" as Icons

// A module's text size: Small, Medium or Large from the button's menu. The pixel size
// carries the text size with it; the text size alone would leave the pixel size, and so
// every text of the view, as it was. The menu marks the module's text size, which follows
// its pixel size.
IconButton {
    id: control
    property var moduleModel: null
    // The menu opens above the button (a bottom bar's) or below it (a top bar's).
    property bool menuAbove: true
    readonly property int currentSize: control.moduleModel ? control.moduleModel.textSize : -1

    objectName: "textSizeButton"
    glyph: Icons.textHeight
    toolTipText: qsTr("Text Size")
    onClicked: sizeMenu.open()

    // "small", "medium" or "large": the module's pixel size of that name.
    function choose(size) {
        if (control.moduleModel)
            control.moduleModel.pixelSize = control.moduleModel[size + "PixelSize"]
    }

    // Exclusive, so that choosing the size already marked keeps its mark rather than toggling
    // it off.
    ButtonGroup {
        id: sizes
    }

    Menu {
        id: sizeMenu
        objectName: "textSizeMenu"
        y: control.menuAbove ? -height : control.height
        MenuItem {
            objectName: "textSizeSmall"
            text: qsTr("Small")
            checkable: true
            checked: control.currentSize === TextSize.SMALL
            ButtonGroup.group: sizes
            onTriggered: control.choose("small")
        }
        MenuItem {
            objectName: "textSizeMedium"
            text: qsTr("Medium")
            checkable: true
            checked: control.currentSize === TextSize.MEDIUM
            ButtonGroup.group: sizes
            onTriggered: control.choose("medium")
        }
        MenuItem {
            objectName: "textSizeLarge"
            text: qsTr("Large")
            checkable: true
            checked: control.currentSize === TextSize.LARGE
            ButtonGroup.group: sizes
            onTriggered: control.choose("large")
        }
    }
}
