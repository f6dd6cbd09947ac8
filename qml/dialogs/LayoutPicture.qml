import QtQuick

// A small drawing of one tab layout: its frames as boxes.
Item {
    id: picture
    property int layoutType: 0
    property color frameColor: "#46464c"
    readonly property var boxes: [
        [[0, 0, 1, 1]],
        [[0, 0, .5, .5], [.5, 0, .5, .5], [0, .5, 1, .5]],
        [[0, 0, .5, .5], [.5, 0, .5, .5], [0, .5, .5, .5], [.5, .5, .5, .5]],
        [[0, 0, .5, 1], [.5, 0, .5, .5], [.5, .5, .5, .5]],
        [[0, 0, .5, .5], [0, .5, .5, .5], [.5, 0, .5, 1]],
        [[0, 0, 1, .5], [0, .5, .5, .5], [.5, .5, .5, .5]],
        [[0, 0, 1, .5], [0, .5, 1, .5]],
        [[0, 0, .5, 1], [.5, 0, .5, 1]]
    ]
    Repeater {
        model: picture.layoutType >= 0 && picture.layoutType < picture.boxes.length ? picture.boxes[picture.layoutType] : []
        delegate: Rectangle {
            required property var modelData
            x: modelData[0] * picture.width + 2
            y: modelData[1] * picture.height + 2
            width: modelData[2] * picture.width - 4
            height: modelData[3] * picture.height - 4
            color: picture.frameColor
            radius: 2
        }
    }
}
