import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// A module's text size: Small, Medium or Large from the button's menu. The pixel size
// carries the text size with it; the text size alone would leave the pixel size, and so
// every text of the view, as it was.
IconButton {
    id: control
    property var moduleModel: null
    // The menu opens above the button (a bottom bar's) or below it (a top bar's).
    property bool menuAbove: true

    objectName: "textSizeButton"
    glyph: Icons.textHeight
    toolTipText: qsTr("Text Size")
    onClicked: sizeMenu.open()

    // "small", "medium" or "large": the module's pixel size of that name.
    function choose(size) {
        if (control.moduleModel)
            control.moduleModel.pixelSize = control.moduleModel[size + "PixelSize"]
    }

    Menu {
        id: sizeMenu
        objectName: "textSizeMenu"
        y: control.menuAbove ? -height : control.height
        MenuItem {
            objectName: "textSizeSmall"
            text: qsTr("Small")
            onTriggered: control.choose("small")
        }
        MenuItem {
            objectName: "textSizeMedium"
            text: qsTr("Medium")
            onTriggered: control.choose("medium")
        }
        MenuItem {
            objectName: "textSizeLarge"
            text: qsTr("Large")
            onTriggered: control.choose("large")
        }
    }
}
