import QtQuick
import QtQuick.Controls

// Whether the selected module of the active frame responds to hotkeys: three centred rows
// of 6, 5 and 4 small keys, filled when it does, outlined when it does not.
Item {
    id: icon
    property bool available: false
    property color foregroundColor: Qt.lighter("#555859", 1.5)
    readonly property color shownColor: hover.hovered ? "white" : foregroundColor
    width: 40
    height: 26

    HoverHandler { id: hover }
    Column {
        anchors.centerIn: parent
        spacing: 1
        Repeater {
            model: [6, 5, 4]
            delegate: Row {
                required property int modelData
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 1
                Repeater {
                    model: modelData
                    delegate: Rectangle {
                        width: 4
                        height: 4
                        color: icon.available ? icon.shownColor : "transparent"
                        border.width: icon.available ? 0 : 1
                        border.color: icon.shownColor
                    }
                }
            }
        }
    }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 100
    ToolTip.text: available ? qsTr("In this Active Frame, the selected module will respond to Hotkeys.")
                            : qsTr("There are no Hotkeys available for the selected module in this Active Frame.")
}
