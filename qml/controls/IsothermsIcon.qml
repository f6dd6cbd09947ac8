import QtQuick

// Three stacked bands with the isotherm count in a circle over them.
Item {
    id: icon
    property color iconColor: "#ffffff"
    property int numIsotherms: 0
    width: 36
    height: 36

    Canvas {
        id: canvas
        anchors.centerIn: parent
        width: 30
        height: 24
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = icon.iconColor
            var w = width, h = height, third = w / 3, band = h / 3
            ctx.fillRect(third, 0, third, h)
            ctx.beginPath()
            ctx.moveTo(0, band)
            ctx.lineTo(third / 2, 0)
            ctx.lineTo(third, band)
            ctx.closePath()
            ctx.fill()
            ctx.fillRect(0, band, third, band)
            ctx.fillRect(2 * third, band, third, band)
            ctx.beginPath()
            ctx.moveTo(2 * third, 2 * band)
            ctx.lineTo(w, 2 * band)
            ctx.lineTo(2 * third + third / 2, h)
            ctx.closePath()
            ctx.fill()
        }
    }
    Rectangle {
        anchors.centerIn: parent
        visible: icon.numIsotherms > 0
        width: 18
        height: 18
        radius: 9
        color: "black"
        border.width: 1
        border.color: icon.iconColor
        Text {
            anchors.centerIn: parent
            text: icon.numIsotherms
            color: icon.iconColor
            font.pixelSize: 12
        }
    }
    onIconColorChanged: canvas.requestPaint()
}
