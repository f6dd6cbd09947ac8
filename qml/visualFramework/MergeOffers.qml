import QtQuick
import QtQuick.Controls
import "../controls/Icons.js" as Icons

// What an empty frame offers: merging with or collapsing into a neighbour, each giving
// the tab another layout.
Item {
    id: root
    property var frameModel: null
    readonly property var tabModel: frameModel ? frameModel.tab : null

    readonly property var offers: frameModel === null ? [] : [
        { shown: frameModel.canMergeLeft, text: qsTr("Merge Left"), glyph: Icons.arrowLeft, layout: frameModel.mergeLeftDestinationLayoutType },
        { shown: frameModel.canMergeUp, text: qsTr("Merge Up"), glyph: Icons.arrowUp, layout: frameModel.mergeUpDestinationLayoutType },
        { shown: frameModel.canMergeDown, text: qsTr("Merge Down"), glyph: Icons.arrowDown, layout: frameModel.mergeDownDestinationLayoutType },
        { shown: frameModel.canMergeRight, text: qsTr("Merge Right"), glyph: Icons.arrowRight, layout: frameModel.mergeRightDestinationLayoutType },
        { shown: frameModel.canCollapseLeft, text: qsTr("Collapse Left"), glyph: Icons.compress, layout: frameModel.collapseLeftDestinationLayoutType },
        { shown: frameModel.canCollapseUp, text: qsTr("Collapse Up"), glyph: Icons.compress, layout: frameModel.collapseUpDestinationLayoutType },
        { shown: frameModel.canCollapseDown, text: qsTr("Collapse Down"), glyph: Icons.compress, layout: frameModel.collapseDownDestinationLayoutType },
        { shown: frameModel.canCollapseRight, text: qsTr("Collapse Right"), glyph: Icons.compress, layout: frameModel.collapseRightDestinationLayoutType }
    ]

    Column {
        anchors.centerIn: parent
        spacing: 8
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Empty Frame")
            color: "#6c6c72"
        }
        Repeater {
            model: root.offers
            delegate: Button {
                required property var modelData
                anchors.horizontalCenter: parent.horizontalCenter
                visible: modelData.shown
                width: 170
                text: modelData.text
                onClicked: root.tabModel.layoutType = modelData.layout
            }
        }
    }
}
