import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/Units.js" as Units
import "../controls/Icons.js" as Icons
import "FramePopups.js" as FramePopups

// The view's isotherms: choose, add, edit and delete them, and set the selected one's type
// and bounds. The colour bar shows the matching slider while this is open.
Popup {
    id: popup
    property var documentModel: null
    property var imageryViewModuleModel: null
    property var moduleFrame: null
    property var addIsothermDialog: null
    property int standardWidth: 510
    readonly property int avoidOverlayColorBarWidth: standardWidth - 30
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property var isothermsModel: imageryViewModuleModel ? imageryViewModuleModel.isothermsModel : null
    readonly property bool haveIsotherms: isothermsModel !== null && isothermsModel.isothermStringList.length > 0
    readonly property var selected: isothermsModel ? isothermsModel.selectedIsotherm : null
    readonly property int selectedType: selected ? selected.isothermType : -1
    readonly property bool boundsAcceptable: {
        if (!selected)
            return false
        if (selectedType === 0 || selectedType === 1)
            return true
        var low = firstField.number, high = secondField.number
        return !isNaN(low) && !isNaN(high) && low < high
    }
    property DoubleValidator numberValidator: DoubleValidator { locale: Qt.locale().name }

    // False where the frame does not say, so the popup keeps its full width there.
    readonly property bool noRoomAroundFrame: moduleFrame !== null && moduleFrame !== undefined
        && moduleFrame.canDisplayPopupAboveFrame === false && moduleFrame.canDisplayPopupBelowFrame === false
        && moduleFrame.canDisplayPopupToLeftOfFrame === false && moduleFrame.canDisplayPopupToRightOfFrame === false
    width: noRoomAroundFrame && opened && haveIsotherms && selected ? avoidOverlayColorBarWidth : standardWidth
    height: 110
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

    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 125 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 125 } }
    onAboutToShow: {
        FramePopups.openBesideFrame(popup, moduleFrame)
        if (!isothermsModel)
            return
        isothermsModel.updateActiveRoiWithSelected()
        isothermsModel.recalcColorBarIsoButtonColumns()
    }
    onAboutToHide: {
        FramePopups.clearDimming(moduleFrame)
        if (isothermsModel)
            isothermsModel.popupVisible = false
        infoPopup.close()
        warningPopup.close()
    }
    onClosed: {
        // Typed bounds that were never stored give way to the stored ones again.
        if (selected && !boundsAcceptable) {
            selected.isothermMinChanged()
            selected.isothermMaxChanged()
        }
    }

    component InfoPopup: Popup {
        property alias text: infoText.text
        x: -popup.leftPadding
        y: -height - popup.topPadding
        width: popup.width
        height: 80
        background: Rectangle { color: "black"; border.width: 1; border.color: Qt.lighter("#272727", 1.5) }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 125 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 125 } }
        Label {
            id: infoText
            anchors.fill: parent
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: "white"
        }
    }
    // A bound's field: it writes back only what the user typed, so a bound with more places
    // than it shows keeps them when the field is merely visited.
    component BoundField: StoredNumberField {
        id: boundField
        width: 100
        height: 32
        color: "white"
        validator: popup.numberValidator
        background: Rectangle {
            color: "#3B3B43"
            border.width: 1
            border.color: !boundField.enabled || (popup.boundsAcceptable && boundField.acceptableInput)
                          ? "#171720" : "red"
        }
    }
    component GlyphComboIndicator: GlyphLabel {
        glyph: Icons.chevronDown
        color: "#6c6c72"
        font.pixelSize: 10
    }

    Column {
        anchors.fill: parent
        spacing: 4
        Row {
            width: parent.width
            height: 32
            spacing: 4
            ComboBox {
                id: isothermChoice
                objectName: "isothermChoice"
                width: 240
                height: 32
                enabled: popup.haveIsotherms
                model: popup.isothermsModel ? popup.isothermsModel.isothermStringList : []
                currentIndex: popup.isothermsModel ? popup.isothermsModel.selectedIsothermIndex : -1
                displayText: popup.haveIsotherms && popup.selected ? popup.selected.name
                                                                   : qsTr("No Isotherms Available")
                indicator: GlyphComboIndicator {
                    x: isothermChoice.width - width - 8
                    y: (isothermChoice.height - height) / 2
                }
                contentItem: Text {
                    leftPadding: 8
                    rightPadding: 24
                    text: isothermChoice.displayText
                    textFormat: Text.PlainText
                    color: "#FAFAFA"
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                    font.pixelSize: 13
                    verticalAlignment: Text.AlignVCenter
                }
                onActivated: function(index) {
                    if (popup.isothermsModel)
                        popup.isothermsModel.selectedIsothermIndex = index
                }
            }
            IconButton {
                objectName: "addIsothermButton"
                width: 32
                height: 32
                glyphPixelSize: 24
                glyph: "\uf0fe"
                visible: !(popup.addIsothermDialog && popup.addIsothermDialog.visible)
                ToolTip.delay: 300
                toolTipText: qsTr("Add Isotherm ROI")
                onClicked: {
                    if (!popup.isothermsModel)
                        return
                    popup.isothermsModel.prepareForTheUserToEnterNewIsotherm()
                    if (popup.addIsothermDialog)
                        popup.addIsothermDialog.open()
                    popup.close()
                }
            }
            IconButton {
                objectName: "editIsothermButton"
                width: 32
                height: 32
                glyphPixelSize: 24
                glyph: "\uf14b"
                enabled: popup.haveIsotherms
                ToolTip.delay: 500
                toolTipText: qsTr("Edit Isotherm ROI")
                onClicked: {
                    if (isothermChoice.currentIndex >= 0 && typeof app !== "undefined" && app
                            && app.openEditRoiPropertiesWithSelectedRoi)
                        app.openEditRoiPropertiesWithSelectedRoi()
                    popup.close()
                }
            }
            IconButton {
                objectName: "deleteIsothermButton"
                width: 32
                height: 32
                glyphPixelSize: 24
                glyph: "\uf2d3"
                enabled: popup.haveIsotherms
                ToolTip.delay: 500
                toolTipText: qsTr("Delete Isotherm ROI")
                onClicked: if (popup.isothermsModel) popup.isothermsModel.deleteSelectedIsotherm()
            }
            Item {
                width: Math.max(0, parent.width - 240 - 5 * 32 - 6 * 4)
                height: 1
            }
            IconButton {
                width: 32
                height: 32
                glyphPixelSize: 24
                glyph: Icons.exclamation
                glyphColor: "yellow"
                visible: popup.isothermsModel !== null && popup.isothermsModel.tooManyIsothermsToDisplayAll
                onClicked: {
                    infoPopup.close()
                    warningPopup.visible ? warningPopup.close() : warningPopup.open()
                }
            }
            IconButton {
                width: 32
                height: 32
                glyph: Icons.infoCircle
                onClicked: {
                    warningPopup.close()
                    infoPopup.visible ? infoPopup.close() : infoPopup.open()
                }
            }
        }
        Row {
            objectName: "isothermBoundsRow"
            height: 32
            spacing: 6
            visible: popup.haveIsotherms
            enabled: popup.haveIsotherms && popup.selected !== null
            ComboBox {
                id: typeChoice
                objectName: "isothermTypeChoice"
                width: 180
                height: 32
                model: popup.isothermsModel ? popup.isothermsModel.isothermTypeStringList : []
                currentIndex: popup.selectedType
                indicator: GlyphComboIndicator {
                    x: typeChoice.width - width - 8
                    y: (typeChoice.height - height) / 2
                }
                onActivated: function(index) {
                    if (popup.selected)
                        popup.selected.isothermType = index
                }
            }
            IsothermsBoundedArrowIcon {
                visible: popup.selectedType !== 1
                showMinimumAndUpArrow: popup.selectedType !== 3
                showMaximumAndDownArrow: popup.selectedType === 3
            }
            IsothermsBoundedArrowIcon {
                visible: popup.selectedType === 1
                showMaximumAndDownArrow: true
            }
            BoundField {
                id: firstField
                objectName: "isothermMinField"
                visible: popup.selectedType !== 1
                storedValue: popup.selected ? popup.selected.isothermMin : NaN
                storedText: popup.selected ? popup.format(popup.selected.isothermMin) : ""
                // On the ROI itself, not on storedText: the bounds announced again on closing
                // must replace typed text even when their own text is unchanged.
                text: popup.selected ? popup.format(popup.selected.isothermMin) : ""
                onEditingFinished: {
                    if (edited && popup.selected && popup.boundsAcceptable && !isNaN(number))
                        popup.selected.isothermMin = number
                }
            }
            BoundField {
                id: secondField
                objectName: "isothermMaxField"
                visible: popup.selectedType !== 0
                storedValue: popup.selected ? popup.selected.isothermMax : NaN
                storedText: popup.selected ? popup.format(popup.selected.isothermMax) : ""
                // On the ROI itself, not on storedText: the bounds announced again on closing
                // must replace typed text even when their own text is unchanged.
                text: popup.selected ? popup.format(popup.selected.isothermMax) : ""
                onEditingFinished: {
                    if (edited && popup.selected && popup.boundsAcceptable && !isNaN(number))
                        popup.selected.isothermMax = number
                }
            }
            IsothermsBoundedArrowIcon {
                visible: popup.selectedType >= 2
                showMaximumAndDownArrow: popup.selectedType === 2
                showMinimumAndUpArrow: popup.selectedType === 3
            }
        }
    }

    InfoPopup {
        id: infoPopup
        text: qsTr("Isotherms are ROIs that track a specific range of measurements. They can be added to the "
                   + "statistics and plots like regular ROIs.")
    }
    InfoPopup {
        id: warningPopup
        text: qsTr("There are too many Isotherm ROIs to be displayed on the color bar at once.")
    }
}
