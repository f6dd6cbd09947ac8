import QtQuick

// A pointer area whose double click is one click: a MouseArea that nobody asked for double
// clicks gives a second `clicked` for the second press, so a row that toggles on a click
// would toggle back, and one that inserts would insert twice. The second click of a double
// click ends here; a user of the area may still handle `doubleClicked` itself.
MouseArea {
    onDoubleClicked: function(mouse) { mouse.accepted = true }
}
