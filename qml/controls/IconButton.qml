import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// A tool button showing one glyph of the icon font, with a tool tip.
ToolButton {
    id: control
    property string glyph: ""
    property string toolTipText: ""
    property int glyphPixelSize: 16
    property color glyphColor: enabled ? "#dddddd" : "#6c6c72"

    implicitWidth: 32
    implicitHeight: 30
    contentItem: Text {
        text: control.glyph
        font.family: Icons.family
        font.pixelSize: control.glyphPixelSize
        color: control.checked ? "#0b0b0c" : control.glyphColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
    Accessible.name: toolTipText
}
