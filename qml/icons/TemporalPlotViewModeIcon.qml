import QtQuick
import "../controls/Icons.js" as Icons

// The icon of a temporal plot's view mode: 0 following with a manual span (a sorted list
// turned on its side), 1 fitting the data (arrows out), 2 manual span and scaling (a hand).
Item {
    id: icon
    property int index: 0
    property int basePixelSize: 20

    width: basePixelSize + 4
    height: basePixelSize + 4

    Text {
        anchors.centerIn: parent
        width: icon.basePixelSize
        height: icon.basePixelSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Icons.family
        font.pixelSize: icon.basePixelSize
        color: "#fafafa"
        text: icon.index === 0 ? "\uf160" : icon.index === 1 ? "\uf0b2" : "\uf256"
        transform: Rotation {
            origin.x: icon.basePixelSize / 2
            origin.y: icon.basePixelSize / 2
            angle: icon.index === 0 ? -90 : 0
        }
    }
}
