import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/RoiShapes.js" as RoiShapes

// The ROI mode tools of the main tool bar: select/move and one button per ROI family. They
// set the application-wide ROI mode that every imagery view follows.
Rectangle {
    id: toolbar
    property var backend: null
    property bool enableButtons: false
    property color backgroundColor: "#272727"
    property color foregroundColor: "#cccccc"
    readonly property var families: backend ? backend.roiFamilySelectorsModel : null

    function modeToolTip(mode) {
        switch (mode) {
        case RoiShapes.ADD_CURSOR: return qsTr("Draw Cursor ROI (1 pixel)")
        case RoiShapes.ADD_MEASUREMENT_CURSOR: return qsTr("Draw Measurement Cursor ROI (3x3 pixels)")
        case RoiShapes.ADD_CROSSHAIR: return qsTr("Draw Crosshairs ROI")
        case RoiShapes.ADD_LINE: return qsTr("Draw Line ROI")
        case RoiShapes.ADD_MULTI_LINE: return qsTr("Draw Multi-segment Line ROI")
        case RoiShapes.ADD_ELLIPSE: return qsTr("Draw Ellipse ROI")
        case RoiShapes.ADD_CIRCLE: return qsTr("Draw Circle ROI")
        case RoiShapes.ADD_FREEHAND: return qsTr("Draw Freehand ROI")
        case RoiShapes.ADD_RECT: return qsTr("Draw Rectangle ROI")
        case RoiShapes.ADD_SQUARE: return qsTr("Draw Square ROI")
        case RoiShapes.ADD_POLYGON: return qsTr("Draw Polygon ROI")
        default: return ""
        }
    }

    implicitWidth: row.implicitWidth
    implicitHeight: 46
    color: backgroundColor

    Row {
        id: row
        height: parent.height

        ToolButton {
            id: selectMoveButton
            objectName: "selectMoveButton"
            readonly property bool selected: toolbar.enableButtons && toolbar.backend !== null
                && (toolbar.backend.roiMode === RoiShapes.EDIT || toolbar.backend.roiMode === RoiShapes.SELECT
                    || toolbar.backend.roiMode === RoiShapes.ROTATE)
            width: 40
            height: parent.height
            padding: 0
            leftPadding: 0
            rightPadding: 0
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            enabled: toolbar.enableButtons
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Select/Move ROI")
            background: ModeButtonBackgroundRectangle {
                selected: selectMoveButton.selected
                baseColor: toolbar.backgroundColor
            }
            contentItem: RoiButtonText {
                fontAwesomeUnicode: "\uf245"
                translateX: 1
                baseColor: toolbar.foregroundColor
            }
            onClicked: {
                toolbar.backend.showAllRois = true
                toolbar.backend.roiMode = RoiShapes.EDIT
            }
        }

        Repeater {
            model: [
                { family: RoiShapes.CURSOR_FAMILY, name: "cursorFamilyButton" },
                { family: RoiShapes.LINE_FAMILY, name: "lineFamilyButton" },
                { family: RoiShapes.ROUND_FAMILY, name: "roundFamilyButton" },
                { family: RoiShapes.POLYGON_FAMILY, name: "polygonFamilyButton" }
            ]
            delegate: RoiSelectorButton {
                required property var modelData
                objectName: modelData.name
                height: row.height
                width: 40
                backend: toolbar.backend
                enabled: toolbar.enableButtons
                roiFamilyEnum: modelData.family
                selectedRoiType: toolbar.families ? toolbar.families[RoiShapes.familyProperty(modelData.family)] : -1
                toolTipText: toolbar.modeToolTip(selectedRoiType)
                defaultIconColor: toolbar.foregroundColor
            }
        }
    }
}
