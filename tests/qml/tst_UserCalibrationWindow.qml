import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/usercal"

// The user calibration window without a document: its tabs by file kind, the NUC page, the
// Edit Number of Presets dialog, Save and closing, and the point dialog over two presets.
Item {
    id: root
    width: 400
    height: 300

    UserCalibrationWindowModel { id: windowModel }
    QtObject {
        id: moduleModel
        property var userCalibrationWindowModel: windowModel
    }
    Component {
        id: pointDialogComponent
        CalibrationPointDialog {}
    }
    Component {
        id: windowComponent
        UserCalibrationWindow { imageryViewModuleModel: moduleModel }
    }

    TestCase {
        name: "UserCalibrationWindow"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children || []
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                var inContent = findNamed(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }
        function openWindow() {
            var win = createTemporaryObject(windowComponent, root)
            windowModel.windowVisible = true
            tryCompare(win, "visible", true)
            tryVerify(function() { return win.userCalConfigItem !== null }, 10000)
            win.userCalConfigItem.configNewCalWithoutDocumentModel()
            return win
        }
        function tab(win, index) { return findNamed(win.userCalConfigItem, "pageTab" + index) }
        function visibleNucLines(win) {
            win.userCalConfigItem.selectedIndex = 7
            var lines = 0
            var repeater = findNamed(win.userCalConfigItem, "nucLines")
            for (var i = 0; i < repeater.count; ++i)
                lines += repeater.itemAt(i).visible ? 1 : 0
            return lines
        }
        function cleanup() {
            windowModel.windowVisible = false
        }

        function test_tabs_follow_the_file_kind() {
            var win = openWindow()
            compare(win.width, 1100)
            compare(win.title, "User Calibration")
            var model = win.model
            compare(model.fileType, UserCalibrationModel.Cal)
            for (var i = 0; i < 7; ++i)
                verify(tab(win, i).enabled, "tab " + i)
            verify(!tab(win, 7).enabled, "a calibration file holds no NUC tables")
            compare(visibleNucLines(win), 4)

            var url = testSupport.writeNucOnlyPack()
            verify(url.length > 0)
            verify(win.userCalConfigItem.load(url))
            compare(model.fileType, UserCalibrationModel.NucPack)
            verify(tab(win, 0).enabled)
            verify(tab(win, 7).enabled)
            for (var j = 1; j < 7; ++j)
                verify(!tab(win, j).enabled, "tab " + j)
        }

        function test_points_tutorial_sections_open_from_their_headers() {
            var win = openWindow()
            var item = win.userCalConfigItem
            var sections = findNamed(item, "pointsTutorialSections")
            compare(sections.count, 2)
            item.selectedIndex = 3
            verify(!sections.itemAt(0).visible, "only the points page has them")
            item.selectedIndex = 4
            // The pages just made note their visit a moment later.
            wait(0)
            var expected = [["How do I set up my blackbody?", 3], ["Where should I draw the measurement ROI?", 2]]
            for (var i = 0; i < expected.length; ++i) {
                var section = sections.itemAt(i)
                verify(section.visible)
                compare(section.title, expected[i][0])
                verify(!section.expanded, "closed at first")
                var header = findNamed(section, "sectionHeader")
                header.clicked()
                verify(section.expanded)
                var texts = 0
                for (var j = 0; j < section.content.length; ++j)
                    texts += section.content[j].text !== undefined && section.content[j].visible ? 1 : 0
                compare(texts, expected[i][1])
                header.clicked()
                verify(!section.expanded)
            }
            verify(sections.itemAt(0).content[0].text.indexOf("clearly see the calibration source in the blackbody.  To help") > 0)
        }

        function test_edit_number_of_presets_marks_four_for_two_pages() {
            var win = openWindow()
            win.model.create(2)
            var dialog = win.userCalConfigItem.editNumPresetsDialog
            win.userCalConfigItem.editNumPresets()
            tryCompare(dialog, "opened", true)
            verify(findNamed(dialog.contentItem, "presetChoice4").checked)
            verify(!findNamed(dialog.contentItem, "presetChoice1").checked)
            verify(!findNamed(dialog.contentItem, "reduceWarning").visible)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(win.model.numPages, 2)

            win.userCalConfigItem.editNumPresets()
            tryCompare(dialog, "opened", true)
            findNamed(dialog.contentItem, "presetChoice1").clicked()
            verify(findNamed(dialog.contentItem, "reduceWarning").visible)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(win.model.numPages, 2)
        }

        function test_a_point_for_two_presets_and_save_then_close() {
            var win = openWindow()
            var model = win.model
            model.create(2)
            var dialog = createTemporaryObject(pointDialogComponent, root, { ucModel: model })
            dialog.openFor(model.createRow(), null, false)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Add Calibration Point")
            compare(dialog.measurementCount, 2)
            compare(dialog.height, 200 + 2 * 42)
            verify(!dialog.canAccept, "no preset switched on")
            dialog.row.temperature = 35
            for (var i = 0; i < 2; ++i) {
                var m = dialog.row.measurements.at(i)
                m.enabled = true
                m.exists = true
                m.value = 1000 + 500 * i
            }
            tryCompare(dialog, "canAccept", true)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(model.rows.size, 1)
            compare(model.pages.at(0).points.size, 1)
            compare(model.pages.at(1).points.size, 1)
            verify(model.atLeastOneRowExistsAndAllHavePoints())
            verify(model.dirty)

            // Save applies, closes, and the close that follows asks nothing.
            findNamed(win.footer, "saveButton").clicked()
            tryCompare(windowModel, "windowVisible", false)
            verify(!win.closeQuestion.opened)
            verify(!model.dirty)
            compare(model.rows.size, 1, "Save keeps the calibration")

            // Shown again, a clean close clears the calibration (no earlier Save counts).
            windowModel.windowVisible = true
            tryCompare(win, "visible", true)
            verify(!win.userCancelOrSave)
            win.close()
            tryCompare(windowModel, "windowVisible", false)
            compare(model.rows.size, 0)
        }

        function test_a_dirty_close_asks_first() {
            var win = openWindow()
            win.model.create(2)
            win.model.numPages = 3
            verify(win.model.dirty)
            win.close()
            tryCompare(win.closeQuestion, "opened", true)
            verify(windowModel.windowVisible)
            findNamed(win.closeQuestion.footer, "closeDontClose").clicked()
            verify(windowModel.windowVisible)
            win.close()
            tryCompare(win.closeQuestion, "opened", true)
            findNamed(win.closeQuestion.footer, "closeDontSave").clicked()
            tryCompare(windowModel, "windowVisible", false)
            compare(win.model.numPages, 0, "Don't Save reverts")
        }
    }
}
