import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/Units.js" as Units
import "../controls/Icons.js" as Icons
import "FramePopups.js" as FramePopups

// The document's segmentation switch and bounds. The colour bar shows the matching slider
// while this is open.
Popup {
    id: popup
    property var documentModel: null
    property var imageryViewModuleModel: null
    // The module frame; when it has no room around itself the popup lies over the colour
    // bar's edge and narrows so the slider stays reachable.
    property var moduleFrame: null
    property int standardWidth: 500
    readonly property int avoidOverlayColorBarWidth: standardWidth - 30
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property var segmentation: documentModel ? documentModel.segmentation : null

    // False where the frame does not say, so the popup keeps its full width there.
    readonly property bool noRoomAroundFrame: moduleFrame !== null && moduleFrame !== undefined
        && moduleFrame.canDisplayPopupAboveFrame === false && moduleFrame.canDisplayPopupBelowFrame === false
        && moduleFrame.canDisplayPopupToLeftOfFrame === false && moduleFrame.canDisplayPopupToRightOfFrame === false
    width: noRoomAroundFrame && opened && segmentation && segmentation.enabled ? avoidOverlayColorBarWidth : standardWidth
    height: 100
    topPadding: 2
    bottomPadding: 2
    leftPadding: 8
    rightPadding: 8
    closePolicy: defaultClosePolicy

    function format(value) {
        if (!documentModel)
            return ""
        if (typeof app !== "undefined" && app && app.precisionByUnitTypeAndField)
            return app.precisionByUnitTypeAndField(documentModel.unit, 0, value)
        var text = Units.formatValue(Qt.locale(), documentModel.unit, 0, value, 2)
        return text === null ? "" : text
    }
    function readNumber(text) {
        try {
            return Number.fromLocaleString(Qt.locale(), text.trim())
        } catch (e) {
            return NaN
        }
    }

    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 125 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 125 } }
    onAboutToShow: FramePopups.openBesideFrame(popup, moduleFrame)
    onAboutToHide: {
        FramePopups.clearDimming(moduleFrame)
        infoPopup.close()
    }

    Column {
        anchors.fill: parent
        spacing: 4
        Item {
            width: parent.width
            height: 26
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Segmentation")
                color: "white"
                font.pixelSize: 16
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#272727"
            }
        }
        Row {
            width: parent.width
            height: 32
            spacing: 6
            Switch {
                id: enableSwitch
                objectName: "segmentationSwitch"
                width: 60
                anchors.verticalCenter: parent.verticalCenter
                checked: popup.segmentation ? popup.segmentation.enabled : false
                onToggled: if (popup.segmentation) popup.segmentation.enabled = checked
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - enableSwitch.width - infoButton.width - 12
                text: qsTr("Enable Segmentation")
                color: "white"
            }
            IconButton {
                id: infoButton
                width: 32
                height: 32
                glyph: Icons.infoCircle
                onClicked: infoPopup.visible ? infoPopup.close() : infoPopup.open()
            }
        }
        Row {
            height: 32
            spacing: 6
            enabled: popup.segmentation !== null && popup.segmentation.enabled
            Label { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Minimum:"); color: "white" }
            TextField {
                objectName: "segmentationMinField"
                width: 100
                text: popup.segmentation ? popup.format(popup.segmentation.minValue) : ""
                onEditingFinished: {
                    var value = popup.readNumber(text)
                    if (popup.segmentation && !isNaN(value))
                        popup.segmentation.minValue = value
                }
            }
            Item { width: 14; height: 1 }
            Label { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Maximum:"); color: "white" }
            TextField {
                objectName: "segmentationMaxField"
                width: 100
                text: popup.segmentation ? popup.format(popup.segmentation.maxValue) : ""
                onEditingFinished: {
                    var value = popup.readNumber(text)
                    if (popup.segmentation && !isNaN(value))
                        popup.segmentation.maxValue = value
                }
            }
        }
    }

    Popup {
        id: infoPopup
        x: -popup.leftPadding
        y: -height - popup.topPadding
        width: popup.width
        height: 80
        background: Rectangle { color: "black"; border.width: 1; border.color: Qt.lighter("#272727", 1.5) }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 125 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 125 } }
        Label {
            anchors.fill: parent
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: "white"
            text: qsTr("Segmentation defines a range of values that are considered valid in the image. "
                       + "Pixels that are segmented out are not included when computing statistics.")
        }
    }
}
