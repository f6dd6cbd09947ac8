import QtQuick
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "Icons.js" as Icons

// A ROI's shape with the direction a plot slices it: a vertical double arrow beside the
// shape, or the shape above a horizontal one.
Item {
    id: icon
    property int roiType: RoiModel.IMAGE
    property int roiIsoType: RoiModel.ISO_INTERVAL
    property bool sliceDirectionVertical: true
    property color iconColor: "white"
    implicitWidth: 36
    implicitHeight: 36

    Item {
        id: shape
        width: icon.sliceDirectionVertical ? 24 : 36
        height: icon.sliceDirectionVertical ? 36 : 24
        Text {
            visible: icon.roiType === RoiModel.IMAGE
            anchors.centerIn: parent
            text: "\uf03e"
            font.family: Icons.family
            font.pixelSize: 18
            color: icon.iconColor
        }
        Rectangle {
            visible: icon.roiType === RoiModel.RECT || icon.roiType === RoiModel.SQUARE
            anchors.centerIn: parent
            width: 16
            height: icon.roiType === RoiModel.SQUARE ? 16 : 12
            color: icon.iconColor
        }
        Rectangle {
            visible: icon.roiType === RoiModel.ELLIPSE || icon.roiType === RoiModel.CIRCLE
            anchors.centerIn: parent
            width: 16
            height: icon.roiType === RoiModel.CIRCLE ? 16 : 12
            radius: height / 2
            color: icon.iconColor
        }
        RoiColorShapeIcon {
            // The remaining shapes and the isotherms use the list badge's icon cell alone.
            visible: icon.roiType !== RoiModel.IMAGE && icon.roiType !== RoiModel.RECT
                     && icon.roiType !== RoiModel.SQUARE && icon.roiType !== RoiModel.ELLIPSE
                     && icon.roiType !== RoiModel.CIRCLE
            anchors.centerIn: parent
            swatchWidth: 0
            iconWidth: 24
            scale: 0.8
            roiType: icon.roiType
            roiIsoType: icon.roiIsoType
            iconColor: icon.iconColor
            outlineAndBorderColor: "transparent"
            backgroundColor: "transparent"
        }
    }
    Text {
        anchors { left: icon.sliceDirectionVertical ? shape.right : undefined
                  top: icon.sliceDirectionVertical ? undefined : shape.bottom
                  verticalCenter: icon.sliceDirectionVertical ? parent.verticalCenter : undefined
                  horizontalCenter: icon.sliceDirectionVertical ? undefined : parent.horizontalCenter }
        text: icon.sliceDirectionVertical ? "\uf07d" : "\uf07e"
        font.family: Icons.family
        font.pixelSize: icon.sliceDirectionVertical ? 16 : 12
        color: icon.iconColor
    }
}
