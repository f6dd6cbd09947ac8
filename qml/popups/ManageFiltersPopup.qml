import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons
import "../dialogs"

// The image-filter chain of one document: its status, the chain and each filter on or off,
// their panels, adding, removing and reordering by drag.
Popup {
    id: popup
    property var documentModel: null
    property var backend: null
    readonly property var filterChain: documentModel ? documentModel.filterChain : null
    // Typed, so that the chain's change signal (sent after every add, move and removal, with
    // the same list) does not hand the rows the list afresh: that would rebuild every row,
    // leave the old rows at their old places until the next frame and cut short a row that
    // is fading out. The rows follow the list's own row signals instead.
    readonly property QtObject filters: filterChain ? filterChain.filters : null
    readonly property int filterCount: filters ? filters.size : 0
    readonly property int activeCount: {
        // Read through the chain, whose change signal says that the list's content changed.
        var list = filterChain ? filterChain.filters : null
        var count = 0
        for (var i = 0; list && i < list.size; ++i) {
            var model = list.at(i)
            if (model && model.active)
                ++count
        }
        return count
    }
    readonly property bool chainEnabled: filterChain !== null && filterChain.enabled
    readonly property bool filtersInEffect: chainEnabled && filterChain.atLeastOneFilterInChainIsActive
    property bool reordering: false
    readonly property alias addFilterDialog: addDialog
    readonly property alias rows: rowList

    // Where the row being dragged started and the slot it would drop into; -1 while no drag
    // is under way. The rows keep the chain's order during a drag: those between the two
    // stand aside by one slot (dragSlot, the dragged row's height and the spacing).
    property int dragFromIndex: -1
    property int dragToIndex: -1
    property real dragSlot: 0

    readonly property color readyColour: "#00ff00"
    readonly property color busyColour: "#ffff00"
    readonly property color errorColour: "#ff0000"
    readonly property string powerGlyph: "\uf011"
    readonly property string trashGlyph: "\uf1f8"

    width: 460
    padding: 12
    // The popup takes its height from its column alone: a dragged row is lifted into the
    // popup's content beside the column, and with two items there the popup would no longer
    // size itself to its content and its background would shrink to its padding.
    contentHeight: column.implicitHeight
    modal: true
    // The module dims the tab's other frames; Qt's dimming would cover this frame and the
    // window's tool bar as well.
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onClosed: setReordering(false)
    onFilterCountChanged: {
        if (filterCount < 2)
            setReordering(false)
    }

    // The chain's order is the document's (its worker stores it); the workspace that shows
    // the document is told too, so that closing asks to save it.
    function markWorkspaceDirty() {
        if (backend)
            backend.workspaceDirty = true
    }
    function setReordering(value) {
        if (reordering === value)
            return
        reordering = value
        if (!value)
            markWorkspaceDirty()
    }
    function removeAllFilters() {
        if (!filterChain)
            return
        filterChain.removeAllFilters()
        filterChain.enabled = true
    }
    function statusName(status) {
        if (status === 1)
            return qsTr("Busy")
        if (status === 2)
            return qsTr("Error")
        return qsTr("Ready")
    }
    function statusColour(status) {
        return status === 1 ? busyColour : status === 2 ? errorColour : readyColour
    }
    // The chain makes the one move, so that the list and the pipeline change together, and
    // the rows follow it before the release is handled rather than at the next frame.
    function finishDrag(filterModel) {
        var toIndex = dragToIndex
        dragFromIndex = -1
        dragToIndex = -1
        var fromIndex = filters && filterModel ? filters.indexOf(filterModel) : -1
        if (fromIndex < 0 || toIndex < 0 || fromIndex === toIndex || !filterChain)
            return
        filterChain.moveFilterByIndex(fromIndex, toIndex)
        rowList.forceLayout()
        markWorkspaceDirty()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                font.pixelSize: 18
                text: qsTr("Filters")
            }
            Label {
                id: statusLabel
                objectName: "statusLabel"
                visible: popup.reordering || popup.filtersInEffect
                font.bold: true
                text: popup.reordering ? qsTr("Changing Order")
                                       : popup.statusName(popup.documentModel ? popup.documentModel.filterStatus : 0)
                color: popup.reordering ? "#cccccc"
                                        : popup.statusColour(popup.documentModel ? popup.documentModel.filterStatus : 0)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            IconButton {
                objectName: "chainOnOffButton"
                glyph: popup.powerGlyph
                checkable: true
                checked: popup.chainEnabled
                enabled: popup.filterCount > 0 && !popup.reordering
                toolTipText: qsTr("Turn Filter Chain On/Off")
                onClicked: popup.filterChain.enabled = !popup.filterChain.enabled
            }
            Label {
                objectName: "totalLabel"
                text: qsTr("Total: %1").arg(popup.filterCount)
            }
            Label {
                objectName: "activeLabel"
                text: qsTr("Active: %1").arg(popup.activeCount)
                font.strikeout: !popup.chainEnabled
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "addButton"
                glyph: Icons.plus
                enabled: popup.filterChain !== null && !popup.reordering
                toolTipText: qsTr("Add Filter")
                onClicked: addDialog.open()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "changeOrderButton"
                text: qsTr("Change Order")
                checkable: true
                checked: popup.reordering
                enabled: popup.filterCount > 1
                onClicked: popup.setReordering(!popup.reordering)
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "removeAllButton"
                text: qsTr("Remove All Filters")
                enabled: popup.filterCount > 0 && !popup.reordering
                onClicked: popup.removeAllFilters()
            }
        }

        Label {
            objectName: "warningLabel"
            Layout.fillWidth: true
            visible: popup.filtersInEffect
            wrapMode: Text.WordWrap
            color: "#ff6a00"
            text: qsTr("At least one filter is active. The parameters for each ROI (emissivity, distance) will be ignored for this source.")
        }

        Label {
            objectName: "emptyLabel"
            Layout.fillWidth: true
            visible: popup.filterCount === 0
            horizontalAlignment: Text.AlignHCenter
            color: "#a0a0a6"
            text: qsTr("There are no filters in the chain.")
        }

        ListView {
            id: rowList
            objectName: "filterRows"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 420)
            visible: popup.filterCount > 0
            clip: true
            spacing: 2
            interactive: !popup.reordering && contentHeight > height
            model: popup.filters
            delegate: rowDelegate
        }
    }

    Component {
        id: rowDelegate
        ReorderGrip {
            id: dragArea
            objectName: "filterRow"
            readonly property var filterModel: model.item
            // Rows between the dragged row's start and its slot make room for it.
            readonly property real dragShift: {
                var from = popup.dragFromIndex
                var to = popup.dragToIndex
                if (from < 0 || to < 0 || index === from)
                    return 0
                if (from < to && index > from && index <= to)
                    return -popup.dragSlot
                if (to < from && index >= to && index < from)
                    return popup.dragSlot
                return 0
            }
            readonly property bool filterOn: filterModel !== null && filterModel.active
            readonly property alias panel: panelLoader.item

            width: rowList.width
            height: content.height
            view: rowList
            rowIndex: index
            reordering: popup.reordering
            pickUpOnPress: false
            drag.target: held ? content : undefined
            drag.axis: Drag.YAxis
            onPickedUp: {
                popup.dragSlot = height + rowList.spacing
                popup.dragFromIndex = heldFrom
                popup.dragToIndex = heldFrom
            }
            // The rows' own places stay in chain order while the others stand aside, so the
            // slot under the pointer is found the same way whenever the view last laid them out.
            onDropIndexChanged: {
                if (held)
                    popup.dragToIndex = dropIndex
            }
            onDropped: popup.finishDrag(filterModel)
            onPutDown: {
                popup.dragFromIndex = -1
                popup.dragToIndex = -1
            }

            function removeAnimated() {
                fadeOut.start()
            }

            SequentialAnimation {
                id: fadeOut
                NumberAnimation { target: content; property: "opacity"; to: 0; duration: 250 }
                ScriptAction {
                    script: {
                        var model = dragArea.filterModel
                        if (model)
                            model.remove()
                    }
                }
            }

            Rectangle {
                id: content
                anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter }
                anchors.verticalCenterOffset: dragArea.dragShift
                width: dragArea.width
                height: rowColumn.implicitHeight + 8
                radius: 3
                color: dragArea.held ? "#46464c" : "#262629"
                border.color: dragArea.held ? "#18aae2" : "transparent"


                states: State {
                    when: dragArea.held
                    ParentChange { target: content; parent: popup.contentItem }
                    AnchorChanges {
                        target: content
                        anchors { horizontalCenter: undefined; verticalCenter: undefined }
                    }
                }

                Column {
                    id: rowColumn
                    x: 4
                    y: 4
                    width: parent.width - 8
                    spacing: 4

                    RowLayout {
                        width: parent.width
                        spacing: 4
                        GlyphLabel {
                            objectName: "dragHandle"
                            visible: popup.reordering
                            Layout.preferredWidth: 32
                            glyph: Icons.bars
                            color: "#cccccc"
                        }
                        IconButton {
                            objectName: "filterOnOffButton"
                            visible: !popup.reordering
                            glyph: popup.powerGlyph
                            checkable: true
                            checked: dragArea.filterOn
                            toolTipText: qsTr("Turn Filter On/Off")
                            onClicked: dragArea.filterModel.active = !dragArea.filterModel.active
                        }
                        Label {
                            objectName: "filterName"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: dragArea.filterModel ? qsTranslate("MetadataModule", dragArea.filterModel.name) : ""
                            font.strikeout: !dragArea.filterOn || !popup.chainEnabled
                            color: dragArea.filterOn && popup.chainEnabled ? "#e2e2e2" : "#a0a0a6"
                        }
                        IconButton {
                            objectName: "configureButton"
                            visible: !popup.reordering
                            glyph: Icons.cog
                            checkable: true
                            checked: dragArea.filterModel !== null && dragArea.filterModel.configVisible
                            enabled: dragArea.filterModel !== null && dragArea.filterModel.canConfigure
                            toolTipText: qsTr("Configure")
                            onClicked: dragArea.filterModel.configVisible = !dragArea.filterModel.configVisible
                        }
                        IconButton {
                            objectName: "removeButton"
                            visible: !popup.reordering
                            enabled: !fadeOut.running
                            glyph: popup.trashGlyph
                            toolTipText: qsTr("Remove")
                            onClicked: dragArea.removeAnimated()
                        }
                    }

                    Loader {
                        id: panelLoader
                        x: 36
                        width: parent.width - 36
                        readonly property bool shown: !popup.reordering && dragArea.filterModel !== null
                                                      && dragArea.filterModel.canConfigure
                                                      && dragArea.filterModel.configVisible
                        visible: shown
                        onShownChanged: {
                            if (shown && source.toString() === "")
                                setSource("qrc:" + dragArea.filterModel.configQml,
                                          {"filterModel": dragArea.filterModel})
                        }
                        Component.onCompleted: shownChanged()
                    }
                }
            }
        }
    }

    // Beside the popup rather than in it, so that it opens while the popup is closed too.
    AddFilterDialog {
        id: addDialog
        objectName: "addFilterDialog"
        parent: popup.parent
        filterChain: popup.filterChain
    }
}
