import QtQuick
import QtQuick.Controls
import "../visualFramework"

// F0 fills the tab.
Item {
    id: layout
    property var tabModel: null
    property var container: null
    readonly property int tabIndex: container ? container.tabIndex : -1
    readonly property int minimumFrameWidth: container ? container.minimumFrameWidth : 0
    readonly property int minimumFrameHeight: container ? container.minimumFrameHeight : 0

    function frame(i) {
        return tabModel ? tabModel.frames.at(i) : null
    }

    DynamicFrame {
        anchors.fill: parent
        frameModel: layout.frame(0)
        tabIndex: layout.tabIndex
        frameIndex: 0
    }
}
