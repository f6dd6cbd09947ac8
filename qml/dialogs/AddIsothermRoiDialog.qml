import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Units.js" as Units
import "../controls/Icons.js" as Icons
import "../popups"

// A new isotherm of the view's document. The values edited are the isotherm model's own
// new-isotherm values, so saving creates the ROI in one step.
Dialog {
    id: dialog
    property var documentModel: null
    property var imageryViewModuleModel: null
    property var backend: null
    readonly property var isothermsModel: imageryViewModuleModel ? imageryViewModuleModel.isothermsModel : null
    readonly property var globalRoiModel: isothermsModel ? isothermsModel.globalRoiModel : null
    property int columnOneWidth: 388
    property int columnTwoWidth: 388
    property int minMaxFieldWidths: 120
    property int visibilityButtonSize: 34
    property alias sourceName: sourceLabel.text
    property alias roiName: nameField.text
    property DoubleValidator numberValidator: DoubleValidator { locale: Qt.locale().name }

    readonly property int newType: isothermsModel ? isothermsModel.selectedNewIsothermTypeIndex : 0
    readonly property bool inverted: newType === 3
    readonly property bool showUpper: newType === 1 || newType === 2 || newType === 3
    readonly property bool showLower: newType === 0 || newType === 2 || newType === 3
    readonly property bool boundsAcceptable: {
        if (!isothermsModel)
            return false
        if (newType === 0 || newType === 1)
            return true
        return isothermsModel.newMinimum < isothermsModel.newMaximum
    }
    readonly property bool fieldsHoldNumbers: (!showUpper || !isNaN(readNumber(upperRow.field.text)))
                                              && (!showLower || !isNaN(readNumber(lowerRow.field.text)))
    readonly property color isothermColor: {
        if (!isothermsModel || !documentModel)
            return "#000000"
        return isothermsModel.usePaletteIndex ? documentModel.rois.getRoiColor(isothermsModel.paletteIndex)
                                              : isothermsModel.color
    }
    readonly property string paletteName: {
        if (!documentModel || !documentModel.palettes)
            return "Grayscale"
        var names = documentModel.palettes.paletteNames
        var index = documentModel.paletteIndex
        return index >= 0 && index < names.length ? names[index] : "Grayscale"
    }

    title: qsTr("Add Isotherm ROI")
    width: 800
    height: 380
    modal: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.NoAutoClose
    bottomPadding: 42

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
    function showMessage(text) {
        if (typeof app !== "undefined" && app && app.showMessage)
            app.showMessage(text)
        else
            duplicateMessage.show(text)
    }
    function save() {
        if (!isothermsModel || !backend)
            return
        if (nameField.acceptableInput)
            isothermsModel.newName = nameField.text
        if (!backend.isRoiNameUniqueWithinSource(isothermsModel.newName, documentModel, null)) {
            showMessage(qsTr("Another ROI from the same source uses this name. Please choose a different name."))
            return
        }
        accept()
        isothermsModel.addIsotherm()
    }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 150 } }
    onOpened: nameField.forceActiveFocus()

    component BoundRow: Row {
        id: boundRow
        property alias label: rowLabel.text
        property alias field: rowField
        property bool showUp: false
        property bool showDown: false
        property real value: 0
        signal edited(real value)
        leftPadding: 30
        spacing: 6
        height: 34
        Label { id: rowLabel; width: 80; anchors.verticalCenter: parent.verticalCenter }
        TextField {
            id: rowField
            objectName: boundRow.objectName + "Field"
            width: dialog.minMaxFieldWidths
            height: 34
            validator: dialog.numberValidator
            text: dialog.format(boundRow.value)
            background: Rectangle {
                color: "#3B3B43"
                border.width: 1
                border.color: dialog.boundsAcceptable && rowField.acceptableInput ? "#171720" : "red"
            }
            onEditingFinished: {
                var number = dialog.readNumber(text)
                if (!isNaN(number))
                    boundRow.edited(number)
            }
        }
        IsothermsBoundedArrowIcon {
            anchors.verticalCenter: parent.verticalCenter
            showMinimumAndUpArrow: boundRow.showUp
            showMaximumAndDownArrow: boundRow.showDown
            iconColor: dialog.boundsAcceptable ? "#ffffff" : "red"
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 4
        ColumnLayout {
            Layout.preferredWidth: dialog.columnOneWidth
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Label { text: qsTr("Source") }
            Label {
                id: sourceLabel
                Layout.preferredWidth: dialog.columnOneWidth
                text: dialog.imageryViewModuleModel ? dialog.imageryViewModuleModel.defaultName : ""
                font.bold: true
                font.pixelSize: 13
                elide: Text.ElideMiddle
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#272727" }
            Label { text: qsTr("Name") }
            TextField {
                id: nameField
                objectName: "isothermNameField"
                Layout.preferredWidth: dialog.columnOneWidth
                Layout.preferredHeight: 34
                font.pixelSize: 13
                text: dialog.isothermsModel ? dialog.isothermsModel.newName : ""
                validator: RegularExpressionValidator { regularExpression: /^\S[\S ]{0,29}$/ }
                onEditingFinished: if (acceptableInput && dialog.isothermsModel) dialog.isothermsModel.newName = text
            }
            Label { text: qsTr("Isotherm Type") }
            ComboBox {
                id: typeChoice
                objectName: "isothermTypeChoice"
                Layout.preferredWidth: dialog.columnOneWidth
                Layout.preferredHeight: 34
                model: dialog.isothermsModel ? dialog.isothermsModel.isothermTypeStringList : []
                currentIndex: dialog.newType
                indicator: GlyphLabel {
                    x: typeChoice.width - width - 8
                    y: (typeChoice.height - height) / 2
                    glyph: Icons.chevronDown
                    color: "#6c6c72"
                    font.pixelSize: 10
                }
                onActivated: function(index) {
                    if (dialog.isothermsModel)
                        dialog.isothermsModel.selectedNewIsothermTypeIndex = index
                }
            }
            BoundRow {
                id: upperRow
                objectName: "upperBoundRow"
                visible: dialog.showUpper
                label: dialog.inverted ? qsTr("Above") : qsTr("Maximum")
                showDown: !dialog.inverted
                showUp: dialog.inverted
                value: dialog.isothermsModel ? dialog.isothermsModel.newMaximum : 0
                onEdited: function(value) { if (dialog.isothermsModel) dialog.isothermsModel.newMaximum = value }
            }
            BoundRow {
                id: lowerRow
                objectName: "lowerBoundRow"
                visible: dialog.showLower
                label: dialog.inverted ? qsTr("Below") : qsTr("Minimum")
                showUp: !dialog.inverted
                showDown: dialog.inverted
                value: dialog.isothermsModel ? dialog.isothermsModel.newMinimum : 0
                onEdited: function(value) { if (dialog.isothermsModel) dialog.isothermsModel.newMinimum = value }
            }
        }
        ColumnLayout {
            Layout.preferredWidth: dialog.columnTwoWidth
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Label { text: qsTr("Palette Contrast Preview") }
            Label { text: dialog.paletteName; font.pixelSize: 11 }
            Rectangle {
                objectName: "contrastPreview"
                Layout.preferredWidth: dialog.columnTwoWidth - 20
                Layout.preferredHeight: 40
                color: dialog.isothermColor
                Image {
                    anchors { fill: parent; margins: 1 }
                    source: "image://palettes/" + dialog.paletteName
                    sourceSize: Qt.size(width > 0 ? width : 1, 30)
                    fillMode: Image.Stretch
                    cache: false
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: dialog.isothermColor
                }
            }
            Label { text: qsTr("Color") }
            GridLayout {
                columns: 2
                RadioButton {
                    id: fromPalette
                    // Both choices take the column's width: a width the grid worked out before
                    // the overlay's font reached the dialog cut "Custom" short.
                    Layout.fillWidth: true
                    objectName: "fromPaletteChoice"
                    text: qsTr("From Palette")
                    checked: dialog.isothermsModel ? dialog.isothermsModel.usePaletteIndex : true
                    onClicked: if (dialog.isothermsModel) dialog.isothermsModel.usePaletteIndex = true
                }
                Button {
                    id: paletteColorButton
                    objectName: "paletteColorButton"
                    Layout.preferredWidth: 160
                    enabled: fromPalette.checked
                    contentItem: Row {
                        spacing: 6
                        Rectangle {
                            width: 120
                            height: 20
                            color: dialog.isothermsModel && dialog.documentModel
                                   ? dialog.documentModel.rois.getRoiColor(dialog.isothermsModel.paletteIndex) : "black"
                        }
                        GlyphLabel { glyph: Icons.caretDown; height: 20 }
                    }
                    onClicked: {
                        if (!dialog.globalRoiModel || !dialog.isothermsModel)
                            return
                        dialog.globalRoiModel.loadDrawnRoiColorsIntoColorPicker()
                        dialog.globalRoiModel.colorPickerPopupModel.initialColorToSetIndexFrom =
                            dialog.documentModel.rois.getRoiColor(dialog.isothermsModel.paletteIndex)
                        colorPicker.showUserDefinedRgbColorPickerOption = false
                        colorPicker.openBelow(paletteColorButton)
                    }
                }
                RadioButton {
                    id: custom
                    // Both choices take the column's width: a width the grid worked out before
                    // the overlay's font reached the dialog cut "Custom" short.
                    Layout.fillWidth: true
                    objectName: "customColorChoice"
                    text: qsTr("Custom")
                    checked: dialog.isothermsModel ? !dialog.isothermsModel.usePaletteIndex : false
                    onClicked: {
                        if (!dialog.isothermsModel)
                            return
                        dialog.isothermsModel.usePaletteIndex = false
                        if (dialog.globalRoiModel)
                            dialog.globalRoiModel.loadDefaultColorsIntoColorPicker()
                    }
                }
                Button {
                    id: customColorButton
                    objectName: "customColorButton"
                    Layout.preferredWidth: 160
                    enabled: custom.checked
                    contentItem: Row {
                        spacing: 6
                        Rectangle {
                            width: 120
                            height: 20
                            color: dialog.isothermsModel ? dialog.isothermsModel.color : "black"
                        }
                        GlyphLabel { glyph: Icons.caretDown; height: 20 }
                    }
                    onClicked: {
                        if (!dialog.globalRoiModel || !dialog.isothermsModel)
                            return
                        dialog.globalRoiModel.colorPickerPopupModel.initialColorToSetIndexFrom =
                            dialog.isothermsModel.color
                        colorPicker.showUserDefinedRgbColorPickerOption = true
                        colorPicker.openBelow(customColorButton, paletteColorButton)
                    }
                }
            }
        }
    }

    ColorPickerPopup {
        id: colorPicker
        objectName: "isothermColorPicker"
        globalRoiModel: dialog.globalRoiModel
        onClosed: {
            if (!dialog.isothermsModel || !model)
                return
            if (dialog.isothermsModel.usePaletteIndex)
                dialog.isothermsModel.paletteIndex = model.selectedIndex
            else
                dialog.isothermsModel.color = model.selectedIndex > -1 ? model.selectedColor : model.userDefinedRgbColor
        }
    }

    footer: Rectangle {
        height: 40
        color: "#22222b"
        Row {
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 8
            Button {
                objectName: "saveIsothermButton"
                text: qsTr("Save")
                highlighted: true
                enabled: nameField.acceptableInput && dialog.boundsAcceptable && dialog.fieldsHoldNumbers
                onClicked: dialog.save()
            }
            Button {
                objectName: "cancelIsothermButton"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
        }
    }

    MessageDialog {
        id: duplicateMessage
        objectName: "duplicateNameMessage"
        anchors.centerIn: parent
    }
}
