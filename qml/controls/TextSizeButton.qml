import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// A module's text size: Small, Medium or Large from a menu above the button. The pixel size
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

    function choose(pixelSize) {
        if (control.moduleModel)
            control.moduleModel.pixelSize = pixelSize
    }

    Menu {
        id: sizeMenu
        objectName: "textSizeMenu"
        y: control.menuAbove ? -height : control.height
        MenuItem {
            objectName: "textSizeSmall"
            text: qsTr("Small")
            onTriggered: control.choose(control.moduleModel.smallPixelSize)
        }
        MenuItem {
            objectName: "textSizeMedium"
            text: qsTr("Medium")
            onTriggered: control.choose(control.moduleModel.mediumPixelSize)
        }
        MenuItem {
            objectName: "textSizeLarge"
            text: qsTr("Large")
            onTriggered: control.choose(control.moduleModel.largePixelSize)
        }
    }
}
