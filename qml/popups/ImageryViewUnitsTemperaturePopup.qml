import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// The document's unit, its temperature scale and whether clipped and saturated pixels show
// in their special colours.
Popup {
    id: popup
    property var documentModel: null
    readonly property bool isTemperature: documentModel !== null && (documentModel.unit === 2 || documentModel.unit === 5)

    function calIcon(index) {
        var icons = documentModel ? documentModel.availableUnitCalIconStrings : []
        return index >= 0 && index < icons.length ? icons[index] : ""
    }
    function scaleText(name) {
        return name === "K" ? name : "\u00b0" + name
    }

    padding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    contentItem: ColumnLayout {
        spacing: 6
        PopupTitleBar {
            Layout.fillWidth: true
            text: qsTr("Units")
        }
        RowLayout {
            spacing: 6
            ComboBox {
                id: unitBox
                objectName: "unitBox"
                Layout.minimumWidth: 260
                Layout.fillWidth: true
                implicitHeight: 40
                model: popup.documentModel ? popup.documentModel.availableUnitShortStrings : []
                currentIndex: popup.documentModel ? popup.documentModel.unitIndex : -1
                onActivated: function(index) { popup.documentModel.unitIndex = index }
                contentItem: Item {
                    implicitWidth: 114
                    implicitHeight: 30
                    Text {
                        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                        width: 114
                        height: 30
                        text: unitBox.displayText
                        color: "white"
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 8
                        font.pixelSize: 17
                        verticalAlignment: Text.AlignVCenter
                    }
                    Text {
                        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                        text: popup.calIcon(unitBox.currentIndex)
                        font.family: Icons.family
                        font.pixelSize: 24
                        color: "white"
                    }
                }
                delegate: ItemDelegate {
                    id: unitEntry
                    width: unitBox.popup.width
                    highlighted: unitBox.highlightedIndex === index
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: modelData
                                color: "white"
                                font.pixelSize: 17
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: {
                                    var d = popup.documentModel ? popup.documentModel.availableUnitCalDescriptionStrings : []
                                    return index < d.length ? d[index] : ""
                                }
                                color: "white"
                                font.pixelSize: 14
                                wrapMode: Text.WordWrap
                            }
                        }
                        Text {
                            text: popup.calIcon(index)
                            font.family: Icons.family
                            font.pixelSize: 26
                            color: "white"
                        }
                    }
                    background: Rectangle {
                        color: unitEntry.highlighted ? "#48484F" : "transparent"
                        Rectangle {
                            visible: unitEntry.highlighted
                            width: 4
                            height: parent.height
                            color: "#18AAE2"
                        }
                    }
                }
            }
            ComboBox {
                id: scaleBox
                objectName: "temperatureScaleBox"
                Layout.preferredWidth: 70
                implicitHeight: 40
                enabled: popup.isTemperature
                model: popup.documentModel ? popup.documentModel.tempTypeStrings : []
                currentIndex: popup.documentModel ? popup.documentModel.tempTypeIndex : -1
                displayText: enabled && currentIndex >= 0 ? popup.scaleText(currentText) : ""
                onActivated: function(index) { popup.documentModel.tempTypeIndex = index }
                delegate: ItemDelegate {
                    id: scaleEntry
                    width: scaleBox.popup.width
                    highlighted: scaleBox.highlightedIndex === index
                    contentItem: Text {
                        text: popup.scaleText(modelData)
                        color: "#FAFAFA"
                    }
                    background: Rectangle {
                        color: scaleEntry.highlighted ? "#48484F" : "transparent"
                        Rectangle {
                            visible: scaleEntry.highlighted
                            width: 4
                            height: parent.height
                            color: "#1780EC"
                        }
                    }
                }
            }
        }
        Switch {
            objectName: "saturationSwitch"
            text: qsTr("Show Clipping/Saturation Colors")
            enabled: popup.documentModel !== null
            checked: popup.documentModel !== null && popup.documentModel.showSaturationColors
            onToggled: popup.documentModel.showSaturationColors = checked
        }
    }
}
