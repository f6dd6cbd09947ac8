import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ApplicationWindow {
    color: Theme.window
    font.pixelSize: Theme.fontPixelSize
}
