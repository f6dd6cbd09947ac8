import QtQuick
import QtQuick.Controls

// "Select All" and "Unselect All" above a dialog's list of choices, as far apart as the
// buttons of a dialog's button row (the style's DialogButtonBox), so that the two read as
// two buttons rather than one split in half.
Row {
    id: buttons
    signal selectAll()
    signal unselectAll()

    spacing: 8
    Button {
        objectName: "selectAllButton"
        text: qsTr("Select All")
        onClicked: buttons.selectAll()
    }
    Button {
        objectName: "unselectAllButton"
        text: qsTr("Unselect All")
        onClicked: buttons.unselectAll()
    }
}
