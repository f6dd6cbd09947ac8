import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons

// Adds or edits a measurement function: its name, colour, formula (symbols shown as chips,
// picked from the variables tree) and unit.
Dialog {
    id: dialog
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null
    property var row: null
    readonly property var functions: moduleModel ? moduleModel.measurementFunctions : null
    readonly property bool isNew: moduleModel ? moduleModel.functionInDialogIsNew : true

    property bool validated: false
    property bool valid: false
    property bool resultIsBoolean: false
    property int resultUnit: 0
    property bool nameFree: true
    property bool fixing: false
    property point pressPoint: Qt.point(0, 0)

    readonly property color accentBlue: "#18aae2"
    readonly property color accentOrange: "#ff6a00"

    modal: true
    width: 1080
    height: 740
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.NoAutoClose
    title: isNew ? qsTr("Add Measurement Function") : qsTr("Edit Measurement Function")

    function plainText() {
        return moduleModel ? moduleModel.unchipifyFunction(editor.text) : ""
    }
    function setFormula(richText) {
        fixing = true
        editor.text = richText
        fixing = false
    }
    function clearMarks() {
        validated = false
        valid = false
    }
    function validate() {
        if (!functions)
            return
        var plain = plainText()
        var result = functions.validateExpression(plain)
        setFormula(moduleModel.chipifyFunction(plain))
        valid = result.valid
        resultIsBoolean = result.isBoolean
        resultUnit = result.unit
        validated = true
        if (valid && automaticUnits.checked)
            unitList.currentIndex = resultUnit
    }
    function resultText() {
        if (!validated)
            return qsTr("Not yet validated")
        if (!valid)
            return qsTr("Invalid")
        return (resultIsBoolean ? "Boolean" : "Numeric") + ", " + Utils.standardUnitNames[resultUnit]
    }
    function reset() {
        row = null
        nameField.text = functions ? functions.newName() : ""
        nameFree = true
        setFormula("")
        clearMarks()
        automaticUnits.checked = true
        unitList.currentIndex = 0
    }
    function openForNew() {
        reset()
        colorPicker.selectedQmlColor = colorPicker.nextBestUnusedColor(moduleModel ? moduleModel.usedColors() : [])
        colorPicker.syncSelectedToQmlColor()
        open()
    }
    function openForEdit(functionRow) {
        row = functionRow
        var func = row.func
        nameField.text = func.name
        nameFree = true
        colorPicker.selectedQmlColor = func.color
        colorPicker.syncSelectedToQmlColor()
        setFormula(moduleModel.chipifyFunction(func.expression))
        validate()
        var override = func.overrideUnit
        automaticUnits.checked = override === 0 || override === 58
        unitList.currentIndex = automaticUnits.checked ? 0 : override
        open()
    }
    function confirm() {
        if (!valid) {
            validate()
            if (!valid)
                return
        }
        var text = plainText()
        if (!functions.expressionValid(text)) {
            valid = false
            validated = true
            return
        }
        var unit = automaticUnits.checked ? 58 : unitList.currentIndex
        if (isNew) {
            var created = ostrixModel.createFunctionViewModel(nameField.text, colorPicker.selectedQmlColor, text, unit)
            if (backend)
                backend.workspaceDirty = true
            if (!created) {
                nameFree = false
                return
            }
        } else {
            var func = row ? row.func : null
            if (!func)
                return
            if (!functions.canRenameFunc(func, nameField.text)) {
                nameFree = false
                return
            }
            func.name = nameField.text
            func.expression = text
            func.color = colorPicker.selectedQmlColor
            func.overrideUnit = unit
            if (backend)
                backend.workspaceDirty = true
        }
        reset()
        close()
    }
    function cancel() {
        reset()
        close()
    }
    // Inserts rich text at the cursor, replacing the selection.
    function insertAtCursor(richText) {
        if (editor.selectedText.length > 0)
            editor.remove(editor.selectionStart, editor.selectionEnd)
        editor.insert(editor.cursorPosition, richText)
        editor.forceActiveFocus()
    }
    // The chip the user pressed becomes its symbol text again, to be edited.
    function unchipLink(link) {
        var position = editor.positionAt(pressPoint.x, pressPoint.y)
        var rect = editor.positionToRectangle(position)
        var chipAt = pressPoint.x < rect.x ? position - 1 : position
        if (chipAt < 0)
            return
        editor.remove(chipAt, chipAt + 1)
        editor.insert(chipAt, link.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"))
    }

    readonly property var operators: [
        { text: "+", insert: "+" }, { text: "-", insert: "-" }, { text: "*", insert: "*" }, { text: "/", insert: "/" },
        { text: "X**Y", insert: "**", tip: qsTr("Exponent") },
        { text: "X**2", insert: "**2", tip: qsTr("Square a value (exponent of 2)") },
        { text: "%", insert: "%" }, { text: "//", insert: "//", tip: qsTr("Floor Division") },
        { text: "abs", insert: "abs(" }, { text: "log", insert: "log(" }, { text: "sqrt", insert: "sqrt(" },
        { text: "ln", insert: "ln(" }, { text: ">", insert: "&gt;" }, { text: "<", insert: "&lt;" },
        { text: ">=", insert: "&gt;=" }, { text: "<=", insert: "&lt;=" }, { text: "==", insert: "==" },
        { text: "!=", insert: "!=" }, { text: "(", insert: "(" }, { text: ")", insert: ")" }
    ]
    readonly property var categories: [
        { name: qsTr("Trigonometric"), items: [{ text: "sin", insert: "sin(" }, { text: "asin", insert: "asin(" },
            { text: "cos", insert: "cos(" }, { text: "acos", insert: "acos(" }, { text: "tan", insert: "tan(" },
            { text: "atan", insert: "atan(" }] },
        { name: qsTr("Logical"), items: [{ text: "True", insert: "True" }, { text: "False", insert: "False" },
            { text: "X ? Y : Z", insert: "? :",
              tip: qsTr("Ternary operator. If X is true, then use Y. If X is false, use Z.") },
            { text: "and", insert: " and " }, { text: "or", insert: " or " }, { text: "not", insert: "not " }] },
        { name: qsTr("Bitwise"), items: [{ text: ">>", insert: "&gt;&gt;", tip: qsTr("Shift Right") },
            { text: "&", insert: "&amp;", tip: qsTr("And") }, { text: "~", insert: "~", tip: qsTr("Not") },
            { text: "<<", insert: "&lt;&lt;", tip: qsTr("Shift Left") }, { text: "|", insert: "|", tip: qsTr("Or") },
            { text: "^", insert: "^", tip: qsTr("Exclusive Or (Xor)") }] },
        { name: qsTr("Constants"), items: [{ text: "pi", insert: "pi" }, { text: "e", insert: "e" }] },
        { name: qsTr("Type Casting"), items: [{ text: "bool", insert: "bool(", tip: qsTr("Cast a value to a boolean") },
            { text: "number", insert: "number(", tip: qsTr("Cast a value to a number") }] }
    ]

    MeasFuncVariablesTreeModel {
        id: tree
        measurementFunctions: dialog.functions
        editFunction: dialog.row ? dialog.row.func : null
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            spacing: 8
            Label {
                objectName: "nameLabel"
                text: qsTr("Name:")
                font.bold: !dialog.nameFree
                color: dialog.nameFree ? "#cccccc" : dialog.accentOrange
            }
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.preferredWidth: 300
                maximumLength: 30
                onTextEdited: dialog.nameFree = true
                background: Rectangle {
                    color: "#272727"
                    border.width: 1
                    border.color: dialog.nameFree ? "#555859" : dialog.accentOrange
                }
            }
            Label {
                objectName: "nameInUse"
                visible: !dialog.nameFree
                text: qsTr("Name Already In Use")
                color: dialog.accentOrange
            }
            Item { Layout.fillWidth: true }
            Label { text: qsTr("Color:") }
            ColorPickerButtonAndPopup {
                id: colorPicker
                objectName: "colorPicker"
                showUserDefinedRgbColorPickerOption: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10
            ColumnLayout {
                Layout.preferredWidth: dialog.availableWidth * 0.4
                Layout.fillHeight: true
                RowLayout {
                    Label { text: qsTr("Filter:") }
                    TextField {
                        id: filterField
                        objectName: "filterField"
                        Layout.fillWidth: true
                        onTextChanged: tree.filter = text
                    }
                    IconButton {
                        objectName: "clearFilterButton"
                        glyph: Icons.times
                        enabled: filterField.text.length > 0
                        onClicked: filterField.text = ""
                    }
                }
                ListView {
                    id: treeView
                    objectName: "variablesTree"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: tree.nodes
                    delegate: Item {
                        id: nodeItem
                        required property var item
                        // A leaf's arrow wiggles while the pointer rests on it, until it is
                        // clicked.
                        property bool clicked: false
                        width: treeView.width
                        height: item.visible ? 24 : 0
                        visible: item.visible
                        ClickArea {
                            id: nodeArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: if (!containsMouse) nodeItem.clicked = false
                            onPressed: nodeItem.clicked = true
                            onClicked: {
                                if (nodeItem.item.expandable)
                                    nodeItem.item.expanded = !nodeItem.item.expanded
                                else if (dialog.moduleModel)
                                    dialog.insertAtCursor(dialog.moduleModel.chipifyFunction(nodeItem.item.symbol))
                            }
                        }
                        Row {
                            x: nodeItem.item.depth * 24 + (nodeItem.item.expandable ? 0 : 5)
                            height: parent.height
                            spacing: 4
                            Label {
                                visible: nodeItem.item.expandable
                                anchors.verticalCenter: parent.verticalCenter
                                text: nodeItem.item.expanded ? Icons.caretDown : "\uf0da"
                                font.family: Icons.family
                                color: nodeArea.containsMouse ? dialog.accentBlue : "#cccccc"
                            }
                            Label {
                                objectName: "variableName"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(40, treeView.width - nodeItem.item.depth * 24 - 50)
                                elide: Text.ElideMiddle
                                // Set once: a node's name never changes, and a binding to the
                                // module would read again, while the module's view is torn
                                // down, nodes that the tree has already let go.
                                Component.onCompleted: text = dialog.moduleModel
                                    ? dialog.moduleModel.translateFromMultipleContexts(nodeItem.item.name)
                                    : nodeItem.item.name
                            }
                            // The wiggle moves the drawing only: the row places the arrow by
                            // its x, which an animation of x took over and left at the row's
                            // start, over the name.
                            Label {
                                visible: !nodeItem.item.expandable
                                anchors.verticalCenter: parent.verticalCenter
                                text: "\u00bb"
                                transform: Translate { id: wiggle }
                                SequentialAnimation {
                                    running: nodeArea.containsMouse && !nodeItem.clicked
                                    loops: Animation.Infinite
                                    onRunningChanged: if (!running) wiggle.x = 0
                                    NumberAnimation { target: wiggle; property: "x"; from: 0; to: 3; duration: 200 }
                                    NumberAnimation { target: wiggle; property: "x"; from: 3; to: 0; duration: 200 }
                                }
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label {
                    text: qsTr("Formula")
                    font.bold: true
                }
                Rectangle {
                    objectName: "formulaBox"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: "white"
                    ScrollView {
                        anchors.fill: parent
                        TextArea {
                            id: editor
                            objectName: "formulaEditor"
                            textFormat: TextEdit.RichText
                            wrapMode: TextEdit.Wrap
                            color: "black"
                            font.pixelSize: 16
                            selectByMouse: true
                            background: null
                            ToolTip.visible: hoveredLink.length > 0
                            ToolTip.text: hoveredLink
                            onTextChanged: {
                                if (dialog.fixing || !dialog.moduleModel)
                                    return
                                dialog.clearMarks()
                                var fixed = dialog.moduleModel.fixLinks(text)
                                if (fixed === text)
                                    return
                                var start = selectionStart
                                var end = selectionEnd
                                dialog.setFormula(fixed)
                                select(Math.min(start, length), Math.min(end, length))
                            }
                            onLinkActivated: function(link) { dialog.unchipLink(link) }
                            TapHandler {
                                acceptedButtons: Qt.LeftButton
                                gesturePolicy: TapHandler.DragThreshold
                                grabPermissions: PointerHandler.ApprovesTakeOverByAnything
                                onPressedChanged: {
                                    if (pressed)
                                        dialog.pressPoint = point.position
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Button {
                        objectName: "validateButton"
                        text: qsTr("Validate")
                        onClicked: dialog.validate()
                    }
                    Label {
                        objectName: "validMark"
                        visible: dialog.validated && dialog.valid
                        text: Icons.check
                        font.family: Icons.family
                        color: "#00ff00"
                    }
                    Label {
                        visible: dialog.validated && dialog.valid && dialog.resultIsBoolean
                        text: Icons.camera + " " + qsTr("Valid for Start/Stop Conditions")
                        font.family: Icons.family
                    }
                    Label {
                        objectName: "invalidMark"
                        visible: dialog.validated && !dialog.valid
                        text: Icons.times
                        font.family: Icons.family
                        color: "#ff0000"
                    }
                }
                // Rows of eight, as wide as the category row below: a flow's height follows its
                // width, which the layout learns of too late, so the box above kept an old
                // height until a later change (a Validate) moved everything under it.
                GridLayout {
                    objectName: "operatorButtons"
                    Layout.fillWidth: true
                    columns: 8
                    columnSpacing: 4
                    rowSpacing: 4
                    Repeater {
                        model: dialog.operators
                        delegate: Button {
                            Layout.fillWidth: true
                            text: modelData.text
                            ToolTip.visible: hovered && modelData.tip !== undefined
                            ToolTip.text: modelData.tip !== undefined ? modelData.tip : ""
                            onClicked: dialog.insertAtCursor(modelData.insert)
                        }
                    }
                }
                RowLayout {
                    ComboBox {
                        id: categoryList
                        objectName: "categoryList"
                        Layout.preferredWidth: 180
                        model: dialog.categories.map(function(c) { return c.name })
                    }
                    Repeater {
                        model: dialog.categories[categoryList.currentIndex].items
                        delegate: Button {
                            text: modelData.text
                            ToolTip.visible: hovered && modelData.tip !== undefined
                            ToolTip.text: modelData.tip !== undefined ? modelData.tip : ""
                            onClicked: dialog.insertAtCursor(modelData.insert)
                        }
                    }
                }
                // A row of the items' own widths, not a layout's: the layout kept the unit's chip
                // at the width of the text it showed first ("Not yet validated") and drew the
                // longer unit validated later over the switch's text.
                Row {
                    spacing: 5
                    Switch {
                        id: automaticUnits
                        objectName: "automaticUnits"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Determine Units Automatically")
                        checked: true
                    }
                    ComboBox {
                        id: unitList
                        objectName: "unitList"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !automaticUnits.checked
                        // As wide as its longest unit, whose symbol ends the name.
                        implicitContentWidthPolicy: ComboBox.WidestText
                        model: Utils.standardUnitTranslatedNames
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: automaticUnits.checked
                        radius: 4
                        color: dialog.validated && !dialog.valid ? dialog.accentOrange : "#555859"
                        width: unitResult.implicitWidth + 16
                        height: unitResult.implicitHeight + 8
                        Label {
                            id: unitResult
                            objectName: "unitResult"
                            anchors.centerIn: parent
                            text: dialog.resultText()
                        }
                    }
                }
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "cancelFunctionButton"
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
        Button {
            objectName: "confirmFunctionButton"
            text: dialog.isNew ? qsTr("Add") : qsTr("Save")
            highlighted: true
            enabled: nameField.text.length > 0 && dialog.plainText().trim().length > 0
            onClicked: dialog.confirm()
        }
    }
}
