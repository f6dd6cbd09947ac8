import QtQuick
import QtQuick.Controls
import "../icons"

// Warns before deleting a function that recording conditions or other functions use.
Dialog {
    id: dialog
    property var row: null
    property int rowIndex: -1
    readonly property var func: row ? row.func : null
    readonly property var dependents: func ? func.getFunctionDependenciesNames(true) : []
    readonly property var cameras: row ? row.dependentCamerasStringList : []
    signal deleteConfirmed(var row)

    modal: true
    width: 400
    title: qsTr("Warning")
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay

    function ask(functionRow, index) {
        row = functionRow
        rowIndex = index
        open()
    }

    Column {
        width: parent.width
        spacing: 8
        ScrollView {
            width: parent.width
            height: Math.min(500, lists.implicitHeight)
            clip: true
            Column {
                id: lists
                width: dialog.availableWidth
                spacing: 4
                Label {
                    visible: dialog.row !== null && dialog.row.conditionListModel.size > 0
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTr("This function is used as a start or stop condition for the following cameras. Deleting it will change those conditions to Manual.")
                }
                Repeater {
                    model: dialog.row && dialog.row.conditionListModel.size > 0 ? dialog.cameras : []
                    delegate: Label { text: "\u25a3 " + modelData }
                }
                Label {
                    objectName: "dependentsText"
                    visible: dialog.dependents.length > 0
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTr("Deleting this function will cause these dependent functions to have an undefined value.")
                }
                Repeater {
                    model: dialog.dependents
                    delegate: Row {
                        spacing: 6
                        FunctionIcon { }
                        Label { anchors.verticalCenter: parent.verticalCenter; text: modelData }
                    }
                }
            }
        }
        Label {
            objectName: "deleteQuestion"
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("Delete \"%1\"?").arg(dialog.func ? dialog.func.name : "")
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "dontDeleteButton"
            text: qsTr("Don't Delete")
            onClicked: dialog.reject()
        }
        Button {
            objectName: "deleteButton"
            text: qsTr("Delete")
            highlighted: true
            onClicked: {
                var target = dialog.row
                dialog.accept()
                dialog.deleteConfirmed(target)
            }
        }
    }
}
