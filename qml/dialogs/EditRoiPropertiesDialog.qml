import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons
import "../popups"

// The properties of one ROI, reached through its global entry. The dialog edits copies and
// writes them back only on Save, so Cancel leaves the ROI exactly as it was.
Dialog {
    id: dialog

    property var backend: null
    property var globalRoiModel: null
    /// Shows a message to the user; the main window passes its message dialog in.
    property var showMessage: null

    readonly property var roi: globalRoiModel ? globalRoiModel.roiModel : null
    readonly property var documentModel: globalRoiModel ? globalRoiModel.documentModel : null
    readonly property var roiList: documentModel ? documentModel.rois : null
    readonly property var settings: backend ? backend.appSettingsModel : null

    // Working values.
    property string sourceName: ""
    property alias roiName: nameField.text
    property bool useEmissivity: false
    property alias emissivity: emissivityField.text
    property bool useDistance: false
    property alias distance: distanceField.text
    property int namePos: 0
    property int onImageStat: 0
    property bool drawName: true
    property bool drawMinMaxMarkers: true
    property bool usePaletteColor: true
    property int paletteIndex: 0
    property color rgbColor: "red"
    property int isothermType: 0
    property alias isothermMinText: isothermMinField.text
    property alias isothermMaxText: isothermMaxField.text

    // Values of the ROI types and label statistics this dialog tells apart.
    readonly property int typeImage: 100
    readonly property int typeIsotherm: 7
    readonly property int typeCursor: 3
    readonly property int typeCrosshair: 11
    readonly property int statNone: 0
    readonly property int statMean: 1
    readonly property int isoAbove: 0
    readonly property int isoBelow: 1
    readonly property int isoInvertedInterval: 3

    readonly property int roiType: roi ? roi.type : 0
    readonly property bool isImageRoi: roiType === typeImage
    readonly property bool isIsotherm: roiType === typeIsotherm
    readonly property bool isCursorOrCrosshairRoi: roiType === typeCursor || roiType === typeCrosshair

    readonly property var statNames: [qsTr("None"), qsTr("Mean"), qsTr("Minimum"), qsTr("Maximum"), qsTr("Sum"),
        qsTr("Std. Dev."), qsTr("Num Pixels"), qsTr("Area"), qsTr("Single Pixel Area"), qsTr("Length"),
        qsTr("Center Value"), qsTr("Top Left Value"), qsTr("Top Right Value"), qsTr("Bottom Left Value"),
        qsTr("Bottom Right Value")]
    readonly property var valueNames: [qsTr("None"), qsTr("Value")]
    readonly property var positionNames: [qsTr("Top Left"), qsTr("Top"), qsTr("Top Right"), qsTr("Left"),
        qsTr("Right"), qsTr("Bottom Left"), qsTr("Bottom"), qsTr("Bottom Right")]

    readonly property color shownColor: usePaletteColor && roiList
        ? (isImageRoi ? roiList.imageRoiColor : roiList.getRoiColor(paletteIndex)) : rgbColor

    readonly property bool boundsAcceptable: {
        if (isothermType === isoAbove || isothermType === isoBelow)
            return true
        var low = isothermMinField.number, high = isothermMaxField.number
        return !isNaN(low) && !isNaN(high) && low < high
    }
    readonly property bool fieldsValid: {
        if (!nameField.acceptableInput)
            return false
        if (isIsotherm)
            return boundsAcceptable && !isNaN(isothermMinField.number) && !isNaN(isothermMaxField.number)
        return (!useDistance || distanceField.acceptableInput) && (!useEmissivity || emissivityField.acceptableInput)
    }

    title: qsTr("ROI Properties")
    modal: true
    width: 800
    height: isImageRoi || isIsotherm ? 400 : 540
    x: parent ? (parent.width - width) / 2 : 0
    closePolicy: Popup.NoAutoClose
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }

    function formatNumber(value, decimals) {
        return Number(value).toLocaleString(Qt.locale(), "f", decimals).replace(
            new RegExp("\\" + Qt.locale().groupSeparator, "g"), "")
    }

    function showNumber(field, value) {
        field.show(value, formatNumber(value, 2))
    }

    function load() {
        if (!roi)
            return
        sourceName = backend ? backend.findDefaultNameOfImageryViewFromRoi(roi) : ""
        roiName = roi.name
        // Each number field keeps the ROI's own value behind its shorter text, so that Save
        // writes back what the user did not touch exactly as it was.
        useEmissivity = roi.useEmissivity
        showNumber(emissivityField, roi.emissivity)
        useDistance = roi.useDistance
        showNumber(distanceField, roi.distance)
        if (isIsotherm) {
            isothermType = roi.isothermType
            showNumber(isothermMinField, roi.isothermMin)
            showNumber(isothermMaxField, roi.isothermMax)
        }
        namePos = roi.namePos
        onImageStat = roi.onImageStat
        drawName = roi.drawName
        drawMinMaxMarkers = roi.drawMinMaxMarkers
        usePaletteColor = roi.paletteIndex >= 0
        if (usePaletteColor && isImageRoi) {
            globalRoiModel.loadOnlyImageRoiColorIntoColorPicker()
            rgbColor = roiList ? roiList.imageRoiColor : roi.color
            paletteIndex = roi.paletteIndex
        } else if (usePaletteColor) {
            globalRoiModel.loadDrawnRoiColorsIntoColorPicker()
            rgbColor = roiList ? roiList.getRoiColor(roi.paletteIndex) : roi.color
            paletteIndex = roi.paletteIndex
        } else {
            globalRoiModel.loadDefaultColorsIntoColorPicker()
            rgbColor = roi.color
        }
    }

    function save() {
        if (!fieldsValid || !roi)
            return
        if (backend && !backend.isRoiNameUniqueWithinSource(roiName, documentModel, roi)) {
            if (showMessage)
                showMessage(qsTr("Another ROI from the same source uses this name. Please choose a different name."))
            return
        }
        globalRoiModel.roiName = roiName
        if (backend) {
            var module = backend.findModelOfImageryViewFromRoi(roi)
            if (module && module.isothermsModel && module.isothermsModel.rebuildIsothermStringList)
                module.isothermsModel.rebuildIsothermStringList()
        }
        roi.useEmissivity = useEmissivity
        if (useEmissivity)
            roi.emissivity = emissivityField.number
        roi.useDistance = useDistance
        if (useDistance)
            roi.distance = distanceField.number
        if (usePaletteColor && paletteIndex >= 0)
            roi.paletteIndex = paletteIndex
        else
            roi.color = rgbColor
        if (isIsotherm) {
            roi.isothermType = isothermType
            roi.isothermMin = isothermMinField.number
            roi.isothermMax = isothermMaxField.number
        }
        roi.namePos = namePos
        roi.onImageStat = onImageStat
        roi.drawName = drawName
        roi.drawMinMaxMarkers = drawMinMaxMarkers
        accept()
    }

    // Set while the emissivity calculator has the dialog hidden: showing it again keeps
    // the values being edited.
    property bool calculatorOpen: false
    readonly property bool temperatureUnit: !!documentModel && (documentModel.unit === 2 || documentModel.unit === 5)

    function openEmissivityCalculator() {
        calculatorOpen = true
        close()
        emissivityCalculator.globalRoiModel = globalRoiModel
        emissivityCalculator.open()
    }
    // Shows the dialog again after the calculator; a non-empty `emissivityText` switches the
    // emissivity on with that value.
    function resumeWithEmissivity(emissivityText) {
        if (emissivityText.length > 0) {
            useEmissivity = true
            emissivity = emissivityText
        }
        open()
    }

    onAboutToShow: {
        if (!calculatorOpen)
            load()
        calculatorOpen = false
        nameField.forceActiveFocus()
    }

    component EyeButton: Button {
        property bool shown: true
        implicitWidth: 34
        implicitHeight: 34
        focusPolicy: Qt.NoFocus
        contentItem: GlyphLabel {
            glyph: parent.shown ? "\uf06e" : "\uf070"  // eye, eye-slash
            font.pixelSize: 22
            color: parent.shown ? "white" : "#ff6a00"
        }
        background: Rectangle { color: parent.hovered ? "#48484F" : "#3B3B43" }
    }

    component GlyphCombo: ComboBox {
        id: combo
        /// The choice shown. A new list of choices puts a combo box back at its first entry
        /// behind its binding's back, and the statistic's list changes with the ROI's kind while
        /// the statistic itself may keep its index, so the choice is bound again to every list.
        property int chosen: 0
        currentIndex: chosen
        onModelChanged: currentIndex = Qt.binding(() => chosen)
        // As wide as its longest choice needs, and its list at least that wide, so that
        // every choice reads whole.
        implicitContentWidthPolicy: ComboBox.WidestText
        rightPadding: 26
        popup.width: Math.max(combo.width, combo.implicitContentWidth + 40)
        // A glyph as the arrow: the style's own indicator image leaks under the software
        // renderer.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        Layout.fillWidth: true
    }

    RowLayout {
        anchors.fill: parent
        spacing: 20

        GridLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            columns: 3

            Label { text: qsTr("Source") }
            Label {
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: dialog.sourceName
                font.bold: true
                font.pixelSize: 13
                elide: Text.ElideMiddle
            }

            Label { text: qsTr("Name") }
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                enabled: !dialog.isImageRoi
                maximumLength: 30
                validator: RegularExpressionValidator { regularExpression: /^\S[\S ]{0,29}$/ }
                onAccepted: dialog.save()
            }
            Item {
                implicitWidth: 34
                implicitHeight: 34
                EyeButton {
                    objectName: "drawNameButton"
                    visible: !dialog.isImageRoi && !dialog.isIsotherm && !!dialog.settings
                        && dialog.settings.drawRoiNames
                    shown: dialog.drawName
                    onClicked: dialog.drawName = !dialog.drawName
                }
                GlobalVisibilityOffButton {
                    visible: !dialog.isImageRoi && !!dialog.settings && !dialog.settings.drawRoiNames
                }
            }

            Label {
                text: qsTr("On-Image Statistic")
                visible: !dialog.isImageRoi && !dialog.isIsotherm
            }
            GlyphCombo {
                objectName: "statisticBox"
                visible: !dialog.isImageRoi && !dialog.isIsotherm
                model: dialog.isCursorOrCrosshairRoi ? dialog.valueNames : dialog.statNames
                chosen: dialog.onImageStat
                onActivated: index => dialog.onImageStat = index
            }
            Item {
                visible: !dialog.isImageRoi && !dialog.isIsotherm
                implicitWidth: 34
                implicitHeight: 34
                EyeButton {
                    objectName: "statisticButton"
                    visible: !!dialog.settings && dialog.settings.drawOnImageStat
                    shown: dialog.onImageStat !== dialog.statNone
                    onClicked: dialog.onImageStat = dialog.onImageStat === dialog.statNone ? dialog.statMean
                                                                                          : dialog.statNone
                }
                GlobalVisibilityOffButton { visible: !!dialog.settings && !dialog.settings.drawOnImageStat }
            }

            Label {
                Layout.columnSpan: 2
                text: qsTr("Indicators for Minimum and Maximum")
                visible: !dialog.isIsotherm && !dialog.isCursorOrCrosshairRoi
            }
            Item {
                visible: !dialog.isIsotherm && !dialog.isCursorOrCrosshairRoi
                implicitWidth: 34
                implicitHeight: 34
                EyeButton {
                    objectName: "markersButton"
                    visible: !!dialog.settings && dialog.settings.drawRoiMaxMin
                    shown: dialog.drawMinMaxMarkers
                    onClicked: dialog.drawMinMaxMarkers = !dialog.drawMinMaxMarkers
                }
                GlobalVisibilityOffButton { visible: !!dialog.settings && !dialog.settings.drawRoiMaxMin }
            }

            Label {
                text: qsTr("Label Position")
                visible: !dialog.isImageRoi && !dialog.isIsotherm
            }
            GlyphCombo {
                objectName: "positionBox"
                Layout.columnSpan: 2
                visible: !dialog.isImageRoi && !dialog.isIsotherm
                model: dialog.positionNames
                chosen: dialog.namePos
                onActivated: index => dialog.namePos = index
            }

            Label {
                text: qsTr("Isotherm Type")
                visible: dialog.isIsotherm
            }
            GlyphCombo {
                objectName: "isothermTypeBox"
                Layout.columnSpan: 2
                visible: dialog.isIsotherm
                model: [qsTr("Above Minimum"), qsTr("Below Maximum"), qsTr("Interval"), qsTr("Inverted Interval")]
                chosen: dialog.isothermType
                onActivated: index => dialog.isothermType = index
            }

            Label {
                visible: dialog.isIsotherm && dialog.isothermType !== dialog.isoAbove
                text: dialog.isothermType === dialog.isoInvertedInterval ? qsTr("Above") : qsTr("Maximum")
            }
            StoredNumberField {
                id: isothermMaxField
                objectName: "isothermMaxField"
                visible: dialog.isIsotherm && dialog.isothermType !== dialog.isoAbove
                Layout.fillWidth: true
                color: dialog.boundsAcceptable ? palette.text : "#ff0000"
            }
            GlyphLabel {
                visible: isothermMaxField.visible
                glyph: Icons.arrowUp
                color: dialog.boundsAcceptable ? "#dddddd" : "#ff0000"
            }

            Label {
                visible: dialog.isIsotherm && dialog.isothermType !== dialog.isoBelow
                text: dialog.isothermType === dialog.isoInvertedInterval ? qsTr("Below") : qsTr("Minimum")
            }
            StoredNumberField {
                id: isothermMinField
                objectName: "isothermMinField"
                visible: dialog.isIsotherm && dialog.isothermType !== dialog.isoBelow
                Layout.fillWidth: true
                color: dialog.boundsAcceptable ? palette.text : "#ff0000"
            }
            GlyphLabel {
                visible: isothermMinField.visible
                glyph: Icons.arrowDown
                color: dialog.boundsAcceptable ? "#dddddd" : "#ff0000"
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true

            Label { text: qsTr("Palette Contrast Preview") }
            Label {
                id: paletteLabel
                text: dialog.documentModel && dialog.documentModel.palettes
                      && dialog.documentModel.palettes.paletteNames
                      ? dialog.documentModel.palettes.paletteNames[dialog.documentModel.paletteIndex] || qsTr("Grayscale")
                      : qsTr("Grayscale")
            }
            Rectangle {
                id: paletteStrip
                objectName: "paletteStrip"
                property string paletteName: paletteLabel.text
                Layout.fillWidth: true
                implicitHeight: 40
                color: dialog.shownColor
                Image {
                    x: 1
                    y: 5
                    width: parent.width - 2
                    height: 30
                    fillMode: Image.Stretch
                    sourceSize: Qt.size(width > 0 ? width : 1, 30)
                    // Loaded only while shown: a palette texture left behind by a closed popup
                    // outlives the window under the software renderer.
                    cache: false
                    source: dialog.visible && paletteStrip.paletteName.length > 0
                            ? "image://palettes/" + encodeURIComponent(paletteStrip.paletteName) : ""
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    y: parent.height / 2
                    color: dialog.shownColor
                }
            }

            Label { text: qsTr("Color") }
            RowLayout {
                RadioButton {
                    objectName: "paletteColorButton"
                    text: qsTr("From Palette")
                    checked: dialog.usePaletteColor
                    onClicked: {
                        dialog.usePaletteColor = true
                        if (dialog.isImageRoi) {
                            dialog.paletteIndex = 0
                            if (dialog.roiList)
                                dialog.rgbColor = dialog.roiList.imageRoiColor
                        }
                    }
                }
                Button {
                    id: paletteSwatch
                    objectName: "paletteSwatch"
                    enabled: dialog.usePaletteColor
                    implicitWidth: 40
                    background: Rectangle { color: dialog.usePaletteColor ? dialog.shownColor : "#555555" }
                    onClicked: {
                        if (dialog.isImageRoi)
                            dialog.globalRoiModel.loadOnlyImageRoiColorIntoColorPicker()
                        else
                            dialog.globalRoiModel.loadDrawnRoiColorsIntoColorPicker()
                        picker.model.initialColorToSetIndexFrom = dialog.shownColor
                        picker.showUserDefinedRgbColorPickerOption = false
                        picker.openBelow(paletteSwatch)
                    }
                }
                RadioButton {
                    objectName: "customColorButton"
                    text: qsTr("Custom")
                    checked: !dialog.usePaletteColor
                    onClicked: {
                        if (dialog.usePaletteColor)
                            dialog.rgbColor = dialog.shownColor
                        dialog.usePaletteColor = false
                        dialog.globalRoiModel.loadDefaultColorsIntoColorPicker()
                    }
                }
                Button {
                    id: customSwatch
                    objectName: "customSwatch"
                    enabled: !dialog.usePaletteColor
                    implicitWidth: 40
                    background: Rectangle { color: dialog.usePaletteColor ? "#555555" : dialog.rgbColor }
                    onClicked: {
                        picker.model.initialColorToSetIndexFrom = dialog.rgbColor
                        picker.model.userDefinedRgbColor = dialog.rgbColor
                        picker.showUserDefinedRgbColorPickerOption = true
                        picker.openBelow(customSwatch)
                    }
                }
            }

            readonly property bool showsObjectParameters: !dialog.isImageRoi && !dialog.isIsotherm
            readonly property bool filtersOverride: showsObjectParameters && !!dialog.documentModel
                && !!dialog.documentModel.filterChain && dialog.documentModel.filterChain.enabled
                && dialog.documentModel.filterChain.atLeastOneFilterInChainIsActive
            Label {
                visible: parent.filtersOverride
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("The following parameters will be ignored while there is at least one active filter on the source.")
            }

            // Each label above its row, as the column's other parts have theirs: beside it, the
            // field, the calculator's button, the icon and the switch together need more than
            // the column's width in the 800 pixels of the dialog.
            Label {
                visible: parent.showsObjectParameters
                text: qsTr("Emissivity (0 to 1)")
                font.strikeout: parent.filtersOverride
            }
            RowLayout {
                visible: parent.showsObjectParameters
                StoredNumberField {
                    id: emissivityField
                    objectName: "emissivityField"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                    Layout.preferredWidth: 120
                    enabled: dialog.useEmissivity && !parent.parent.filtersOverride
                    validator: DoubleValidator { bottom: 0; top: 1; decimals: 2; notation: DoubleValidator.StandardNotation }
                }
                Button {
                    objectName: "calculateEmissivityButton"
                    text: qsTr("Calculate")
                    enabled: dialog.temperatureUnit && !parent.parent.filtersOverride
                    onClicked: dialog.openEmissivityCalculator()
                }
                Text {
                    objectName: "emissivityInfoIcon"
                    text: Icons.infoCircle
                    font.family: Icons.family
                    font.pixelSize: 16
                    color: "#cccccc"
                    HoverHandler { id: calculatorInfoHover }
                    ToolTip.visible: calculatorInfoHover.hovered
                    ToolTip.text: qsTr("To use the emissivity calculator, the source must have a calibration and be set to Temperature.")
                }
                Switch {
                    objectName: "emissivitySwitch"
                    enabled: !parent.parent.filtersOverride
                    checked: dialog.useEmissivity
                    onToggled: dialog.useEmissivity = checked
                }
            }
            Label {
                visible: parent.showsObjectParameters
                text: qsTr("Distance (m)")
                font.strikeout: parent.filtersOverride
            }
            RowLayout {
                visible: parent.showsObjectParameters
                StoredNumberField {
                    id: distanceField
                    objectName: "distanceField"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                    Layout.preferredWidth: 120
                    enabled: dialog.useDistance && !parent.parent.filtersOverride
                    validator: DoubleValidator { bottom: 0; decimals: 2; notation: DoubleValidator.StandardNotation }
                }
                Switch {
                    objectName: "distanceSwitch"
                    enabled: !parent.parent.filtersOverride
                    checked: dialog.useDistance
                    onToggled: dialog.useDistance = checked
                }
            }
        }
    }

    EmissivityCalculatorDialog {
        id: emissivityCalculator
        objectName: "emissivityCalculator"
        parent: Overlay.overlay
        propertiesDialog: dialog
    }

    ColorPickerPopup {
        id: picker
        objectName: "roiColorPicker"
        globalRoiModel: dialog.globalRoiModel
        onClosed: {
            if (!model)
                return
            if (dialog.usePaletteColor)
                dialog.paletteIndex = model.selectedIndex
            else
                dialog.rgbColor = model.selectedIndex >= 0 ? model.selectedColor : model.userDefinedRgbColor
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            highlighted: true
            enabled: dialog.fieldsValid
            onClicked: dialog.save()
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
}
