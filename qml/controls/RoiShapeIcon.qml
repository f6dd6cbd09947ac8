import QtQuick

// The base of the ROI shape icons: a canvas drawn in `iconColor` that repaints when its
// colour, size or scale changes. Shapes sized from the height scale with `sizeMultiplier`;
// a scale that would not fit the item is dropped, with a console note.
Canvas {
    id: icon
    property color iconColor: "white"
    property real sizeMultiplier: 1
    readonly property real side: Math.min(width, height)

    implicitWidth: 30
    implicitHeight: 30

    // The length `fraction` × height, scaled; unscaled when the scaled one does not fit.
    function scaled(fraction) {
        var length = height * fraction * sizeMultiplier
        if (length > side) {
            console.log(objectName + ": size multiplier " + sizeMultiplier + " does not fit " + width + " x "
                        + height + "; drawn unscaled")
            return height * fraction
        }
        return length
    }
    // The size multiplier where it fits the item at `extent` × `base` pixels, else 1.
    function fittingScale(base, extent) {
        if (base * extent * sizeMultiplier > side) {
            console.log(objectName + ": size multiplier " + sizeMultiplier + " does not fit " + width + " x "
                        + height + "; drawn unscaled")
            return 1
        }
        return sizeMultiplier
    }
    function begin() {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.strokeStyle = iconColor
        ctx.fillStyle = iconColor
        return ctx
    }

    onIconColorChanged: requestPaint()
    onSizeMultiplierChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onVisibleChanged: if (visible) requestPaint()
}
