import QtQuick
import QtQuick.Layouts
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "Icons.js" as Icons

// The badge of a ROI in lists: a swatch of its colour beside the icon of its shape, or of
// its isotherm kind. A shape or kind without an icon leaves the cell empty.
RowLayout {
    id: badge
    property int roiType: RoiModel.IMAGE
    property int roiIsoType: RoiModel.ISO_INTERVAL
    property color roiColor: "white"
    property color iconColor: "white"
    property color outlineAndBorderColor: "white"
    property color backgroundColor: "black"
    property int swatchWidth: 18
    property int iconWidth: 30
    // The name of the icon shown, empty when none is.
    readonly property string shownIcon: {
        switch (roiType) {
        case RoiModel.IMAGE: return "image"
        case RoiModel.RECT: return "RectangleRoiShapeIcon"
        case RoiModel.ELLIPSE: return "EllipseRoiShapeIcon"
        case RoiModel.LINE: return "LineRoiShapeIcon"
        case RoiModel.CURSOR: return "CursorRoiShapeIcon"
        case RoiModel.MEASUREMENT_CURSOR: return "MeasurementCursorRoiShapeIcon"
        case RoiModel.MULTI_LINE: return "MultiLineRoiShapeIcon"
        case RoiModel.CIRCLE: return "CircleRoiShapeIcon"
        case RoiModel.SQUARE: return "SquareRoiShapeIcon"
        case RoiModel.CROSSHAIR: return "CrosshairRoiShapeIcon"
        case RoiModel.FREEHAND: return "FreehandRoiShapeIcon"
        case RoiModel.POLYGON: return "PolygonRoiShapeIcon"
        case RoiModel.ISOTHERM:
            switch (roiIsoType) {
            case RoiModel.ISO_ABOVE: return "isothermAbove"
            case RoiModel.ISO_BELOW: return "isothermBelow"
            case RoiModel.ISO_INTERVAL: return "isothermInterval"
            case RoiModel.ISO_INVERTED_INTERVAL: return "isothermInvertedInterval"
            default: return ""
            }
        default: return ""
        }
    }

    spacing: 0
    width: swatchWidth + iconWidth
    height: 30

    Rectangle {
        id: swatch
        Layout.preferredWidth: badge.swatchWidth
        Layout.preferredHeight: 30
        color: badge.outlineAndBorderColor
        Rectangle {
            anchors { fill: parent; leftMargin: 1; topMargin: 1; bottomMargin: 1; rightMargin: 0 }
            color: badge.backgroundColor
            Rectangle {
                objectName: "swatchColor"
                anchors { fill: parent; margins: 1 }
                color: badge.roiColor
            }
        }
    }

    Rectangle {
        id: cell
        Layout.preferredWidth: badge.iconWidth
        Layout.preferredHeight: 30
        color: badge.backgroundColor
        border.width: 1
        border.color: badge.outlineAndBorderColor
        clip: badge.shownIcon === "CrosshairRoiShapeIcon"

        Text {
            visible: badge.shownIcon === "image"
            anchors.centerIn: parent
            text: "\uf03e"
            font.family: Icons.family
            font.pixelSize: 22
            color: badge.iconColor
        }
        RectangleRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.5
            iconColor: badge.iconColor
        }
        EllipseRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.3
            iconColor: badge.iconColor
        }
        LineRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.3
            iconColor: badge.iconColor
        }
        CursorRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            iconColor: badge.iconColor
        }
        MeasurementCursorRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.5
            iconColor: badge.iconColor
        }
        MultiLineRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.3
            iconColor: badge.iconColor
        }
        CircleRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.3
            iconColor: badge.iconColor
        }
        SquareRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.4
            iconColor: badge.iconColor
        }
        CrosshairRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            sizeMultiplier: 1.6
            iconColor: badge.iconColor
        }
        FreehandRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors.fill: parent
            iconColor: badge.iconColor
        }
        PolygonRoiShapeIcon {
            visible: badge.shownIcon === objectName
            anchors { fill: parent; leftMargin: 2 }
            sizeMultiplier: 1.2
            nudge: true
            iconColor: badge.iconColor
        }
        IsothermsBoundedArrowIcon {
            visible: badge.shownIcon === "isothermAbove" || badge.shownIcon === "isothermBelow"
            width: 30
            height: 30
            showMinimumAndUpArrow: badge.shownIcon === "isothermAbove"
            showMaximumAndDownArrow: badge.shownIcon === "isothermBelow"
            containingRectWidth: 24
            iconColor: badge.iconColor
        }
        IsothermsDoubleBoundedArrowsIcon {
            visible: badge.shownIcon === "isothermInterval" || badge.shownIcon === "isothermInvertedInterval"
            width: 30
            height: 30
            inverted: badge.shownIcon === "isothermInvertedInterval"
            iconColor: badge.iconColor
        }
    }
}
