import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import "qrc:/dialogs"
import "qrc:/controls"

// The ROI properties dialog on a ROI of an open recording: Save writes the edited values
// back, Cancel writes nothing, and a name another ROI of the source uses keeps it open.
Item {
    id: root
    width: 1000
    height: 800

    Backend { id: backend }

    readonly property var registry: backend.ostrixModel
    property var document: null
    property QtObject watched: null
    property var messages: []

    EditRoiPropertiesDialog {
        id: dialog
        backend: backend
        showMessage: function(text) { root.messages.push(text) }
    }

    RoiLabelSettingsPreview { id: preview }

    TestCase {
        id: test
        name: "RoiProperties"
        when: windowShown

        readonly property int timeout: 20000

        function openRecording() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            root.document = document
            return document
        }

        function control(name) {
            var item = findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
            verify(item !== null, name)
            return item
        }

        function entryFor(roi) {
            var list = backend.globalRoiListModel
            for (var i = 0; i < list.size; ++i) {
                if (list.at(i).roiModel === roi)
                    return list.at(i)
            }
            return null
        }

        // Two rectangles, the first opened in the dialog.
        function openDialogOnNewRoi() {
            var document = openRecording()
            var first = document.rois.createRoi(0)
            var second = document.rois.createRoi(0)
            verify(first !== null && second !== null)
            backend.updateGlobalRoiModel(document.rois, document, false)
            var entry = entryFor(first)
            verify(entry !== null, "the ROI has a global entry")
            dialog.globalRoiModel = entry
            dialog.open()
            tryCompare(dialog, "opened", true, timeout)
            return { roi: first, other: second }
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function cleanup() {
            dialog.close()
            tryCompare(dialog, "visible", false, timeout)
            dialog.globalRoiModel = null
            root.messages = []
            root.document = null
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }

        // The settings preview's label: the statistic alone has no leading line break, and
        // the text keeps the view's minimum alpha while the box fades out.
        function test_label_preview_follows_the_settings() {
            var text = findChild(preview, "labelText")
            verify(text !== null)
            compare(text.text, "Rectangle 1\nMean: 45.42")
            preview.drawRoiName = false
            compare(text.text, "Mean: 45.42")
            verify(preview.labelVisible)
            preview.drawOnImageStat = false
            verify(!preview.labelVisible)
            preview.drawRoiName = true
            compare(text.text, "Rectangle 1")
            preview.roiLabelOpacity = 0
            fuzzyCompare(text.color.a, 100 / 255, 0.003)
            preview.roiLabelOpacity = 1
            fuzzyCompare(text.color.a, 1, 0.003)
            preview.drawOnImageStat = true
            preview.roiLabelOpacity = 0.7
        }

        function test_save_writes_the_edited_values_back() {
            var rois = openDialogOnNewRoi()
            var roi = rois.roi
            compare(dialog.roiName, roi.name, "the dialog starts from the ROI")
            typeInto(control("nameField"), "Hot spot")
            mouseClick(control("emissivitySwitch"))
            typeInto(control("emissivityField"), Number(0.85).toLocaleString(Qt.locale(), "f", 2))
            dialog.namePos = 6
            dialog.onImageStat = 3
            mouseClick(control("customColorButton"))
            compare(dialog.rgbColor, roi.color, "custom starts from the ROI's own palette colour")
            dialog.rgbColor = "#123456"
            verify(control("saveButton").enabled)
            mouseClick(control("saveButton"))
            tryCompare(dialog, "visible", false, timeout)
            compare(roi.name, "Hot spot")
            verify(roi.useEmissivity)
            fuzzyCompare(roi.emissivity, 0.85, 1e-9)
            verify(!roi.useDistance)
            compare(roi.namePos, 6)
            compare(roi.onImageStat, 3)
            compare(roi.paletteIndex, -1, "a custom colour leaves the palette")
            compare(String(roi.color), "#123456")
        }

        function test_cancel_writes_nothing() {
            var rois = openDialogOnNewRoi()
            var roi = rois.roi
            var name = roi.name, position = roi.namePos, palette = roi.paletteIndex
            typeInto(control("nameField"), "Changed")
            dialog.namePos = 7
            mouseClick(control("customColorButton"))
            dialog.rgbColor = "#00ff00"
            mouseClick(control("distanceSwitch"))
            mouseClick(control("cancelButton"))
            tryCompare(dialog, "visible", false, timeout)
            compare(roi.name, name)
            compare(roi.namePos, position)
            compare(roi.paletteIndex, palette)
            verify(!roi.useDistance)
            // Opening again starts from the ROI, not from the abandoned edits.
            dialog.open()
            tryCompare(dialog, "opened", true, timeout)
            compare(dialog.roiName, name)
            verify(dialog.usePaletteColor)
            verify(!dialog.useDistance)
        }

        function test_a_name_in_use_or_unacceptable_keeps_the_dialog_open() {
            var rois = openDialogOnNewRoi()
            var roi = rois.roi
            var name = roi.name
            typeInto(control("nameField"), rois.other.name.toUpperCase())
            mouseClick(control("saveButton"))
            wait(200)
            verify(dialog.visible, "another ROI of the source has this name")
            compare(root.messages.length, 1)
            compare(roi.name, name)

            var field = control("nameField")
            var bad = [" leading", ""]
            for (var i = 0; i < bad.length; ++i) {
                field.text = bad[i]
                verify(!control("saveButton").enabled, "Save refused for '" + bad[i] + "'")
            }
            typeInto(field, "x".repeat(31))
            compare(field.text.length, 30, "a 31st character cannot be typed")
            // With the switch on an emissivity outside 0 to 1 is refused; with it off the
            // text is neither checked nor written.
            field.text = "Fine"
            dialog.useEmissivity = true
            dialog.emissivity = "7"
            verify(!control("saveButton").enabled)
            dialog.useEmissivity = false
            verify(control("saveButton").enabled)
            var emissivity = roi.emissivity
            mouseClick(control("saveButton"))
            tryCompare(dialog, "visible", false, timeout)
            compare(roi.name, "Fine")
            compare(roi.emissivity, emissivity)
        }

        // The calculator needs a temperature; it hides the dialog, and handing its result
        // back shows the dialog again with the edits kept and the emissivity switched on.
        function test_emissivity_calculator_hands_its_result_back() {
            var rois = openDialogOnNewRoi()
            verify(!control("calculateEmissivityButton").enabled, "counts have no emissivity to calculate")
            typeInto(control("nameField"), "Kept")
            var calculator = findChild(dialog, "emissivityCalculator")
            verify(calculator !== null)
            dialog.openEmissivityCalculator()
            tryCompare(calculator, "opened", true, timeout)
            tryCompare(dialog, "visible", false, timeout)
            compare(calculator.knownTemperature, Number(20).toLocaleString(Qt.locale(), "f", 2), "Celsius proposes 20")

            // Counts cannot be turned into an emissivity: the failure shows and nothing can
            // be taken over.
            mouseClick(findChild(calculator.contentItem, "calculateButton"))
            tryCompare(calculator, "calculated", true, timeout)
            verify(!calculator.valid)
            verify(findChild(calculator.contentItem, "calculationWarning").visible)
            verify(!findChild(calculator.footer, "useCalculatedButton").enabled)

            calculator.calculatedEmissivity = 0.85
            calculator.valid = true
            mouseClick(findChild(calculator.footer, "useCalculatedButton"))
            tryCompare(dialog, "opened", true, timeout)
            tryCompare(calculator, "visible", false, timeout)
            compare(dialog.roiName, "Kept", "the edits survive the calculator")
            verify(dialog.useEmissivity)
            compare(dialog.emissivity, Number(0.85).toLocaleString(Qt.locale(), "f", 2))
            mouseClick(control("saveButton"))
            tryCompare(dialog, "visible", false, timeout)
            verify(rois.roi.useEmissivity)
            fuzzyCompare(rois.roi.emissivity, 0.85, 1e-9)
        }
    }
}
