import QtQuick

// A toggle's picture, painted onto a canvas of its own as the other tool bar icons are.
Canvas {
    id: canvas
    property string picture: ""
    // Whether the current picture has been read, for the paint and for tests.
    property bool pictureLoaded: false
    onPictureChanged: {
        loadImage(picture)
        pictureLoaded = isImageLoaded(picture)
        requestPaint()
    }
    onImageLoaded: {
        pictureLoaded = isImageLoaded(picture)
        requestPaint()
    }
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: {
        loadImage(picture)
        pictureLoaded = isImageLoaded(picture)
    }
    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        if (isImageLoaded(picture))
            ctx.drawImage(picture, 0, 0, width, height)
    }
}
