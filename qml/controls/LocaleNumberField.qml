import QtQuick
import QtQuick.Controls
import "Units.js" as Units

// A number field in the user's locale: it shows `value` with `decimals` places (the user
// may type `inputDecimals`) and, when an
// edit finishes, hands back what was typed as `valueEdited(value)`. Text that is not a number
// in the locale, or lies outside minimum..maximum, changes nothing and the previous value shows
// again; so does text left as it was shown, however few places of the value it shows.
StoredNumberField {
    id: field
    property real value: 0
    property int decimals: 2
    // Places the user may type; the shown places by default.
    property int inputDecimals: decimals
    property real minimum: -Number.MAX_VALUE
    property real maximum: Number.MAX_VALUE
    // Shown instead of the value, e.g. while there is no document.
    property bool blank: false
    signal valueEdited(real value)

    function refresh() {
        show(value, blank || isNaN(value) ? "" : Units.fixed(Qt.locale(), value, decimals))
    }

    color: enabled ? "white" : "#6c6c72"
    selectByMouse: true
    validator: DoubleValidator {
        bottom: field.minimum
        top: field.maximum
        decimals: field.inputDecimals
        notation: DoubleValidator.StandardNotation
        locale: Qt.locale().name
    }
    onValueChanged: if (!activeFocus) refresh()
    onBlankChanged: refresh()
    onDecimalsChanged: refresh()
    Component.onCompleted: refresh()
    onEditingFinished: {
        var typed = number
        var accepted = edited && !isNaN(typed) && typed >= minimum && typed <= maximum
        if (accepted && typed !== value)
            valueEdited(typed)
        refresh()
    }
    onActiveFocusChanged: if (!activeFocus) refresh()
}
