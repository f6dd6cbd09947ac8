import QtQuick
import QtQuick.Controls
import "RoiShapes.js" as RoiShapes

// The tool-bar button of one ROI family: shows and enters the mode last chosen for it.
ToolButton {
    id: button
    property var backend: null
    property int roiFamilyEnum: -1
    property int selectedRoiType: -1
    property string toolTipText: ""
    property color defaultIconColor: "#cccccc"
    readonly property bool knownFamily: RoiShapes.familyProperty(roiFamilyEnum).length > 0
    readonly property bool selected: knownFamily && backend !== null && backend.roiMode === selectedRoiType
    readonly property var shapeIcon: iconLoader.item

    implicitWidth: 40
    implicitHeight: 46
    padding: 0
    leftPadding: 0
    rightPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.delay: 500
    ToolTip.text: toolTipText

    background: ModeButtonBackgroundRectangle {
        selected: button.selected
    }
    contentItem: Item {
        Loader {
            id: iconLoader
            anchors.fill: parent
            source: RoiShapes.iconFile(button.selectedRoiType)
            onLoaded: item.iconColor = Qt.binding(function() { return button.defaultIconColor })
        }
    }

    onClicked: {
        if (!backend)
            return
        backend.showAllRois = true
        backend.roiMode = selectedRoiType
    }
}
