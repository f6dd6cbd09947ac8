import QtQuick
import QtQuick.Controls

// "Layout": eight pictures; a click selects one, a double click or "OK" accepts.
Dialog {
    id: dialog
    property int selectedLayout: 0
    property var acceptHandler: null

    title: qsTr("Layout")
    closePolicy: Popup.CloseOnEscape

    function ask(currentLayout, onAccept) {
        selectedLayout = currentLayout
        acceptHandler = onAccept
        open()
    }

    function accept() {
        var handler = acceptHandler
        acceptHandler = null
        close()
        if (handler)
            handler(selectedLayout)
    }

    Grid {
        columns: 4
        spacing: 12
        Repeater {
            model: 8
            delegate: Rectangle {
                required property int index
                width: 110
                height: 76
                radius: 3
                color: index === dialog.selectedLayout ? "#18aae2" : "#262629"
                border.color: "#505056"
                LayoutPicture {
                    anchors.fill: parent
                    anchors.margins: 6
                    layoutType: index
                    frameColor: index === dialog.selectedLayout ? "#0b3c52" : "#46464c"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.selectedLayout = index
                    onDoubleClicked: {
                        dialog.selectedLayout = index
                        dialog.accept()
                    }
                }
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            onClicked: dialog.close()
        }
        Button {
            text: qsTr("OK")
            highlighted: true
            onClicked: dialog.accept()
        }
    }
}
