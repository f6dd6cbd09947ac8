import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ApplicationWindow {
    color: Theme.window
    font.pixelSize: Theme.fontPixelSize
    // The controls this style takes from the Basic style, and Qt's own Qt Quick dialogs, draw
    // with the palette: without these roles they draw Basic's light palette, dark text on a
    // light ground or the style's light text on it, under and beside the style's dark
    // controls. Tool tips keep Basic's colours.
    palette.window: Theme.surface
    palette.base: Theme.window
    palette.alternateBase: Theme.surface
    palette.placeholderText: Theme.textDim
    palette.button: Theme.controlColor
    palette.brightText: Theme.text
    palette.light: Theme.raised
    palette.midlight: Theme.hovered
    palette.mid: Theme.border
    palette.dark: Theme.border
    palette.shadow: "black"
    palette.highlight: Theme.accent
    // Basic draws a highlighted row on `light` and its text in `highlightedText`.
    palette.highlightedText: Theme.text
    palette.link: Theme.accent
    // The text roles by group, so that a disabled control's text is dimmed whatever order
    // the roles are set in.
    palette.active.windowText: Theme.text
    palette.active.text: Theme.text
    palette.active.buttonText: Theme.text
    palette.inactive.windowText: Theme.text
    palette.inactive.text: Theme.text
    palette.inactive.buttonText: Theme.text
    palette.disabled.windowText: Theme.textDisabled
    palette.disabled.text: Theme.textDisabled
    palette.disabled.buttonText: Theme.textDisabled
}
