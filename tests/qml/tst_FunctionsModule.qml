import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0

// The functions module's view over a real module object and registry: the empty state,
// the rows with their values and actions, reordering, the add/edit dialog's validation and
// taken names, the load choice, and the alignment choice of a plot over several recordings.
Item {
    id: root
    width: 1200
    height: 800

    Backend { id: backend }
    readonly property var registry: backend.ostrixModel
    readonly property var rows: registry.functionViewListModel
    property var module: null

    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "FunctionsModule"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var kids = item.children
            for (var i = 0; i < kids.length; ++i) {
                var found = find(kids[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                var inContent = find(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }
        function findAll(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name && found.indexOf(item) < 0)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            if (item.contentItem && item.contentItem !== item)
                findAll(item.contentItem, name, found)
            return found
        }
        function view() { return loader.item }
        function dialog() { return view().functionDialog }
        function inDialog(name) { return find(dialog().contentItem, name) || find(dialog().footer, name) }
        function rowNames() {
            var names = []
            for (var i = 0; i < rows.size; ++i)
                names.push(rows.at(i).func.name)
            return names
        }
        function shownNames() {
            var labels = findAll(find(view(), "functionList"), "functionName", [])
            labels.sort(function(a, b) { return a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y })
            return labels.map(function(l) { return l.text })
        }
        function add(name, expression) {
            return registry.createFunctionViewModel(name, "#ff0000", expression, Enums.StandardUnit.Error)
        }

        function initTestCase() {
            module = testSupport.createFunctionsModule(registry)
        }
        function init() {
            loader.setSource("qrc:/modules/MeasurementFunctionsModule.qml",
                             { moduleModel: module, backend: backend, ostrixModel: registry })
            tryCompare(loader, "status", Loader.Ready)
        }
        function cleanup() {
            if (dialog() && dialog().opened)
                dialog().cancel()
            backend.cancelNewModuleInsertOnAllTabs()
            loader.source = ""
            registry.removeAllFunctionViewModels()
            while (registry.documents.size > 0)
                registry.deleteDocument(registry.documents.at(0))
        }

        function test_emptyState() {
            verify(find(view(), "emptyState").visible)
            verify(!find(view(), "deleteAllButton").enabled)
            verify(!find(view(), "saveButton").enabled)
            verify(!find(view(), "textSizeButton").enabled)
            verify(!find(view(), "changeOrderButton").enabled)
            verify(find(view(), "loadButton").enabled)
            mouseClick(find(view(), "addFirstFunctionButton"))
            tryCompare(dialog(), "opened", true)
            verify(module.functionInDialogIsNew)
            compare(dialog().title, "Add Measurement Function")
            compare(inDialog("nameField").text, "Function 1")
        }

        function test_rowsValuesAndDeletion() {
            add("Const", "2 + 1")
            var level = add("Level", "1 > 0")
            add("Broken", "1 +")
            add("User", "meas[Level] and True")
            tryCompare(find(view(), "emptyState"), "visible", false)
            verify(find(view(), "changeOrderButton").enabled)
            tryVerify(function() { return findAll(find(view(), "functionList"), "functionValue", []).length === 4 })
            var values = findAll(find(view(), "functionList"), "functionValue", []).map(function(l) { return l.text })
            verify(values[0].startsWith("3"), values)
            verify(values.indexOf("True") >= 0, values)
            verify(values.indexOf("N/A") >= 0, values)
            // A constant cannot be plotted.
            var plots = findAll(find(view(), "functionList"), "createPlotButton", [])
            verify(!plots[0].enabled)

            // Without dependents a row goes at once; with them the warning asks first.
            var deletes = findAll(find(view(), "functionList"), "deleteFunctionButton", [])
            mouseClick(deletes[2])
            compare(rowNames(), ["Const", "Level", "User"])
            deletes = findAll(find(view(), "functionList"), "deleteFunctionButton", [])
            mouseClick(deletes[1])
            var warning = view().deleteWarning
            tryCompare(warning, "opened", true)
            compare(find(warning.contentItem, "deleteQuestion").text, "Delete \"Level\"?")
            verify(find(warning.contentItem, "dependentsText").visible)
            mouseClick(find(warning.footer, "dontDeleteButton"))
            tryCompare(warning, "opened", false)
            compare(rows.size, 3)
            mouseClick(deletes[1])
            tryCompare(warning, "opened", true)
            mouseClick(find(warning.footer, "deleteButton"))
            compare(rowNames(), ["Const", "User"])
            verify(backend.workspaceDirty)
        }

        function test_reorderingMovesTheRowShown() {
            add("A", "1")
            add("B", "2")
            add("C", "3")
            wait(50)
            mouseClick(find(view(), "changeOrderButton"))
            verify(!find(view(), "addButton").enabled)
            verify(!find(view(), "saveButton").enabled)
            var handles = findAll(find(view(), "functionList"), "moveHandle", [])
            verify(handles[0].visible)
            var areas = findAll(find(view(), "functionList"), "reorderArea", [])
            var first = areas[0]
            var last = areas[2]
            var target = last.mapToItem(first, 5, last.height / 2)
            mousePress(first, 5, first.height / 2)
            verify(!backend.fileDropAreaVisible)
            mouseRelease(first, target.x, target.y)
            verify(backend.fileDropAreaVisible)
            compare(rowNames(), ["B", "C", "A"])
            tryVerify(function() { return shownNames().join(",") === "B,C,A" })
            mouseClick(find(view(), "changeOrderButton"))
            verify(find(view(), "addButton").enabled)
            // The function model keeps its own order.
            compare(registry.measurementFunctions.funcs.at(0).name, "A")
        }

        function test_dialogValidationAndTakenNames() {
            add("Taken", "1")
            mouseClick(find(view(), "addButton"))
            var d = dialog()
            tryCompare(d, "opened", true)
            var name = inDialog("nameField")
            var editor = inDialog("formulaEditor")
            var confirm = inDialog("confirmFunctionButton")
            compare(confirm.text, "Add")
            editor.text = ""
            verify(!confirm.enabled)
            editor.text = "1 +"
            verify(confirm.enabled)
            mouseClick(confirm)
            verify(d.opened)
            verify(inDialog("invalidMark").visible)
            compare(inDialog("unitResult").text, "Invalid")

            editor.text = "2 * 3"
            verify(!inDialog("invalidMark").visible)
            compare(inDialog("unitResult").text, "Not yet validated")
            mouseClick(inDialog("validateButton"))
            verify(inDialog("validMark").visible)
            compare(inDialog("unitResult").text, "Numeric, " + Utils.standardUnitNames[0])

            name.text = "Taken"
            mouseClick(confirm)
            verify(d.opened)
            verify(inDialog("nameInUse").visible)
            name.forceActiveFocus()
            name.cursorPosition = name.text.length
            keyClick(Qt.Key_2)
            verify(!inDialog("nameInUse").visible)
            mouseClick(confirm)
            tryCompare(d, "opened", false)
            compare(rowNames(), ["Taken", "Taken2"])
            compare(rows.at(1).func.expression, "2 * 3")
            compare(rows.at(1).func.overrideUnit, Enums.StandardUnit.Error)

            // Editing: the name is free, the formula validated; a taken name stays refused.
            tryVerify(function() { return findAll(find(view(), "functionList"), "editFunctionButton", []).length === 2 })
            var edits = findAll(find(view(), "functionList"), "editFunctionButton", [])
            mouseClick(edits[1])
            tryCompare(d, "opened", true)
            verify(!module.functionInDialogIsNew)
            compare(d.title, "Edit Measurement Function")
            compare(inDialog("confirmFunctionButton").text, "Save")
            compare(name.text, "Taken2")
            verify(inDialog("validMark").visible)
            name.text = "Taken"
            mouseClick(inDialog("confirmFunctionButton"))
            verify(inDialog("nameInUse").visible)
            name.text = "Renamed"
            inDialog("automaticUnits").checked = false
            inDialog("unitList").currentIndex = Enums.StandardUnit.Meters
            mouseClick(inDialog("confirmFunctionButton"))
            tryCompare(d, "opened", false)
            compare(rows.at(1).func.name, "Renamed")
            compare(rows.at(1).func.overrideUnit, Enums.StandardUnit.Meters)
        }

        function test_aFormulaWhoseRoiWentFailsTheFinalCheck() {
            var document = registry.createDocument()
            document.moduleName = "Doc"
            var roi = document.rois.createRoi(RoiModel.RECT)
            roi.name = "R"
            mouseClick(find(view(), "addButton"))
            var d = dialog()
            tryCompare(d, "opened", true)
            inDialog("formulaEditor").text = module.chipifyFunction("doc[Doc].roi[R].mean + 1")
            mouseClick(inDialog("validateButton"))
            verify(inDialog("validMark").visible)
            document.rois.removeRoi(roi)
            mouseClick(inDialog("confirmFunctionButton"))
            verify(d.opened)
            compare(inDialog("unitResult").text, "Invalid")
            compare(rows.size, 0)
        }

        function test_loadChoice() {
            mouseClick(find(view(), "loadButton"))
            var loadDialog = view().loadDialog
            var actions = view().loadActions
            verify(!actions.opened)
            if (loadDialog.visible)
                loadDialog.close()
            add("A", "1")
            mouseClick(find(view(), "loadButton"))
            tryCompare(actions, "opened", true)
            mouseClick(find(actions.contentItem, "loadMergeButton"))
            tryCompare(actions, "opened", false)
            compare(view().loadReplaces, false)
            if (loadDialog.visible)
                loadDialog.close()
            mouseClick(find(view(), "loadButton"))
            tryCompare(actions, "opened", true)
            mouseClick(find(actions.contentItem, "loadReplaceButton"))
            compare(view().loadReplaces, true)
            if (loadDialog.visible)
                loadDialog.close()
        }

        function test_plotsReachThePlacementOfATemporalPlot() {
            var one = registry.createDocument()
            one.moduleName = "One"
            var row = add("Single", "doc[One].objPar.emiss * 2")
            verify(row.func.valid)
            verify(!row.func.isConstant)
            tryVerify(function() { return findAll(find(view(), "functionList"), "createPlotButton", []).length === 1 })
            mouseClick(findAll(find(view(), "functionList"), "createPlotButton", [])[0])
            var waiting = backend.newModuleWaitingToBeFramedByUser
            verify(waiting !== null)
            compare(waiting.kind, ModuleKind.TEMPORAL_PLOT)
            compare(waiting.functionModelToBeAdded, row.func)
            verify(!backend.newModuleOptions.hasTemporalAlignment)
            backend.cancelNewModuleInsertOnAllTabs()

            // Over several recordings the alignment is asked first.
            var a = registry.createDocument(testRecordingUrl)
            var b = registry.createDocument(testRecordingUrl)
            tryCompare(a.filePlayer, "opened", true, 20000)
            tryCompare(b.filePlayer, "opened", true, 20000)
            a.moduleName = "A"
            b.moduleName = "B"
            var both = add("Both", "doc[A].objPar.emiss + doc[B].objPar.emiss")
            tryCompare(both.func, "valid", true)
            verify(both.func.isFile && both.func.isMultiDocument)
            tryVerify(function() { return findAll(find(view(), "functionList"), "createPlotButton", []).length === 2 })
            mouseClick(findAll(find(view(), "functionList"), "createPlotButton", [])[1])
            var popup = view().alignmentPopup
            tryCompare(popup, "opened", true)
            compare(backend.newModuleWaitingToBeFramedByUser, null)
            mouseClick(find(popup.contentItem, "alignmentChoice0"))
            tryCompare(popup, "opened", false)
            waiting = backend.newModuleWaitingToBeFramedByUser
            verify(waiting !== null)
            compare(waiting.kind, ModuleKind.TEMPORAL_PLOT)
            compare(waiting.functionModelToBeAdded, both.func)
            verify(backend.newModuleOptions.hasTemporalAlignment)
            compare(backend.newModuleOptions.temporalAlignment, 0)
        }

        function test_cleanUpOfTheLastModuleRemovesTheFunctions() {
            add("A", "1")
            compare(backend.numMeasFuncModules(), 0)
            verify(view().cleanUpBeforeClose() === false)
            compare(rows.size, 0)
            compare(registry.measurementFunctions.funcs.size, 0)
        }
    }
}
