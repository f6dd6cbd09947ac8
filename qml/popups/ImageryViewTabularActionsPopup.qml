import QtQuick
import QtQuick.Controls
import "../controls"
import com.vyra 1.0

// "Add Table-Based Analysis": the table modules an imagery view offers for its document.
// The statistics module first asks for one ROI or all ROIs in the ROI chooser; the others
// are offered for placement at once.
Popup {
    id: popup
    property var documentModel: null
    property var roiListModel: null
    property var backend: null
    // The ROI chooser the view shares with its plot actions.
    property var roiChooser: null
    readonly property int numRois: roiListModel && roiListModel.rois ? roiListModel.rois.size : 0
    readonly property bool choosingStatisticsRoi: roiChooser !== null && roiChooser.opened
                                                  && roiChooser.parentPopup === popup
                                                  && roiChooser.destinationModuleKind === ModuleKind.STATS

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
    function toggleStatisticsRoiChooser() {
        if (roiChooser)
            roiChooser.toggleFor(ModuleKind.STATS, true, popup, documentModel, roiListModel)
    }
    function startModule(kind) {
        if (backend && documentModel)
            backend.beginNewModuleInsertOnAllTabs(kind, documentModel, qsTr("None"), null, null, false)
        close()
    }

    component ActionButton: Item {
        id: action
        property string glyph: ""
        property string text: ""
        property bool marked: false
        property alias buttonEnabled: button.enabled
        // Shown on hover, also while the button is disabled.
        property string toolTipText: ""
        readonly property alias button: button
        readonly property bool hovered: hover.hovered
        signal clicked()
        width: popup.availableWidth
        height: 40
        HoverHandler { id: hover }
        ToolTip.visible: hover.hovered && toolTipText.length > 0
        ToolTip.delay: 500
        ToolTip.text: toolTipText
        Button {
            id: button
            anchors.fill: parent
            flat: true
            Accessible.name: action.text
            onClicked: action.clicked()
            contentItem: Row {
                spacing: 10
                Text {
                    width: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: action.glyph
                    font.family: "FontAwesome"
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    color: !button.enabled ? "#6c6c72" : action.marked ? "#18aae2" : "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: action.text
                    font.pixelSize: 13
                    color: !button.enabled ? "#6c6c72" : action.marked ? "#18aae2" : "white"
                }
            }
        }
        Rectangle {
            visible: action.marked
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 5
            color: "#18aae2"
        }
    }

    contentItem: Column {
        spacing: 2
        Label {
            height: 30
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Add Table-Based Analysis")
            font.pixelSize: 16
            color: "white"
        }
        ActionButton {
            id: statisticsAction
            objectName: "statisticsModuleAction"
            glyph: "\uf0ce"
            text: qsTr("Statistics Module")
            buttonEnabled: popup.documentModel !== null && popup.numRois > 0
            marked: popup.choosingStatisticsRoi
            onClicked: popup.toggleStatisticsRoiChooser()
            // A press here while the chooser is open must close it, not close and reopen it.
            onHoveredChanged: {
                if (popup.roiChooser)
                    popup.roiChooser.holdOpen(statisticsAction, hovered)
            }
        }
        ActionButton {
            objectName: "metadataModuleAction"
            glyph: "\uf03a"
            text: qsTr("Metadata Module")
            buttonEnabled: popup.documentModel !== null
            onClicked: popup.startModule(ModuleKind.METADATA)
        }
        ActionButton {
            objectName: "sourceInfoModuleAction"
            glyph: "\uf05a"
            text: qsTr("Source Info Module")
            buttonEnabled: popup.documentModel !== null
            onClicked: popup.startModule(ModuleKind.SOURCE_INFO)
        }
        ActionButton {
            objectName: "measurementFunctionsModuleAction"
            glyph: "\uf1ec"
            text: qsTr("Measurement Functions Module")
            buttonEnabled: popup.documentModel !== null
            onClicked: popup.startModule(ModuleKind.MEASUREMENT_FUNCTIONS)
        }
    }
}
