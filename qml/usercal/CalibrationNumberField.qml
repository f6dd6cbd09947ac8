import QtQuick
import QtQuick.Controls

// A number of a calibration page: shown fixed with `decimals`, or exponential with
// `exponentDigits` when that is above 0, or "N/A" while `available` is false. Finishing an
// edit hands the number read to `edited`.
TextField {
    id: field
    property real value: 0
    property int decimals: 2
    property int exponentDigits: 0
    property bool available: true
    signal edited(real value)

    function format(v) {
        if (!available)
            return qsTr("N/A")
        if (exponentDigits > 0)
            return Number(v).toExponential(exponentDigits)
        return Number(v).toFixed(decimals)
    }
    function read(textValue) {
        var trimmed = String(textValue).trim()
        if (trimmed.length === 0)
            return NaN
        var parsed = Number(trimmed)
        if (isNaN(parsed)) {
            try {
                parsed = Number.fromLocaleString(Qt.locale(), trimmed)
            } catch (e) {
                parsed = NaN
            }
        }
        return parsed
    }

    selectByMouse: true
    implicitWidth: 140
    text: format(value)
    onValueChanged: if (!activeFocus) text = format(value)
    onAvailableChanged: text = format(value)
    onEditingFinished: {
        var parsed = read(text)
        if (available && !isNaN(parsed))
            edited(parsed)
        text = format(value)
    }
}
