import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// Stands where a show/hide button would be when an application setting hides that part of
// every ROI label: it only explains why there is nothing to toggle.
Button {
    id: button
    implicitWidth: 34
    implicitHeight: 34
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    font.family: Icons.family
    font.pixelSize: 26
    text: "\uf070"  // eye-slash
    ToolTip.visible: hovered || pressed
    ToolTip.delay: 0
    ToolTip.text: qsTr("For this field, global visibility is turned off in App Settings")

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.hovered ? "#ff6a00" : "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: button.hovered ? "#48484F" : "#3B3B43"
    }
}
