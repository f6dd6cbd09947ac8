import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0
import com.vyra.zvkui 1.0
import "../controls"
import "../controls/Units.js" as Units
import "../controls/Icons.js" as Icons

// The colour bar of an imagery view: the level-and-span limits as buttons that turn into
// edit fields, the palette with scale labels (drag to move the window, wheel to widen it),
// the isotherm buttons, and while a popup is open the slider that sets its bounds.
Item {
    id: colorBar
    property var document: null
    property var isothermsModel: null
    property var imageryViewModuleModel: null
    property var paletteNamesQStringList: []
    property alias gradientRectangleWidth: gradientRect.width
    property int textFieldWidth: width - 8
    property int oldPlaySpeed: 1
    property bool maxOrMinEditInProgress: false
    property bool maxEditInProgress: false
    property bool minEditInProgress: false
    property int previousLevelAndSpanIndexBeforeEdit: 0
    // The enclosing module item (allButtonsEnabled, showMessage, the enhancement indicator)
    // and its popups.
    property var moduleItem: null
    property var segmentationPopup: null
    property var isothermsPopup: null
    property bool frameNumberEditorVisible: false

    readonly property var enhancement: document ? document.imageEnhancement : null
    // A frame that cannot be read has no range to label.
    readonly property bool frameUnreadable: document !== null && document.frameUnreadable === true
    readonly property bool segmentationPopupOpen: segmentationPopup !== null && segmentationPopup.opened
    readonly property bool isothermsPopupOpen: isothermsPopup !== null && isothermsPopup.opened
    readonly property bool eitherPopupOpen: segmentationPopupOpen || isothermsPopupOpen
    readonly property bool slidersEnabled: (moduleItem ? moduleItem.allButtonsEnabled : true)
                                           && !frameNumberEditorVisible
    readonly property var selectedIsotherm: isothermsModel ? isothermsModel.selectedIsotherm : null
    readonly property bool segmentationSliderShown: segmentationPopupOpen && document !== null
                                                    && document.segmentation.enabled
    readonly property bool singleBoundSliderShown: isothermsPopupOpen && selectedIsotherm !== null
                                                   && selectedIsotherm.isothermType <= 1
    readonly property bool doubleBoundSliderShown: isothermsPopupOpen && selectedIsotherm !== null
                                                   && selectedIsotherm.isothermType >= 2
    readonly property bool isothermSliderShown: singleBoundSliderShown || doubleBoundSliderShown
    readonly property int handleHeight: 24

    readonly property int lsManual: 2
    readonly property int colorBarPrecisionField: 13

    function formatValue(value) {
        if (!document)
            return ""
        if (typeof app !== "undefined" && app && app.precisionByUnitTypeAndField)
            return app.precisionByUnitTypeAndField(document.unit, colorBarPrecisionField, value)
        var text = Units.formatValue(Qt.locale(), document.unit, colorBarPrecisionField, value, 2)
        return text === null ? "" : text
    }
    function readNumber(text) {
        var value = NaN
        try {
            value = Number.fromLocaleString(Qt.locale(), text.trim())
        } catch (e) {
            value = NaN
        }
        return value
    }
    function announceManual(previousMode) {
        if (previousMode === lsManual || !moduleItem)
            return
        moduleItem.showMessage(qsTr("Level & Span switched to Manual"), 3000)
        if (moduleItem.showImageEnhancementChangedIndicator)
            moduleItem.showImageEnhancementChangedIndicator()
    }
    function pausePlayback() {
        if (!document)
            return
        if (document.isFile) {
            oldPlaySpeed = document.filePlayer.playSpeed
            document.filePlayer.playSpeed = 0
        } else if (document.isLive && document.realTimeSource) {
            document.realTimeSource.stop()
        }
    }
    function resumePlayback() {
        if (!document)
            return
        if (document.isFile)
            document.filePlayer.playSpeed = oldPlaySpeed
        else if (document.isLive && document.realTimeSource)
            document.realTimeSource.start()
    }
    // While the pointer is on an isotherm button or slider, the isotherm popup stays open.
    function holdIsothermsPopup(holder, held) {
        if (isothermsPopup)
            isothermsPopup.holdOpen(holder, held)
    }
    function beginEdit(maximum) {
        if (!enhancement)
            return
        previousLevelAndSpanIndexBeforeEdit = enhancement.levelAndSpanIndex
        pausePlayback()
        maxEditInProgress = maximum
        minEditInProgress = !maximum
        maxOrMinEditInProgress = true
        if (moduleItem)
            moduleItem.allButtonsEnabled = false
        var field = maximum ? maxField : minField
        field.text = formatValue(maximum ? enhancement.levelAndSpanMax : enhancement.levelAndSpanMin)
        field.forceActiveFocus()
        field.cursorPosition = 0
    }
    function endEdit(accepted) {
        var maximum = maxEditInProgress
        var field = maximum ? maxField : minField
        if (document && enhancement) {
            if (accepted && field.acceptableInput) {
                enhancement.levelAndSpanIndex = lsManual
                if (maximum)
                    enhancement.levelAndSpanMax = readNumber(field.text)
                else
                    enhancement.levelAndSpanMin = readNumber(field.text)
                announceManual(previousLevelAndSpanIndexBeforeEdit)
            }
            resumePlayback()
        }
        maxEditInProgress = false
        minEditInProgress = false
        maxOrMinEditInProgress = false
        field.focus = false
        colorBar.forceActiveFocus()
        if (moduleItem)
            moduleItem.allButtonsEnabled = true
    }

    MouseArea {
        // A click on the bar's free space takes the focus from any field.
        anchors.fill: parent
        onPressed: function(mouse) { colorBar.forceActiveFocus(); mouse.accepted = false }
    }

    // ---- The two limits ------------------------------------------------------------------

    component LimitButton: Button {
        id: limitButton
        property bool highlighted2: false
        width: colorBar.textFieldWidth
        height: 24
        // A limit too long for the bar keeps its size and ends in an ellipsis; its tool tip
        // gives it whole.
        contentItem: ElidedLabel {
            text: limitButton.text
            color: "white"
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            opacity: 0.75
            radius: 4
            border.width: 1
            border.color: "#FFFFFF"
            color: limitButton.pressed || (limitButton.hovered && limitButton.highlighted)
                   ? "#555555" : (limitButton.hovered || limitButton.highlighted ? "#333333" : "#000000")
        }
    }
    component LimitLabel: Rectangle {
        property alias text: limitText.text
        width: colorBar.textFieldWidth - 6
        height: 24
        radius: 4
        color: "black"
        ElidedLabel {
            id: limitText
            anchors.fill: parent
            color: "white"
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    component LimitField: TextField {
        id: limitField
        width: colorBar.textFieldWidth
        height: 24
        color: "white"
        selectionColor: "#000080"
        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: 12
        leftPadding: 2
        rightPadding: 2
        background: Rectangle {
            color: "black"
            opacity: 0.75
            radius: 4
            border.width: 1
            border.color: limitField.acceptableInput ? "#FFFFFF" : "red"
        }
        Keys.onPressed: function(event) {
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                event.accepted = true
                if (limitField.acceptableInput)
                    colorBar.endEdit(true)
            }
        }
    }
    component EditButtons: Row {
        property var field: null
        spacing: 0
        Button {
            objectName: "acceptEdit"
            width: 40
            height: 24
            enabled: parent.field !== null && parent.field.acceptableInput
            contentItem: GlyphLabel { glyph: Icons.check; color: "#00ff00"; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: colorBar.endEdit(true)
        }
        Button {
            objectName: "cancelEdit"
            width: 40
            height: 24
            contentItem: GlyphLabel { glyph: Icons.times; color: "#ff0000" }
            onClicked: colorBar.endEdit(false)
        }
    }

    Item {
        id: maxArea
        anchors { top: parent.top; right: parent.right; margins: 4 }
        width: colorBar.textFieldWidth
        height: 24
        z: 5
        LimitButton {
            id: maxButton
            objectName: "levelAndSpanMaxButton"
            visible: !colorBar.maxEditInProgress && !colorBar.eitherPopupOpen
            enabled: !colorBar.minEditInProgress
            text: colorBar.imageryViewModuleModel && !colorBar.frameUnreadable
                  ? colorBar.imageryViewModuleModel.precisionPrintedLevelAndSpanMax : ""
            onClicked: colorBar.beginEdit(true)
        }
        LimitLabel {
            objectName: "levelAndSpanMaxLabel"
            anchors { centerIn: parent }
            visible: colorBar.eitherPopupOpen && !colorBar.maxEditInProgress
            text: maxButton.text
        }
        LimitField {
            id: maxField
            objectName: "levelAndSpanMaxField"
            visible: colorBar.maxEditInProgress
            validator: DoubleValidator {
                bottom: colorBar.enhancement ? colorBar.enhancement.levelAndSpanMin : -Infinity
                locale: Qt.locale().name
            }
        }
        EditButtons {
            anchors { right: maxField.left; rightMargin: 6 }
            visible: colorBar.maxEditInProgress
            field: maxField
        }
    }
    Item {
        id: minArea
        anchors { bottom: parent.bottom; right: parent.right; margins: 4 }
        width: colorBar.textFieldWidth
        height: 24
        z: 5
        LimitButton {
            id: minButton
            objectName: "levelAndSpanMinButton"
            visible: !colorBar.minEditInProgress && !colorBar.eitherPopupOpen
            enabled: !colorBar.maxEditInProgress
            text: colorBar.imageryViewModuleModel && !colorBar.frameUnreadable
                  ? colorBar.imageryViewModuleModel.precisionPrintedLevelAndSpanMin : ""
            onClicked: colorBar.beginEdit(false)
        }
        LimitLabel {
            objectName: "levelAndSpanMinLabel"
            anchors { centerIn: parent }
            visible: colorBar.eitherPopupOpen && !colorBar.minEditInProgress
            text: minButton.text
        }
        LimitField {
            id: minField
            objectName: "levelAndSpanMinField"
            visible: colorBar.minEditInProgress
            validator: DoubleValidator {
                top: colorBar.enhancement ? colorBar.enhancement.levelAndSpanMax : Infinity
                locale: Qt.locale().name
            }
        }
        EditButtons {
            anchors { right: minField.left; rightMargin: 6 }
            visible: colorBar.minEditInProgress
            field: minField
        }
    }

    // ---- The palette bar with its labels -------------------------------------------------

    readonly property int barMargin: 6 + (segmentationSliderShown ? Math.floor(handleHeight / 2) - 3 : 0)
                                     + (isothermSliderShown ? Math.floor(handleHeight / 2) - 3 : 0)

    Rectangle {
        id: gradientRect
        objectName: "paletteBar"
        anchors { top: maxArea.bottom; bottom: minArea.top; right: isoButtonArea.left; rightMargin: 4;
                  topMargin: colorBar.barMargin; bottomMargin: colorBar.barMargin }
        width: 18
        color: "white"
        enabled: !colorBar.maxOrMinEditInProgress && !colorBar.eitherPopupOpen
        opacity: colorBar.enabled ? 1.0 : 0.2

        SegmentedPaletteView {
            objectName: "segmentedPaletteView"
            anchors { fill: parent; margins: 1 }
            docModel: colorBar.document
        }
        MouseArea {
            id: dragArea
            objectName: "paletteDragArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            property int modeAtPress: 0
            property real pressY: 0
            property real minAtPress: 0
            property real maxAtPress: 0
            property bool moved: false
            onPressed: function(mouse) {
                colorBar.forceActiveFocus()
                if (!colorBar.enhancement)
                    return
                modeAtPress = colorBar.enhancement.levelAndSpanIndex
                pressY = mouse.y
                minAtPress = colorBar.enhancement.levelAndSpanMin
                maxAtPress = colorBar.enhancement.levelAndSpanMax
                moved = false
            }
            onPositionChanged: function(mouse) {
                if (!pressed || !colorBar.enhancement)
                    return
                var scale = (maxAtPress - minAtPress) / (gradientRect.height - 2)
                var delta = (pressY - mouse.y) * scale
                colorBar.enhancement.levelAndSpanIndex = colorBar.lsManual
                colorBar.enhancement.levelAndSpanMax = maxAtPress + delta
                colorBar.enhancement.levelAndSpanMin = minAtPress + delta
                moved = true
            }
            onReleased: {
                if (moved)
                    colorBar.announceManual(modeAtPress)
                moved = false
            }
            onWheel: function(wheel) {
                colorBar.forceActiveFocus()
                if (!colorBar.enhancement)
                    return
                var e = colorBar.enhancement
                var span = e.levelAndSpanMax - e.levelAndSpanMin
                var factor = (wheel.angleDelta.y / 120) * 0.1
                var newMax = e.levelAndSpanMax + factor * span
                var newMin = e.levelAndSpanMin - factor * span
                e.levelAndSpanIndex = colorBar.lsManual
                e.levelAndSpanMax = newMax
                e.levelAndSpanMin = newMin
            }
        }
    }

    ListView {
        id: labels
        objectName: "scaleLabels"
        anchors { left: parent.left; right: gradientRect.left; rightMargin: 8; top: gradientRect.top;
                  bottom: gradientRect.bottom }
        interactive: false
        readonly property int count: Math.max(Math.min(256, Math.floor(height / 30)), 0)
        readonly property real cell: count > 0 ? height / count : 0
        model: colorBar.document ? count : 0
        delegate: Text {
            required property int index
            width: labels.width
            height: labels.cell
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            color: "#FFFFFF"
            opacity: colorBar.enabled ? 1.0 : 0.2
            font.pixelSize: 11
            // A value too long for the column (an exponential filter's temperatures run to
            // 25 digits) breaks over the lines its cell holds and is set smaller, rather
            // than running over the picture.
            wrapMode: Text.WrapAnywhere
            fontSizeMode: Text.Fit
            minimumPixelSize: 6
            readonly property int scaleIndex: {
                var y = index * labels.cell + labels.cell / 2
                var r = Math.floor(y / labels.height * 256 + 0.5)
                return 256 - Math.min(Math.max(0, r), 256)
            }
            text: {
                var values = colorBar.document ? colorBar.document.scaleValues : []
                return scaleIndex < values.length ? colorBar.formatValue(values[scaleIndex]) : ""
            }
        }
    }

    // ---- Isotherm buttons -----------------------------------------------------------------

    Item {
        id: isoButtonArea
        objectName: "isothermButtonArea"
        anchors { top: gradientRect.top; bottom: gradientRect.bottom; rightMargin: 4;
                  right: colorBar.isothermSliderShown ? (colorBar.singleBoundSliderShown ? singleSlider.left
                                                                                           : doubleSlider.left)
                         : (colorBar.segmentationSliderShown ? segmentationSlider.left : colorBar.right) }
        width: 10 * (colorBar.isothermsModel ? colorBar.isothermsModel.colorBarIsoButtonColumns.size : 0)
        readonly property real usable: height
        function px(size) { return Math.max(0, Math.floor(size / 256 * usable)) }

        Row {
            anchors.fill: parent
            Repeater {
                model: colorBar.isothermsModel ? colorBar.isothermsModel.colorBarIsoButtonColumns : null
                delegate: Item {
                    id: column
                    required property var item
                    width: 10
                    height: isoButtonArea.height
                    Repeater {
                        model: column.item
                        delegate: Item {
                            id: isoEntry
                            required property var item
                            readonly property var roi: item
                            readonly property int bottomIndex: colorBar.enhancement && roi
                                ? colorBar.enhancement.findNearestScaleValueIndex(roi.isothermMin) : 0
                            readonly property int topIndex: colorBar.enhancement && roi
                                ? colorBar.enhancement.findNearestScaleValueIndex(roi.isothermMax) : 0
                            readonly property int type: roi ? roi.isothermType : 0
                            anchors.fill: parent
                            Rectangle {
                                id: lowerButton
                                objectName: "isothermButton"
                                anchors { bottom: parent.bottom; left: parent.left; right: parent.right;
                                          bottomMargin: isoButtonArea.px(isoEntry.type === 0 ? isoEntry.bottomIndex
                                              : (isoEntry.type === 2 ? isoEntry.bottomIndex : 0)) }
                                height: isoButtonArea.px(isoEntry.type === 0 ? 256 - isoEntry.bottomIndex
                                    : isoEntry.type === 1 ? isoEntry.topIndex
                                    : isoEntry.type === 2 ? isoEntry.topIndex - isoEntry.bottomIndex
                                    : isoEntry.bottomIndex)
                                radius: 4
                                color: isoEntry.roi ? isoEntry.roi.color : "transparent"
                                border.width: lowerMouse.containsMouse ? 1 : 0
                                border.color: "white"
                                MouseArea {
                                    id: lowerMouse
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    readonly property bool holdsPopup: containsMouse && colorBar.isothermsPopupOpen
                                    onHoldsPopupChanged: colorBar.holdIsothermsPopup(lowerMouse, holdsPopup)
                                    Component.onDestruction: colorBar.holdIsothermsPopup(lowerMouse, false)
                                    onPressed: colorBar.isothermsModel.setSelectedByIsothermName(isoEntry.roi.name,
                                                                                               !colorBar.isothermsPopupOpen)
                                }
                            }
                            Rectangle {
                                visible: isoEntry.type === 3
                                anchors { bottom: parent.bottom; left: parent.left; right: parent.right;
                                          bottomMargin: isoButtonArea.px(isoEntry.topIndex) }
                                height: isoButtonArea.px(256 - isoEntry.topIndex)
                                radius: 4
                                color: lowerButton.color
                                border.width: upperMouse.containsMouse ? 1 : 0
                                border.color: "white"
                                ClickArea {
                                    id: upperMouse
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    readonly property bool holdsPopup: containsMouse && visible
                                    onHoldsPopupChanged: colorBar.holdIsothermsPopup(upperMouse, holdsPopup)
                                    Component.onDestruction: colorBar.holdIsothermsPopup(upperMouse, false)
                                    onClicked: colorBar.isothermsModel.setSelectedByIsothermName(isoEntry.roi.name, true)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Sliders of the open popup ---------------------------------------------------------

    // The toolkit's range slider, whose handles take their values as given: a control that
    // keeps the lower handle below the upper one would hold it at the old upper bound while
    // a newly selected isotherm's bounds arrive one after the other.
    component BarRangeSlider: RangeSliderEx {
        id: rangeSlider
        orientation: Qt.Vertical
        from: 0
        to: 256
        stepSize: 1
        snapMode: RangeSliderEx.SnapAlways
        padding: 6
        width: 24
        anchors { right: colorBar.right; top: maxArea.bottom; bottom: minArea.top }
        enabled: colorBar.slidersEnabled
        gutter: Item {
            width: rangeSlider.width
            readonly property var upper: rangeSlider.second.handle
            readonly property var lower: rangeSlider.first.handle
            y: upper ? upper.y + upper.height / 2 : 0
            height: upper && lower ? Math.max(0, lower.y - upper.y) : 0
        }
        background: Rectangle {
            x: (rangeSlider.width - width) / 2
            y: rangeSlider.topPadding
            width: 2
            height: rangeSlider.availableHeight
            color: "#555555"
        }
        first.handle: VerticalPointingLeftSliderHandle {
            x: (rangeSlider.width - width) / 2
            y: rangeSlider.topPadding + rangeSlider.first.visualPosition * (rangeSlider.availableHeight - height)
            pressed: rangeSlider.first.pressed
            hovered: rangeSlider.first.hovered
        }
        second.handle: VerticalPointingLeftSliderHandle {
            x: (rangeSlider.width - width) / 2
            y: rangeSlider.topPadding + rangeSlider.second.visualPosition * (rangeSlider.availableHeight - height)
            pressed: rangeSlider.second.pressed
            hovered: rangeSlider.second.hovered
        }
    }

    BarRangeSlider {
        id: segmentationSlider
        objectName: "segmentationSlider"
        visible: colorBar.segmentationSliderShown
        first.value: colorBar.enhancement ? colorBar.enhancement.segmentationMinScaledNearIndex : 0
        second.value: colorBar.enhancement ? colorBar.enhancement.segmentationMaxScaledNearIndex : 1
        first.onMoved: if (colorBar.enhancement) colorBar.enhancement.segmentationMinScaledNearIndex = first.value
        second.onMoved: if (colorBar.enhancement) colorBar.enhancement.segmentationMaxScaledNearIndex = second.value
        onGutterMoved: (lower, upper) => {
            if (!colorBar.enhancement)
                return
            colorBar.enhancement.segmentationMinScaledNearIndex = lower
            colorBar.enhancement.segmentationMaxScaledNearIndex = upper
        }
        readonly property bool holdsPopup: hovered && visible
        onHoldsPopupChanged: if (colorBar.segmentationPopup)
            colorBar.segmentationPopup.holdOpen(segmentationSlider, holdsPopup)
    }

    Slider {
        id: singleSlider
        objectName: "isothermSingleBoundSlider"
        orientation: Qt.Vertical
        from: 0
        to: 256
        stepSize: 1
        snapMode: Slider.SnapAlways
        wheelEnabled: true
        hoverEnabled: true
        width: 24
        anchors { right: colorBar.right; top: maxArea.bottom; bottom: minArea.top }
        visible: colorBar.singleBoundSliderShown
        enabled: colorBar.slidersEnabled
        value: colorBar.isothermsModel ? colorBar.isothermsModel.singleBoundIndex : 128
        onMoved: if (colorBar.isothermsModel) colorBar.isothermsModel.singleBoundIndex = value
        background: Rectangle {
            x: (singleSlider.width - width) / 2
            y: singleSlider.topPadding
            width: 2
            height: singleSlider.availableHeight
            color: "#555555"
        }
        handle: VerticalPointingLeftSliderHandle {
            x: (singleSlider.width - width) / 2
            y: singleSlider.topPadding + singleSlider.visualPosition * (singleSlider.availableHeight - height)
            pressed: singleSlider.pressed
            hovered: singleSlider.hovered
        }
        readonly property bool holdsPopup: hovered && visible
        onHoldsPopupChanged: colorBar.holdIsothermsPopup(singleSlider, holdsPopup)
    }

    BarRangeSlider {
        id: doubleSlider
        objectName: "isothermDoubleBoundSlider"
        visible: colorBar.doubleBoundSliderShown
        first.value: colorBar.isothermsModel ? colorBar.isothermsModel.doubleBoundLowerIndex : 0
        second.value: colorBar.isothermsModel ? colorBar.isothermsModel.doubleBoundUpperIndex : 256
        first.onMoved: if (colorBar.isothermsModel) colorBar.isothermsModel.doubleBoundLowerIndex = first.value
        second.onMoved: if (colorBar.isothermsModel) colorBar.isothermsModel.doubleBoundUpperIndex = second.value
        onGutterMoved: (lower, upper) => {
            if (!colorBar.isothermsModel)
                return
            colorBar.isothermsModel.doubleBoundLowerIndex = lower
            colorBar.isothermsModel.doubleBoundUpperIndex = upper
        }
        readonly property bool holdsPopup: hovered && visible
        onHoldsPopupChanged: colorBar.holdIsothermsPopup(doubleSlider, holdsPopup)
    }

    Component.onCompleted: if (isothermsModel) isothermsModel.recalcColorBarIsoButtonColumns()
}
