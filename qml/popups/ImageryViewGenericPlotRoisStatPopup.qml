import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons

// Which statistic a new plot of the chosen ROI (or of all ROIs) draws, and for the line
// profile of an area ROI, which way the profile slices it. Every choice starts the module.
CascadePopup {
    id: popup
    property var documentModel: null
    // Null when all ROIs were chosen.
    property var roiModel: null
    property int destinationModuleKind: ModuleKind.TEMPORAL_PLOT
    property var backend: null
    // The chooser that opened this popup: it closes every plot popup once a module starts.
    property var roiChooser: null

    readonly property bool standardDeviationOffered: destinationModuleKind === ModuleKind.LINE_PROFILE_PLOT
    readonly property bool directionsShown: destinationModuleKind === ModuleKind.LINE_PROFILE_PLOT
                                            && roiModel !== null && roiModel.isFilled
    readonly property int buttonHeight: directionsShown ? 46 : 40
    readonly property var statistics: [
        {text: qsTr("Minimum"), temporal: TemporalPlotItemModel.STAT_MIN, profile: LineProfileItemModel.STAT_MIN},
        {text: qsTr("Maximum"), temporal: TemporalPlotItemModel.STAT_MAX, profile: LineProfileItemModel.STAT_MAX},
        {text: qsTr("Mean"), temporal: TemporalPlotItemModel.STAT_MEAN, profile: LineProfileItemModel.STAT_MEAN},
        {text: qsTr("Sum"), temporal: TemporalPlotItemModel.STAT_SUM, profile: LineProfileItemModel.STAT_SUM},
        {text: qsTr("Standard Deviation"), temporal: -1, profile: LineProfileItemModel.STAT_STD_DEV}
    ]

    width: directionsShown ? 383 : 233
    height: standardDeviationOffered ? 60 + buttonHeight * 5 : 60 + 4 * buttonHeight - 4
    padding: 5
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }
    onClosed: roiModel = null

    function startModule() {
        if (backend)
            backend.beginNewModuleInsertOnAllTabs(destinationModuleKind, documentModel, qsTr("None"), roiModel, null, false)
        if (roiChooser)
            roiChooser.closeAllPopups()
        else
            close()
    }
    // A statistic button without directions; `index` into `statistics`.
    function chooseStatistic(index) {
        var statistic = statistics[index]
        if (backend && destinationModuleKind === ModuleKind.TEMPORAL_PLOT && statistic.temporal >= 0) {
            backend.newModuleOptions.hasStatistic = true
            backend.newModuleOptions.statistic = statistic.temporal
            if (roiChooser)
                roiChooser.setSliderDisplayUnitOption()
        }
        startModule()
    }
    // A direction button of a row: the line profile's statistic and slicing direction.
    function chooseDirection(index, vertical) {
        if (backend) {
            var options = backend.newModuleOptions
            options.hasThickProfileType = true
            options.thickProfileType = vertical ? LineProfileItemModel.TYPE_VERT : LineProfileItemModel.TYPE_HORZ
            options.hasThickProfileStatistic = true
            options.thickProfileStatistic = statistics[index].profile
        }
        startModule()
    }

    // The picture of a statistic: arrows for the extremes, the usual letters for the others.
    component StatisticIcon: Item {
        id: statIcon
        property int index: 0
        width: 26
        height: 26
        Rectangle {
            visible: statIcon.index <= 1
            anchors.fill: parent
            color: "transparent"
            border.color: "white"
            Column {
                anchors.centerIn: parent
                spacing: 1
                Rectangle { visible: statIcon.index === 1; width: 12; height: 2; color: "white"; anchors.horizontalCenter: parent.horizontalCenter }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: statIcon.index === 0 ? "\uf063" : "\uf062"
                    font.family: Icons.family
                    font.pixelSize: 11
                    color: "white"
                }
                Rectangle { visible: statIcon.index === 0; width: 12; height: 2; color: "white"; anchors.horizontalCenter: parent.horizontalCenter }
            }
        }
        Text {
            visible: statIcon.index > 1
            anchors.centerIn: parent
            text: ["", "", "x\u0304", "\u01a9", "\u03bb"][statIcon.index]
            font.pixelSize: 18
            color: "white"
        }
    }

    contentItem: Column {
        spacing: 0
        Label {
            objectName: "statisticHeader"
            height: 30
            verticalAlignment: Text.AlignVCenter
            text: popup.directionsShown ? qsTr("Statistics by Thickness Orientation") : qsTr("Statistics")
            font.pixelSize: 16
            color: "white"
        }
        Repeater {
            model: popup.standardDeviationOffered ? 5 : 4
            delegate: Item {
                id: row
                required property int index
                width: popup.availableWidth
                height: popup.buttonHeight
                Button {
                    objectName: "statistic" + row.index
                    visible: !popup.directionsShown
                    anchors.fill: parent
                    flat: true
                    text: popup.statistics[row.index].text
                    onClicked: popup.chooseStatistic(row.index)
                    contentItem: Row {
                        spacing: 10
                        StatisticIcon { index: row.index; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: popup.statistics[row.index].text; color: "white"; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                Row {
                    visible: popup.directionsShown
                    anchors.fill: parent
                    spacing: 10
                    StatisticIcon { index: row.index; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: popup.availableWidth - 36 - 2 * 60 - 30
                        anchors.verticalCenter: parent.verticalCenter
                        text: popup.statistics[row.index].text
                        color: "white"
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: [true, false]
                        delegate: Button {
                            required property bool modelData
                            objectName: (modelData ? "vertical" : "horizontal") + row.index
                            width: 60
                            height: popup.buttonHeight - 4
                            anchors.verticalCenter: parent.verticalCenter
                            flat: true
                            ToolTip.visible: hovered
                            ToolTip.text: modelData ? qsTr("Vertical") : qsTr("Horizontal")
                            onClicked: popup.chooseDirection(row.index, modelData)
                            contentItem: Item {
                                RoiShapeSliceDirectionIcon {
                                    anchors.centerIn: parent
                                    roiType: popup.roiModel ? popup.roiModel.type : RoiModel.IMAGE
                                    roiIsoType: popup.roiModel ? popup.roiModel.isothermType : RoiModel.ISO_INTERVAL
                                    sliceDirectionVertical: modelData
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
