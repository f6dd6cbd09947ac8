import QtQuick
import QtQuick.Controls
import "../visualFramework"

// Four quadrants: F0 and F1 on top, F2 and F3 below.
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

    onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutHeight = topRow.height / Math.max(1, layout.height) }
    SplitView {
        id: topRow
        orientation: Qt.Horizontal
        SplitView.preferredHeight: layout.height * (layout.frame(0) ? layout.frame(0).percentageLayoutHeight : 0.5)
        SplitView.minimumHeight: layout.minimumFrameHeight
        onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutWidth = frame0.width / Math.max(1, topRow.width) }
        DynamicFrame {
            id: frame0
            frameModel: layout.frame(0)
            tabIndex: layout.tabIndex
            frameIndex: 0
            SplitView.preferredWidth: layout.width * (frameModel ? frameModel.percentageLayoutWidth : 0.5)
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
        DynamicFrame {
            id: frame1
            frameModel: layout.frame(1)
            tabIndex: layout.tabIndex
            frameIndex: 1
            SplitView.fillWidth: true
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
    }
    SplitView {
        id: bottomRow
        orientation: Qt.Horizontal
        SplitView.fillHeight: true
        SplitView.minimumHeight: layout.minimumFrameHeight
        onResizingChanged: if (!resizing) { if (layout.frame(2)) layout.frame(2).percentageLayoutWidth = frame2.width / Math.max(1, bottomRow.width) }
        DynamicFrame {
            id: frame2
            frameModel: layout.frame(2)
            tabIndex: layout.tabIndex
            frameIndex: 2
            SplitView.preferredWidth: layout.width * (frameModel ? frameModel.percentageLayoutWidth : 0.5)
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
        DynamicFrame {
            id: frame3
            frameModel: layout.frame(3)
            tabIndex: layout.tabIndex
            frameIndex: 3
            SplitView.fillWidth: true
            SplitView.minimumWidth: layout.minimumFrameWidth
        }
    }
}
