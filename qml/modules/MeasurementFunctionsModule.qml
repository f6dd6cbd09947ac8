import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0
import com.vyra.zvkir 1.0
import com.vyra.zvkui 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "../dialogs"
import "../popups"

// The functions module: one row per function with its live value, the actions on it, the
// add/edit dialog, reordering, and loading and saving functions files.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    readonly property var registry: ostrixModel ? ostrixModel : (backend ? backend.ostrixModel : null)
    readonly property var rows: registry ? registry.functionViewListModel : null
    readonly property int rowCount: rows ? rows.size : 0
    readonly property var precisions: backend && backend.appSettingsModel
        ? backend.appSettingsModel.functionPrecisionModel.precisionListModel : null
    property real multiplier: 1
    property real rowHeight: 22
    property real conditionRowHeight: 36
    property bool reordering: false
    property bool loadReplaces: true
    // At least its own width, and as wide as a common value needs at the row's font (the probe
    // below); a longer one ends in an ellipsis rather than widening the column as it changes.
    readonly property real valueColumnWidth: Math.max(120 * multiplier, valueProbe.implicitWidth)
    // The action buttons as wide as their texts need, at least the column's own width.
    readonly property real actionsColumnWidth: Math.max(260 * multiplier,
                                                        editProbe.implicitWidth + 4 + plotProbe.implicitWidth + 6)
    // The condition marks (two of 10 pixels and their spacing), under a header read whole.
    readonly property real conditionsColumnWidth: Math.max(30 * multiplier, conditionsHeader.implicitWidth + 6)
    // The width the name column's divider gave it, at the text size.
    readonly property real storedNameColumnWidth: (moduleModel ? moduleModel.baseNameColumnWidth : 220) * multiplier
    // In a frame narrower than the columns the name column gives up what the columns after it
    // need, down to the narrowest width its divider allows: first for the whole row, else for
    // the row's buttons, the condition marks then reached with the sideways scroll bar. Where
    // even the buttons cannot come in, it keeps its width and the bar reaches the rest. The
    // stored width stays as the divider left it, for a wider frame.
    readonly property real nameColumnWidth: {
        var least = 120 * multiplier
        var toActions = table.width - (4 + valueColumnWidth + actionsColumnWidth)
        var toEnd = toActions - (conditionsColumnWidth + 4)
        var room = toEnd >= least ? toEnd : toActions
        return room >= least && room < storedNameColumnWidth ? Math.floor(room) : storedNameColumnWidth
    }
    readonly property real columnsWidth: nameColumnWidth + 4 + valueColumnWidth + actionsColumnWidth
                                         + conditionsColumnWidth + 4
    readonly property int fontSize: moduleModel ? moduleModel.pixelSize : 12
    readonly property color accentBlue: "#18aae2"
    readonly property color accentRed: "#ff6666"
    // The view's dialogs and popups live in the window's overlay.
    readonly property alias functionDialog: functionDialog
    readonly property alias deleteWarning: deleteWarning
    readonly property alias loadActions: loadActions
    readonly property alias alignmentPopup: alignmentPopup
    readonly property alias loadDialog: loadDialog

    color: "#202023"

    function updateSizes() {
        multiplier = moduleModel && moduleModel.smallPixelSize > 0 ? moduleModel.pixelSize / moduleModel.smallPixelSize : 1
        conditionRowHeight = rowHeight + 14
        rowHeight = 20 * multiplier * 1.1
    }
    Component.onCompleted: updateSizes()
    Connections {
        target: root.moduleModel
        function onPixelSizeChanged() { root.updateSizes() }
        function onDisplayMessageChanged() { root.showMessage() }
    }

    function markChanged() {
        if (backend)
            backend.workspaceDirty = true
    }
    // The frame asks before closing; the last functions module takes every function with it.
    function cleanUpBeforeClose() {
        if (backend && registry && backend.numMeasFuncModules() <= 1)
            registry.removeAllFunctionViewModels()
        return false
    }

    function valueText(func) {
        if (!func || !func.valid || func.unit < 0 || !func.hasValue)
            return "N/A"
        if (func.isBoolean)
            return func.value
        var value = func.doubleValue
        var entry = precisions ? precisions.at(func.unit) : null
        var text
        if (entry && entry.representation === 1 && backend)
            text = backend.safeConvertFloatToLocaleString(value, entry.precision)
        else if (entry && entry.representation === 2 && backend)
            text = backend.safeConvertFloatToLocaleExponentialString(value, entry.precision)
        else
            text = String(Math.round(value))
        var symbol = Utils.standardUnitToSymbol(func.unit)
        return symbol.length > 0 ? text + " " + symbol : text
    }

    function openDialogForNew() {
        if (!moduleModel)
            return
        moduleModel.functionInDialogIsNew = true
        functionDialog.openForNew()
    }
    function openDialogForEdit(row) {
        moduleModel.functionInDialogIsNew = false
        functionDialog.openForEdit(row)
    }
    function deleteRow(row) {
        registry.removeFunctionViewModel(row)
        markChanged()
    }
    function requestDelete(row, index) {
        var func = row.func
        var dependents = func ? func.getFunctionDependenciesNames(true) : []
        if (row.usedAsStartCondition || row.usedAsStopCondition || dependents.length > 0)
            deleteWarning.ask(row, index)
        else
            deleteRow(row)
    }
    function createPlot(row, button) {
        var func = row.func
        if (!func || !backend)
            return
        if (func.isFile && func.isMultiDocument) {
            var at = button.mapToItem(root, 0, button.height)
            alignmentPopup.openFor(func, at.x, at.y)
            return
        }
        backend.beginNewModuleInsertOnAllTabs(ModuleKind.TEMPORAL_PLOT, null, qsTr("None"), null, func, false)
        markChanged()
    }
    function deleteAll() {
        var confirm = function() {
            registry.removeAllFunctionViewModels()
            root.markChanged()
        }
        if (typeof app !== "undefined" && app.askConfirmation)
            app.askConfirmation(qsTr("Confirm"), qsTr("Delete all functions?"), qsTr("Delete All"),
                                qsTr("Don't Delete"), confirm, null)
        else
            localConfirmation.ask(qsTr("Confirm"), qsTr("Delete all functions?"), qsTr("Delete All"),
                                  qsTr("Don't Delete"), confirm, null)
    }
    function startLoad() {
        if (rowCount > 0)
            loadActions.open()
        else
            openFileDialog(loadDialog)
    }
    function openFileDialog(dialog) {
        if (typeof app !== "undefined" && app.lastDirectoryOpened && app.lastDirectoryOpened.toString().length > 0)
            dialog.folder = app.lastDirectoryOpened
        else if (dialog.folder.toString().length === 0)
            dialog.folder = dialog.shortcuts.documents
        if (!dialog.visible)
            dialog.open()
    }
    function rememberFolder(dialog) {
        if (typeof app !== "undefined")
            app.lastDirectoryOpened = DialogPaths.folderUrl(dialog.fileUrl)
    }
    function load(url, replace) {
        markChanged()
        moduleModel.loadFunctions(url, replace)
    }
    function showMessage() {
        if (!moduleModel || moduleModel.displayMessage.length === 0)
            return
        messageBox.isError = moduleModel.displayMessageIsFromAnError
        messageTimer.interval = messageBox.isError ? 5000 : 1800
        messageTimer.restart()
    }

    // Measure the action buttons' texts at the module's text size.
    Button {
        id: editProbe
        visible: false
        text: qsTr("Edit")
        font.pixelSize: root.fontSize
    }
    // A signed exponent form of three decimals with a temperature unit, in a value's padding.
    Label {
        id: valueProbe
        visible: false
        leftPadding: 6
        rightPadding: 6
        text: "-0.000e+00 \u00b0C"
        font.pixelSize: root.fontSize
    }
    Button {
        id: plotProbe
        visible: false
        text: qsTr("Create Temporal Plot")
        font.pixelSize: root.fontSize
    }

    // Empty state.
    Column {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: root.rowCount === 0
        spacing: 12
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 16)
            text: qsTr("There are no functions currently in the application.")
            font.pixelSize: root.fontSize
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            objectName: "addFirstFunctionButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Add a Function")
            onClicked: root.openDialogForNew()
        }
    }

    // Header and rows, which scroll sideways together where the frame is narrower than the
    // columns, rather than cutting the columns on the right.
    Flickable {
        id: table
        objectName: "functionTable"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        visible: root.rowCount > 0
        clip: true
        contentWidth: Math.max(width, root.columnsWidth)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar {
            id: tableScrollBar
            objectName: "functionTableScrollBar"
            policy: table.contentWidth > table.width + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Row {
            id: header
            height: root.rowHeight
            spacing: 0
            Label {
                objectName: "nameHeader"
                width: root.nameColumnWidth
                height: parent.height
                leftPadding: 30
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Name")
                font.bold: true
                font.pixelSize: root.fontSize
            }
            ColumnDivider {
                objectName: "nameColumnDivider"
                height: parent.height
                columnWidth: root.nameColumnWidth
                onResized: function(columnWidth) {
                    if (root.moduleModel)
                        root.moduleModel.baseNameColumnWidth
                            = Math.max(120, Math.min(400, Math.floor(columnWidth / root.multiplier)))
                }
                onFinished: root.markChanged()
            }
            Label {
                objectName: "valueHeader"
                width: root.valueColumnWidth
                height: parent.height
                leftPadding: 6
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Value")
                font.bold: true
                font.pixelSize: root.fontSize
            }
            Label {
                id: actionsHeader
                objectName: "actionsHeader"
                width: root.actionsColumnWidth
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Actions")
                font.bold: true
                font.pixelSize: root.fontSize
            }
            Label {
                id: conditionsHeader
                objectName: "conditionsHeader"
                width: Math.max(root.conditionsColumnWidth, table.contentWidth - x)
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Conditions")
                font.bold: true
                font.pixelSize: root.fontSize
            }
        }

        ListView {
            id: list
            objectName: "functionList"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // The last row stays clear of the sideways scroll bar.
            anchors.bottomMargin: tableScrollBar.visible ? tableScrollBar.height : 0
            clip: true
            model: root.rows
            property int pickedFrom: -1
            delegate: Item {
                id: rowItem
                required property var item
                required property int index
                readonly property var func: item ? item.func : null
                width: list.width
                height: rowContent.height + (item && item.expanded ? conditionColumn.height : 0)

                Rectangle {
                    anchors.fill: parent
                    color: list.pickedFrom === rowItem.index ? "#33465a" : (rowItem.index % 2 ? "#262629" : "#202023")
                }
                Row {
                    id: rowContent
                    height: root.rowHeight
                    Item {
                        width: root.nameColumnWidth + 4
                        height: parent.height
                        Label {
                            objectName: "conditionCaret"
                            x: 2
                            width: 14
                            anchors.verticalCenter: parent.verticalCenter
                            visible: rowItem.item && rowItem.item.conditionListModel.size > 0
                            text: rowItem.item && rowItem.item.expanded ? Icons.caretDown : "\uf0da"
                            font.family: Icons.family
                            ClickArea {
                                anchors.fill: parent
                                onClicked: rowItem.item.expanded = !rowItem.item.expanded
                            }
                        }
                        Rectangle {
                            x: 18
                            width: 12
                            height: 12
                            anchors.verticalCenter: parent.verticalCenter
                            color: rowItem.func ? rowItem.func.color : "transparent"
                            border.color: "#cccccc"
                        }
                        Label {
                            id: nameLabel
                            objectName: "functionName"
                            x: 36
                            width: parent.width - 36 - 30
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            text: rowItem.func ? rowItem.func.name : ""
                            font.pixelSize: root.fontSize
                            MouseArea {
                                id: nameHover
                                anchors.fill: parent
                                hoverEnabled: true
                            }
                            ToolTip {
                                id: formulaTip
                                objectName: "functionFormulaTip"
                                visible: nameHover.containsMouse && rowItem.func !== null
                                y: nameLabel.height
                                // Made afresh at each showing: which symbols are chips depends on
                                // the names of the other functions, ROIs and documents then, not
                                // only on this formula's text.
                                property string formula: ""
                                onAboutToShow: formula = rowItem.func && root.moduleModel
                                                         ? root.moduleModel.chipifyFunction(rowItem.func.expression) : ""
                                // The name above its formula: the row may show it cut.
                                contentItem: ColumnLayout {
                                    spacing: 4
                                    Text {
                                        objectName: "functionFormulaName"
                                        Layout.fillWidth: true
                                        text: rowItem.func ? rowItem.func.name : ""
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.pixelSize: 16
                                        font.bold: true
                                        wrapMode: Text.Wrap
                                    }
                                    Text {
                                        objectName: "functionFormulaText"
                                        Layout.fillWidth: true
                                        text: formulaTip.formula
                                        textFormat: Text.RichText
                                        color: "white"
                                        font.pixelSize: 16
                                        wrapMode: Text.WrapAnywhere
                                    }
                                }
                                background: Rectangle { color: "black" }
                            }
                        }
                        IconButton {
                            objectName: "deleteFunctionButton"
                            x: parent.width - 30
                            height: parent.height
                            width: 26
                            visible: !root.reordering
                            glyph: Icons.times
                            toolTipText: qsTr("Delete")
                            onClicked: root.requestDelete(rowItem.item, rowItem.index)
                        }
                    }
                    // A value wider than its column keeps the row's font and ends in an
                    // ellipsis short of the buttons; its tool tip gives it whole.
                    ElidedLabel {
                        objectName: "functionValue"
                        width: root.valueColumnWidth
                        height: parent.height
                        // The same room on both sides keeps the text off the Edit button.
                        leftPadding: 6
                        rightPadding: 6
                        verticalAlignment: Text.AlignVCenter
                        text: root.valueText(rowItem.func)
                        font.pixelSize: root.fontSize
                    }
                    Row {
                        width: root.actionsColumnWidth
                        height: parent.height
                        spacing: 4
                        visible: !root.reordering
                        Button {
                            objectName: "editFunctionButton"
                            height: parent.height
                            text: qsTr("Edit")
                            font.pixelSize: root.fontSize
                            onClicked: root.openDialogForEdit(rowItem.item)
                        }
                        Button {
                            id: plotButton
                            objectName: "createPlotButton"
                            height: parent.height
                            text: qsTr("Create Temporal Plot")
                            font.pixelSize: root.fontSize
                            enabled: rowItem.func !== null && rowItem.func.valid && !rowItem.func.isConstant
                            onClicked: root.createPlot(rowItem.item, plotButton)
                        }
                    }
                    Label {
                        objectName: "moveHandle"
                        width: root.actionsColumnWidth
                        height: parent.height
                        visible: root.reordering
                        verticalAlignment: Text.AlignVCenter
                        text: Icons.arrows + "  " + qsTr("Move")
                        font.family: Icons.family
                    }
                    Row {
                        height: parent.height
                        spacing: 6
                        Rectangle {
                            width: 10; height: 10; radius: 5
                            anchors.verticalCenter: parent.verticalCenter
                            color: "#ff0000"
                            visible: rowItem.item && rowItem.item.usedAsStartCondition
                            ToolTip.text: qsTr("Used as a start condition")
                        }
                        Rectangle {
                            width: 10; height: 10
                            anchors.verticalCenter: parent.verticalCenter
                            color: "white"
                            visible: rowItem.item && rowItem.item.usedAsStopCondition
                            ToolTip.text: qsTr("Used as a stop condition")
                        }
                    }
                }
                Column {
                    id: conditionColumn
                    anchors.top: rowContent.bottom
                    visible: rowItem.item && rowItem.item.expanded
                    Repeater {
                        model: rowItem.item ? rowItem.item.conditionListModel : null
                        delegate: Label {
                            required property var item
                            height: root.conditionRowHeight
                            leftPadding: 36
                            verticalAlignment: Text.AlignVCenter
                            text: (item.isStartCondition ? "\u25cf " : "\u25a0 ") + item.cameraIdentity + "  "
                                + (item.isStartCondition
                                   ? (item.inverted ? qsTr("Recording starts when False (Inverted)") : qsTr("Recording starts when True"))
                                   : (item.inverted ? qsTr("Recording stops when False (Inverted)") : qsTr("Recording stops when True")))
                        }
                    }
                }
                ReorderGrip {
                    objectName: "reorderArea"
                    anchors.fill: parent
                    enabled: root.reordering
                    visible: root.reordering
                    view: list
                    rowIndex: rowItem.index
                    onPickedUp: {
                        list.pickedFrom = heldFrom
                        if (root.backend)
                            root.backend.fileDropAreaVisible = false
                    }
                    onDropped: function(from, to) {
                        if (from !== to)
                            root.rows.move(from, to)
                    }
                    onPutDown: {
                        list.pickedFrom = -1
                        if (root.backend)
                            root.backend.fileDropAreaVisible = true
                    }
                }
            }
        }
    }

    // The bottom bar, right-aligned. In a frame too narrow for its buttons in one row they
    // wrap onto a second rather than leave the frame on the left.
    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(36, bottomButtons.height + 6)
        color: "#272727"
        Flow {
            id: bottomButtons
            // The width of the buttons side by side.
            readonly property real rowWidth: {
                var sum = 0
                for (var i = 0; i < children.length; ++i)
                    sum += children[i].visible ? children[i].implicitWidth + spacing : 0
                return Math.max(0, sum - spacing)
            }
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(rowWidth, bottomBar.width - 12)
            spacing: 6
            Button {
                objectName: "addButton"
                text: qsTr("Add")
                enabled: !root.reordering
                onClicked: root.openDialogForNew()
            }
            Button {
                objectName: "deleteAllButton"
                text: qsTr("Delete All")
                enabled: root.rowCount > 0 && !root.reordering
                onClicked: root.deleteAll()
            }
            Button {
                objectName: "changeOrderButton"
                text: qsTr("Change Order")
                checkable: true
                checked: root.reordering
                enabled: root.rowCount > 1
                onClicked: {
                    root.reordering = !root.reordering
                    if (!root.reordering)
                        root.markChanged()
                }
            }
            Button {
                objectName: "loadButton"
                text: qsTr("Load")
                enabled: !root.reordering
                onClicked: root.startLoad()
            }
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: root.rowCount > 0 && !root.reordering
                onClicked: root.openFileDialog(saveDialog)
            }
            TextSizeButton {
                moduleModel: root.moduleModel
                enabled: root.rowCount > 0
            }
        }
    }

    // The module's transient message, top right.
    Rectangle {
        id: messageBox
        objectName: "messageBox"
        property bool isError: false
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        visible: messageTimer.running && root.moduleModel !== null && root.moduleModel.displayMessage.length > 0
        width: messageText.implicitWidth + 20
        height: messageText.implicitHeight + 12
        radius: 3
        color: isError ? root.accentRed : root.accentBlue
        Label {
            id: messageText
            anchors.centerIn: parent
            color: "white"
            text: root.moduleModel ? root.moduleModel.displayMessage : ""
        }
        Timer {
            id: messageTimer
            onTriggered: root.moduleModel.displayMessage = ""
        }
    }

    AddEditFunctionDialog {
        id: functionDialog
        objectName: "functionDialog"
        parent: Overlay.overlay
        moduleModel: root.moduleModel
        backend: root.backend
        ostrixModel: root.registry
    }
    FunctionDeleteWarningDialog {
        id: deleteWarning
        objectName: "deleteWarning"
        parent: Overlay.overlay
        onDeleteConfirmed: function(row) { root.deleteRow(row) }
    }
    FunctionsLoadActionsPopup {
        id: loadActions
        objectName: "loadActions"
        x: parent.width - width - 8
        y: parent.height - bottomBar.height - height - 4
        onChosen: function(replace) {
            root.loadReplaces = replace
            root.openFileDialog(loadDialog)
        }
    }
    AddAlignedPlotFromFunctionPopup {
        id: alignmentPopup
        objectName: "alignmentPopup"
        backend: root.backend
    }
    ConfirmationDialog {
        id: localConfirmation
        parent: Overlay.overlay
    }
    WidgetFileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: qsTr("Save Functions")
        nameFilters: [qsTr("Velmora Functions files") + " (*.qzrfuncs)"]
        onAccepted: {
            root.rememberFolder(saveDialog)
            root.moduleModel.saveFunctions(fileUrl)
        }
    }
    WidgetFileDialog {
        id: loadDialog
        objectName: "loadDialog"
        title: qsTr("Load Functions")
        selectExisting: true
        nameFilters: [qsTr("Velmora Functions files") + " (*.qzrfuncs)"]
        onAccepted: {
            root.rememberFolder(loadDialog)
            root.load(fileUrl, root.loadReplaces)
        }
    }
}
