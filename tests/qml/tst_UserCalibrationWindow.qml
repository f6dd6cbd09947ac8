import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import com.vyra.zvkcamui 1.0
import "qrc:/usercal"

// The user calibration window without a document: its tabs by file kind, the NUC page, the
// Edit Number of Presets dialog, Save and closing, and the point dialog over two presets.
Item {
    id: root
    width: 400
    height: 300

    UserCalibrationWindowModel { id: windowModel }
    DocumentModel { id: liveDocument }
    CameraRealtime { id: camera }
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
        // The windows made by a test go at its end, and the scene graph lets the textures of
        // what they showed go only with the next frame that any window draws: after the last
        // test none would come before the program's end, which would leave them behind.
        function cleanupTestCase() {
            wait(0)
            root.Window.window.update()
            waitForRendering(root)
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

        function tutorialShown(item) {
            var repeater = findNamed(item, "tutorialTexts")
            var texts = []
            for (var i = 0; i < repeater.count; ++i)
                texts.push(repeater.itemAt(i).text)
            return texts
        }

        function test_tutorial_texts_of_each_page_data() {
            return [
                {tag: "Introduction", index: 0, texts: [
                    "This panel will contain guidance on how to use the configuration inside each tab.",
                    "This panel can be hidden at any time by switching it off inside of the hamburger menu."]},
                {tag: "Camera Spectral Response", index: 1, texts: [
                    "The camera's spectral response is either a bandpass, with the same response at every wavelength between its start and its end, or a response file.",
                    "A response file is a tab-delimited text file with two columns: the wavelength in microns (µm) and the camera's power response at that wavelength, normalised to its peak so that it runs from 0 to 1.",
                    "The wavelength increment of the file does not need to match the increment of any other file."]},
                {tag: "Atmospheric Compensation", index: 2, texts: [
                    "The atmospheric compensation reads a MODTRAN output file. Its total transmission is the part of the target's radiance that reaches the camera through the air, and its path thermal radiance is what the air between them adds.",
                    "Switch on each of them that the calibration should use."]},
                {tag: "Additional Spectral Responses", index: 3, texts: [
                    "Additional spectral responses are filters, mirrors, a custom atmosphere or anything else between the target and the camera that changes what the camera sees of the spectrum.",
                    "Each is a response file of the same kind as the camera's: two tab-delimited columns, the wavelength in microns (µm) and the response from 0 to 1. A file can be switched off without removing it."]},
                {tag: "Calibration Points", index: 4, texts: [
                    "A calibration point consists of a blackbody temperature and a measurement of what the camera sees of the blackbody at that temperature.",
                    "A calibration must have at least two points. They should cover the range of the temperatures that you want to measure, plus a little more on each side."]},
                {tag: "Coefficients", index: 5, texts: []},
                {tag: "SAF Tags", index: 6, texts: []},
                {tag: "Non-Uniformity Corrections", index: 7, texts: [
                    "A calibration pack or correction (NUC) pack can contain a Non-Uniformity Correction for each preset. A regular calibration (not a pack file) will have this tab disabled.",
                    "Each preset will either have a correction loaded or not. Once loaded, the filename of the original correction will not be retained."]}
            ]
        }
        // Each page's tutorial reads its own paragraphs, in order, under the panel's title.
        function test_tutorial_texts_of_each_page(data) {
            var win = openWindow()
            var item = win.userCalConfigItem
            item.selectedIndex = data.index
            compare(tutorialShown(item), data.texts)
            verify(findNamed(item, "tutorialPane").visible)
        }

        // For a live camera the introduction's tutorial does not mention hiding the panel.
        function test_live_camera_introduction_tutorial() {
            liveDocument.attachRealtimeForTest(camera)
            var win = openWindow()
            win.documentModel = liveDocument
            var item = win.userCalConfigItem
            verify(item.live)
            item.selectedIndex = 0
            compare(tutorialShown(item), ["This panel will contain guidance on how to use the configuration inside each tab."])
            verify(!tab(win, 7).visible)
            win.documentModel = null
        }

        // The points page's sections show the blackbody, then a well and a badly placed ROI
        // side by side under a green check and a red cross, each picture drawn for the program.
        function test_points_tutorial_pictures() {
            var win = openWindow()
            var item = win.userCalConfigItem
            item.selectedIndex = 4
            wait(0)
            var sections = findNamed(item, "pointsTutorialSections")
            var expected = [[["qrc:/usercal/images/CalPointsTab_BB_Example.png", ""]],
                            [["qrc:/usercal/images/CalPointsTab_BB_ROI_Correct.png", "\uf00c"],
                             ["qrc:/usercal/images/CalPointsTab_BB_ROI_Wrong.png", "\uf00d"]]]
            for (var i = 0; i < expected.length; ++i) {
                var section = sections.itemAt(i)
                findNamed(section, "sectionHeader").clicked()
                var row = findNamed(section, "tutorialPictures")
                verify(row.visible)
                var pictures = []
                for (var c = 0; c < row.children.length; ++c)
                    if (row.children[c].objectName === "tutorialPicture")
                        pictures.push(row.children[c])
                compare(pictures.length, expected[i].length)
                for (var j = 0; j < pictures.length; ++j) {
                    compare(pictures[j].picture, expected[i][j][0])
                    compare(pictures[j].mark, expected[i][j][1])
                    var image = findNamed(pictures[j], "tutorialPictureLoader").item
                    tryCompare(image, "status", Image.Ready)
                    compare(image.sourceSize.width, 240)
                }
            }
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
