import QtQuick

// How a ROI label, its statistic and the minimum and maximum markers will look on the image
// under the label settings, drawn with plain items after the image view's own rules.
Item {
    id: preview

    property int designedWidth: 272
    property int designedHeight: 194
    property int roiLabelPixelSize: 11
    property double roiLabelOpacity: 0.7
    property bool drawRoiName: true
    property bool drawOnImageStat: true
    property bool drawMinMaxMarkers: true

    readonly property string labelText: (drawRoiName ? qsTr("Rectangle 1") : "")
        + (drawRoiName && drawOnImageStat ? "\n" : "") + (drawOnImageStat ? qsTr("Mean: 45.42") : "")
    // The view's rule: the text never fades below 100 of 255.
    readonly property color textColor: Qt.rgba(1, 1, 1, (155 * roiLabelOpacity + 100) / 255)
    readonly property alias labelVisible: label.visible

    implicitWidth: designedWidth
    implicitHeight: designedHeight

    // A thermal picture, so that the label's opacity shows as it would over a frame.
    Image {
        objectName: "roiLabelExampleBackground"
        anchors.fill: parent
        // Loaded only while shown and kept out of Qt's image cache: a texture left behind by
        // a closed dialog outlives the window under the software renderer.
        cache: false
        source: preview.visible ? "qrc:/images/RoiLabelExampleBackground.png" : ""
    }

    Rectangle {
        id: sampleRoi
        width: 95
        height: 42
        x: (preview.width - width) / 2 - 4
        y: (preview.height - height) / 2 + 20
        color: "transparent"
        border.width: 2
        border.color: "blue"
    }

    Canvas {
        id: markers
        visible: preview.drawMinMaxMarkers
        z: 5
        width: sampleRoi.width - 6
        height: sampleRoi.height - 6
        x: sampleRoi.x + 3
        y: sampleRoi.y + 3
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = "#ffffff"
            ctx.lineWidth = 1
            var minX = Math.floor(width / 2) + 10
            ctx.fillStyle = "#220ace"
            ctx.beginPath()
            ctx.moveTo(minX, 0)
            ctx.lineTo(minX - 4, 8)
            ctx.lineTo(minX + 4, 8)
            ctx.closePath()
            ctx.fill()
            ctx.stroke()
            var maxY = Math.floor(height / 2) - 3
            ctx.fillStyle = "#e10a0f"
            ctx.beginPath()
            ctx.moveTo(22, maxY)
            ctx.lineTo(18, maxY - 8)
            ctx.lineTo(26, maxY - 8)
            ctx.closePath()
            ctx.fill()
            ctx.stroke()
        }
        Component.onCompleted: requestPaint()
    }

    Item {
        id: label
        visible: preview.drawRoiName || preview.drawOnImageStat
        width: labelTextItem.implicitWidth + 12
        height: labelTextItem.implicitHeight + 8
        x: sampleRoi.x + (sampleRoi.width - width) / 2
        y: sampleRoi.y - 6 - height

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "black"
            border.width: 1
            border.color: "#cccccc"
            opacity: preview.roiLabelOpacity
        }
        Text {
            id: labelTextItem
            objectName: "labelText"
            x: 6
            y: 4
            text: preview.labelText
            color: preview.textColor
            font.pixelSize: preview.roiLabelPixelSize
        }
    }
}
