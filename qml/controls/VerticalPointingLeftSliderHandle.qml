import QtQuick

// A slider handle that points left at the value it marks: a rounded tab with a triangle on
// its left side.
Item {
    id: handle
    property bool hovered: false
    property bool pressed: false
    readonly property color sliderColor: pressed ? "#18aae2" : (hovered ? "#F6F6F5" : "#D2D2D1")

    width: 24
    height: 24

    Rectangle {
        x: handle.width * 0.13
        width: handle.width * 0.7
        height: handle.height
        radius: 2
        color: handle.sliderColor
    }
    Canvas {
        id: pointer
        x: -handle.width * 0.13
        width: handle.width * 0.45
        height: handle.height
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = handle.sliderColor
            ctx.beginPath()
            ctx.moveTo(0, height / 2 - 1)
            ctx.lineTo(width, 0)
            ctx.lineTo(width, height)
            ctx.lineTo(0, height / 2 + 1)
            ctx.closePath()
            ctx.fill()
        }
    }
    onSliderColorChanged: pointer.requestPaint()
}
