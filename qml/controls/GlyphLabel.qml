import QtQuick
import "Icons.js" as Icons

// One glyph of the icon font.
Text {
    property string glyph: ""
    text: glyph
    font.family: Icons.family
    font.pixelSize: 16
    color: "#dddddd"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
