import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import "../controls"

// "Add Plot-Based Analysis": the plot modules an imagery view offers for its document. Each
// opens the ROI chooser beside this popup for its kind of plot; a temporal plot needs a
// camera or a recording of more than one frame.
Popup {
    id: popup
    property var documentModel: null
    property var roiListModel: null
    property var backend: null
    // The ROI chooser and the statistic popup the view shares with its table-based modules.
    property var roiChooser: null
    property var statisticPopup: null
    // The view's recording has more than one frame.
    property bool multipleFrameFile: false
    readonly property bool temporalPlotAvailable: documentModel !== null && (documentModel.isLive || multipleFrameFile)

    width: 280
    padding: 5
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    // The chooser's highlighting follows its own state; nothing is left to clear.
    function clearHighlighting() {
    }
    function choosing(kind) {
        return roiChooser !== null && roiChooser.opened && roiChooser.parentPopup === popup
               && roiChooser.destinationModuleKind === kind
    }
    function toggleRoiChooser(kind) {
        if (!roiChooser)
            return
        roiChooser.statisticPopup = statisticPopup
        roiChooser.toggleFor(kind, kind === ModuleKind.TEMPORAL_PLOT, popup, documentModel, roiListModel)
    }

    component PlotActionButton: FaIconWithTextButton {
        id: action
        property bool marked: false
        designedWidth: popup.availableWidth
        foreground: !enabled ? "#6c6c72" : marked ? "#18aae2" : "white"
        Rectangle {
            visible: action.marked
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 5
            color: "#18aae2"
        }
        // A press here while the chooser is open must close it, not close and reopen it.
        onHoveredChanged: {
            if (popup.roiChooser)
                popup.roiChooser.holdOpen(action, hovered)
        }
    }

    contentItem: Column {
        spacing: 2
        enabled: !(popup.statisticPopup !== null && popup.statisticPopup.opened)
        Label {
            height: 30
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Add Plot-Based Analysis")
            font.pixelSize: 16
            color: "white"
        }
        PlotActionButton {
            objectName: "lineProfilePlotAction"
            faIconText: "\uf201"
            translatableText: qsTr("Line Profile Plot Module")
            enabled: popup.documentModel !== null
            marked: popup.choosing(ModuleKind.LINE_PROFILE_PLOT)
            onClicked: popup.toggleRoiChooser(ModuleKind.LINE_PROFILE_PLOT)
        }
        PlotActionButton {
            objectName: "temporalPlotAction"
            faIconText: "\uf201"
            translatableText: qsTr("Temporal Plot Module")
            enabled: popup.temporalPlotAvailable
            marked: popup.choosing(ModuleKind.TEMPORAL_PLOT)
            onClicked: popup.toggleRoiChooser(ModuleKind.TEMPORAL_PLOT)
        }
    }
}
