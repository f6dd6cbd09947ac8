.pragma library
// The colours and sizes of the vezozazaz style: dark, plain, one accent.

var window = "#1b1b1d"
var surface = "#262629"
var raised = "#303034"
var controlColor = "#3a3a3f"
var hovered = "#46464c"
// A scroll bar's handle where it must be seen at rest.
var scrollHandle = "#8c8c94"
var pressed = "#55555c"
var border = "#505056"
var text = "#e2e2e2"
var textDim = "#a0a0a6"
var textDisabled = "#6c6c72"
var accent = "#18aae2"
var accentText = "#0b0b0c"
var danger = "#ff6666"
var radius = 3
var fontPixelSize = 14
var controlHeight = 30

function buttonColor(control) {
    if (!control.enabled)
        return surface
    if (control.down)
        return pressed
    if (control.checked || control.highlighted)
        return accent
    if (control.hovered)
        return hovered
    return control.flat ? "transparent" : controlColor
}

function buttonTextColor(control) {
    if (!control.enabled)
        return textDisabled
    if ((control.checked || control.highlighted) && !control.down)
        return accentText
    return text
}

// A slider's parts, drawn as the switch draws its own: a light handle on a groove filled in
// the accent while it takes input, a dim handle on a dark groove while it does not.
function sliderHandleColor(control, down) {
    if (!control.enabled)
        return textDisabled
    return down ? textDim : text
}

function sliderGrooveColor(control) {
    return control.enabled ? hovered : surface
}

function sliderFillColor(control) {
    return control.enabled ? accent : pressed
}
