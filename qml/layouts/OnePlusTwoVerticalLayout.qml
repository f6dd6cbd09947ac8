import QtQuick
import QtQuick.Controls
import "../visualFramework"

// F0 the left column; F1 over F2 on the right.
SplitView {
    id: layout
    orientation: Qt.Horizontal
    property var tabModel: null
    property var container: null
    readonly property int tabIndex: container ? container.tabIndex : -1
    readonly property int minimumFrameWidth: container ? container.minimumFrameWidth : 0
    readonly property int minimumFrameHeight: container ? container.minimumFrameHeight : 0

    function frame(i) {
        return tabModel ? tabModel.frames.at(i) : null
    }

    onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutWidth = frame0.width / Math.max(1, layout.width) }
    DynamicFrame {
        id: frame0
        frameModel: layout.frame(0)
        tabIndex: layout.tabIndex
        frameIndex: 0
        SplitView.preferredWidth: layout.width * (frameModel ? frameModel.percentageLayoutWidth : 0.5)
        SplitView.minimumWidth: layout.minimumFrameWidth
    }
    SplitView {
        id: rightColumn
        orientation: Qt.Vertical
        SplitView.fillWidth: true
        SplitView.minimumWidth: layout.minimumFrameWidth
        onResizingChanged: if (!resizing) { if (layout.frame(1)) layout.frame(1).percentageLayoutHeight = frame1.height / Math.max(1, rightColumn.height) }
        DynamicFrame {
            id: frame1
            frameModel: layout.frame(1)
            tabIndex: layout.tabIndex
            frameIndex: 1
            SplitView.preferredHeight: layout.height * (frameModel ? frameModel.percentageLayoutHeight : 0.5)
            SplitView.minimumHeight: layout.minimumFrameHeight
        }
        DynamicFrame {
            id: frame2
            frameModel: layout.frame(2)
            tabIndex: layout.tabIndex
            frameIndex: 2
            SplitView.fillHeight: true
            SplitView.minimumHeight: layout.minimumFrameHeight
        }
    }
}
