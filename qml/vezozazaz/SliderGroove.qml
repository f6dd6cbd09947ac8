import QtQuick
import "Theme.js" as Theme

// The groove of the style's sliders and range sliders, filled between `fillFrom` and `fillTo`
// (fractions of its length from its left or top end; a mirrored horizontal groove is flipped).
Rectangle {
    property Item slider: null
    property real fillFrom: 0
    property real fillTo: 0
    readonly property bool horizontal: !slider || slider.horizontal

    x: slider ? slider.leftPadding + (horizontal ? 0 : (slider.availableWidth - width) / 2) : 0
    y: slider ? slider.topPadding + (horizontal ? (slider.availableHeight - height) / 2 : 0) : 0
    implicitWidth: horizontal ? 200 : 6
    implicitHeight: horizontal ? 6 : 200
    width: horizontal ? (slider ? slider.availableWidth : implicitWidth) : implicitWidth
    height: horizontal ? implicitHeight : (slider ? slider.availableHeight : implicitHeight)
    radius: 3
    color: slider ? Theme.sliderGrooveColor(slider) : Theme.surface
    scale: horizontal && slider && slider.mirrored ? -1 : 1

    Rectangle {
        x: parent.horizontal ? parent.fillFrom * parent.width : 0
        y: parent.horizontal ? 0 : parent.fillFrom * parent.height
        width: parent.horizontal ? Math.max(0, parent.fillTo - parent.fillFrom) * parent.width : 6
        height: parent.horizontal ? 6 : Math.max(0, parent.fillTo - parent.fillFrom) * parent.height
        radius: 3
        color: parent.slider ? Theme.sliderFillColor(parent.slider) : Theme.pressed
    }
}
