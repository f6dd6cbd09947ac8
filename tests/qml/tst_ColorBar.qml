import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/modules"

// The colour bar of an imagery view over a real recording: the add-isotherm dialog creates
// the isotherm the user described (and refuses a name already taken), and dragging the
// palette moves the level-and-span window, which the worker then keeps.
Item {
    id: root
    width: 1000
    height: 700

    Backend { id: backend }

    readonly property var appBackend: backend
    readonly property var registry: backend.ostrixModel
    property var moduleModel: null
    // Guarded: becomes null once the document it names has been destroyed.
    property QtObject watched: null

    Loader {
        id: viewLoader
        anchors.fill: parent
        active: root.moduleModel !== null
        sourceComponent: ImageryViewModule {
            model: root.moduleModel
            moduleModel: root.moduleModel
            backend: root.appBackend
            ostrixModel: root.registry
        }
    }

    TestCase {
        id: test
        name: "ColorBar"
        when: windowShown

        readonly property int timeout: 20000
        property int nextToken: 1

        function sync(document) {
            var token = nextToken++
            var seen = false
            var handler = function(value) {
                if (Number(value) === token)
                    seen = true
            }
            document.syncTokenOut.connect(handler)
            document.syncTokenIn(token)
            tryVerify(function() { return seen }, timeout, "the worker answers sync token " + token)
            document.syncTokenOut.disconnect(handler)
        }

        // An imagery view of the test recording, paused on its first frame.
        function openView() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            document.filePlayer.jumpTo(0)
            sync(document)
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.IMAGERY_VIEW, document, "recording.fts", null, null)
            verify(backend.newModuleWaitingToBeFramedByUser !== null)
            root.moduleModel = backend.newModuleWaitingToBeFramedByUser
            tryVerify(function() { return viewLoader.status === Loader.Ready })
            var view = viewLoader.item
            tryCompare(view, "allButtonsEnabled", true, timeout)
            var bar = findChild(view, "colorBar")
            verify(bar !== null)
            tryVerify(function() { return document.scaleValues.length === 257 }, timeout, "the scale arrives")
            return bar
        }

        // The last cleanup lets the palette button's uncached image go; the scene graph frees
        // its texture only at its next frame, and a window that closes before that leaves the
        // texture behind, which the leak checker reports. So the window draws once more.
        function cleanupTestCase() {
            root.Window.window.update()
            verify(waitForRendering(root, timeout), "a last frame is drawn")
        }

        function cleanup() {
            backend.cancelNewModuleInsertOnAllTabs()
            root.moduleModel = null
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }

        function isotherms(document) {
            var found = []
            for (var i = 0; i < document.rois.rois.size; ++i) {
                var roi = document.rois.rois.at(i)
                if (roi.type === RoiModel.ISOTHERM)
                    found.push(roi)
            }
            return found
        }

        function openAddDialog(bar) {
            // The popup is made by the first press on its button.
            mouseClick(findChild(viewLoader.item, "isothermsButton"))
            var popup = bar.isothermsPopup
            verify(popup !== null)
            tryCompare(popup, "opened", true)
            var add = findChild(popup.contentItem, "addIsothermButton")
            verify(add !== null)
            mouseClick(add)
            var dialog = popup.addIsothermDialog
            tryCompare(dialog, "opened", true)
            tryCompare(popup, "visible", false)
            return dialog
        }

        function test_add_isotherm_creates_the_described_roi_and_refuses_a_taken_name() {
            var bar = openView()
            var document = bar.document
            var model = bar.isothermsModel
            compare(isotherms(document).length, 0)
            var dialog = openAddDialog(bar)

            var name = findChild(dialog.contentItem, "isothermNameField")
            name.text = "Hot spot"
            name.editingFinished()
            compare(model.newName, "Hot spot")
            findChild(dialog.contentItem, "isothermTypeChoice").activated(2)
            compare(model.selectedNewIsothermTypeIndex, 2)
            var upper = findChild(dialog.contentItem, "upperBoundRow")
            var lower = findChild(dialog.contentItem, "lowerBoundRow")
            verify(upper.visible && lower.visible)
            upper.field.text = Number(1150).toLocaleString(Qt.locale(), 'f', 1)
            upper.field.editingFinished()
            lower.field.text = Number(1200).toLocaleString(Qt.locale(), 'f', 1)
            lower.field.editingFinished()
            var save = findChild(dialog.footer, "saveIsothermButton")
            // An interval whose minimum lies above its maximum cannot be saved.
            verify(!save.enabled)
            lower.field.text = Number(1050.5).toLocaleString(Qt.locale(), 'f', 1)
            lower.field.editingFinished()
            compare(model.newMinimum, 1050.5)
            compare(model.newMaximum, 1150)
            verify(save.enabled)

            // A custom colour from the picker's swatches.
            mouseClick(findChild(dialog.contentItem, "customColorChoice"))
            verify(!model.usePaletteIndex)
            mouseClick(findChild(dialog.contentItem, "customColorButton"))
            var picker = findChild(dialog, "isothermColorPicker")
            tryCompare(picker, "opened", true)
            verify(picker.model.colors.length > 3)
            var swatch = picker.model.colors[3]
            picker.model.selectedIndex = 3
            picker.close()
            tryCompare(picker, "visible", false)
            compare(String(model.color), String(swatch))

            mouseClick(save)
            tryCompare(dialog, "visible", false)
            var created = isotherms(document)
            compare(created.length, 1)
            compare(created[0].name, "Hot spot")
            compare(created[0].isothermType, RoiModel.ISO_INTERVAL)
            compare(created[0].isothermMin, 1050.5)
            compare(created[0].isothermMax, 1150)
            compare(String(created[0].color), String(swatch))
            tryCompare(model, "isothermStringList", ["Hot spot"])

            // The same name again: the dialog stays open with the message and adds nothing.
            dialog = openAddDialog(bar)
            name = findChild(dialog.contentItem, "isothermNameField")
            name.text = "Hot spot"
            name.editingFinished()
            save = findChild(dialog.footer, "saveIsothermButton")
            verify(save.enabled)
            mouseClick(save)
            var message = findChild(dialog, "duplicateNameMessage")
            tryCompare(message, "opened", true)
            verify(message.text.indexOf("Another ROI from the same source uses this name") === 0)
            verify(dialog.visible)
            compare(isotherms(document).length, 1)
            message.close()
            mouseClick(findChild(dialog.footer, "cancelIsothermButton"))
            tryCompare(dialog, "visible", false)
            compare(isotherms(document).length, 1)
        }

        function test_dragging_the_palette_moves_the_window_and_the_labels_follow() {
            var bar = openView()
            var document = bar.document
            var enhancement = document.imageEnhancement
            var palette = findChild(bar, "paletteBar")
            var maxButton = findChild(bar, "levelAndSpanMaxButton")
            var minButton = findChild(bar, "levelAndSpanMinButton")
            var labels = findChild(bar, "scaleLabels")
            verify(palette.height > 60)
            verify(enhancement.levelAndSpanIndex !== 2)
            var low = enhancement.levelAndSpanMin, high = enhancement.levelAndSpanMax
            verify(high > low)
            var maxText = maxButton.text, minText = minButton.text
            verify(maxText.length > 0)

            var x = palette.width / 2, y = palette.height / 2
            mousePress(palette, x, y)
            for (var step = 1; step <= 5; ++step)
                mouseMove(palette, x, y - 4 * step)
            mouseRelease(palette, x, y - 20)
            var shift = 20 * (high - low) / (palette.height - 2)
            compare(enhancement.levelAndSpanIndex, 2)
            fuzzyCompare(enhancement.levelAndSpanMax, high + shift, 1e-9)
            fuzzyCompare(enhancement.levelAndSpanMin, low + shift, 1e-9)

            // The worker ends with the last window of the drag, not one of the steps before.
            sync(document)
            sync(document)
            compare(enhancement.levelAndSpanIndex, 2)
            fuzzyCompare(enhancement.levelAndSpanMax, high + shift, 1e-9)
            fuzzyCompare(enhancement.levelAndSpanMin, low + shift, 1e-9)
            tryCompare(maxButton, "text", root.moduleModel.precisionPrintedLevelAndSpanMax)
            verify(maxButton.text !== maxText)
            verify(minButton.text !== minText)
            // Counts are printed with the colour bar's precision of counts, no decimals.
            fuzzyCompare(Number.fromLocaleString(Qt.locale(), maxButton.text), high + shift, 0.5)
            fuzzyCompare(Number.fromLocaleString(Qt.locale(), minButton.text), low + shift, 0.5)

            // The scale labels follow the new window: the top one shows the value near the
            // top of the scale, which now lies near the new maximum.
            verify(labels.count > 0)
            tryVerify(function() {
                var top = labels.itemAtIndex(0)
                if (!top)
                    return false
                var shown = Number.fromLocaleString(Qt.locale(), top.text)
                return Math.abs(shown - document.scaleValues[top.scaleIndex]) < 0.01
                       && document.scaleValues[256] > high + shift - 0.01
            }, timeout, "the top label shows the moved scale")
        }

        function test_the_segmentation_popup_switches_segmentation_and_shows_its_slider() {
            var bar = openView()
            var document = bar.document
            var palette = findChild(bar, "paletteBar")
            var slider = findChild(bar, "segmentationSlider")
            compare(palette.anchors.topMargin, 6)
            compare(bar.segmentationPopup, null)
            mouseClick(findChild(viewLoader.item, "segmentationButton"))
            var popup = bar.segmentationPopup
            verify(popup !== null)
            tryCompare(popup, "opened", true)
            // Open but switched off: no slider yet.
            verify(!slider.visible)
            var column = findChild(viewLoader.item, "colourBarColumn")
            compare(column.width, 96)
            var toggle = findChild(popup.contentItem, "segmentationSwitch")
            mouseClick(toggle)
            verify(document.segmentation.enabled)
            verify(slider.visible)
            compare(column.width, 126, "the column makes room for the slider")
            // The bar's ends move in so that the slider's handles meet them.
            compare(palette.anchors.topMargin, 15)
            compare(palette.anchors.bottomMargin, 15)

            var minField = findChild(popup.contentItem, "segmentationMinField")
            minField.text = Number(1010.5).toLocaleString(Qt.locale(), 'f', 1)
            minField.editingFinished()
            compare(document.segmentation.minValue, 1010.5)
            // Text that is not a number changes nothing.
            minField.text = "warm"
            minField.editingFinished()
            compare(document.segmentation.minValue, 1010.5)

            popup.close()
            tryCompare(popup, "visible", false)
            verify(!slider.visible)
            compare(palette.anchors.topMargin, 6)
            verify(document.segmentation.enabled)
            compare(column.width, 96)
        }

        // The colour bar stays out of the way of the scrub bar's frame editor and of the
        // bad-pixel picker, and comes back after either.
        function test_the_colour_bar_is_disabled_while_the_scrub_bar_or_the_picker_edits() {
            var bar = openView()
            var module = viewLoader.item
            verify(bar.enabled)
            module.scrubBarEditInProgress = true
            verify(!bar.enabled, "a scrub-bar edit disables the colour bar")
            verify(!bar.slidersEnabled)
            module.scrubBarEditInProgress = false
            verify(bar.enabled)
            tryVerify(function() { return module.view !== null }, timeout, "the image view is up")
            module.view.badPixelPickerEnabled = true
            verify(!bar.enabled, "the bad-pixel picker disables the colour bar")
            module.view.badPixelPickerEnabled = false
            verify(bar.enabled)
        }
    }
}
