import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Label {
    // Plain unless a label asks for markup: the names a user gives (ROIs, functions, tabs,
    // files) are shown as typed, also where they look like markup ("<b>", "&amp;").
    textFormat: Text.PlainText
    color: enabled ? Theme.text : Theme.textDisabled
    linkColor: Theme.accent
    font.pixelSize: Theme.fontPixelSize
}
