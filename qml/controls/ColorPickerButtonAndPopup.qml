import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import "Icons.js" as Icons
import "../dialogs/QuickDialogs.js" as QuickDialogs

// A button showing the chosen colour that opens a grid of the built-in colours (and, when
// asked, the user's own colour with "More Colors..."). The owner reads `selectedQmlColor`.
Item {
    id: picker
    property int buttonWidth: 160
    property int buttonHeight: 30
    property color selectedQmlColor: "#993300"
    property string selectedColorString: "#993300"
    property int selectedIndex: 1
    property bool showUserDefinedRgbColorPickerOption: true
    property bool popupAlignToLeftInstead: false
    property bool popupAboveButtonInstead: true
    property var defaultColors: [
        "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
        "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
        "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#999999",
        "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
        "#ff99cc", "#ffcc99", "#ffff99", "#ffccff", "#ccffff", "#99ccff", "#cc99ff", "#ffffff"
    ]

    width: buttonWidth
    height: buttonHeight

    // The first of the red-to-pink row pair no one uses yet; red when all are taken.
    function nextBestUnusedColor(usedColors) {
        for (var i = 16; i <= 32; ++i) {
            if (usedColors.indexOf(defaultColors[i]) < 0)
                return defaultColors[i]
        }
        return "#ff0000"
    }

    function hexOf(colour) {
        function two(channel) {
            var text = Math.round(channel * 255).toString(16)
            return text.length < 2 ? "0" + text : text
        }
        return "#" + two(colour.r) + two(colour.g) + two(colour.b)
    }

    function syncSelectedToQmlColor() {
        selectedColorString = hexOf(selectedQmlColor)
        selectedIndex = defaultColors.indexOf(selectedColorString)
    }

    AbstractButton {
        id: button
        objectName: "colorPickerButton"
        width: picker.buttonWidth
        height: picker.buttonHeight
        onClicked: popup.open()
        background: Rectangle {
            color: "#272727"
            border.width: 1
            border.color: "black"
        }
        contentItem: Item {
            Rectangle {
                x: 4
                y: 4
                width: parent.width - 26 - 8
                height: parent.height - 8
                color: picker.selectedQmlColor
                border.width: 1
                border.color: "white"
            }
            Text {
                x: parent.width - 26
                width: 26
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: Icons.caretDown
                font.family: Icons.family
                font.pixelSize: 18
                color: "#cccccc"
            }
        }
    }

    Popup {
        id: popup
        objectName: "colorPickerButtonPopup"
        padding: 5
        width: 10 + 40 * 8
        height: 16 + 40 * 5 + (picker.showUserDefinedRgbColorPickerOption ? 40 : 0)
        x: picker.popupAlignToLeftInstead ? 3 : button.width - width - 2
        y: picker.popupAboveButtonInstead ? -height : button.height
        background: Rectangle {
            color: "black"
            border.width: 1
            border.color: Qt.lighter("#272727", 2.0)
        }
        contentItem: Column {
            Grid {
                columns: 8
                Repeater {
                    model: picker.defaultColors
                    ColorSwatch {
                        swatchColor: modelData
                        selected: picker.selectedIndex === index
                        onClicked: {
                            picker.selectedQmlColor = modelData
                            picker.selectedColorString = modelData
                            picker.selectedIndex = index
                            popup.close()
                        }
                    }
                }
            }
            Row {
                visible: picker.showUserDefinedRgbColorPickerOption
                topPadding: 6
                spacing: 8
                ColorSwatch {
                    swatchColor: picker.selectedQmlColor
                    selected: picker.selectedIndex === -1
                    onClicked: {
                        picker.selectedIndex = -1
                        popup.close()
                    }
                }
                Button {
                    objectName: "moreColorsButton"
                    text: qsTr("More Colors...")
                    height: 40
                    onClicked: QuickDialogs.show(colorDialog, "ColorDialog", typeof app !== "undefined" ? app : null)
                }
            }
        }
    }

    ColorDialog {
        id: colorDialog
        selectedColor: picker.selectedQmlColor
        onAccepted: {
            picker.selectedQmlColor = selectedColor
            picker.syncSelectedToQmlColor()
            popup.close()
        }
    }
}
