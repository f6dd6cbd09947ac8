import QtQuick
import QtQuick.Controls

// Stands where a graph would be: a bordered box crossed corner to corner, with a message.
Rectangle {
    id: placeholder
    property string message: ""
    property bool error: false

    color: "transparent"
    border.color: "#555859"
    border.width: 3
    radius: 3

    Canvas {
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = "#555859"
            ctx.lineWidth = 5
            ctx.beginPath()
            ctx.moveTo(0, height)
            ctx.lineTo(width, 0)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }
    Rectangle {
        anchors.centerIn: parent
        color: "black"
        width: messageLabel.implicitWidth + 16
        height: messageLabel.implicitHeight + 8
        Label {
            id: messageLabel
            objectName: "placeholderMessage"
            anchors.centerIn: parent
            text: placeholder.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            font.pixelSize: 18
            color: placeholder.error ? "#ff6a00" : "white"
        }
    }
}
