import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Label {
    color: enabled ? Theme.text : Theme.textDisabled
    linkColor: Theme.accent
    font.pixelSize: Theme.fontPixelSize
}
