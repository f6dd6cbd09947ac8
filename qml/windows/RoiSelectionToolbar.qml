import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "../controls/RoiShapes.js" as RoiShapes
import "../popups"

// The ROI selection tools of the main tool bar: the shapes popup, the list of every ROI of
// every open document, and the properties, delete and export buttons of the current one.
Rectangle {
    id: toolbar
    property var backend: null
    // The main window: it opens the properties dialog and shows messages.
    property var window: null
    property bool enableButtons: false
    property int roiSourceNameRightMargin: 30
    property int buttonWidth: 40
    property int comboBoxWidth: 400
    property color backgroundColor: "#272727"
    property color foregroundColor: "#cccccc"
    readonly property color accentBlue: "#18aae2"
    readonly property color accentOrange: "#ff6a00"
    readonly property color destructiveBackground: "#ff6666"
    readonly property alias roiComboBoxCurrentIndex: roiCombo.currentIndex
    // Bumped whenever entries join or leave the list, so that the shown entry is always the
    // one at the selected index, which the properties and delete buttons act on.
    property int listRevision: 0
    readonly property var currentEntry: backend && listRevision >= 0 && backend.selectedGlobalRoiModelIndex >= 0
        ? backend.globalRoiListModel.at(backend.selectedGlobalRoiModelIndex) : null
    readonly property var currentRoi: currentEntry ? currentEntry.roiModel : null
    readonly property alias shapesPopup: ellipsisPopup
    readonly property alias exportPopup: numericExportPopup

    function roiDisplayName(name) {
        return name === "Image" ? qsTr("Image ROI") : name
    }
    // The entry's ROI becomes its document's active ROI; a pick by the user also brings the
    // document's imagery view forward.
    function activate(index, pickedByUser) {
        if (!backend || index < 0)
            return
        var entry = backend.globalRoiListModel.at(index)
        if (!entry || !entry.roiModel)
            return
        entry.roiModel.isActive = true
        if (pickedByUser && entry.documentModel)
            backend.highlightImageryViewModule(entry.documentModel)
    }

    implicitWidth: buttonWidth * 4 + comboBoxWidth
    implicitHeight: 46
    color: backgroundColor

    component BarButton: ToolButton {
        id: barButton
        // The tool bar: inline components do not see its id.
        property var bar: null
        property string glyph: ""
        property int glyphPixelSize: 22
        property color glyphColor: barButton.bar.foregroundColor
        property bool showIndicator: false
        property color indicatorColor: barButton.bar.accentBlue
        property string toolTipText: ""
        width: barButton.bar.buttonWidth
        height: barButton.bar.height
        padding: 0
        leftPadding: 0
        rightPadding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered && toolTipText.length > 0
        ToolTip.delay: 500
        ToolTip.text: toolTipText
        background: ModeButtonBackgroundRectangle {
            selected: barButton.showIndicator
            selectedIndicatorColor: barButton.indicatorColor
            baseColor: barButton.bar.backgroundColor
        }
        contentItem: RoiButtonText {
            fontAwesomeUnicode: barButton.glyph
            font.pixelSize: barButton.glyphPixelSize
            baseColor: barButton.glyphColor
        }
    }

    Row {
        id: row
        height: parent.height

        BarButton {
            bar: toolbar
            id: shapesButton
            objectName: "shapesButton"
            glyph: "\uf142"
            glyphPixelSize: 28
            enabled: toolbar.enableButtons
            showIndicator: toolbar.backend !== null
                       && (toolbar.backend.roiMode === RoiShapes.ADD_REMOVE_POINT || !toolbar.backend.showAllRois)
            indicatorColor: toolbar.backend && toolbar.backend.roiMode === RoiShapes.ADD_REMOVE_POINT
                            ? toolbar.accentBlue : toolbar.accentOrange
            toolTipText: ellipsisPopup.opened ? "" : qsTr("More ROI Shapes and Functions")
            onClicked: {
                if (ellipsisPopup.opened) {
                    ellipsisPopup.close()
                    return
                }
                ellipsisPopup.x = x + width - ellipsisPopup.width + 30
                ellipsisPopup.y = y + height
                ellipsisPopup.open()
            }
            onHoveredChanged: ellipsisPopup.holdOpen(shapesButton, hovered)
        }

        ComboBox {
            id: roiCombo
            objectName: "roiComboBox"
            width: toolbar.comboBoxWidth
            height: toolbar.height
            enabled: toolbar.enableButtons
            model: toolbar.backend ? toolbar.backend.globalRoiListModel : null
            textRole: ""
            currentIndex: toolbar.backend ? toolbar.backend.selectedGlobalRoiModelIndex : -1
            hoverEnabled: true
            ToolTip.visible: hovered && !popup.visible
            ToolTip.delay: 500
            ToolTip.text: qsTr("Select ROI")

            onActivated: function(index) {
                toolbar.backend.selectedGlobalRoiModelIndex = index
                toolbar.activate(index, true)
                // The pick replaced the binding; the application's choice leads again.
                currentIndex = Qt.binding(function() {
                    return toolbar.backend ? toolbar.backend.selectedGlobalRoiModelIndex : -1
                })
            }

            // Drawn here: the stock indicator's image is never released by the software
            // scene graph.
            indicator: Text {
                x: roiCombo.width - width - 10
                y: (roiCombo.height - height) / 2
                text: Icons.caretDown
                font.family: Icons.family
                font.pixelSize: 16
                color: toolbar.foregroundColor
                opacity: roiCombo.enabled ? 1 : 0.4
            }
            background: Rectangle {
                color: roiCombo.hovered && roiCombo.enabled ? Qt.lighter(toolbar.backgroundColor, 1.5)
                                                             : toolbar.backgroundColor
            }
            contentItem: Item {
                opacity: roiCombo.enabled ? 1 : 0.4
                RoiColorShapeIcon {
                    id: shownIcon
                    visible: toolbar.currentRoi !== null
                    anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                    roiType: toolbar.currentRoi ? toolbar.currentRoi.type : RoiModel.IMAGE
                    roiIsoType: toolbar.currentRoi ? toolbar.currentRoi.isothermType : RoiModel.ISO_INTERVAL
                    roiColor: toolbar.currentRoi ? toolbar.currentRoi.color : "white"
                }
                Column {
                    anchors { left: shownIcon.right; leftMargin: 8; right: parent.right
                              rightMargin: toolbar.roiSourceNameRightMargin; verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "shownRoiName"
                        width: parent.width
                        height: 20
                        text: toolbar.currentEntry ? toolbar.roiDisplayName(toolbar.currentEntry.roiName) : ""
                        textFormat: Text.PlainText
                        color: "#FAFAFA"
                        font.pixelSize: 15
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        elide: Text.ElideMiddle
                        verticalAlignment: Text.AlignVCenter
                    }
                    Text {
                        objectName: "shownSourceName"
                        width: parent.width
                        text: toolbar.currentEntry && toolbar.currentEntry.documentModel
                              ? toolbar.currentEntry.documentModel.name : ""
                        textFormat: Text.PlainText
                        color: "#FAFAFA"
                        font.pixelSize: 12
                        elide: Text.ElideMiddle
                    }
                }
            }
            delegate: ItemDelegate {
                id: entryDelegate
                required property var item
                required property int index
                width: roiCombo.width
                height: 60
                highlighted: roiCombo.highlightedIndex === index
                background: Rectangle {
                    color: entryDelegate.highlighted ? "#48484F" : toolbar.backgroundColor
                    Rectangle {
                        visible: entryDelegate.highlighted
                        width: 4
                        height: parent.height
                        color: toolbar.accentBlue
                    }
                }
                contentItem: Item {
                    RoiColorShapeIcon {
                        id: entryIcon
                        anchors { left: parent.left; leftMargin: 2; verticalCenter: parent.verticalCenter }
                        roiType: entryDelegate.item && entryDelegate.item.roiModel ? entryDelegate.item.roiModel.type
                                                                                    : RoiModel.IMAGE
                        roiIsoType: entryDelegate.item && entryDelegate.item.roiModel
                                    ? entryDelegate.item.roiModel.isothermType : RoiModel.ISO_INTERVAL
                        roiColor: entryDelegate.item && entryDelegate.item.roiModel ? entryDelegate.item.roiModel.color
                                                                                     : "white"
                    }
                    Column {
                        anchors { left: entryIcon.right; leftMargin: 8; right: parent.right
                                  rightMargin: toolbar.roiSourceNameRightMargin; verticalCenter: parent.verticalCenter }
                        Text {
                            width: parent.width
                            objectName: "roiEntryName"
                            text: entryDelegate.item ? toolbar.roiDisplayName(entryDelegate.item.roiName) : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 16
                            elide: Text.ElideMiddle
                        }
                        Text {
                            width: parent.width
                            text: entryDelegate.item && entryDelegate.item.documentModel
                                  ? entryDelegate.item.documentModel.name : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 13
                            elide: Text.ElideMiddle
                        }
                    }
                }
            }
        }

        BarButton {
            bar: toolbar
            id: propertiesButton
            objectName: "propertiesButton"
            glyph: "\uf040"
            enabled: toolbar.enableButtons && toolbar.currentEntry !== null
            toolTipText: qsTr("ROI Properties")
            onClicked: {
                if (toolbar.window)
                    toolbar.window.openEditRoiPropertiesWithSelectedRoi()
            }
        }

        BarButton {
            bar: toolbar
            id: deleteButton
            objectName: "deleteButton"
            glyph: "\uf00d"
            enabled: toolbar.enableButtons && toolbar.currentRoi !== null && toolbar.currentRoi.type !== RoiModel.IMAGE
            glyphColor: hovered ? "black" : toolbar.foregroundColor
            toolTipText: qsTr("Delete ROI")
            background: Rectangle {
                color: deleteButton.hovered && deleteButton.enabled ? toolbar.destructiveBackground
                                                                    : toolbar.backgroundColor
            }
            onClicked: {
                var entry = toolbar.currentEntry
                if (entry && entry.documentModel && entry.roiModel)
                    entry.documentModel.rois.removeRoi(entry.roiModel)
            }
        }

        BarButton {
            bar: toolbar
            id: exportButton
            objectName: "exportButton"
            glyph: "\uf064"
            enabled: toolbar.enableButtons && toolbar.currentEntry !== null
            glyphColor: numericExportPopup.opened ? toolbar.accentBlue : toolbar.foregroundColor
            showIndicator: numericExportPopup.opened
            toolTipText: numericExportPopup.opened ? "" : qsTr("Export ROI Numeric Data")
            onClicked: {
                if (numericExportPopup.opened) {
                    numericExportPopup.close()
                    return
                }
                numericExportPopup.documentModel = toolbar.currentEntry.documentModel
                numericExportPopup.x = x + width - numericExportPopup.width + 2
                numericExportPopup.y = y + height
                numericExportPopup.open()
            }
            onHoveredChanged: numericExportPopup.holdOpen(exportButton, hovered)
        }
    }

    Connections {
        target: toolbar.backend ? toolbar.backend.globalRoiListModel : null
        function onRowsInserted() { ++toolbar.listRevision }
        function onRowsRemoved() { ++toolbar.listRevision }
        function onRowsMoved() { ++toolbar.listRevision }
        function onModelReset() { ++toolbar.listRevision }
    }
    Connections {
        target: toolbar.backend
        function onSelectedGlobalRoiModelIndexChanged() {
            toolbar.activate(toolbar.backend.selectedGlobalRoiModelIndex, false)
        }
    }

    RoiEllipsisPopup {
        id: ellipsisPopup
        objectName: "shapesPopup"
        backend: toolbar.backend
        fileIsOpen: toolbar.enableButtons
    }
    RoiNumericDataExportPopup {
        id: numericExportPopup
        objectName: "roiExportPopup"
        window: toolbar.window
        backend: toolbar.backend
    }
}
