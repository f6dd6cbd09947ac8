import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import "../controls"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The swatches of a ROI entry's colour picker model, with an optional swatch of the user's
// own colour and "More Colors...". The caller fills the model, sets its initial colour and
// opens the popup; after it closes the model holds the choice.
Popup {
    id: popup
    property var globalRoiModel: null
    readonly property var model: globalRoiModel ? globalRoiModel.colorPickerPopupModel : null
    property int swatchSize: 40
    property int swatchesPerRow: 8
    property bool showUserDefinedRgbColorPickerOption: false
    readonly property int count: model ? model.colors.length : 0

    padding: 5
    width: count <= 1 ? 10 + swatchSize : (count === 2 ? 10 + 2 * swatchSize : 10 + swatchesPerRow * swatchSize)
    height: (count <= 1 ? 10 + swatchSize : 10 + swatchSize * Math.ceil(count / swatchesPerRow))
            + (showUserDefinedRgbColorPickerOption ? 8 + swatchSize : 0)

    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 2.0)
    }

    // Opens just below `button`, its left edge at that of `leftItem` (the button's own when
    // none is given); the style's margins keep it inside the window.
    function openBelow(button, leftItem) {
        var left = (leftItem ? leftItem : button).mapToItem(parent, 0, 0)
        var below = button.mapToItem(parent, 0, button.height)
        x = left.x
        y = below.y
        open()
    }

    onAboutToShow: {
        if (!model)
            return
        var index = model.findIndexByColor(model.initialColorToSetIndexFrom)
        if (index >= 0) {
            model.selectedIndex = index
        } else if (showUserDefinedRgbColorPickerOption) {
            model.selectedIndex = -1
            model.userDefinedRgbColor = model.initialColorToSetIndexFrom
        } else {
            model.selectedIndex = 0
        }
    }

    contentItem: Column {
        spacing: 0
        Grid {
            columns: popup.swatchesPerRow
            spacing: 0
            Repeater {
                model: popup.model ? popup.model.colors : []
                ColorSwatch {
                    objectName: "swatch" + index
                    width: popup.swatchSize
                    height: popup.swatchSize
                    swatchColor: modelData
                    selected: popup.model !== null && popup.model.selectedIndex === index
                    onClicked: {
                        popup.model.selectedIndex = index
                        popup.close()
                    }
                }
            }
        }
        Item {
            visible: popup.showUserDefinedRgbColorPickerOption
            width: popup.width - 10
            height: 8 + popup.swatchSize
            Rectangle {
                y: 3
                x: -1
                width: popup.width - 8
                height: 1
                color: "black"
            }
            Row {
                y: 8
                spacing: 8
                ColorSwatch {
                    objectName: "userDefinedSwatch"
                    width: popup.swatchSize
                    height: popup.swatchSize
                    swatchColor: popup.model ? popup.model.userDefinedRgbColor : "red"
                    selected: popup.model !== null && popup.model.selectedIndex === -1
                    onClicked: {
                        popup.model.selectedIndex = -1
                        popup.close()
                    }
                }
                Button {
                    objectName: "moreColorsButton"
                    text: qsTr("More Colors...")
                    height: popup.swatchSize
                    onClicked: QuickDialogs.show(colorDialog, "ColorDialog", typeof app !== "undefined" ? app : null)
                }
            }
        }
    }

    ColorDialog {
        id: colorDialog
        selectedColor: popup.model ? popup.model.userDefinedRgbColor : "red"
        onSelectedColorChanged: {
            if (!popup.model || !visible)
                return
            popup.model.selectedIndex = -1
            popup.model.userDefinedRgbColor = selectedColor
        }
        onAccepted: {
            popup.model.selectedIndex = -1
            popup.model.userDefinedRgbColor = selectedColor
            popup.close()
        }
    }
}
