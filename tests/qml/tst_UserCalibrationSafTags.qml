import QtQuick
import QtCore
import QtTest
import com.vyra.zvkir 1.0

// The SAF Tags page with its tables and the add/edit tag dialog, over the small tag
// dictionary the test program provides.
Item {
    id: root
    width: 1200
    height: 800

    UserCalibrationModel { id: calibration }
    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "UserCalibrationSafTags"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = find(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function init() {
            calibration.create(2)
            loader.setSource("qrc:/usercal/SafTagsPage.qml", { ucModel: calibration })
            tryCompare(loader, "status", Loader.Ready)
        }
        function cleanup() {
            loader.source = ""
        }
        function dialog() { return loader.item.tagDialog }
        function openDialog(preset, name, value) {
            var d = dialog()
            loader.item.openTagDialog(preset, name, value)
            tryCompare(d, "opened", true)
            return d
        }
        function acceptDialog(d) {
            verify(d.canSave)
            d.accept()
            tryCompare(d, "visible", false)
        }

        function test_predefined_tags_for_all_presets_and_a_preset() {
            var d = openDialog(-1, "", "")
            compare(d.title, "Add Tag - All Presets")
            compare(d.definitionList.size, 3)  // the Sub-Frame definition is per preset
            find(d.contentItem, "filterField").text = "ztest_m"
            compare(d.definitionList.size, 1)
            d.selectDefinition(d.definitionList.at(0))
            compare(d.valueForm, 2)
            compare(d.resultingValue, "HIGH")  // the first listed value
            acceptDialog(d)
            compare(calibration.tags.valueByName("ZTEST_MODE"), "HIGH")
            compare(calibration.safTagsLookupListModel.filterText, "")  // emptied on closing
            compare(d.width, 1000)

            d = openDialog(1, "", "")
            compare(d.title, "Add Tag - Preset 1")
            d.selectDefinition(d.definitionList.at(0))
            compare(d.resultingName, "ZTEST_GAIN")
            verify(!d.canSave)  // free text still empty
            find(d.contentItem, "valueField").text = "4"
            acceptDialog(d)
            var page1 = calibration.pages.at(1).tags
            compare(page1.valueByName("ZTEST_GAIN"), "4")

            // Editing finds the definition through the page's digits and keeps its name.
            d = openDialog(1, "ZTEST_GAIN", "4")
            compare(d.title, "Edit Tag - Preset 1")
            verify(d.predefined)
            compare(d.definition.name, "ZTEST_GAIN_%Sub-Frame%")
            compare(find(d.contentItem, "valueField").text, "4")
            find(d.contentItem, "valueField").text = "5"
            acceptDialog(d)
            compare(page1.size, 1)
            compare(page1.valueByName("ZTEST_GAIN"), "5")
        }

        function test_definitions_that_cannot_be_set_here() {
            var d = openDialog(-1, "", "")
            d.predefined = true
            var spec = calibration.safTagsLookupListModel.specPresetTagDefListModel
            d.selectDefinition(spec.at(0))
            compare(d.notice, "This tag can only be set on a specific preset, not All Presets.")
            verify(!d.canSave)
            d.reject()
            tryCompare(d, "visible", false)
        }

        function test_user_defined_tags_and_refused_texts() {
            var d = openDialog(-1, "", "")
            d.predefined = false
            var name = find(d.contentItem, "userNameField")
            var value = find(d.contentItem, "valueField")
            name.text = "TWO WORDS"
            value.text = "1"
            verify(!d.canSave)
            name.text = "OPERATOR"
            verify(d.canSave)
            value.text = ""
            verify(!d.canSave)
            value.text = "Ana"
            acceptDialog(d)
            compare(calibration.tags.valueByName("OPERATOR"), "Ana")

            // An unknown tag edited under a new name is renamed in place.
            d = openDialog(-1, "OPERATOR", "Ana")
            verify(!d.predefined)
            compare(d.width, 500)
            compare(find(d.contentItem, "userNameField").text, "OPERATOR")
            find(d.contentItem, "userNameField").text = "PILOT"
            acceptDialog(d)
            compare(calibration.tags.size, 1)
            compare(calibration.tags.nameAt(0), "PILOT")
        }

        function test_tables_and_files() {
            var table = find(loader.item, "allPresetsTable")
            verify(table)
            verify(find(loader.item, "presetTable1"))
            compare(calibration.tags.add("ZTEST_MODE", "LOW"), 0)
            calibration.tags.add("FREE", "x")
            verify(table.valueLocked("ZTEST_MODE"))
            verify(!table.valueLocked("FREE"))

            var folder = StandardPaths.writableLocation(StandardPaths.HomeLocation)
            loader.item.exportFile(folder + "/page.inc")
            compare(find(loader.item, "messageLabel").text, "Export successful")
            calibration.tags.removeAll()
            loader.item.clearTagsBeforeImport = true
            loader.item.importFile(folder + "/page.inc")
            compare(find(loader.item, "messageLabel").text, "Import successful")
            compare(calibration.tags.size, 2)
            loader.item.importFile(folder + "/missing.inc")
            compare(find(loader.item, "messageLabel").text, "Import failed")
            compare(find(loader.item, "messageLabel").color, "#ff0000")
            loader.item.exportFile(folder + "/no/such/dir/page.inc")
            compare(find(loader.item, "messageLabel").text, "Export failed")
        }
        function test_fov_calculator_fills_the_fields_on_save_only() {
            var page = loader.item
            var fov = calibration.fovCalculatorModel
            page.openFovCalculator()
            var d = page.fovDialog
            tryCompare(d, "opened", true)
            compare(fov.calcDestination, FovCalculatorModel.KELO_USER_CAL_FOV)
            compare(find(d.contentItem, "methodBox").count, 3)  // no ROI or camera without a recording
            fov.selectedMethodIndex = FovCalculatorModel.SCM_CALC_FROM_FOV
            fov.fpaWidthInPixels = 640
            fov.horizontalFov = 20
            fov.selectedHorizontalFovUnitIndex = FovCalculatorModel.SCM_HORIZ_FOV_DEGREES
            verify(fov.resultsAreSet)
            verify(d.canSave)
            find(d.contentItem, "fpaField").text = "0"
            verify(!d.canSave)
            find(d.contentItem, "fpaField").text = "640"
            d.accept()
            tryCompare(d, "visible", false)
            fuzzyCompare(calibration.fovHorz, 545.4152, 0.0001)
            fuzzyCompare(calibration.fovVert, 545.4152, 0.0001)

            page.openFovCalculator()
            tryCompare(d, "opened", true)
            fov.fpaWidthInPixels = 320
            d.reject()
            tryCompare(d, "visible", false)
            fuzzyCompare(calibration.fovHorz, 545.4152, 0.0001)
            compare(fov.fpaWidthInPixels, 320)  // the calculator keeps its inputs
        }
    }
}
