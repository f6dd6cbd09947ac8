import QtQuick
import QtQuick.Controls
import "Units.js" as Units

// A number field in the user's locale: it shows `value` with `decimals` places (the user
// may type `inputDecimals`) and, when an
// edit finishes, hands back what was typed as `valueEdited(value)`. Text that is not a number
// in the locale, or lies outside minimum..maximum, changes nothing and the previous value shows
// again; so does text left as it was shown, however few places of the value it shows. A form
// whose buttons refuse what is out of range keeps such text instead (`keepsRejectedText`),
// marked by the style's border, until the user mends it or the value changes.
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
    // Text outside the range stays when the edit ends, `acceptableInput` false, rather than
    // giving way to the value: a user who pressed the form's button after typing it would
    // otherwise have the old value applied without a word.
    property bool keepsRejectedText: false
    signal valueEdited(real value)

    function refresh() {
        show(value, blank || isNaN(value) ? "" : Units.fixed(Qt.locale(), value, decimals))
    }
    function refreshUnlessKept() {
        if (!keepsRejectedText || acceptableInput)
            refresh()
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
        refreshUnlessKept()
    }
    onActiveFocusChanged: if (!activeFocus) refreshUnlessKept()
}
