import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/Icons.js" as Icons

// The footer with the quick collection of recent files and watched folders.
Rectangle {
    id: footer
    property var window: null
    property string collection: "userDefined"
    property bool open: true
    readonly property bool busy: window !== null && window.backend !== null
                                 && (window.backend.moduleIsMoving || window.backend.newModuleFramingInProgress
                                     || window.backend.workspace.switchInProgress)

    height: window ? (open ? window.thumbnailBarOpenHeight : window.thumbnailBarCollapsedHeight) : 115
    color: window ? window.cameraBarBackgroundColor : "#272727"
    enabled: !busy

    Rectangle {
        id: handle
        width: parent.width
        height: footer.window ? footer.window.thumbnailBarCollapsedHeight : 17
        color: "#202022"
        Row {
            anchors.centerIn: parent
            spacing: 6
            GlyphLabel {
                glyph: footer.open ? Icons.chevronDown : Icons.chevronUp
                font.pixelSize: 10
            }
            Label {
                text: qsTr("Quick Collection")
                font.pixelSize: 11
                color: "#a0a0a6"
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: footer.open = !footer.open
        }
    }
    Label {
        anchors { top: handle.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: footer.open
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#6c6c72"
        text: qsTr("Recent files and watched folders will appear here once the quick collection is available.")
    }
}
