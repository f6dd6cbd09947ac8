import QtQuick
import "../controls/Icons.js" as Icons

// The bad-pixel replacement's toggle picture: three by three sensor pixels whose stuck middle
// one is replaced while the replacement is on, with a green check, and glows while it is
// off, with a cross.
Item {
    id: icon
    objectName: "BadPixelToggleIcon"
    property bool on: false
    property bool usable: true
    readonly property string source: on ? "qrc:/icons/userCorrAndBadPixelIcons/User_BP_on.png"
                                        : "qrc:/icons/userCorrAndBadPixelIcons/User_BP_off.png"
    readonly property alias mark: badge

    implicitWidth: 30
    implicitHeight: 30

    TogglePicture {
        objectName: "badPixelPicture"
        anchors.fill: parent
        anchors.margins: 2
        opacity: icon.usable ? 1 : 0.4
        picture: icon.source
    }
    Text {
        id: badge
        objectName: "badPixelBadge"
        anchors { right: parent.right; bottom: parent.bottom }
        text: icon.on ? "\uf00c" : "\uf00d"
        font.family: Icons.family
        font.pixelSize: 10
        color: icon.on ? "#00ff00" : (icon.usable ? "#fafafa" : "#6c6c72")
    }
}
