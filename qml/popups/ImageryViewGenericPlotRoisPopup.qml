import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "../controls"

// The ROI chooser of an imagery view: which ROI, or all ROIs, of the document a new
// statistics or plot module is for. The table-based modules popup opens it for statistics;
// the plot actions open it for line profiles and temporal plots, where most choices go on
// to the statistic popup.
CascadePopup {
    id: popup
    property var documentModel: null
    property var roiListModel: null
    property var backend: null
    // The module object of the imagery view: temporal plots start in its slider display unit.
    property var imageryViewModuleModel: null
    property bool showAllRoisOption: false
    property int destinationModuleKind: ModuleKind.STATS
    property real maxHeight: (parent ? parent.height : 800) * 0.75
    readonly property bool cursorRoisAreEnabled: destinationModuleKind !== ModuleKind.LINE_PROFILE_PLOT
    property bool activeRoiButtonChosen: false
    // The popup that opened this one (it clears its highlighting when this one hides), or null.
    property var parentPopup: null
    property int numRois: 0
    // Asks for the statistic of a plot; the plot actions hand it over with themselves.
    property var statisticPopup: null
    // Every other popup of the view that a started module closes (the export actions).
    property var otherPopupsToClose: []

    readonly property var rois: roiListModel ? roiListModel.rois : null
    readonly property var activeRoi: roiListModel ? roiListModel.activeRoi : null
    readonly property int buttonHeight: 40
    readonly property int listSpacing: 2
    readonly property real neededHeight: (destinationModuleKind === ModuleKind.TEMPORAL_PLOT ? 175 : 128)
                                          + (buttonHeight + listSpacing) * numRois
                                          + (showAllRoisOption ? 55 : 5)
    // The ROI whose statistic is being asked for, which marks its button.
    readonly property var roiAwaitingStatistic: statisticPopup && statisticPopup.opened ? statisticPopup.roiModel : null

    // The entries that open this hold it open while the pointer is on them; this is what
    // they return it to, and what the window's Escape goes by meanwhile.
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    width: 320
    height: Math.min(neededHeight, maxHeight)
    padding: 5
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    // Opens for `kind` beside `opener` (the popup whose button asked), 7 pixels higher,
    // kept inside the window; or closes when it is open for that already.
    function toggleFor(kind, allRoisOption, opener, document, roiList) {
        if (opened && parentPopup === opener && destinationModuleKind === kind) {
            close()
            return
        }
        documentModel = document
        roiListModel = roiList
        destinationModuleKind = kind
        showAllRoisOption = allRoisOption
        parentPopup = opener
        refreshRoiCount()
        placeBeside(opener, null, -7)
        open()
    }
    function refreshRoiCount() {
        numRois = rois ? rois.size : 0
    }
    onAboutToShow: refreshRoiCount()
    onAboutToHide: {
        activeRoiButtonChosen = false
        if (parentPopup && typeof parentPopup.clearHighlighting === "function")
            parentPopup.clearHighlighting()
    }
    Connections {
        target: popup.roiListModel
        function onRoisChanged() { popup.refreshRoiCount() }
    }

    function headerText() {
        switch (destinationModuleKind) {
        case ModuleKind.TEMPORAL_PLOT: return qsTr("Temporal Plot Module")
        case ModuleKind.LINE_PROFILE_PLOT: return qsTr("Line Profile Plot Module")
        default: return qsTr("Statistics Module")
        }
    }
    // A line profile needs a ROI with a length or an area.
    function roiAllowed(roi) {
        if (!roi)
            return false
        if (destinationModuleKind !== ModuleKind.LINE_PROFILE_PLOT)
            return true
        return roi.type !== RoiModel.CURSOR && roi.type !== RoiModel.MEASUREMENT_CURSOR
               && roi.type !== RoiModel.CROSSHAIR
    }
    function closeAllPopups() {
        close()
        if (parentPopup)
            parentPopup.close()
        if (statisticPopup)
            statisticPopup.close()
        for (var i = 0; i < otherPopupsToClose.length; ++i) {
            if (otherPopupsToClose[i])
                otherPopupsToClose[i].close()
        }
    }
    function startModule(roi, allRois) {
        if (backend)
            backend.beginNewModuleInsertOnAllTabs(destinationModuleKind, documentModel, qsTr("None"), roi, null, allRois)
        closeAllPopups()
    }
    function setSliderDisplayUnitOption() {
        if (!backend || !imageryViewModuleModel)
            return
        backend.newModuleOptions.hasSliderDisplayUnit = true
        backend.newModuleOptions.sliderDisplayUnit = imageryViewModuleModel.sliderDisplayUnit
    }
    function askStatistic(roi, button) {
        if (!statisticPopup)
            return
        statisticPopup.documentModel = documentModel
        statisticPopup.roiModel = roi
        statisticPopup.destinationModuleKind = destinationModuleKind
        statisticPopup.backend = backend
        statisticPopup.roiChooser = popup
        statisticPopup.placeBeside(popup, button, 0)
        statisticPopup.open()
    }
    // The active-ROI button or a list button was pressed; nothing happens without a ROI.
    function chooseRoi(roi, viaActiveRoiButton, button) {
        if (!roi)
            return
        if (destinationModuleKind === ModuleKind.STATS) {
            startModule(roi, false)
            return
        }
        if (destinationModuleKind === ModuleKind.TEMPORAL_PLOT)
            setSliderDisplayUnitOption()
        if (roi.type === RoiModel.CURSOR || (destinationModuleKind === ModuleKind.LINE_PROFILE_PLOT && !roi.isFilled)) {
            startModule(roi, false)
            return
        }
        activeRoiButtonChosen = viaActiveRoiButton
        askStatistic(roi, button)
    }
    // Temporal plots of every ROI, with or without the whole-image ROI.
    function chooseAllRoisForPlot(includeImage, button) {
        if (!backend)
            return
        var options = backend.newModuleOptions
        options.hasPlotOptions = true
        options.plotAllRois = true
        options.plotAllRoisIncludesImageRoi = includeImage
        activeRoiButtonChosen = false
        if (statisticPopup) {
            statisticPopup.roiModel = null
            statisticPopup.documentModel = documentModel
            statisticPopup.destinationModuleKind = destinationModuleKind
        }
        // Cursors have no statistic to choose: with single pixels only, the plot starts at once.
        if (includeImage || (roiListModel && roiListModel.multiPixelRoisCount - 1 > 0))
            askStatistic(null, button)
        else
            startModule(null, false)
    }

    component ChoiceButton: Button {
        id: choice
        property bool marked: false
        property int textIndent: 34
        implicitHeight: popup.buttonHeight
        width: popup.availableWidth
        flat: true
        contentItem: Text {
            text: choice.text
            textFormat: Text.PlainText
            leftPadding: choice.textIndent
            color: !choice.enabled ? "#6c6c72" : choice.marked ? "#18aae2" : "white"
            font.pixelSize: 13
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Rectangle {
            visible: choice.marked
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 5
            color: "#18aae2"
        }
    }
    component RoiChoiceButton: ChoiceButton {
        id: roiChoice
        property var roi: null
        textIndent: 48
        text: roi ? roi.name : ""
        RoiColorShapeIcon {
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: roiChoice.roi !== null
            swatchWidth: 8
            roiType: roiChoice.roi ? roiChoice.roi.type : RoiModel.IMAGE
            roiIsoType: roiChoice.roi ? roiChoice.roi.isothermType : RoiModel.ISO_INTERVAL
            roiColor: roiChoice.roi ? roiChoice.roi.color : "white"
        }
    }
    component AllRoisButton: ChoiceButton {
        Rectangle {
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            width: 22
            height: 22
            color: "transparent"
            border.color: "white"
            Text {
                anchors.centerIn: parent
                text: "\uf069"
                font.family: "FontAwesome"
                font.pixelSize: 12
                color: "white"
            }
        }
    }

    contentItem: Flickable {
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: popup.neededHeight > popup.maxHeight ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        Column {
            id: column
            width: parent.width
            spacing: popup.listSpacing
            Label {
                objectName: "roiChooserHeader"
                height: 30
                verticalAlignment: Text.AlignVCenter
                text: popup.headerText()
                font.pixelSize: 16
                color: "white"
            }
            AllRoisButton {
                id: withoutImageButton
                objectName: "allRoisWithoutImageButton"
                visible: popup.destinationModuleKind === ModuleKind.TEMPORAL_PLOT && popup.showAllRoisOption
                text: qsTr("All ROIs Without Image") + " (" + (popup.numRois - 1) + ")"
                enabled: popup.numRois > 1
                onClicked: popup.chooseAllRoisForPlot(false, withoutImageButton)
            }
            AllRoisButton {
                id: includingImageButton
                objectName: "allRoisIncludingImageButton"
                visible: popup.destinationModuleKind === ModuleKind.TEMPORAL_PLOT && popup.showAllRoisOption
                text: qsTr("All ROIs Including Image") + " (" + popup.numRois + ")"
                enabled: popup.numRois > 0
                onClicked: popup.chooseAllRoisForPlot(true, includingImageButton)
            }
            AllRoisButton {
                objectName: "allRoisButton"
                visible: popup.destinationModuleKind === ModuleKind.STATS && popup.showAllRoisOption
                text: qsTr("All ROIs") + " (" + popup.numRois + ")"
                enabled: popup.numRois > 0
                onClicked: popup.startModule(null, true)
            }
            Label {
                text: qsTr("Active ROI")
                color: "#cccccc"
            }
            RoiChoiceButton {
                id: activeRoiButton
                objectName: "activeRoiButton"
                roi: popup.activeRoi
                // Without an active ROI there is nothing to choose.
                enabled: popup.activeRoi !== null
                         && (popup.destinationModuleKind === ModuleKind.LINE_PROFILE_PLOT
                             ? popup.activeRoi.type !== RoiModel.CURSOR : popup.cursorRoisAreEnabled)
                marked: popup.activeRoiButtonChosen && popup.roiAwaitingStatistic !== null
                onClicked: popup.chooseRoi(popup.activeRoi, true, activeRoiButton)
            }
            Label {
                text: qsTr("ROIs")
                color: "#cccccc"
            }
            Repeater {
                model: popup.rois
                delegate: RoiChoiceButton {
                    id: listButton
                    required property var item
                    required property int index
                    objectName: "roiChoice" + index
                    roi: item
                    enabled: popup.roiAllowed(item)
                    marked: !popup.activeRoiButtonChosen && popup.roiAwaitingStatistic === item
                    onClicked: popup.chooseRoi(item, false, listButton)
                }
            }
        }
    }
}
