import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/windows"
import "qrc:/popups"
import "qrc:/controls"

// The ROI tools of the main tool bar over real documents: the family buttons and the
// shapes popup set the application-wide mode, the ROI list picks and highlights, the
// delete button spares the whole-image ROI, and nothing works before a file is open.
Item {
    id: root
    width: 1400
    height: 700

    Backend { id: backend }

    readonly property var registry: backend.ostrixModel
    property QtObject watched: null
    property var messages: []
    property var shownMessages: []
    property int propertiesRequests: 0

    // What the header and the tool bars ask of the main window.
    QtObject {
        id: fakeWindow
        property var backend: backend
        property color cameraBarBackgroundColor: "#272727"
        property color cameraBarForegroundColor: "#cccccc"
        property color greetingScreenColor: "#171717"
        property color tabAndFrameHeaderBackgroundColor: "#555859"
        property color tabAndFrameHeaderForegroundColor: "#cccccc"
        property color tabAndFrameHeaderBorderColor: "#666666"
        property color vyraAccentBlue: "#18aae2"
        property color vyraSecondaryGold: "#ffa300"
        property int currentTabIndex: -1
        property url lastDirectoryOpened: ""
        function openEditRoiPropertiesWithSelectedRoi() { root.propertiesRequests += 1 }
        function notAvailableYet(what) { root.messages.push(what) }
        function showMessage(text) { root.shownMessages.push(text) }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    RoiColorShapeIcon {
        id: badge
        y: 200
    }

    MainHeader {
        id: header
        width: root.width
        window: fakeWindow
    }

    TestCase {
        id: test
        name: "RoiToolbars"
        when: windowShown

        readonly property int timeout: 20000
        readonly property var familyButtons: ["cursorFamilyButton", "lineFamilyButton", "roundFamilyButton",
                                              "polygonFamilyButton"]

        function control(name) {
            var item = findChild(header, name)
            verify(item !== null, name)
            return item
        }
        function shapesPopup() {
            return control("roiSelectionToolbar").shapesPopup
        }
        function popupControl(name) {
            var item = findChild(shapesPopup().contentItem, name)
            verify(item !== null, name)
            return item
        }

        function openRecording() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            tryVerify(function() { return document.rois.imageRoi !== null }, timeout, "the whole-image ROI arrives")
            return document
        }

        function entryIndexOf(roi) {
            var list = backend.globalRoiListModel
            for (var i = 0; i < list.size; ++i) {
                if (list.at(i).roiModel === roi)
                    return i
            }
            return -1
        }

        function cleanup() {
            var popup = shapesPopup()
            popup.close()
            tryCompare(popup, "visible", false, timeout)
            backend.roiMode = RoiImageView.EDIT
            backend.showAllRois = true
            var families = backend.roiFamilySelectorsModel
            families.cursorFamilySelectedRoiType = RoiImageView.ADD_CURSOR
            families.lineFamilySelectedRoiType = RoiImageView.ADD_LINE
            families.roundFamilySelectedRoiType = RoiImageView.ADD_ELLIPSE
            families.polygonFamilySelectedRoiType = RoiImageView.ADD_RECT
            backend.cleanGlobalRoiListModel()
            backend.selectedGlobalRoiModelIndex = -1
            while (backend.numberOfTabsOpen > 0)
                backend.removeTab(0)
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
            root.messages = []
            root.shownMessages = []
            root.propertiesRequests = 0
        }

        function test_no_file_open_disables_every_button() {
            compare(registry.documents.size, 0)
            var names = ["selectMoveButton", "shapesButton", "roiComboBox", "propertiesButton", "deleteButton",
                         "exportButton"].concat(familyButtons)
            for (var i = 0; i < names.length; ++i)
                verify(!control(names[i]).enabled, names[i] + " is disabled")
            verify(!control("selectMoveButton").selected, "nothing shows as selected without a file")
            openRecording()
            for (var j = 0; j < familyButtons.length; ++j)
                verify(control(familyButtons[j]).enabled, familyButtons[j] + " is enabled with a file open")
            verify(control("selectMoveButton").enabled)
            verify(control("shapesButton").enabled)
        }

        // At start each family shows and enters its first shape; every click shows hidden
        // ROIs again.
        function test_family_buttons_at_start() {
            openRecording()
            var expected = [
                { icon: "CursorRoiShapeIcon", mode: RoiImageView.ADD_CURSOR, tip: "Draw Cursor ROI (1 pixel)" },
                { icon: "LineRoiShapeIcon", mode: RoiImageView.ADD_LINE, tip: "Draw Line ROI" },
                { icon: "EllipseRoiShapeIcon", mode: RoiImageView.ADD_ELLIPSE, tip: "Draw Ellipse ROI" },
                { icon: "RectangleRoiShapeIcon", mode: RoiImageView.ADD_RECT, tip: "Draw Rectangle ROI" }
            ]
            for (var i = 0; i < familyButtons.length; ++i) {
                var button = control(familyButtons[i])
                tryVerify(function() { return button.shapeIcon !== null }, timeout, familyButtons[i] + " has an icon")
                compare(button.shapeIcon.objectName, expected[i].icon)
                compare(button.toolTipText, expected[i].tip)
                backend.showAllRois = false
                mouseClick(button)
                compare(backend.roiMode, expected[i].mode)
                verify(backend.showAllRois, familyButtons[i] + " shows the ROIs again")
                verify(button.selected)
                for (var j = 0; j < familyButtons.length; ++j) {
                    if (j !== i)
                        verify(!control(familyButtons[j]).selected, familyButtons[j] + " is not selected")
                }
                verify(!control("selectMoveButton").selected)
            }
        }

        function test_select_move_is_selected_in_rotate_and_select_and_gives_edit() {
            openRecording()
            var button = control("selectMoveButton")
            var modes = [RoiImageView.ROTATE, RoiImageView.SELECT, RoiImageView.EDIT]
            for (var i = 0; i < modes.length; ++i) {
                backend.roiMode = modes[i]
                verify(button.selected, "selected in mode " + modes[i])
                backend.showAllRois = false
                mouseClick(button)
                compare(backend.roiMode, RoiImageView.EDIT)
                verify(backend.showAllRois)
            }
            backend.roiMode = RoiImageView.ADD_POLYGON
            verify(!button.selected)
        }

        function test_choosing_the_circle_in_the_shapes_popup() {
            openRecording()
            mouseClick(control("shapesButton"))
            var popup = shapesPopup()
            tryCompare(popup, "opened", true, timeout)
            compare(findChild(popup.contentItem, "hoverHint").visible, true)
            backend.showAllRois = false
            mouseClick(popupControl("circleShapeButton"))
            tryCompare(popup, "visible", false, timeout)
            compare(backend.roiMode, RoiImageView.ADD_CIRCLE)
            compare(backend.roiFamilySelectorsModel.roundFamilySelectedRoiType, RoiImageView.ADD_CIRCLE)
            verify(backend.showAllRois)

            var round = control("roundFamilyButton")
            tryVerify(function() { return round.shapeIcon !== null && round.shapeIcon.objectName === "CircleRoiShapeIcon" },
                      timeout, "the round family shows the circle")
            verify(round.selected)
            compare(round.toolTipText, "Draw Circle ROI")
            mouseClick(control("selectMoveButton"))
            compare(backend.roiMode, RoiImageView.EDIT)
            verify(!round.selected)
            mouseClick(round)
            compare(backend.roiMode, RoiImageView.ADD_CIRCLE, "the family button enters the circle again")
            compare(control("cursorFamilyButton").shapeIcon.objectName, "CursorRoiShapeIcon", "other families keep theirs")
        }

        // Show/hide needs the edit mode; add/remove points toggles with edit; the shapes
        // button's indicator tells both.
        function test_shapes_popup_actions() {
            openRecording()
            var popup = shapesPopup()
            var shapes = control("shapesButton")
            popup.open()
            tryCompare(popup, "opened", true, timeout)
            var showHide = popupControl("showHideAllButton")
            verify(showHide.enabled)
            mouseClick(showHide)
            verify(!backend.showAllRois)
            verify(popup.opened, "show/hide leaves the popup open")
            verify(shapes.showIndicator, "hidden ROIs show on the shapes button")
            compare(String(shapes.indicatorColor), "#ff6a00")
            mouseClick(popupControl("addRemovePointsButton"))
            tryCompare(popup, "visible", false, timeout)
            compare(backend.roiMode, RoiImageView.ADD_REMOVE_POINT)
            verify(backend.showAllRois)
            verify(shapes.showIndicator)
            compare(String(shapes.indicatorColor), "#18aae2")
            popup.open()
            tryCompare(popup, "opened", true, timeout)
            verify(!popupControl("showHideAllButton").enabled, "show/hide waits for the edit mode")
            mouseClick(popupControl("addRemovePointsButton"))
            tryCompare(popup, "visible", false, timeout)
            compare(backend.roiMode, RoiImageView.EDIT)
            verify(!shapes.showIndicator)
        }

        function test_delete_spares_the_whole_image_roi() {
            var document = openRecording()
            var rect = document.rois.createRoi(RoiModel.RECT)
            verify(rect !== null)
            backend.updateGlobalRoiModel(document.rois, document, false)
            var remove = control("deleteButton")
            backend.selectedGlobalRoiModelIndex = entryIndexOf(document.rois.imageRoi)
            verify(control("propertiesButton").enabled)
            verify(control("exportButton").enabled)
            verify(!remove.enabled, "the whole-image ROI cannot be deleted")
            mouseClick(control("propertiesButton"))
            compare(root.propertiesRequests, 1, "the main window opens the dialog for the current entry")
            backend.selectedGlobalRoiModelIndex = entryIndexOf(rect)
            verify(remove.enabled)
            var count = document.rois.rois.size
            mouseClick(remove)
            compare(document.rois.rois.size, count - 1)
            verify(document.rois.rois.indexOf(rect) < 0)
        }

        // A pick in the opened list activates and highlights; the application moving the
        // current entry only activates.
        function test_picking_an_entry_activates_and_highlights() {
            var document = openRecording()
            backend.addFirstTabWithFirstFile(document, "recording.fts")
            var first = document.rois.createRoi(RoiModel.RECT)
            var second = document.rois.createRoi(RoiModel.ELLIPSE)
            backend.updateGlobalRoiModel(document.rois, document, false)
            var frame = backend.tabs.at(0).frames.at(0)

            backend.selectedGlobalRoiModelIndex = entryIndexOf(first)
            verify(first.isActive, "the application's choice makes the ROI active")
            verify(!frame.highlightFrame, "the application's choice does not highlight")

            var combo = control("roiComboBox")
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true, timeout)
            var list = combo.popup.contentItem
            var index = entryIndexOf(second)
            var entry = null
            tryVerify(function() { entry = list.itemAtIndex(index); return entry !== null }, timeout)
            mouseClick(entry)
            tryCompare(combo.popup, "visible", false, timeout)
            compare(backend.selectedGlobalRoiModelIndex, index)
            compare(combo.currentIndex, index)
            verify(second.isActive)
            verify(!first.isActive)
            verify(frame.highlightFrame, "the user's pick highlights the document's view")
            compare(findChild(combo, "shownRoiName").text, second.name)

            // The list follows the application again after a pick.
            backend.selectedGlobalRoiModelIndex = entryIndexOf(document.rois.imageRoi)
            compare(combo.currentIndex, backend.selectedGlobalRoiModelIndex)
            compare(findChild(combo, "shownRoiName").text, "Image ROI")
        }

        // The chosen file reaches the document's worker with the header choice, and the
        // folder is remembered; a file that cannot be written is refused with its path.
        function test_numeric_data_export_writes_the_chosen_file() {
            var document = openRecording()
            backend.updateGlobalRoiModel(document.rois, document, true)
            verify(backend.selectedGlobalRoiModelIndex >= 0)
            var popup = control("roiSelectionToolbar").exportPopup
            var button = control("exportButton")
            mouseClick(button)
            tryCompare(popup, "opened", true, timeout)
            verify(button.showIndicator)
            compare(popup.documentModel, document)
            // The save dialog itself is shown by tst_QuickDialogs; here the chosen file.
            popup.close()
            tryCompare(popup, "visible", false, timeout)
            popup.withHeader = true

            var folder = testRecordingUrl.substring(0, testRecordingUrl.lastIndexOf("/"))
            var done = createTemporaryObject(signalSpyComponent, root, {target: document, signalName: "exportDone"})
            popup.exportTo(folder + "/roi%20values.csv")
            compare(String(fakeWindow.lastDirectoryOpened), folder + "/")
            tryCompare(done, "count", 1, timeout)
            verify(done.signalArguments[0][0], done.signalArguments[0][1])
            compare(done.signalArguments[0][1].split("\r\n")[0], "ROI CSV Export is complete.")
            verify(backend.fileExists(folder + "/roi%20values.csv"))

            // A folder is no file to write, not even for root.
            popup.exportTo(folder)
            wait(200)
            compare(done.count, 1, "nothing was asked of the worker")
            compare(root.shownMessages, ["Cannot write to file or directory.\n" + backend.localPathAndFileFromQmlPath(folder)])
        }

        // One icon per shape or isotherm kind, exactly one shown; an unknown kind or type
        // leaves the cell empty.
        function test_colour_and_shape_badge_shows_one_icon_per_kind() {
            var cases = [
                [RoiModel.IMAGE, RoiModel.ISO_INTERVAL, "image"],
                [RoiModel.RECT, RoiModel.ISO_INTERVAL, "RectangleRoiShapeIcon"],
                [RoiModel.CROSSHAIR, RoiModel.ISO_INTERVAL, "CrosshairRoiShapeIcon"],
                [RoiModel.POLYGON, RoiModel.ISO_INTERVAL, "PolygonRoiShapeIcon"],
                [RoiModel.ISOTHERM, RoiModel.ISO_ABOVE, "isothermAbove"],
                [RoiModel.ISOTHERM, RoiModel.ISO_INVERTED_INTERVAL, "isothermInvertedInterval"],
                [RoiModel.ISOTHERM, 9, ""],
                [42, RoiModel.ISO_INTERVAL, ""]
            ]
            badge.roiColor = "#123456"
            compare(String(findChild(badge, "swatchColor").color), "#123456")
            compare(badge.width, 48)
            for (var i = 0; i < cases.length; ++i) {
                badge.roiType = cases[i][0]
                badge.roiIsoType = cases[i][1]
                compare(badge.shownIcon, cases[i][2], "type " + cases[i][0] + " kind " + cases[i][1])
                var cell = badge.children[1]
                var shown = 0
                for (var c = 0; c < cell.children.length; ++c) {
                    if (cell.children[c].visible)
                        ++shown
                }
                compare(shown, cases[i][2].length > 0 ? 1 : 0, "icons shown for " + cases[i][2])
            }
        }
    }
}
