import QtQuick
import QtQuick.Controls
import "../visualFramework"

// F0 across the top; F1 and F2 side by side below.
SplitView {
    id: layout
    orientation: Qt.Vertical
    property var tabModel: null
    property var container: null
    readonly property int tabIndex: container ? container.tabIndex : -1
    readonly property int minimumFrameWidth: container ? container.minimumFrameWidth : 0
    readonly property int minimumFrameHeight: container ? container.minimumFrameHeight : 0

    function frame(i) {
        return tabModel ? tabModel.frames.at(i) : null
    }

    onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutHeight = frame0.height / Math.max(1, layout.height) }
    DynamicFrame {
        id: frame0
        frameModel: layout.frame(0)
        tabIndex: layout.tabIndex
        frameIndex: 0
        SplitView.preferredHeight: layout.height * (frameModel ? frameModel.percentageLayoutHeight : 0.5)
        SplitView.minimumHeight: layout.minimumFrameHeight
    }
    SplitView {
        id: bottomRow
        orientation: Qt.Horizontal
        SplitView.fillHeight: true
        SplitView.minimumHeight: layout.minimumFrameHeight
        onResizingChanged: if (!resizing) { if (layout.frame(1)) layout.frame(1).percentageLayoutWidth = frame1.width / Math.max(1, bottomRow.width) }
        DynamicFrame {
            id: frame1
            frameModel: layout.frame(1)
            tabIndex: layout.tabIndex
            frameIndex: 1
            SplitView.preferredWidth: layout.width * (frameModel ? frameModel.percentageLayoutWidth : 0.5)
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
        DynamicFrame {
            id: frame2
            frameModel: layout.frame(2)
            tabIndex: layout.tabIndex
            frameIndex: 2
            SplitView.fillWidth: true
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
    }
}
