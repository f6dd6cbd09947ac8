import QtQuick
import QtQuick.Controls

// Asks how a functions file is loaded while functions exist: replacing them, or merging
// with duplicate names renamed.
Popup {
    id: popup
    signal chosen(bool replace)

    width: 280
    padding: 10
    background: Rectangle { color: "#000000"; border.color: "#555859"; border.width: 1 }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 175 } }

    function choose(replace) {
        close()
        chosen(replace)
    }

    Column {
        width: parent.width
        spacing: 6
        Label {
            text: qsTr("Load Functions")
            font.bold: true
        }
        Button {
            objectName: "loadReplaceButton"
            width: parent.width
            text: qsTr("Delete All Before Loading")
            onClicked: popup.choose(true)
        }
        Button {
            objectName: "loadMergeButton"
            width: parent.width
            text: qsTr("Merge and Rename Duplicates")
            onClicked: popup.choose(false)
        }
    }
}
