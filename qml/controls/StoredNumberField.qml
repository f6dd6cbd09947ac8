import QtQuick
import QtQuick.Controls
import "Units.js" as Units

// A text field standing for a stored number that it shows with fewer places than the number
// may hold. While its text is the one shown for the number, `number` is the stored number
// itself, so a field the user left alone gives back exactly what it holds and not its rounded
// text; once the user changes the text, `number` is what was typed, read in the locale to every
// place typed (NaN when the text is not a number there).
TextField {
    id: field
    // The number the field stands for, and the text shown for it.
    property real storedValue: 0
    property string storedText: ""
    readonly property bool edited: text !== storedText
    readonly property real number: edited ? Units.readLocaleNumber(Qt.locale(), text, NaN) : storedValue

    // Shows `value` as the caller's `shownText` and makes it the stored number.
    function show(value, shownText) {
        storedValue = value
        storedText = shownText
        text = shownText
    }
}
