import QtQuick
import "../controls/Icons.js" as Icons

// The user correction's toggle picture: a sensor with ragged columns while the correction is
// off, level green columns while it is on, orange ones when the camera's own correction is on
// as well; a cross, a green check or an orange warning mark at its corner says the same.
Item {
    id: icon
    objectName: "NucToggleIcon"
    property bool on: false
    property bool bothOn: false
    property bool usable: true
    readonly property string source: !on ? "qrc:/icons/userCorrAndBadPixelIcons/User_NUC_button_bare.png"
                                     : bothOn ? "qrc:/icons/userCorrAndBadPixelIcons/User_NUC_button_bare_orange.png"
                                     : "qrc:/icons/userCorrAndBadPixelIcons/User_NUC_button_bare_green.png"
    readonly property alias mark: badge

    implicitWidth: 30
    implicitHeight: 30

    TogglePicture {
        objectName: "nucPicture"
        anchors.fill: parent
        anchors.margins: 2
        opacity: icon.usable ? 1 : 0.4
        picture: icon.source
    }
    Text {
        id: badge
        objectName: "nucBadge"
        anchors { right: parent.right; bottom: parent.bottom }
        text: !icon.on ? "\uf00d" : icon.bothOn ? "\uf071" : "\uf00c"
        font.family: Icons.family
        font.pixelSize: 10
        color: !icon.on ? (icon.usable ? "#fafafa" : "#6c6c72") : icon.bothOn ? "#ff9900" : "#00ff00"
    }
}
