import QtQuick
import QtQuick.Controls
import "../visualFramework"

// F0 over F1 on the left; F2 the right column.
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

    onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutWidth = leftColumn.width / Math.max(1, layout.width) }
    SplitView {
        id: leftColumn
        orientation: Qt.Vertical
        SplitView.preferredWidth: layout.width * (layout.frame(0) ? layout.frame(0).percentageLayoutWidth : 0.5)
        SplitView.minimumWidth: layout.minimumFrameWidth
        onResizingChanged: if (!resizing) { if (layout.frame(0)) layout.frame(0).percentageLayoutHeight = frame0.height / Math.max(1, leftColumn.height) }
        DynamicFrame {
            id: frame0
            frameModel: layout.frame(0)
            tabIndex: layout.tabIndex
            frameIndex: 0
            SplitView.preferredHeight: layout.height * (frameModel ? frameModel.percentageLayoutHeight : 0.5)
            SplitView.minimumHeight: layout.minimumFrameHeight
        }
        DynamicFrame {
            id: frame1
            frameModel: layout.frame(1)
            tabIndex: layout.tabIndex
            frameIndex: 1
            SplitView.fillHeight: true
            SplitView.minimumHeight: layout.minimumFrameHeight
        }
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
