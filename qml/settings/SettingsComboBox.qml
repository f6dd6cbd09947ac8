import QtQuick
import QtQuick.Controls

// A combo box whose arrow is a glyph: the fallback style's tinted arrow image is kept alive
// by Qt 6.4 past the end of the program, once per combo box, and the function precision
// page alone has 59 of them.
ComboBox {
    id: box
    indicator: Label {
        x: box.width - width - box.rightPadding / 2
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25BE"
        color: box.enabled ? "white" : "#777777"
    }
}
