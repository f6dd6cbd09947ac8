import QtQuick
import "Icons.js" as Icons

// One glyph of the icon font on a tool-bar button, lighter while the button is hovered.
Text {
    id: glyph
    property string fontAwesomeUnicode: ""
    property real rotationAngle: 0
    property real translateX: 0
    property real translateY: 0
    property color baseColor: "#cccccc"
    readonly property bool buttonHovered: parent && parent.hovered === true && parent.enabled !== false

    text: fontAwesomeUnicode
    padding: 0
    font.family: Icons.family
    font.pixelSize: 22
    color: buttonHovered ? Qt.lighter(baseColor, 2) : baseColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    transform: [
        Rotation { origin.x: 6; origin.y: 6; angle: glyph.rotationAngle },
        Translate { x: glyph.translateX; y: glyph.translateY }
    ]
}
