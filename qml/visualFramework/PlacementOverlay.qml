import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import "../controls"
import "../controls/Icons.js" as Icons

// Shown on every frame while a module waits to be placed or is being moved: the module's
// kind and name and the ways to put it here.
Rectangle {
    id: root
    property var frameView: null
    readonly property var frameModel: frameView ? frameView.frameModel : null
    readonly property var tabModel: frameView ? frameView.tabModel : null
    readonly property var backend: frameView ? frameView.backend : null
    readonly property var pending: frameView ? frameView.pendingModule : null
    readonly property bool moving: frameView !== null && frameView.moving
    readonly property bool sending: frameModel !== null && frameModel.isSendingModule
    readonly property var selected: frameView ? frameView.selectedModule : null
    readonly property bool canMerge: !moving && pending !== null && selected !== null
                                     && selected.roiAnalysisCanBeAdded && selected.kind === pending.kind
    readonly property bool splitsShown: backend !== null && backend.originatingTabIsSameAsSelectedTab

    color: sending ? "#e0302020" : "#e0202428"

    // Swallows clicks so nothing beneath reacts while a placement is under way.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    function place() {
        if (sending) {
            backend.cancelModuleMoveOnAllTabs()
        } else if (moving) {
            backend.completeModuleMoveOnAllTabs(frameView.tabIndex, frameView.frameIndex)
            backend.completeNewModuleInsertOnAllTabs()
        } else {
            backend.insertNewModuleOnTab(tabModel, frameView.frameIndex)
            backend.completeNewModuleInsertOnAllTabs()
        }
    }

    function merge() {
        backend.mergeNewModuleAndRoi(tabModel, frameView.frameIndex)
        backend.completeNewModuleInsertOnAllTabs()
    }

    function split(direction) {
        if (moving) {
            backend.splitFrameAndPlaceModule(tabModel, frameModel, direction, false)
            backend.completeFrameSplit()
        } else {
            backend.splitFrameAndPlaceModule(tabModel, frameModel, direction, true)
        }
        backend.completeNewModuleInsertOnAllTabs()
    }

    Column {
        anchors.centerIn: parent
        spacing: 10
        GlyphLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: Icons.moduleKind(root.pending ? root.pending.kind : 0)
            font.pixelSize: 32
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.pending ? root.pending.name : ""
            font.pixelSize: 16
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            // On the sending frame the same button cancels the move.
            text: qsTr("Place In This Frame")
            highlighted: !root.sending
            onClicked: root.place()
        }
        Button {
            objectName: "addToModuleButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.canMerge
            text: qsTr("Add To %1").arg(root.selected ? root.selected.name : "")
            onClicked: root.merge()
        }
    }

    Repeater {
        model: [
            { direction: PlacementDirection.PLACE_ON_TOP, glyph: Icons.arrowUp, tip: qsTr("Split And Place On Top") },
            { direction: PlacementDirection.PLACE_ON_BOTTOM, glyph: Icons.arrowDown, tip: qsTr("Split And Place On Bottom") },
            { direction: PlacementDirection.PLACE_ON_LEFT, glyph: Icons.arrowLeft, tip: qsTr("Split And Place On Left") },
            { direction: PlacementDirection.PLACE_ON_RIGHT, glyph: Icons.arrowRight, tip: qsTr("Split And Place On Right") }
        ]
        delegate: IconButton {
            required property var modelData
            visible: root.splitsShown && root.tabModel !== null && root.frameView !== null
                     && root.tabModel.layoutType >= 0
                     && root.tabModel.splitOffered(root.frameView.frameIndex, modelData.direction)
            glyph: modelData.glyph
            glyphPixelSize: 20
            toolTipText: modelData.tip
            width: 44
            height: 44
            x: modelData.direction === PlacementDirection.PLACE_ON_LEFT ? 8
               : modelData.direction === PlacementDirection.PLACE_ON_RIGHT ? root.width - width - 8
               : (root.width - width) / 2
            y: modelData.direction === PlacementDirection.PLACE_ON_TOP ? 8
               : modelData.direction === PlacementDirection.PLACE_ON_BOTTOM ? root.height - height - 8
               : (root.height - height) / 2
            onClicked: root.split(modelData.direction)
        }
    }
}
